#pragma once
// A model: a numerical law of one project (power, exchanger, airfoil,
// coefficient table, consumption or command mixing).  A plain record; its data
// go into param_dict after construction, keyed by the type's own keys.
#include <QString>

#include "core/Json.h"

namespace model {

class Model {
 public:
  // Logs "A new model was created: <project>/<name> (<type>)".
  Model(const QString &name, const QString &type, const QString &comments,
        const QString &parent_project_name, bool locked = false);

  QString name;  // unique within its project
  // "Power model (fixed pitch propeller)", "Power model (constant speed
  // propeller)", "Power model (custom coefficients)", "Exchanger model",
  // "Airfoil model", "Aero. Coef. model", "Fuel consumption model",
  // "Electricity consumption model", "Command mixing model".
  QString type;
  QString comments;
  QString parent_project_name;
  bool locked = false;  // recomputed by the model page
  Json param_dict = Json::object();
};

}  // namespace model
