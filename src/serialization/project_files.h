#pragma once
// A project's two json files in its folder of the data directory:
//   "project-data.json" (+ "project-recovery.json"): the project with its
//       analyses, geometries, configurations and models;
//   "runs-data.json" (+ "runs-recovery.json"): its runs.
// Each file is written as Python's json.dump(obj, f, indent=4) would, replaced
// atomically, and then its recovery copy is replaced the same way.  The readers
// fall back to the recovery copy when the main file is missing, empty,
// unreadable or broken, and restore a missing, empty or unreadable main file
// from it.
#include <QString>
#include <QStringList>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/Json.h"

namespace project {
class Project;
class Analysis;
}  // namespace project
namespace model {
class Model;
}
namespace geometry {
class Geometry;
class Configuration;
}  // namespace geometry
namespace run {
class Run;
struct RunRecord;
}  // namespace run

class QThreadPool;

namespace serialization {

using AnalysisList = std::vector<std::shared_ptr<project::Analysis>>;
using GeometryList = std::vector<std::shared_ptr<geometry::Geometry>>;
using ConfigurationList = std::vector<std::shared_ptr<geometry::Configuration>>;
using ModelList = std::vector<std::shared_ptr<model::Model>>;
using RunList = std::vector<std::shared_ptr<run::Run>>;

// What the project reader returns; each list sorted by lower-cased name.
struct ProjectData {
  std::shared_ptr<project::Project> project;
  AnalysisList analyses;
  GeometryList geometries;
  ConfigurationList configurations;
  ModelList models;
};

// Writes the project file and its recovery copy, keeping of the four lists the
// objects whose parent_project_name equals the project's name (list order).
// Makes the project folder and, by type, "VLM", "Geometries" and the copy of
// the case template (only a bare "template-v*.zip" name is copied; any other
// template is logged and not used as a path).  Throws serialization::Error when
// the project's name is no plain folder name, a folder cannot be made or the
// template cannot be copied; a failed write of either file is only logged.
const project::Project &write_project_data_json(const project::Project &project_object,
                                                const AnalysisList &analysis_list,
                                                const GeometryList &geometry_list,
                                                const ConfigurationList &configuration_list,
                                                const ModelList &model_list);

// Reads the project of the folder `project_name`.  Throws serialization::Error
// when neither file gives a complete project, and when the file's "name" is not
// the folder's name or is no valid project name (the project is then logged
// and must be skipped).
ProjectData read_project_data_json(const QString &project_name);

// True when the folder holds "project-data.json" or its recovery copy.
bool has_project_file(const QString &project_name);

// Rewrites the project file (the writer above); returns the project's name.
// Throws serialization::Error, writing nothing, when something other than a
// file stands at the project file's path.
QString update_project_json_file(const project::Project &project_object,
                                 const AnalysisList &analysis_list,
                                 const GeometryList &geometry_list,
                                 const ConfigurationList &configuration_list,
                                 const ModelList &model_list);

// Writes the runs file of `project_name` and its recovery copy from the runs of
// `run_list` whose parent_project_name equals it (list order).  Throws
// serialization::Error when the folder cannot be made or the name is no plain
// folder name; a failed write is only logged.  Returns project_name.
QString write_runs_data_json(const QString &project_name, const RunList &run_list);

// Reads the runs of the folder `project_name`, in file order.  Throws
// serialization::Error when neither file gives a complete list.
RunList read_runs_data_json(const QString &project_name);

// True when the folder holds "runs-data.json" or its recovery copy.
bool has_runs_file(const QString &project_name);

// Rewrites the runs file (the writer above) with the project's runs; returns
// project_name.  Throws like update_project_json_file.
QString update_runs_json_file(const QString &project_name, const RunList &run_list);

// Reading many projects at once (start-up): while it lives, the project and
// runs files of `project_names` are read and parsed on worker threads, a few
// files ahead of the readers above, which then take each parsed document
// instead of reading the file again.  Only documents that parsed are handed
// over, and only while the file keeps the size it had: anything else is read
// by the reader as usual, recovery rules included.  One at a time, on the
// thread that runs the readers.
class ReadAhead {
 public:
  explicit ReadAhead(const QStringList &project_names);
  ~ReadAhead();
  ReadAhead(const ReadAhead &) = delete;
  ReadAhead &operator=(const ReadAhead &) = delete;

  // What a worker made of a file.  A runs file in the writer's layout becomes
  // its runs' records straight from the text; any other file a document.
  struct Parsed {
    std::optional<Json> document;
    std::optional<std::vector<run::RunRecord>> records;
    qint64 size = -1;
    bool ok() const { return document || records; }
    // The temporary files a killed write left beside the file and its
    // recovery copy, found while the file was read.
    std::optional<QStringList> leftovers;
  };
  // What was made of `path` when it was read ahead; waits for it.
  Parsed take(const QString &path);
  // Frees a document the readers are done with on a worker, as it was made.
  void dispose(Json &&document);

 private:
  void top_up();

  std::vector<QString> paths_;                            // in reading order
  std::map<QString, std::size_t> place_;                  // path -> place in paths_
  std::map<std::size_t, std::future<Parsed>> in_flight_;  // by place
  std::size_t next_ = 0;                                  // first place not yet started
  std::size_t window_;
  std::unique_ptr<QThreadPool> workers_;  // last: its end waits for every task
};

// The entries of the project and runs files, for whoever needs the same form
// (copy and paste).  The readers throw serialization::Error on a missing key
// or a value of the wrong kind.
Json analysis_to_json(const project::Analysis &analysis);
Json geometry_to_json(const geometry::Geometry &geometry);
Json configuration_to_json(const geometry::Configuration &configuration);
Json model_to_json(const model::Model &model);
Json run_to_json(const run::RunRecord &run);
std::shared_ptr<project::Analysis> analysis_from_json(const Json &entry);
std::shared_ptr<geometry::Geometry> geometry_from_json(const Json &entry);
std::shared_ptr<geometry::Configuration> configuration_from_json(const Json &entry);
std::shared_ptr<model::Model> model_from_json(const Json &entry);
std::shared_ptr<run::Run> run_from_json(const Json &entry);

}  // namespace serialization
