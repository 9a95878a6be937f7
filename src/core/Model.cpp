/*
 * Builds a model record by copying the arguments into its fields, then logs one info line through
 * a logger fetched on first use; param_dict keeps its empty initial object.
 */
#include "core/Model.h"

#include "core/Journex.h"

namespace model {
namespace {
journex::Logger &logger() {
  static auto l = journex::Journexiguration::initialize_logger("model");
  return l;
}
}  // namespace

Model::Model(const QString &name, const QString &type, const QString &comments,
             const QString &parent_project_name, bool locked)
    : name(name),
      type(type),
      comments(comments),
      parent_project_name(parent_project_name),
      locked(locked) {
  const QString line = "A new model was created: " + parent_project_name + "/" + name + " (" +
                       type + ")";
  logger()->info("{}", line.toStdString());
}

}  // namespace model
