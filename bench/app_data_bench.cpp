// Speed of the data directory: the start-up load, the saving of one project and
// the json text itself, over data directories of N projects x M runs made by
// the program's own writers (the bytes json.dump(indent=4) writes).  Python's
// json module reads the same files beside them, as the reference; the plain
// reading of the bytes and a raw atomic write of them are the floors.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/AppState.h"
#include "core/Project.h"
#include "core/pyjson.h"
#include "core/pytext.h"
#include "runs/Run.h"
#include "serialization/atomic_file.h"
#include "serialization/project_files.h"

namespace {

QString project_name(int k) {
  return QStringLiteral("Project-%1").arg(k, 3, 10, QLatin1Char('0'));
}

// A run as the program leaves it: most finished with their coefficients as
// text, some failed, some not yet queued.
std::shared_ptr<run::Run> make_run(int id, const QString &project) {
  const double aoa = -4.0 + 0.5 * (id % 29);
  const double velocity = 20.0 + 5.0 * (id % 7) + 0.1 * (id % 3);
  auto r = std::make_shared<run::Run>(id, project, QStringLiteral("Wing-A"),
                                      QStringLiteral("cruise-config"), velocity, aoa,
                                      0.25 * (id % 5), 0.0);
  r->viscosity = 1.4607e-05 + 1e-9 * (id % 11);
  r->density = 1.225 - 0.0001 * (id % 13);
  if (id % 10 < 6) {
    r->status = QStringLiteral("Finished");
    r->arrival_time = QStringLiteral("2024 May 01");
    r->completion_percentage = 100;
    r->progress = QStringLiteral("Done");
    const double six[] = {0.02 + 0.0005 * aoa * aoa, 0.001 * aoa, 0.3 + 0.08 * aoa, 0.0001 * aoa,
                          -0.02 - 0.003 * aoa,       0.0002 * aoa};
    Json *coefficients[] = {&r->CD, &r->CY, &r->CL, &r->Cml, &r->Cmm, &r->Cmn};
    Json *totals[] = {&r->total_drag,       &r->total_sideforce,   &r->total_lift,
                      &r->total_rollmoment, &r->total_pitchmoment, &r->total_yawmoment};
    for (int c = 0; c < 6; ++c) {
      *coefficients[c] = pytext::repr(six[c]).toStdString();
      *totals[c] = pytext::repr(six[c] * 0.5 * 1.225 * velocity * velocity * 12.5).toStdString();
    }
  } else if (id % 10 == 6) {
    r->status = QStringLiteral("Failed");
    r->arrival_time = QStringLiteral("2024 May 02");
    r->warning = true;
  }
  return r;
}

// One data directory of `projects` x `runs`, made once and kept for the program's life.
struct DataDir {
  QTemporaryDir dir;
  std::vector<QString> files;  // the project and runs files (not the recovery copies)
  std::int64_t bytes = 0;
};

void use_data_dir(const QString &path) {
  set_app(AppState::create(path));
}

DataDir &data_dir(int projects, int runs) {
  static std::map<std::pair<int, int>, std::unique_ptr<DataDir>> made;
  auto &slot = made[{projects, runs}];
  if (slot) return *slot;
  slot = std::make_unique<DataDir>();
  use_data_dir(slot->dir.path());
  for (int p = 0; p < projects; ++p) {
    const QString name = project_name(p);
    project::Project project(name, QStringLiteral("VLM"), QStringLiteral("generated"), 12.5, 1.2,
                             10.0, 0.05, QStringLiteral("NA"), false, runs);
    std::vector<int> ids;
    serialization::RunList run_list;
    for (int id = 1; id <= runs; ++id) {
      ids.push_back(id);
      run_list.push_back(make_run(id, name));
    }
    auto analysis = std::make_shared<project::Analysis>(
        QStringLiteral("Polar"), QStringLiteral("Aerodynamics"), QString(), name,
        QStringLiteral("Wing-A"), QStringLiteral("cruise-config"), QStringLiteral("3Dsym"),
        Json("NA"), Json("NA"), Json("NA"), Json("NA"), QStringLiteral("NA"), Json("NA"),
        Json("NA"), Json("NA"), Json("NA"), Json("NA"), Json("NA"), Json("NA"), Json("NA"),
        Json("NA"), std::nullopt, ids);
    serialization::write_project_data_json(project, {analysis}, {}, {}, {});
    serialization::write_runs_data_json(name, run_list);
    for (const char *file : {"project-data.json", "runs-data.json"}) {
      const QString path = QDir(slot->dir.path()).filePath(name + "/" + file);
      slot->files.push_back(path);
      slot->bytes += QFileInfo(path).size();
    }
  }
  return *slot;
}

std::vector<QByteArray> read_all(const std::vector<QString> &files) {
  std::vector<QByteArray> out;
  for (const QString &f : files) {
    QFile file(f);
    file.open(QIODevice::ReadOnly);
    out.push_back(file.readAll());
  }
  return out;
}

// Bytes the allocator hands out (all arenas, large blocks included).
long heap_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long>(m.uordblks + m.hblkhd);
}

void set_sizes(benchmark::State &state, const DataDir &d) {
  state.SetBytesProcessed(state.iterations() * d.bytes);
  state.counters["file_MB"] = static_cast<double>(d.bytes) / 1e6;
}

// ------------------------------------------------------------------ load

// load_saved_data over the directory, no window: parse, objects, status polls.
void BM_Load(benchmark::State &state) {
  DataDir &d = data_dir(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  long grown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    use_data_dir(d.dir.path());
    const long before = heap_in_use();
    state.ResumeTiming();
    startup::load_saved_data(app());
    state.PauseTiming();
    grown = heap_in_use() - before;
    benchmark::DoNotOptimize(app().run_list.size());
    use_data_dir(d.dir.path());
    state.ResumeTiming();
  }
  set_sizes(state, d);
  // What the loaded lists hold once the files are freed.
  state.counters["heap_held_MB"] = static_cast<double>(grown) / 1e6;
}

// The reading of the projects alone, without the status polls.
void BM_LoadProjects(benchmark::State &state) {
  DataDir &d = data_dir(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    use_data_dir(d.dir.path());
    state.ResumeTiming();
    startup::load_projects(app());
    state.PauseTiming();
    use_data_dir(d.dir.path());
    state.ResumeTiming();
  }
  set_sizes(state, d);
}

// The I/O floor: reading the same bytes.
void BM_ReadBytes(benchmark::State &state) {
  DataDir &d = data_dir(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(read_all(d.files));
  set_sizes(state, d);
}

// Python's json module over the same files (read + json.loads), timed inside
// Python so that the interpreter's start-up is left out.
void BM_PythonParse(benchmark::State &state) {
  DataDir &d = data_dir(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  QStringList args{QStringLiteral("-c"), QStringLiteral(R"PY(
import json, sys, time
files = sys.argv[1:]
t = time.perf_counter()
for f in files:
    with open(f, "rb") as h:
        json.loads(h.read())
print(time.perf_counter() - t)
)PY")};
  for (const QString &f : d.files) args << f;
  for (auto _ : state) {
    QProcess python;
    python.start(QStringLiteral("python3"), args);
    python.waitForFinished(-1);
    state.SetIterationTime(python.readAllStandardOutput().trimmed().toDouble());
  }
  set_sizes(state, d);
}

// ------------------------------------------------------------------ pyjson

void BM_PyjsonLoads(benchmark::State &state) {
  DataDir &d = data_dir(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const std::vector<QByteArray> texts = read_all(d.files);
  for (auto _ : state)
    for (const QByteArray &t : texts) benchmark::DoNotOptimize(pyjson::loads(t));
  set_sizes(state, d);
}

// The parse alone: the documents are freed outside the timing.
void BM_PyjsonParseOnly(benchmark::State &state) {
  DataDir &d = data_dir(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const std::vector<QByteArray> texts = read_all(d.files);
  std::vector<Json> docs(texts.size());
  for (auto _ : state) {
    for (std::size_t k = 0; k < texts.size(); ++k) docs[k] = pyjson::loads(texts[k]);
    state.PauseTiming();
    for (Json &doc : docs) pyjson::release(doc);
    state.ResumeTiming();
  }
  set_sizes(state, d);
}

void BM_PyjsonDump(benchmark::State &state) {
  DataDir &d = data_dir(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<Json> docs;
  for (const QByteArray &t : read_all(d.files)) docs.push_back(pyjson::loads(t));
  for (auto _ : state)
    for (const Json &doc : docs) benchmark::DoNotOptimize(pyjson::dump_bytes(doc));
  set_sizes(state, d);
}

// The objects alone: a Run per entry of a parsed runs file.
void BM_RunsFromParsedFile(benchmark::State &state) {
  DataDir &d = data_dir(1, static_cast<int>(state.range(0)));
  use_data_dir(d.dir.path());
  const Json doc = pyjson::loads(read_all({d.files[1]})[0]);
  for (auto _ : state) {
    serialization::RunList runs;
    runs.reserve(doc.size());
    for (const auto &[key, entry] : doc.items())
      if (entry.is_object()) runs.push_back(serialization::run_from_json(entry));
    benchmark::DoNotOptimize(runs.data());
    state.PauseTiming();
    runs.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One runs file read into its runs on this thread (no read-ahead): the text
// straight into records, then a Run per record.
void BM_ReadRunsFile(benchmark::State &state) {
  DataDir &d = data_dir(1, static_cast<int>(state.range(0)));
  use_data_dir(d.dir.path());
  const std::int64_t bytes = QFileInfo(d.files[1]).size();
  for (auto _ : state) {
    serialization::RunList runs = serialization::read_runs_data_json(project_name(0));
    benchmark::DoNotOptimize(runs.data());
    state.PauseTiming();
    runs.clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

// ------------------------------------------------------------------ save

// Saving one project of M runs: the project file and the runs file, each with
// its recovery copy, as every screen saves.
void BM_SaveProject(benchmark::State &state) {
  DataDir &d = data_dir(1, static_cast<int>(state.range(0)));
  use_data_dir(d.dir.path());
  startup::load_projects(app());
  AppState &s = app();
  for (auto _ : state) {
    serialization::update_project_json_file(*s.project_list[0], s.analysis_list, s.geometry_list,
                                            s.configuration_list, s.model_list);
    serialization::update_runs_json_file(s.project_list[0]->name, s.run_list);
  }
  set_sizes(state, d);
}

// The floor: the same four files written raw (write, fsync, rename), and
// with the folder synced after each rename as the program does.
bool raw_write(const std::string &path, const QByteArray &bytes, bool sync_folder) {
  const std::string temp = path + ".raw";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size();
  ok = ::fsync(fd) == 0 && ok;
  ::close(fd);
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (sync_folder) {
    const int dir = ::open(path.substr(0, path.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY);
    ok = ok && ::fsync(dir) == 0;
    ::close(dir);
  }
  return ok;
}

void raw_save(benchmark::State &state, bool sync_folder) {
  DataDir &d = data_dir(1, static_cast<int>(state.range(0)));
  const std::vector<QByteArray> texts = read_all(d.files);
  std::vector<std::string> targets;
  for (const QString &f : d.files) targets.push_back(QFile::encodeName(f).toStdString());
  for (auto _ : state)
    for (std::size_t k = 0; k < targets.size(); ++k) {
      // main file and its recovery copy
      std::string recovery = targets[k];
      recovery.replace(recovery.rfind("-data.json"), 10, "-recovery.json");
      if (!raw_write(targets[k], texts[k], sync_folder) ||
          !raw_write(recovery, texts[k], sync_folder))
        state.SkipWithError("raw write failed");
    }
  set_sizes(state, d);
}
void BM_RawAtomicWrite(benchmark::State &state) {
  raw_save(state, false);
}
void BM_RawAtomicWriteSyncedFolder(benchmark::State &state) {
  raw_save(state, true);
}

const std::vector<std::vector<std::int64_t>> kLoadSizes = {{100, 200}, {1, 5000}, {1, 20000}};

// Wall-clock time throughout: the reading uses worker threads, the saving waits on the disk.
void sizes_only(benchmark::internal::Benchmark *b) {
  for (const auto &size : kLoadSizes) b->Args(size);
  b->Unit(benchmark::kMillisecond);
}
void load_sizes(benchmark::internal::Benchmark *b) {
  sizes_only(b->UseRealTime());
}
void save_sizes(benchmark::internal::Benchmark *b) {
  b->Arg(200)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Load)->Apply(load_sizes);
BENCHMARK(BM_LoadProjects)->Apply(load_sizes);
BENCHMARK(BM_ReadBytes)->Apply(load_sizes);
BENCHMARK(BM_PythonParse)->Apply(sizes_only)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PyjsonLoads)->Apply(load_sizes);
BENCHMARK(BM_PyjsonParseOnly)->Apply(load_sizes);
BENCHMARK(BM_PyjsonDump)->Apply(load_sizes);
BENCHMARK(BM_RunsFromParsedFile)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRunsFile)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Apply(save_sizes);
BENCHMARK(BM_RawAtomicWrite)->Apply(save_sizes);
BENCHMARK(BM_RawAtomicWriteSyncedFolder)->Apply(save_sizes);

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);  // the status polls' timers
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  set_app(nullptr);
  return 0;
}
