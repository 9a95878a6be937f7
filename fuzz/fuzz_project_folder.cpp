// A project folder as the data directory holds it: the project file, the runs
// file and their recovery copies, cut from one input ("\n=====\n" between
// them; a missing piece is a missing file).  Any content gives a project or a
// clean error, never an object whose name the name rule refuses.
#include <QDir>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "fuzz_support.h"
#include "runs/Run.h"
#include "serialization/name_rules.h"
#include "serialization/project_files.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  fuzz_support::initialize(argc, argv);
  return 0;
}

namespace {

template <typename List>
void check_names(const List &list) {
  for (const auto &object : list)
    if (!serialization::name_rules::refusal(*object).isEmpty())
      fuzz_support::finding("an object with a refused name was read: " + object->name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QString folder = QDir(fuzz_support::data_dir()).filePath("P");
  fuzz_support::fresh_folder(folder);
  const char *files[] = {"project-data.json", "project-recovery.json", "runs-data.json",
                         "runs-recovery.json"};
  const auto pieces = fuzz_support::split(data, size, 4);
  for (std::size_t k = 0; k < pieces.size(); ++k)
    fuzz_support::write(QDir(folder).filePath(files[k]), pieces[k]);

  try {
    const serialization::ProjectData project = serialization::read_project_data_json("P");
    if (!project.project || project.project->name != "P")
      fuzz_support::finding("a project was read under another name");
    check_names(project.analyses);
    check_names(project.geometries);
    check_names(project.configurations);
    check_names(project.models);
  } catch (const std::exception &) {
  }
  try {
    for (const auto &run : serialization::read_runs_data_json("P"))
      if (!serialization::name_rules::refusal(*run).isEmpty())
        fuzz_support::finding("a run with a refused name was read");
  } catch (const std::exception &) {
  }
  return 0;
}
