#pragma once
// Shared pieces of the persistence tests: a capture of the module's log lines,
// a program folder as the working directory, and a sample project.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "runs/Run.h"
#include "serialization/project_files.h"
#include "serialization/serialization.h"

namespace serialization_test {

// Records the lines of the serialization logger, debug included, while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  // "LEVEL message" lines, LEVEL one of DEBUG, INFO, WARNING, ERROR.
  std::vector<std::string> lines() const;
  bool contains(const std::string &line) const;
  void clear();

 private:
  class Sink : public spdlog::sinks::base_sink<std::mutex> {
   public:
    std::vector<std::string> copy() {
      std::lock_guard<std::mutex> lock(mutex_);
      return lines;
    }
    void reset() {
      std::lock_guard<std::mutex> lock(mutex_);
      lines.clear();
    }
    std::vector<std::string> lines;

   protected:
    void sink_it_(const spdlog::details::log_msg &msg) override;
    void flush_() override {}
  };
  std::shared_ptr<Sink> sink_;
  spdlog::level::level_enum old_level_;
};

// Makes a temporary folder the working directory (the program folder, where the
// case templates lie) for the life of the object.
class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString old_;
};

// A project "Wing²" (NS_3D_SA, template "template-v1.zip") with two analyses,
// two geometries, one configuration, one model and two runs, plus objects of
// other projects that must not be stored with it.
struct SampleProject {
  std::shared_ptr<project::Project> project;
  AppState lists;  // only the lists are used
  SampleProject();
};

// The Python program that builds the same project file as SampleProject, for
// json.dump(doc, f, indent=4); argv[1] is the output path.
QString sample_project_python();
// The same for its runs file.
QString sample_runs_python();

QString project_dir(const QString &name);

}  // namespace serialization_test
