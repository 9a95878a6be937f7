#pragma once
// One objective definition: a mission ("Mission") flown step by step, or a
// weighted decision matrix ("Matrix").  `parameters` holds the kind's layout:
// for a mission the eight keys "starting altitude" ... "mission steps" (each
// step [stype, svalue, veltype, velvalue]); for a matrix the key "crit_list"
// (each criterion [crittype, critname, weight, critminvalue, critmaxvalue]).
// The map is replaced whole when edited, never changed in place.
#include <QString>

#include "core/Json.h"

namespace objectives {

class Objecti {
 public:
  Objecti(const QString &name, const QString &type, const QString &comments,
          const Json &parameters);

  QString name;      // unique among all objectives
  QString type;      // "Mission" or "Matrix"
  QString comments;
  Json parameters;   // json object
};

}  // namespace objectives
