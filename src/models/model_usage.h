#pragma once
// Where a model is used in its project (analyses, geometries, configurations),
// which decides its lock; and its deletion, refused while anything uses it.
#include <QString>
#include <QStringList>
#include <memory>

struct AppState;

namespace model {
class Model;
}

namespace models {

struct ModelUsage {
  QStringList analyses;        // analysis names, in analysis_list order
  QStringList geometries;      // geometry names
  QStringList configurations;  // "geometry/configuration"

  bool used() const;
  // "(Analysis) Cruise, Climb(Geometries) G1(Configurations) G1/Base"; "" when unused.
  QString text() const;
};

// The users of `model` among the objects of its own project.  Throws (a
// json or std exception) when a stored entry lacks what the search reads.
ModelUsage find_model_usage(const AppState &state, const model::Model &model);

// " > Power models > " and the like: the address text of a model type, or ""
// for a type that is none of the nine.
QString address_separator(const QString &model_type);
// "P1 > Airfoil models > wing2"; "" for a type that is none of the nine.
QString address_line(const model::Model &model);

struct ModelDeletionOutcome {
  bool deleted = false;
  QString refusal;  // why nothing was done
};

// Looks for users again (the page's lock may be stale) and refuses while any
// is found; otherwise logs "This model will be deleted : P1/M1", removes the
// model from model_list and rewrites its project's file.  A failure of the
// search refuses too.  Throws serialization::Error when the old project file
// cannot be replaced (the model is then already out of the list).
ModelDeletionOutcome delete_model(AppState &state, const std::shared_ptr<model::Model> &model);

}  // namespace models
