/*
 * Prepares the process and fills AppState from the files of a data directory, all before a window
 * exists. The early steps only touch the environment: the program's folder, the instance lock and
 * the variables Qt reads when the application object is made. load_saved_data then runs the
 * loaders in a fixed order, because the status polls and the queue both work on the run_list that
 * load_projects fills. Readers of projects, runs and objectives that throw are caught and logged,
 * so one unreadable file does not keep the rest from loading. The manual index stands apart: it is
 * parsed from an HTML page into a map and returned to the caller.
 */
#include "app/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <exception>
#include <string_view>

#include <dirent.h>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Journex.h"
#include "core/Model.h"
#include "core/Project.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "geometry/configuration_files.h"
#include "objectives/Objecti.h"
#include "platform/configuration.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/Run_status.h"
#include "runs/run_execution.h"
#include "serialization/project_files.h"
#include "serialization/serialization.h"
#include "serialization/userdata_files.h"

namespace startup {
namespace {

// Looked up at each use, so that a test that switches data directories gets
// the logger of its own directory.
journex::Logger logger() {
  return journex::Journexiguration::initialize_logger("__main__");
}

void log_error(const QString &text) {
  logger()->error("{}", text.toStdString());
}

}  // namespace

// The fallback resolves a relative `argv0` against the current directory, so this has to run
// before the program changes directory. Started in /opt as "./bin/nimbrel", it gives "/opt/bin".
// canonicalFilePath() is empty when the link cannot be resolved, which is what selects the
// fallback.
QString program_folder(const QString &argv0) {
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  const QString real = self.canonicalFilePath();
  if (!real.isEmpty()) return QFileInfo(real).absolutePath();
  return QFileInfo(argv0).absoluteDir().absolutePath();
}

std::unique_ptr<QLockFile> take_single_instance_guard(const QString &data_dir) {
  // The lock lives in the data directory: two programs on one data directory
  // would overwrite each other's files, two on different ones do not meet.
  QDir().mkpath(data_dir);
  auto guard = std::make_unique<QLockFile>(QDir(data_dir).filePath(".nimbrel-instance.lock"));
  // Zero also switches off expiry by age, so a session left open for days keeps its lock as long
  // as its process lives.
  guard->setStaleLockTime(0);  // a lock left by a crashed program is taken over
  // A timeout of zero makes the attempt return at once, so a second start is refused without a
  // wait.
  if (!guard->tryLock(0)) return nullptr;
  return guard;
}

QString already_running_text(const QString &data_dir) {
  return "Nimbrel is already running (data directory " + data_dir + ")";
}

// Accepts a JSON number, a text that parses as a number, or a boolean; null, arrays and objects
// count as not a number. An empty result therefore has two meanings, "no scaling needed" and "not
// a number", and only `valid` tells them apart.
std::optional<QString> scale_factor_text(const Json &ui_scale_coef, bool *valid) {
  double coef = 0.0;
  bool is_number = false;
  if (ui_scale_coef.is_number()) {
    coef = ui_scale_coef.get<double>();
    is_number = true;
  } else if (ui_scale_coef.is_string()) {
    is_number = pytext::parse_float(QString::fromStdString(ui_scale_coef.get<std::string>()), coef);
  } else if (ui_scale_coef.is_boolean()) {  // Python's float(True) is 1.0
    coef = ui_scale_coef.get<bool>() ? 1.0 : 0.0;
    is_number = true;
  }
  // Written before the early returns, so the caller gets an answer on each path.
  if (valid) *valid = is_number;
  if (!is_number) return std::nullopt;
  // The comparison is made on the rounded text, not on the double: 1.004 and 0.996 both format as
  // "1.00" and give no factor, while 1.25 does give one.
  if (pytext::format_fixed(coef, 2) == QLatin1String("1.00")) return std::nullopt;
  return pytext::str(ui_scale_coef);  // the setting as stored, unformatted
}

// A variable that is set but empty counts as missing. One non-empty variable is enough; whether
// the display it names can be reached is not tested here.
QString missing_display_reason() {
  for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    if (!qEnvironmentVariableIsEmpty(name)) return {};
  return QStringLiteral(
      "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (start Nimbrel in a desktop "
      "session, through xvfb-run, or with QT_QPA_PLATFORM=offscreen)");
}

// Has to run before QApplication is constructed, since Qt reads these variables at that point and
// ignores later changes.
void set_scaling_environment(const Json &settings) {
  qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
  // A missing key becomes a null Json, which scale_factor_text rejects, so an absent setting takes
  // the same logged path to the default as a malformed one.
  const Json stored = settings.contains("UI_scale_coef") ? settings.at("UI_scale_coef") : Json();
  bool valid = false;
  std::optional<QString> factor = scale_factor_text(stored, &valid);
  if (!valid) {
    log_error(QStringLiteral("UI_scale_coef is not a number : ") + pytext::repr(stored) +
              QStringLiteral(" ; the default scale coefficient is used."));
    // The default passes through the same rounding rule: a default of 1.0, also used when the key
    // is absent, yields no factor.
    const Json &defaults = configuration::default_settings();
    factor = scale_factor_text(defaults.contains("UI_scale_coef") ? defaults.at("UI_scale_coef")
                                                                  : Json(1.0));
  }
  // Without a factor the variable is left alone, not cleared, so a QT_SCALE_FACTOR inherited from
  // the shell stays in effect.
  if (factor) qputenv("QT_SCALE_FACTOR", factor->toUtf8());
}

QStringList order_entries(const QStringList &listing) {
  QStringList sorted = listing;
  // Digits are compared as characters, not as numbers: "Wing2", "alpha", "wing10" come out as
  // "alpha", "wing10", "Wing2". The sort must be stable, or names that differ only in case could
  // swap places.
  std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
    return QString::compare(a.toLower(), b.toLower(), Qt::CaseSensitive) < 0;
  });
  return sorted;
}

QStringList ordered_data_dir_entries(const QString &data_dir) {
  // Unsorted, because order_entries sets the order. Hidden and System keep dot files and broken
  // links in the list, so callers do their own filtering.
  const QStringList listing = QDir(data_dir).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
  return order_entries(listing);
}

// Hands the writers over as function pointers. It is called before load_saved_data, so they are in
// place when the first status poll starts.
void install_run_hooks() {
  run::set_configuration_files_writer(&serialization::save_configuration_files);
  // A run carrying its own solving parameters writes its own cfgParameters.
  run::set_cfg_parameters_writer(&serialization::save_cfgParameters);
}

void load_projects(AppState &state) {
  // A folder whose main file is missing but whose recovery copy is there is a
  // project too: the reader restores the main file from the copy.
  QStringList names;
  // The name test comes first, so has_project_file is asked only about names that pass it.
  for (const QString &name : ordered_data_dir_entries(state.data_dir))
    if (safe_path::is_plain_name(name) && serialization::has_project_file(name)) names << name;
  // The files are parsed on workers ahead of the readers below, which stay in
  // folder order on this thread.
  const serialization::ReadAhead read_ahead(names);
  for (const QString &name : names) {
    logger()->debug(
        "{}",
        (QStringLiteral("serialization: initializing app from saved data for project : ") + name)
            .toStdString());
    // The reader returns the whole project before the first push, so one that throws leaves no
    // part of that project in the lists. Both handlers also skip the runs below, which would
    // otherwise be loaded without their project.
    try {
      serialization::ProjectData project_data = serialization::read_project_data_json(name);
      state.project_list.push_back(project_data.project);
      for (auto &a : project_data.analyses) state.analysis_list.push_back(a);
      for (auto &g : project_data.geometries) state.geometry_list.push_back(g);
      for (auto &c : project_data.configurations) state.configuration_list.push_back(c);
      for (auto &m : project_data.models) state.model_list.push_back(m);
    } catch (const serialization::Error &) {
      continue;  // the reader has logged why; the other projects still load
    } catch (const std::exception &e) {
      log_error(QStringLiteral("could not load project : ") + name + QStringLiteral("  error :") +
                QString::fromStdString(e.what()));
      continue;
    }

    if (!serialization::has_runs_file(name)) {
      log_error(QStringLiteral("serialization: could not find runs_data.json for : ") + name);
      continue;
    }
    // Runs have a try of their own because the project is already in the lists by now: a failure
    // here costs its runs and nothing else.
    try {
      for (auto &r : serialization::read_runs_data_json(name)) state.run_list.push_back(r);
    } catch (const serialization::Error &) {
      // Logged by the reader; the project stays loaded, without runs.
    } catch (const std::exception &e) {
      log_error(QStringLiteral("could not load the runs of project : ") + name +
                QStringLiteral("  error :") + QString::fromStdString(e.what()));
    }
  }
}

// Filters the runs twice before polling, first by stored status, then by whether the run's folder
// exists. The folder test is answered from one directory listing per project, kept in a local
// cache, so many runs in one project do not mean many file system queries.
void start_run_polls(AppState &state) {
  // Copy: a poll never changes run_list, but the copy keeps the walk safe anyway.
  const auto runs = state.run_list;
  // A run without its folder has nothing to read: its poll would end at once.
  // One listing of each project folder tells which run folders exist.
  struct RunFolders {
    bool known = false;  // false: the name is no folder name, the poll decides
    QSet<int> ids;       // of the folders "run_<ID>"
  };
  // A std::map keeps its nodes in place on insertion, which the two pointers below rely on: they
  // point into entries while further projects are added. A container that moves its elements would
  // leave them dangling.
  std::map<QString, RunFolders> run_folders;
  // Remembers the last project looked up. load_projects appends the runs project by project, so
  // neighbouring runs of one project skip the map lookup.
  const QString *last_project = nullptr;
  const RunFolders *last_folders = nullptr;
  auto has_folder = [&](const run::Run &r) {
    if (!last_project || *last_project != r.parent_project_name) {
      auto it = run_folders.find(r.parent_project_name);
      if (it == run_folders.end()) {
        RunFolders folders;
        if (safe_path::is_plain_name(r.parent_project_name)) {
          folders.known = true;
          // One pass over the names, without a pattern per name.
          const QString folder = QDir(app().data_dir).filePath(r.parent_project_name);
          // If the folder cannot be opened, `known` is already true and `ids` stays empty, so the
          // runs of that project get no poll.
          if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
            while (const dirent *entry = ::readdir(dir)) {
              const std::string_view name(entry->d_name);
              if (!name.starts_with("run_")) continue;
              int id = 0;
              const char *first = name.data() + 4;
              const char *last = name.data() + name.size();
              // from_chars reports a number too large for an int as an error, and `end` shows
              // where the digits stopped, so trailing text can be detected.
              const auto [end, error] = std::from_chars(first, last, id);
              // "run_" + the ID as str() writes it: no plus sign, no leading zero, no "-0".
              const char *digits = first < last && *first == '-' ? first + 1 : first;
              // "run_7", "run_0" and "run_-3" pass. "run_" has no digits, "run_12b" stops before
              // its end, "run_07" has a leading zero and "run_-0" is a zero with a sign, so these
              // four are passed over.
              if (error != std::errc() || end != last || digits == last ||
                  (*digits == '0' && (last - digits > 1 || digits != first)))
                continue;
              // The entry type from readdir saves a query per name. Only symbolic links and file
              // systems that report no type need QFileInfo, which follows a link to its target.
              const bool is_folder =
                  entry->d_type == DT_DIR ||
                  ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                   QFileInfo(folder + QLatin1Char('/') + QFile::decodeName(entry->d_name)).isDir());
              if (is_folder) folders.ids.insert(id);
            }
            ::closedir(dir);
          }
        }
        it = run_folders.emplace(r.parent_project_name, std::move(folders)).first;
      }
      last_project = &it->first;
      last_folders = &it->second;
    }
    // With `known` false the answer is yes, so the run is polled instead of being dropped on a
    // guess.
    return !last_folders->known || last_folders->ids.contains(r.ID);
  };
  for (const auto &run : runs) {
    // A finished or failed run can no longer change: no poll, no timer.
    if (run->status == QLatin1String("Finished") || run->status == QLatin1String("Failed"))
      continue;
    if (!has_folder(*run)) continue;
    run->update_status();
  }
}

// The file maps a position to a pair of project name and run ID: "2": ["wing", 5] queues run 5 of
// project "wing" at position 2. A file that holds no object leaves the queue empty.
void load_queue(AppState &state) {
  const Json queue = serialization::read_queue_list();
  if (!queue.is_object()) return;
  for (const auto &[position_text, entry] : queue.items()) {
    std::int64_t position = 0;
    if (!pytext::parse_int(QString::fromStdString(position_text), position)) {
      log_error(QStringLiteral("queue entry with a position that is not a number : ") +
                QString::fromStdString(position_text));
      continue;
    }
    // The shape is checked before the conversions below, which would throw on a wrong type and end
    // the start-up.
    if (!entry.is_array() || entry.size() < 2 || !entry[0].is_string() ||
        !entry[1].is_number_integer())
      continue;
    const QString project_name = QString::fromStdString(entry[0].get<std::string>());
    const auto run_id = entry[1].get<std::int64_t>();
    // Both keys are needed, as the ID is matched within a project. An entry whose run was not
    // loaded finds no match and drops out of the queue.
    for (const auto &run : state.run_list)
      if (run->ID == run_id && run->parent_project_name == project_name)
        state.queue_list.emplace_back(run, static_cast<int>(position));
  }
}

void load_objectives(AppState &state) {
  // The reader returns its full list before the first push, so a throw from it leaves
  // objectives_list as it was.
  try {
    for (auto &o : serialization::read_objectives_data_json()) state.objectives_list.push_back(o);
  } catch (const std::exception &e) {
    log_error(QStringLiteral("could not load the objectives  error :") +
              QString::fromStdString(e.what()));
  }
}

void load_cluster(AppState &state) {
  const Json cluster = serialization::read_cluster_data();
  if (cluster.is_object()) {
    for (const auto &[address, entry] : cluster.items()) {
      // Element 2 is neither checked nor read, since a fixed false is passed in its place; the
      // other three must have the expected types.
      if (!entry.is_array() || entry.size() < 4 || !entry[0].is_number_integer() ||
          !entry[1].is_string() || !entry[3].is_number()) {
        log_error(QStringLiteral("cluster entry passed over : ") + QString::fromStdString(address));
        continue;
      }
      // Queue processing is never resumed on its own after a restart.
      state.computer_list.push_back(std::make_shared<cluster::Computer>(
          QString::fromStdString(address), entry[0].get<int>(),
          QString::fromStdString(entry[1].get<std::string>()), false, entry[3].get<double>()));
    }
  }
  // Checked after the file's entries are in, so a stored "localhost" keeps its own core count and
  // is not added twice. An unusable cluster file still yields one computer.
  const bool has_local =
      std::any_of(state.computer_list.begin(), state.computer_list.end(),
                  [](const auto &c) { return c->IP_adress == QLatin1String("localhost"); });
  if (!has_local) {
    const int cores = configuration::default_settings().at("default_CPU_cores").get<int>();
    state.computer_list.push_back(
        std::make_shared<cluster::Computer>(QStringLiteral("localhost"), cores));
  }
}

void load_saved_data(AppState &state) {
  load_projects(state);
  start_run_polls(state);
  load_queue(state);
  load_objectives(state);
  load_cluster(state);
}

// Works line by line and takes only lines that begin, after white space, with a link to a node
// page. `HREF="node5.html">2 Getting started</A>` has the title "2 Getting started"; dropping the
// text up to the first space leaves the key "Getting started", and the target is node5.html inside
// `manual_dir`.
std::map<QString, QString> parse_manual_index(const QString &table_of_contents,
                                              const QString &manual_dir) {
  static const QString entry_start = QStringLiteral("HREF=\"node");
  static const QString title_start = QStringLiteral(".html\">");
  static const QString title_end = QStringLiteral("</A>");
  static const QString target_start = QStringLiteral("HREF=\"");
  static const QString target_end = QStringLiteral("\">");

  // Text after the first `start`, up to the next `start` if any.
  auto between_markers = [](const QString &line, const QString &start) -> std::optional<QString> {
    const qsizetype first = line.indexOf(start);
    if (first < 0) return std::nullopt;
    const qsizetype from = first + start.size();
    const qsizetype next = line.indexOf(start, from);
    return next < 0 ? line.mid(from) : line.mid(from, next - from);
  };
  // When the marker is missing the whole text is kept, including any line end.
  auto before = [](const QString &text, const QString &marker) {
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? text : text.left(at);
  };

  QString text = table_of_contents;
  // The pairs must be replaced first; turning single carriage returns into line ends first would
  // make two line ends out of each pair.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

  std::map<QString, QString> index;
  qsizetype pos = 0;
  while (pos < text.size()) {
    const qsizetype nl = text.indexOf(QLatin1Char('\n'), pos);
    // `end` is past `pos` in both cases, so the loop moves on each time, and a last line without a
    // line end is still read.
    const qsizetype end = nl < 0 ? text.size() : nl + 1;  // each line keeps its line end
    const QString line = text.mid(pos, end - pos);
    pos = end;

    qsizetype lead = 0;
    while (lead < line.size() && line.at(lead).isSpace()) ++lead;
    if (!line.mid(lead).startsWith(entry_start)) continue;

    const auto title_part = between_markers(line, title_start);
    if (!title_part) continue;
    const QString title = before(*title_part, title_end);
    const qsizetype space = title.indexOf(QLatin1Char(' '));
    // A title without a space gets the empty key. A key that occurs again replaces the earlier
    // path.
    const QString key = space < 0 ? QString() : title.mid(space + 1);

    const auto target_part = between_markers(line, target_start);
    if (!target_part) continue;
    const QString target = before(*target_part, target_end);
    index[key] = manual_dir + QDir::separator() + target;
  }
  return index;
}

std::map<QString, QString> read_manual_index(const QString &manual_dir) {
  const QString path = manual_dir + QDir::separator() + QStringLiteral("node1.html");
  if (!QFileInfo::exists(path)) {
    log_error(QStringLiteral("Cannot find user manual table of contents : ") + path);
    return {};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    log_error(QStringLiteral("Cannot read user manual table of contents : ") + path +
              QStringLiteral("  error :") + file.errorString());
    return {};
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(file.readAll());
  // The decoder substitutes invalid bytes instead of stopping, so the error flag has to be asked
  // after decoding. One bad byte rejects the whole page, so no index with damaged titles is
  // returned.
  if (utf8.hasError()) {
    log_error(QStringLiteral("Cannot read user manual table of contents : ") + path +
              QStringLiteral("  error : not UTF-8 text"));
    return {};
  }
  return parse_manual_index(text, manual_dir);
}

}  // namespace startup
