/*
 * Turns projects, their analyses, geometries, configurations, models and runs into two json files
 * per project folder, each with a recovery copy, and reads them back. Writers keep the objects
 * whose parent project name matches, build the text, then replace the main file and its recovery
 * copy one after the other. Readers go through one recovery routine, which may take a file that
 * worker threads already parsed, and then build the objects and drop those the name rules refuse.
 * Two thread-local pointers link these steps, the read-ahead in use and the cache of repeated run
 * texts, so both work only on the thread that set them.
 */
#include "serialization/project_files.h"

#include <dirent.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "core/dorlent.h"
#include "core/pyjson.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "runs/Run.h"
#include "serialization/atomic_file.h"
#include "serialization/folders.h"
#include "serialization/json_values.h"
#include "serialization/name_rules.h"
#include "serialization/serialization.h"

namespace serialization {

using namespace json_values;

namespace {

// These names also steer the code: is_runs_file tests a path by its ending and recovery_of maps a
// main name to its copy, so a new pair of files needs an entry in both.
const char kProjectFile[] = "project-data.json";
const char kProjectRecovery[] = "project-recovery.json";
const char kRunsFile[] = "runs-data.json";
const char kRunsRecovery[] = "runs-recovery.json";

// The project's folder; refuses a name that is not one plain path component.
QString project_folder(const QString &project_name) {
  if (!safe_path::is_plain_name(project_name))
    throw Error("\"" + project_name + "\" cannot stand as a project folder name");
  return QDir(data_dir()).filePath(project_name);
}

// mkpath creates the parent folders too. When a plain file already bears the name, isDir() is
// false and mkpath fails, so the caller gets an Error instead of a later failed write.
void make_folder(const QString &path) {
  if (QFileInfo(path).isDir()) return;
  if (!QDir().mkpath(path)) throw Error("could not create the folder " + path);
}

// Something other than a file at `path` (a folder, say) cannot be replaced.
void refuse_non_file(const QString &path) {
  // exists() follows symbolic links, so a link to nowhere counts as not existing; the isSymLink()
  // test catches it. Nothing at the path passes, and so does a link that leads to a regular file.
  const QFileInfo info(path);
  if ((info.exists() || info.isSymLink()) && !info.isFile())
    throw Error(path + " is not a file and cannot be replaced");
}

// Null entries are skipped here, which lets the writers dereference what they get without a check.
// The order of the list is kept and the objects stay shared with the caller's list.
template <typename List>
auto own_objects(const List &list, const QString &project_name) {
  List kept;
  for (const auto &object : list)
    if (object && object->parent_project_name == project_name) kept.push_back(object);
  return kept;
}

// The stored form is a list whose first element is the count: two objects give [2, {...}, {...}]
// and none gives [0]. Every pointer is dereferenced, so the list must hold no null; own_objects
// sees to that.
template <typename List>
Json counted_array(const List &objects,
                   Json (*to_json)(const typename List::value_type::element_type &)) {
  Json a = Json::array();
  a.push_back(static_cast<std::int64_t>(objects.size()));
  for (const auto &object : objects) a.push_back(to_json(*object));
  return a;
}

// Reverses counted_array. An absent key gives an empty list, while a value that is no list, lacks
// an integer count or is shorter than its count throws. Entries past the count are ignored: [1, a,
// b] yields only a, and [3, a, b] throws because two entries follow a count of three.
template <typename T>
std::vector<std::shared_ptr<T>> read_counted_array(const Json &map, const char *key,
                                                   std::shared_ptr<T> (*from_json)(const Json &)) {
  std::vector<std::shared_ptr<T>> out;
  if (!has(map, key)) return out;
  const Json &array = map.at(key);
  if (!array.is_array() || array.empty())
    throw Error(QStringLiteral("\"%1\" holds no count").arg(QString::fromUtf8(key)));
  if (!array[0].is_number_integer())
    throw Error(
        QStringLiteral("the count of \"%1\" is not an integer").arg(QString::fromUtf8(key)));
  const std::int64_t n = array[0].get<std::int64_t>();
  // A count of zero or less ends the read before the length check, so [0] is a valid empty list.
  if (n <= 0) return out;
  // The size is made signed before the subtraction so that both sides compare as signed numbers;
  // the list is known to have at least one element here.
  if (static_cast<std::int64_t>(array.size()) - 1 < n)
    throw Error(
        QStringLiteral("\"%1\" holds fewer entries than its count").arg(QString::fromUtf8(key)));
  for (std::int64_t k = 1; k <= n; ++k)
    out.push_back(from_json(array[static_cast<std::size_t>(k)]));
  // The result follows name_less, not the file. The sort is stable, so entries whose names compare
  // equal keep the order they had in the file.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto &a, const auto &b) { return name_less(a->name, b->name); });
  return out;
}

// Reading with recovery ------------------------------------------------------

struct RecoveryTexts {
  // The two readers fill this struct by position from a static table, so a field added or moved
  // here must be added or moved there as well. The texts are prefixes: the project name is
  // appended directly behind them.
  QString empty_warning;
  QString missing_warning;
  QString read_error;
  QString broken_warning;
  QString read_ok;  // debug
  QString recovered_ok;
  // Picks the level of recovered_ok: the project reader has it logged as a warning, the runs
  // reader as a debug line.
  bool recovered_ok_is_warning;
  // Logged when the recovery copy was put in place of the main file and the second read failed as
  // well.
  QString hope_lost;
  bool broken_warning_before_parse_fallback;  // logged once the recovery copy parsed
};

// The two failures lead to different recoveries. SystemError means the bytes could not be read,
// and the recovery copy is then written over the main file; ParseError means they were read but
// are not valid json, and the main file is then left alone.
enum class Attempt { Ok, SystemError, ParseError };

// Set by the ReadAhead constructor and cleared by its destructor. On any other thread, the pool's
// workers included, it is null and files are read directly.
thread_local ReadAhead *read_ahead = nullptr;  // the one alive on this thread, if any

// The records of a runs file in the writer's layout, read straight from its
// text; none for any other text (the reader then reads it the usual way).
std::optional<std::vector<run::RunRecord>> runs_from_text(std::string_view text);

// Tests the ending because callers pass full paths. The recovery name counts too, since after a
// parse error try_read is called on the recovery copy itself.
bool is_runs_file(const QString &path) {
  return path.endsWith(QLatin1String(kRunsFile)) || path.endsWith(QLatin1String(kRunsRecovery));
}

// A file as read: its document, or for a runs file read ahead, its runs' records.
struct Loaded {
  // After a successful read, `records` decides: when it holds a value the document was not filled
  // from the file and must not be used. The runs reader therefore looks at `records` first.
  Json document;
  std::optional<std::vector<run::RunRecord>> records;
};

// `ahead`, when given and read, is the file as read ahead; it is used up.
Attempt try_read(const QString &path, Loaded &out, QString &error,
                 ReadAhead::Parsed *ahead = nullptr) {
  // A good read-ahead result answers without touching the disk. Otherwise the file is read here,
  // and a runs file is first tried in the writer's own layout before the full json parser sees it.
  if (ahead && ahead->ok()) {
    if (ahead->document) out.document = std::move(*ahead->document);
    out.records = std::move(ahead->records);
    // A moved-from optional still counts as holding a value, so both are reset by hand; a second
    // use of the same result would otherwise hand out emptied data.
    ahead->document.reset();
    ahead->records.reset();
    return Attempt::Ok;
  }
  QByteArray bytes;
  if (!read_whole_file(path, bytes, &error)) return Attempt::SystemError;
  // The caller may pass the same `out` for a second attempt, and records left in it would take
  // precedence over the document read now.
  out.records.reset();
  if (is_runs_file(path)) {
    out.records =
        runs_from_text(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (out.records) return Attempt::Ok;
  }
  try {
    // Reached for a project file, and for a runs file that runs_from_text gave up on. Only
    // ParseError becomes a result here; other exceptions go on to the caller.
    out.document = pyjson::loads(bytes);
    return Attempt::Ok;
  } catch (const pyjson::ParseError &e) {
    error = QString::fromStdString(e.what());
    return Attempt::ParseError;
  }
}

// A write killed half-way leaves its temporary file (".<file>.XXXXXX") beside
// the untouched old file; the readers run when no write of the folder is under
// way and clear such leftovers.
// One pass over the folder's names for both files, without a pattern per
// name: a project folder also holds a folder per run.
QStringList leftover_temporary_files(const QString &main, const QString &recovery) {
  const QFileInfo main_info(main);
  const QFileInfo recovery_info(recovery);
  // Files in different folders are searched one at a time. Passing the same path twice makes both
  // folders equal in the inner call, so the recursion ends after one level.
  if (main_info.absolutePath() != recovery_info.absolutePath())
    return leftover_temporary_files(main, main) + leftover_temporary_files(recovery, recovery);
  const QString folder = main_info.absolutePath();
  // The names are compared as encoded bytes, the form readdir gives them in, so only a match has
  // to be decoded to a QString.
  const QByteArray prefixes[] = {QFile::encodeName("." + main_info.fileName() + "."),
                                 QFile::encodeName("." + recovery_info.fileName() + ".")};
  QStringList leftovers;
  // A folder that cannot be opened, for instance one that does not exist, gives an empty list and
  // no error.
  if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
    while (const dirent *entry = ::readdir(dir)) {
      // Temporary names start with a dot, so this one-byte test dismisses the run folders before
      // any length or prefix is compared.
      if (entry->d_name[0] != '.') continue;
      const std::string_view name(entry->d_name);
      for (const QByteArray &prefix : prefixes)
        if (name.size() == static_cast<std::size_t>(prefix.size()) + 6 &&
            name.starts_with(std::string_view(prefix.constData(), prefix.size()))) {
          // A match is the prefix plus exactly six more bytes: ".runs-data.json." has 16, so only
          // names of 22 bytes qualify and a longer hidden file of similar name is left alone.
          leftovers << folder + QLatin1Char('/') + QFile::decodeName(entry->d_name);
          // When both paths are the same file, the two prefixes are equal; stopping at the first
          // match keeps the name from being listed twice.
          break;
        }
    }
    ::closedir(dir);
  }
  return leftovers;
}

void remove_leftover_temporary_files(const QStringList &leftovers) {
  // The list may have been made earlier by a worker, so each name is looked at again: one that is
  // gone by now, or is a folder, is passed over. A failed removal is ignored and does not stop the
  // read.
  for (const QString &leftover : leftovers)
    if (QFileInfo(leftover).isFile()) QFile::remove(leftover);
}

// The recovery copy beside a main file.
QString recovery_of(const QString &main) {
  // For any name other than the two main files the path itself comes back, and
  // leftover_temporary_files then searches for that one file only.
  const QFileInfo info(main);
  const QString file = info.fileName();
  const char *copy = file == QLatin1String(kProjectFile) ? kProjectRecovery
                     : file == QLatin1String(kRunsFile)  ? kRunsRecovery
                                                         : nullptr;
  return copy ? info.dir().filePath(QLatin1String(copy)) : main;
}

// Gives the contents of `main`, or of its recovery copy when the main file fails. A missing, empty
// or unreadable main file is first replaced on disk by the copy and then read; one that is not
// valid json stays on disk while the copy is read in its place. Throws when neither can be used.
// `name` serves the log texts only.
Loaded read_with_recovery(const QString &main, const QString &recovery, const QString &name,
                          const RecoveryTexts &t) {
  // At start-up the file was read ahead, and the folder listed then.
  std::optional<ReadAhead::Parsed> ahead;
  // take() must be asked even if the file turns out to be missing, because it also moves the
  // read-ahead on to the next files.
  if (read_ahead) ahead = read_ahead->take(main);
  // The clean-up comes before the main file is examined. A read-ahead result without a list, as
  // for a path that was not planned, makes the folder be listed now.
  remove_leftover_temporary_files(
      ahead && ahead->leftovers ? *ahead->leftovers : leftover_temporary_files(main, recovery));
  auto restore = [&]() {
    // A recovery copy that is missing or cannot be copied throws here, so the code after a call to
    // restore() can count on a freshly copied main file.
    QString error;
    if (!copy_file_atomically(recovery, main, &error))
      throw Error("could not copy " + recovery + " over " + main + ": " + error);
  };
  auto recovered = [&]() {
    if (t.recovered_ok_is_warning)
      log_warning(t.recovered_ok + name);
    else
      log_debug(t.recovered_ok + name);
  };
  const QFileInfo info(main);
  if (!info.exists()) {
    // A missing main file is restored from its recovery copy when there is one.
    if (!QFileInfo::exists(recovery)) throw Error(main + " does not exist");
    log_warning(t.missing_warning + name);
    restore();
  } else if (info.isFile() && info.size() == 0) {
    // Unlike a file that fails to parse, an empty one is overwritten on disk at once, since it
    // holds nothing to keep. The worker gives no contents for an empty file, so the read below
    // goes to the disk and sees the restored one.
    log_warning(t.empty_warning + name);
    restore();
  }
  Loaded document;
  QString error;
  // The read-ahead result is offered to this first attempt only; later attempts must see what is
  // on disk after a restore.
  switch (try_read(main, document, error, ahead ? &*ahead : nullptr)) {
    case Attempt::Ok:
      log_debug(t.read_ok + name);
      return document;
    case Attempt::SystemError: {
      log_error(t.read_error + name + "  error :" + error);
      log_warning(t.broken_warning + name);
      restore();
      QString again;
      // The main file is now a copy of the recovery file, which is why the errors from here on
      // name `recovery`.
      switch (try_read(main, document, again)) {
        case Attempt::Ok:
          recovered();
          return document;
        case Attempt::SystemError:
          log_error(t.hope_lost + name + "  error :" + again);
          throw Error("could not read " + recovery + ": " + again);
        case Attempt::ParseError:
          throw Error(recovery + " is not valid json: " + again);
      }
      break;
    }
    case Attempt::ParseError: {
      // The broken main file stays as it is until the next write.
      QString again;
      // The copy is read directly, without restore(), and any failure of this read, system or
      // parse, ends in the Error below.
      if (try_read(recovery, document, again) == Attempt::Ok) {
        if (t.broken_warning_before_parse_fallback) log_warning(t.broken_warning + name);
        recovered();
        return document;
      }
      throw Error(main + " is not valid json (" + error + ") and its recovery copy neither");
    }
  }
  // Each case above returns or throws. The statement is there so that the function has no path
  // that ends without a value.
  throw Error("unreachable");
}

// Writes `document` to the main file and then its recovery copy.
void write_pair(const QString &folder, const char *main_name, const char *recovery_name,
                const QByteArrayList &text, const QString &write_error, const QString &copy_error,
                const QString &name, const QString &success_debug) {
  // The text comes in pieces so that large runs files need not be joined in memory; each piece
  // gets the platform's line breaks by itself.
  QByteArrayList pieces;
  for (const QByteArray &piece : text) pieces << with_platform_line_breaks(piece);
  QString error;
  // A failed main file ends the write before the recovery copy is touched, so the copy still holds
  // the last state that was written. The failure is logged and not thrown: callers go on and
  // return as after a success.
  if (!write_file_atomically(QDir(folder).filePath(main_name), pieces, &error)) {
    log_error(write_error + name + "  error :" + error);
    return;
  }
  // An empty text means no message at all; the runs writer uses that.
  if (!success_debug.isEmpty()) log_debug(success_debug + name);
  // By now the main file is complete, so a failure here costs only the recovery copy, which keeps
  // its earlier contents.
  if (!write_file_atomically(QDir(folder).filePath(recovery_name), pieces, &error))
    log_error(copy_error + name + "  error :" + error);
}

}  // namespace

// Reading ahead -------------------------------------------------------------------

ReadAhead::ReadAhead(const QStringList &project_names)
    : window_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8)),
      workers_(std::make_unique<QThreadPool>()) {
  // window_ limits the threads as well as the files held at once. It follows the processor count
  // within 2 to 8: an unknown count, reported as 0, gives 2, and 16 gives 8.
  workers_->setMaxThreadCount(static_cast<int>(window_));
  for (const QString &name : project_names) {
    // Such a name gets no place in the plan. The reader refuses it itself through project_folder,
    // with a proper error.
    if (!safe_path::is_plain_name(name)) continue;
    const QDir folder(QDir(data_dir()).filePath(name));
    // The plan follows the order of reading: two valid names take places 0 and 1 for the first
    // project's project and runs file, then 2 and 3 for the second. take() drops earlier places,
    // so reading in another order loses work done ahead.
    for (const char *file : {kProjectFile, kRunsFile}) {
      // The size is taken before the path is appended and is thus the path's own index. take()
      // looks paths up by their exact text, so they must be built just as the readers build
      // theirs, from data_dir(), the name and the file.
      place_.emplace(folder.filePath(file), paths_.size());
      paths_.push_back(folder.filePath(file));
    }
  }
  top_up();
  // From here on the readers on this thread find the object by themselves; nothing is passed to
  // them.
  read_ahead = this;
}

ReadAhead::~ReadAhead() {
  // The pointer is per thread, so the object has to be destroyed on the thread that made it. If a
  // later ReadAhead has taken the place, that one stays.
  if (read_ahead == this) read_ahead = nullptr;
  // Waits for reads nobody asked for and for documents still being released, so no task outlives
  // the object.
  workers_->waitForDone();
}

void ReadAhead::dispose(Json &&document) {
  // The document is moved into a shared holder because the pool wants a copyable task. Freeing a
  // large document takes time, and this way a worker spends it instead of the reader.
  auto held = std::make_shared<Json>(std::move(document));
  workers_->start([held] { pyjson::release(*held); });
}

namespace {
// A parsed file the reader is done with.
void done_with(Json &document) {
  // The caller's document is given up in either case, so pointers or views into it must be dropped
  // before the call.
  if (read_ahead)
    read_ahead->dispose(std::move(document));
  else
    pyjson::release(document);
}
}  // namespace

// Starts reads until window_ results are pending or the plan is used up. A result counts as
// pending until it is taken, even when its worker has finished, which bounds the parsed files held
// in memory. Only the reading thread changes the plan and the map, while workers touch nothing but
// their own task, so no lock is needed.
void ReadAhead::top_up() {
  while (in_flight_.size() < window_ && next_ < paths_.size()) {
    // Copied into the task, so the worker does not refer to the plan, which belongs to the reading
    // thread.
    const QString path = paths_[next_];
    // Pure work only: no logging, no program state.
    auto task = std::make_shared<std::packaged_task<Parsed()>>([path] {
      Parsed parsed;
      // Listed before the read, so the reader gets the leftovers even when the file itself cannot
      // be read.
      parsed.leftovers = leftover_temporary_files(path, recovery_of(path));
      QByteArray bytes;
      QString error;
      // A file that is unreadable or empty gives a result without contents. The reader then
      // examines the file itself, logs what it finds and restores it on its own thread.
      if (!read_whole_file(path, bytes, &error) || bytes.isEmpty()) return parsed;
      try {
        if (is_runs_file(path))
          parsed.records = runs_from_text(
              std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        // The full parser runs only when the quick reading gave no records, as with a project
        // file, so a result carries one form or the other.
        if (!parsed.records) parsed.document = pyjson::loads(bytes);
        // take() compares this size with the file on disk to notice a rewrite in between.
        parsed.size = bytes.size();
      } catch (const std::exception &) {
        parsed.document.reset();  // the reader meets the fault itself
        parsed.records.reset();
      }
      return parsed;
    });
    // The result is filed under the place of its path and next_ moves on. The task is shared
    // because a packaged_task cannot be copied, while the pool's function has to be.
    in_flight_.emplace(next_++, task->get_future());
    workers_->start([task] { (*task)(); });
  }
}

// Hands out the result for `path`, waiting for its worker if need be, and starts further reads in
// the freed room. An unplanned path, or one without a pending result, gives an empty result and
// the caller reads the file itself.
ReadAhead::Parsed ReadAhead::take(const QString &path) {
  const auto known = place_.find(path);
  if (known == place_.end()) return {};
  // Results of earlier places are discarded next without waiting: a worker still busy with one
  // finishes on its own and its result goes unused.
  const std::size_t place = known->second;
  // Files planned before this one are no longer asked for (a project that
  // could not be read leaves its runs file).
  while (!in_flight_.empty() && in_flight_.begin()->first < place)
    in_flight_.erase(in_flight_.begin());
  // If next_ is 4 and place 6 is asked for, next_ becomes 7, so places 4 to 6 are not started any
  // more.
  if (next_ <= place) next_ = place + 1;  // read out of order: the reader reads it itself
  const auto it = in_flight_.find(place);
  // Either this place was skipped just now or its result was taken before. The window is filled
  // again all the same, so later files still profit.
  if (it == in_flight_.end()) {
    top_up();
    return {};
  }
  // Blocks until the worker is done. The entry must leave the map before top_up(), which counts
  // the entries to see how much room there is.
  Parsed parsed = it->second.get();
  in_flight_.erase(it);
  top_up();
  // A size other than the one read means the file was written since. Only the contents are
  // dropped; the list of leftovers stays usable, and the reader reads the file anew.
  if (parsed.ok() && QFileInfo(path).size() != parsed.size) {
    parsed.document.reset();
    parsed.records.reset();
  }
  return parsed;
}

// Entries ---------------------------------------------------------------------

Json analysis_to_json(const project::Analysis &a) {
  // Keys are stored in the order they are assigned here. Each key needs its counterpart in
  // analysis_from_json, which reads them all without a default.
  Json e = Json::object();
  e["name"] = text(a.name);
  e["type"] = text(a.type);
  e["comments"] = text(a.comments);
  e["parent_project_name"] = text(a.parent_project_name);
  e["geometry"] = text(a.geometry);
  e["configuration"] = text(a.configuration);
  e["symmetry"] = text(a.symmetry);
  e["draft_wing_area"] = a.draft_wing_area;
  e["draft_mac"] = a.draft_mac;
  e["draft_cdmin"] = a.draft_cdmin;
  e["draft_oswald"] = a.draft_oswald;
  e["draft_airfoil_data"] = text(a.draft_airfoil_data);
  e["VLM_Cdmin"] = a.VLM_Cdmin;
  e["VLM_mach"] = a.VLM_mach;
  e["VLM_area"] = a.VLM_area;
  e["VLM_chord"] = a.VLM_chord;
  e["VLM_span"] = a.VLM_span;
  e["VLM_iYsym"] = a.VLM_iYsym;
  e["VLM_iZsym"] = a.VLM_iZsym;
  e["VLM_Zsym"] = a.VLM_Zsym;
  e["VLM_density"] = a.VLM_density;
  e["draft_airfoil_aoa_CL"] = a.draft_airfoil_aoa_CL;
  Json ids = Json::array();
  for (int id : a.associated_runIDs) ids.push_back(id);
  e["associated_runIDs"] = ids;
  // The file calls the lock flag "status"; models do the same, but a configuration's "status" is a
  // text.
  e["status"] = a.locked;
  e["param_dict"] = a.param_dict;
  e["CoGs"] = a.CoGs;
  e["mass"] = a.mass;
  e["altitude"] = a.altitude;
  e["power_models"] = a.power_models;
  return e;
}

// No key is optional: all of them go through member() without a has() test before it.
std::shared_ptr<project::Analysis> analysis_from_json(const Json &e) {
  std::vector<int> ids;
  const Json &id_list = member(e, "associated_runIDs");
  // Looping over a json value that is no list would still work, a bare number giving itself once,
  // so the kind is checked first to have 5 refused instead of read as [5].
  if (!id_list.is_array()) throw Error("the value of \"associated_runIDs\" is not a list");
  for (const Json &id : id_list) ids.push_back(to_int(id, "associated_runIDs"));
  // The constructor takes its arguments in an order of its own: the run ids, "CoGs" and the lock
  // flag come last, unlike in the file. Many neighbours share a type, so the compiler would not
  // notice two swapped ones.
  auto a = std::make_shared<project::Analysis>(
      to_text(member(e, "name"), "name"), to_text(member(e, "type"), "type"),
      to_text(member(e, "comments"), "comments"),
      to_text(member(e, "parent_project_name"), "parent_project_name"),
      to_text(member(e, "geometry"), "geometry"),
      to_text(member(e, "configuration"), "configuration"),
      to_text(member(e, "symmetry"), "symmetry"), member(e, "draft_wing_area"),
      member(e, "draft_mac"), member(e, "draft_cdmin"), member(e, "draft_oswald"),
      to_text(member(e, "draft_airfoil_data"), "draft_airfoil_data"), member(e, "VLM_Cdmin"),
      member(e, "VLM_mach"), member(e, "VLM_area"), member(e, "VLM_chord"), member(e, "VLM_span"),
      member(e, "VLM_iYsym"), member(e, "VLM_iZsym"), member(e, "VLM_Zsym"),
      member(e, "VLM_density"), member(e, "draft_airfoil_aoa_CL"), std::move(ids),
      member(e, "CoGs"), to_bool(member(e, "status"), "status"));
  // These four are no constructor arguments and are set afterwards; leaving one out here would
  // silently lose it at the next save.
  a->param_dict = member(e, "param_dict");
  a->mass = to_double(member(e, "mass"), "mass");
  a->altitude = to_double(member(e, "altitude"), "altitude");
  a->power_models = member(e, "power_models");
  return a;
}

Json geometry_to_json(const geometry::Geometry &g) {
  Json e = Json::object();
  e["name"] = text(g.name);
  e["type"] = text(g.type);
  e["comments"] = text(g.comments);
  e["parent_project_name"] = text(g.parent_project_name);
  e["ref_parts"] = g.ref_parts;
  e["igs_units"] = text(g.igs_units);
  e["center_of_gravity"] = numbers(g.center_of_gravity);
  e["hole_detection_points"] = number_rows(g.hole_detection_points);
  e["shifting_parts"] = g.shifting_parts;
  e["part_rotations"] = g.part_rotations;
  e["part_translations"] = g.part_translations;
  e["refinements"] = g.refinements;
  e["associated_configurations"] = texts(g.associated_configurations);
  // An absent parent is written as null, so the key is present either way. geometry_from_json
  // reads null and an absent key alike as no parent.
  e["main_parent"] = g.main_parent ? text(*g.main_parent) : Json(nullptr);
  e["other_parents"] = g.other_parents ? texts(*g.other_parents) : Json(nullptr);
  return e;
}

std::shared_ptr<geometry::Geometry> geometry_from_json(const Json &e) {
  // A file without this key gets an empty list; the other keys read through member() have no such
  // default.
  const Json translations = has(e, "part_translations") ? e.at("part_translations") : Json::array();
  std::optional<QString> main_parent;
  if (has(e, "main_parent") && !e.at("main_parent").is_null())
    main_parent = to_text(e.at("main_parent"), "main_parent");
  std::optional<QStringList> other_parents;
  if (has(e, "other_parents") && !e.at("other_parents").is_null())
    other_parents = to_texts(e.at("other_parents"), "other_parents");
  // Translations and the parents were worked out above because they may be absent. The argument
  // order differs from the file's, so a change to the constructor must be followed here by hand.
  return std::make_shared<geometry::Geometry>(
      to_text(member(e, "name"), "name"), to_text(member(e, "type"), "type"),
      to_text(member(e, "comments"), "comments"),
      to_text(member(e, "parent_project_name"), "parent_project_name"), member(e, "ref_parts"),
      member(e, "shifting_parts"), member(e, "part_rotations"), translations,
      to_text(member(e, "igs_units"), "igs_units"),
      to_doubles(member(e, "center_of_gravity"), "center_of_gravity"),
      to_double_rows(member(e, "hole_detection_points"), "hole_detection_points"),
      member(e, "refinements"),
      to_texts(member(e, "associated_configurations"), "associated_configurations"), main_parent,
      other_parents);
}

Json configuration_to_json(const geometry::Configuration &c) {
  Json e = Json::object();
  e["name"] = text(c.name);
  e["type"] = text(c.type);
  e["parent_project_name"] = text(c.parent_project_name);
  e["parent_geometry_name"] = text(c.parent_geometry_name);
  e["completion_percentage"] = c.completion_percentage;
  e["progress"] = text(c.progress);
  e["status"] = text(c.status);
  e["pitch"] = c.pitch;
  e["yaw"] = c.yaw;
  e["roll"] = c.roll;
  e["flaps"] = c.flaps;
  e["airbrake"] = c.airbrake;
  e["massflowrates"] = c.massflowrates;
  e["rotors"] = c.rotors;
  e["VLM_masses"] = text_rows(c.VLM_masses);
  e["mass_units"] = text(c.mass_units);
  e["exchangers"] = c.exchangers;
  e["custom_exports"] = c.custom_exports;
  e["solving_duration"] = texts(c.solving_duration);
  e["first_timer"] = c.first_timer;
  // The solving parameters are the user's too: kept after the original members,
  // so older readers ignore them and a file without them reads the defaults.
  e["speedFactor"] = c.speedFactor;
  e["blockmeshYrotate"] = c.blockmeshYrotate;
  e["clean_after_processing"] = c.clean_after_processing;
  return e;
}

std::shared_ptr<geometry::Configuration> configuration_from_json(const Json &e) {
  // Note that the constructor takes the progress text before the percentage, while the file stores
  // them the other way round.
  auto c = std::make_shared<geometry::Configuration>(
      to_text(member(e, "name"), "name"), to_text(member(e, "type"), "type"),
      to_text(member(e, "parent_project_name"), "parent_project_name"),
      to_text(member(e, "parent_geometry_name"), "parent_geometry_name"),
      to_text(member(e, "progress"), "progress"),
      to_int(member(e, "completion_percentage"), "completion_percentage"),
      to_text(member(e, "status"), "status"), to_bool(member(e, "first_timer"), "first_timer"));
  c->pitch = member(e, "pitch");
  c->yaw = member(e, "yaw");
  c->roll = member(e, "roll");
  c->flaps = member(e, "flaps");
  c->airbrake = member(e, "airbrake");
  c->massflowrates = member(e, "massflowrates");
  // A copy, because an entry without inlet modes is completed below and the parsed document is
  // const.
  Json rotors = member(e, "rotors");
  if (!rotors.is_object()) throw Error("the value of \"rotors\" is not a map");
  if (!rotors.contains("rotorInletMode")) {
    // Files from before inlet modes: every rotor was "fixed".
    const Json &rpm = member(rotors, "rotorRPM");
    if (!rpm.is_array()) throw Error("the value of \"rotorRPM\" is not a list");
    const std::size_t count = rpm.size();  // before the map grows (and moves its values)
    Json modes = Json::array();
    // One mode per rotor: a "rotorRPM" list of two speeds gives ["fixed", "fixed"]. The next save
    // stores the list, after which this step no longer applies.
    for (std::size_t i = 0; i < count; ++i) modes.push_back("fixed");
    rotors["rotorInletMode"] = modes;
  }
  c->rotors = rotors;
  // From here on, keys tested with has() may be absent, and the object then keeps the value it was
  // constructed with. "mass_units" is the exception, with its default "kg" given here, and
  // "exchangers" is required.
  if (has(e, "VLM_masses")) c->VLM_masses = to_text_rows(e.at("VLM_masses"), "VLM_masses");
  c->mass_units = has(e, "mass_units") ? to_text(e.at("mass_units"), "mass_units") : QString("kg");
  c->exchangers = member(e, "exchangers");
  if (has(e, "custom_exports")) c->custom_exports = e.at("custom_exports");
  if (has(e, "solving_duration"))
    c->solving_duration = to_texts(e.at("solving_duration"), "solving_duration");
  if (has(e, "speedFactor")) c->speedFactor = to_int(e.at("speedFactor"), "speedFactor");
  if (has(e, "blockmeshYrotate"))
    c->blockmeshYrotate = to_double(e.at("blockmeshYrotate"), "blockmeshYrotate");
  if (has(e, "clean_after_processing"))
    c->clean_after_processing = to_bool(e.at("clean_after_processing"), "clean_after_processing");
  return c;
}

Json model_to_json(const model::Model &m) {
  Json e = Json::object();
  e["name"] = text(m.name);
  e["type"] = text(m.type);
  e["comments"] = text(m.comments);
  e["parent_project_name"] = text(m.parent_project_name);
  e["status"] = m.locked;
  e["param_dict"] = m.param_dict;
  return e;
}

std::shared_ptr<model::Model> model_from_json(const Json &e) {
  // Read first because the type is needed twice, for the constructor and for the conversion of
  // older parameters below.
  const QString type = to_text(member(e, "type"), "type");
  auto m = std::make_shared<model::Model>(
      to_text(member(e, "name"), "name"), type, to_text(member(e, "comments"), "comments"),
      to_text(member(e, "parent_project_name"), "parent_project_name"),
      to_bool(member(e, "status"), "status"));
  Json param_dict = member(e, "param_dict");
  if (type.startsWith("Power model") && param_dict.is_object() && param_dict.contains("RPM")) {
    // Older power models had one speed; it is now both the maximum and the ideal one.
    const Json rpm = param_dict["RPM"];
    // An "RPM" of 2400 becomes "RPM-max" 2400 and "RPM-ideal" 2400. `rpm` is a copy because adding
    // keys can move the values a reference would point to.
    param_dict["RPM-max"] = rpm;
    param_dict["RPM-ideal"] = rpm;
    // With the old key gone the conversion cannot run again on a saved file and overwrite an ideal
    // speed that was changed later.
    param_dict.erase("RPM");
  }
  m->param_dict = param_dict;
  return m;
}

namespace {

// The keys of a runs file entry, in the order the file stores them.
constexpr std::array<std::string_view, 39> kRunKeys = {"ID",
                                                       "parent_project_name",
                                                       "geometry",
                                                       "configuration",
                                                       "velocity",
                                                       "aoa",
                                                       "aos",
                                                       "aor",
                                                       "NS_models",
                                                       "temporal_mode",
                                                       "symmetry",
                                                       "ground_effect_mode",
                                                       "ground_effect_height",
                                                       "viscosity",
                                                       "density",
                                                       "status",
                                                       "arrival_time",
                                                       "completion_percentage",
                                                       "progress",
                                                       "CD",
                                                       "CY",
                                                       "CL",
                                                       "Cml",
                                                       "Cmm",
                                                       "Cmn",
                                                       "warning",
                                                       "clean_after_processing",
                                                       "total_drag",
                                                       "total_sideforce",
                                                       "total_lift",
                                                       "total_rollmoment",
                                                       "total_pitchmoment",
                                                       "total_yawmoment",
                                                       "flight_mode",
                                                       "rotation_rate",
                                                       "custom_exports",
                                                       "solving_duration",
                                                       "speedFactor",
                                                       "blockmeshYrotate"};

// The values index kRunKeys, so both lists must stay in the same order, and a new key goes into
// the same place in each. The order is also the stored order, on which the quick reading of runs
// files relies.
enum RunKey : std::size_t {
  kID,
  kParentProjectName,
  kGeometry,
  kConfiguration,
  kVelocity,
  kAoa,
  kAos,
  kAor,
  kNSModels,
  kTemporalMode,
  kSymmetry,
  kGroundEffectMode,
  kGroundEffectHeight,
  kViscosity,
  kDensity,
  kStatus,
  kArrivalTime,
  kCompletionPercentage,
  kProgress,
  kCD,
  kCY,
  kCL,
  kCml,
  kCmm,
  kCmn,
  kWarning,
  kCleanAfterProcessing,
  kTotalDrag,
  kTotalSideforce,
  kTotalLift,
  kTotalRollmoment,
  kTotalPitchmoment,
  kTotalYawmoment,
  kFlightMode,
  kRotationRate,
  kCustomExports,
  kSolvingDuration,
  kSpeedFactor,
  kBlockmeshYrotate,
  // Not a key but the number of keys; it sizes the per-key arrays below and marks the end of the
  // search for a key.
  kRunKeyCount
};
// Catches a key added to one list only. It compares the lengths and not the order, so two swapped
// names would still compile and store values under each other's key.
static_assert(kRunKeyCount == kRunKeys.size());

}  // namespace

namespace {

// The fields of a runs file entry, in stored order, handed to `out` one by
// one: run_to_json makes the in-memory entry of them and the runs file writer
// writes them straight as text, so the two agree byte for byte.
template <typename Out>
void run_fields(const run::RunRecord &r, Out &&out) {
  // The calls must stay in RunKey order. runs_from_text accepts keys only in ascending order, so a
  // field written out of turn would send every runs file through the slower full parser.
  out(kID, r.ID);
  out(kParentProjectName, r.parent_project_name);
  out(kGeometry, r.geometry);
  out(kConfiguration, r.configuration);
  out(kVelocity, r.velocity);
  out(kAoa, r.aoa);
  out(kAos, r.aos);
  out(kAor, r.aor);
  out(kNSModels, r.NS_models);
  out(kTemporalMode, r.temporal_mode);
  out(kSymmetry, r.symmetry);
  out(kGroundEffectMode, r.ground_effect_mode);
  out(kGroundEffectHeight, r.ground_effect_height);
  out(kViscosity, r.viscosity);
  out(kDensity, r.density);
  out(kStatus, r.status);
  out(kArrivalTime, r.arrival_time);
  out(kCompletionPercentage, r.completion_percentage);
  out(kProgress, r.progress);
  out(kCD, r.CD);
  out(kCY, r.CY);
  out(kCL, r.CL);
  out(kCml, r.Cml);
  out(kCmm, r.Cmm);
  out(kCmn, r.Cmn);
  out(kWarning, r.warning);
  out(kCleanAfterProcessing, r.clean_after_processing);
  out(kTotalDrag, r.total_drag);
  out(kTotalSideforce, r.total_sideforce);
  out(kTotalLift, r.total_lift);
  out(kTotalRollmoment, r.total_rollmoment);
  out(kTotalPitchmoment, r.total_pitchmoment);
  out(kTotalYawmoment, r.total_yawmoment);
  out(kFlightMode, r.flight_mode);
  out(kRotationRate, r.rotation_rate);
  out(kCustomExports, r.custom_exports);
  out(kSolvingDuration, r.solving_duration);
  out(kSpeedFactor, r.speedFactor);
  out(kBlockmeshYrotate, r.blockmeshYrotate);
}

// The overload is chosen by the type of the record's field, so a field of a new type needs an
// overload here and in FieldToText. Using data() as a C string works because the keys are made
// from string literals, which end in a null character.
struct FieldToJson {
  ObjectBuilder &e;
  void operator()(RunKey k, int v) { e.add(kRunKeys[k].data(), v); }
  void operator()(RunKey k, bool v) { e.add(kRunKeys[k].data(), v); }
  void operator()(RunKey k, double v) { e.add(kRunKeys[k].data(), v); }
  void operator()(RunKey k, const QString &v) { e.add(kRunKeys[k].data(), text(v)); }
  void operator()(RunKey k, const Json &v) { e.add(kRunKeys[k].data(), v); }
  template <typename T>
  void operator()(RunKey k, const std::optional<T> &v) {
    // An empty optional is stored as null, not left out. When read back, null and an absent key
    // both give an empty optional.
    e.add(kRunKeys[k].data(), v ? Json(*v) : Json(nullptr));
  }
};

// Has to match FieldToJson case by case, including null for an empty optional; otherwise the text
// written and the in-memory entry would differ.
struct FieldToText {
  pyjson::TextWriter &w;
  void operator()(RunKey k, int v) { key(k).integer(v); }
  void operator()(RunKey k, bool v) { key(k).boolean(v); }
  void operator()(RunKey k, double v) { key(k).number(v); }
  void operator()(RunKey k, const QString &v) { key(k).string(v); }
  void operator()(RunKey k, const Json &v) { key(k).value(v); }
  template <typename T>
  void operator()(RunKey k, const std::optional<T> &v) {
    if (v)
      (*this)(k, *v);
    else
      key(k).null();
  }
  // Writes the key and returns the writer, so that the value follows in the same expression.
  pyjson::TextWriter &key(RunKey k) {
    w.key(kRunKeys[k]);
    return w;
  }
};

// While a runs file is read: the texts of a field mostly repeat from one run to
// the next (project, geometry, status...), and a repeated text shares the
// previous run's string instead of a new one.
class RepeatedTexts {
 public:
  // Keeps one slot per key with the last text seen. With a thousand runs of one geometry, its name
  // is converted once and the other 999 runs share that QString's data; a different text simply
  // replaces the slot's contents.
  QString text(RunKey k, const std::string &utf8) {
    Slot &slot = slots_[k];
    if (!slot.filled || slot.utf8 != utf8) {
      slot.utf8 = utf8;
      slot.text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
      slot.filled = true;
    }
    return slot.text;
  }

 private:
  struct Slot {
    // Tells a slot not used yet from one that holds an empty text, since both have an empty
    // `utf8`.
    bool filled = false;
    std::string utf8;
    QString text;
  };
  std::array<Slot, kRunKeyCount> slots_;
};
// Non-null only while a Scope object in one of the two runs readers is alive; record_from uses it
// when set. Being per thread, it lets workers read several runs files at once, each with its own
// cache.
thread_local RepeatedTexts *repeated_texts = nullptr;

// The fewest runs worth a thread of their own: 1999 runs are still written in one part, 2000 may
// be split into two.
constexpr std::size_t kRunsPerPart = 1000;

}  // namespace

Json run_to_json(const run::RunRecord &r) {
  // Goes through the same run_fields as the file writer, which is what keeps the key order of both
  // forms equal.
  ObjectBuilder e(kRunKeys.size());
  run_fields(r, FieldToJson{e});
  return e.take();
}

namespace {

// The record of a runs file entry from its members `e` (found by RunKey: at,
// has, find as MemberIndex gives them, and take for a json value the record
// keeps).  Every field made once, in place, in stored order, so the first
// fault named is the first in the file's order.
template <typename Members>
run::RunRecord record_from(Members &e) {
  auto text_at = [&](RunKey k) {
    const Json &v = e.at(k);
    // A value that is not a string goes to to_text, which knows the key to name, instead of to the
    // cache, which handles strings only.
    if (!repeated_texts || !v.is_string()) return to_text(v, kRunKeys[k].data());
    return repeated_texts->text(k, v.get_ref<const std::string &>());
  };
  auto double_at = [&](RunKey k) { return to_double(e.at(k), kRunKeys[k].data()); };
  auto bool_at = [&](RunKey k) { return to_bool(e.at(k), kRunKeys[k].data()); };
  auto int_at = [&](RunKey k) { return to_int(e.at(k), kRunKeys[k].data()); };
  // The totals come as a group; older files have none ("TBD").
  const bool totals = e.has(kTotalDrag);
  // "total_drag" decides for all six. If it is present, the other five must be too, since take()
  // does not replace an absent one; if it is absent, all six become "TBD", whatever else the entry
  // holds.
  auto total_at = [&](RunKey k) { return totals ? e.take(k) : Json("TBD"); };
  auto optional_member = [&](RunKey k) -> std::optional<Json> {
    // Presence is tested before take(), because that throws for an absent key. An absent key and a
    // null both mean no value.
    const Json *v = e.find(k);
    if (!v || v->is_null()) return std::nullopt;
    return e.take(k);
  };
  // take() may move the value out of `e`, so each key is taken no more than once. The flight mode,
  // speedFactor and blockmeshYrotate get placeholders and are settled below, the first because it
  // may depend on the ground effect read here.
  run::RunRecord r{
      .ID = int_at(kID),
      .parent_project_name = text_at(kParentProjectName),
      .geometry = text_at(kGeometry),
      .configuration = text_at(kConfiguration),
      .velocity = double_at(kVelocity),
      .aoa = double_at(kAoa),
      .aos = double_at(kAos),
      .aor = double_at(kAor),
      .NS_models = text_at(kNSModels),
      .temporal_mode = text_at(kTemporalMode),
      .symmetry = text_at(kSymmetry),
      .ground_effect_mode = bool_at(kGroundEffectMode),
      .ground_effect_height = double_at(kGroundEffectHeight),
      .viscosity = double_at(kViscosity),
      .density = double_at(kDensity),
      .status = text_at(kStatus),
      .arrival_time = text_at(kArrivalTime),
      .completion_percentage = int_at(kCompletionPercentage),
      .progress = text_at(kProgress),
      .CD = e.take(kCD),
      .CY = e.take(kCY),
      .CL = e.take(kCL),
      .Cml = e.take(kCml),
      .Cmm = e.take(kCmm),
      .Cmn = e.take(kCmn),
      .warning = bool_at(kWarning),
      .clean_after_processing = bool_at(kCleanAfterProcessing),
      .total_drag = total_at(kTotalDrag),
      .total_sideforce = total_at(kTotalSideforce),
      .total_lift = total_at(kTotalLift),
      .total_rollmoment = total_at(kTotalRollmoment),
      .total_pitchmoment = total_at(kTotalPitchmoment),
      .total_yawmoment = total_at(kTotalYawmoment),
      .flight_mode = QString(),
      .rotation_rate = e.has(kRotationRate) ? double_at(kRotationRate) : 0.0,
      .custom_exports = optional_member(kCustomExports),
      .solving_duration = optional_member(kSolvingDuration),
      .speedFactor = std::nullopt,
      .blockmeshYrotate = std::nullopt,
  };
  // Without a stored flight mode, the ground effect tells it.
  if (e.has(kFlightMode))
    r.flight_mode = text_at(kFlightMode);
  else
    r.flight_mode = r.ground_effect_mode ? QStringLiteral("horizontal-flight-with-ground-effect")
                                         : QStringLiteral("horizontal-flight");
  if (auto v = optional_member(kSpeedFactor)) r.speedFactor = to_int(*v, "speedFactor");
  if (auto v = optional_member(kBlockmeshYrotate))
    r.blockmeshYrotate = to_double(*v, "blockmeshYrotate");
  return r;
}

// The members of an entry as MemberIndex finds them in a parsed entry.
struct IndexedMembers : MemberIndex<kRunKeys.size()> {
  using MemberIndex::MemberIndex;
  // Copies, because the entry belongs to the caller's document and is const; ReadMembers can move
  // instead, as its values are its own.
  Json take(std::size_t k) const { return at(k); }
};

// The members of an entry read from the text, in stored order, each value
// moved into the record.
struct ReadMembers {
  // One object serves all runs of a file. Only `present` is cleared between runs, so a value may
  // be a leftover of an earlier run and must not be looked at unless its flag is set.
  std::array<Json, kRunKeyCount> values;
  std::array<bool, kRunKeyCount> present{};
  const Json *find(std::size_t k) const { return present[k] ? &values[k] : nullptr; }
  bool has(std::size_t k) const { return present[k]; }
  const Json &at(std::size_t k) const {
    if (!present[k]) throw_missing(kRunKeys[k]);
    return values[k];
  }
  Json take(std::size_t k) {
    if (!present[k]) throw_missing(kRunKeys[k]);
    // The flag stays set although the value is moved out, so a second take of the same key would
    // yield an emptied value.
    return std::move(values[k]);
  }
};

// Gives up (nullopt) at the first thing the writer would not have written:
// members out of order or repeated, an unknown key, a value of another kind,
// a count that differs from the entries.  The full reader then reads the
// file, and finds the same runs or names the same fault.
std::optional<std::vector<run::RunRecord>> runs_from_text(std::string_view text) {
  // Walks the text once, from "list_size" through the runs "1" to n, building each record as soon
  // as its entry is read. Exceptions of the cursor and of record_from end in nullopt too, so the
  // caller sees just one kind of refusal.
  try {
    pyjson::Cursor c(text);
    std::string key;
    key.reserve(64);
    if (!c.take('{')) return std::nullopt;
    c.key(key);
    if (key != "list_size") return std::nullopt;
    const Json size = c.value(1);
    if (!size.is_number_integer()) return std::nullopt;
    const std::int64_t n = size.get<std::int64_t>();
    // Bounds the count by the text length before memory is reserved for it: a text of 800 bytes
    // may claim at most 100 runs.
    if (n < 0 || n > static_cast<std::int64_t>(text.size() / 8)) return std::nullopt;
    std::vector<run::RunRecord> records;
    records.reserve(static_cast<std::size_t>(n));
    RepeatedTexts shared_texts;
    struct Scope {
      // The destructor clears the pointer on every way out, early returns and exceptions included.
      // Left set, it would point to a cache that is gone once this function ends.
      explicit Scope(RepeatedTexts *t) { repeated_texts = t; }
      ~Scope() { repeated_texts = nullptr; }
    } scope(&shared_texts);
    ReadMembers members;
    char expected[24];
    for (std::int64_t k = 1; k <= n; ++k) {
      if (!c.take(',')) return std::nullopt;
      c.key(key);
      // Run keys must be exactly "1", "2" and so on, without a gap. The buffer of 24 is ample, as
      // a 64-bit number needs at most 20 characters.
      const auto to = std::to_chars(expected, expected + sizeof expected, k).ptr;
      if (key != std::string_view(expected, static_cast<std::size_t>(to - expected)))
        return std::nullopt;
      if (!c.take('{')) return std::nullopt;
      // Without this, a key absent from this run would seem present with the previous run's value.
      members.present.fill(false);
      std::size_t next = 0;  // members come in stored order, each once
      // An entry without members takes no turn of the loop. It does not yield a run: record_from
      // then throws for the first required key.
      if (!c.take('}')) {
        do {
          c.key(key);
          while (next < kRunKeyCount && kRunKeys[next] != key) ++next;
          // The search only moves forward. In an older entry without totals, "flight_mode" after
          // "clean_after_processing" takes `next` from 27 to 33 and leaves the six between absent.
          // An unknown, repeated or out-of-order key runs to the end of the list and gives up.
          if (next == kRunKeyCount) return std::nullopt;
          members.values[next] = c.value(2);
          members.present[next] = true;
          ++next;
        } while (c.take(','));
        if (!c.take('}')) return std::nullopt;
      }
      records.push_back(record_from(members));
    }
    // After run n the object must close and the text must end, so more entries than "list_size"
    // says are refused as well.
    if (!c.take('}') || !c.at_end()) return std::nullopt;
    return records;
  } catch (const std::exception &) {
    return std::nullopt;  // a parse fault or a value of another kind
  }
}

}  // namespace

// Shares record_from with the quick reading, so defaults for older entries and the checks of each
// value are the same on both ways.
std::shared_ptr<run::Run> run_from_json(const Json &entry) {
  // One pass over the entry instead of a search per key.
  IndexedMembers e(entry, kRunKeys);
  return std::make_shared<run::Run>(record_from(e));
}

// Project file -------------------------------------------------------------------

const project::Project &write_project_data_json(const project::Project &p,
                                                const AnalysisList &analysis_list,
                                                const GeometryList &geometry_list,
                                                const ConfigurationList &configuration_list,
                                                const ModelList &model_list) {
  // Throws for a name that cannot be a folder, before anything is created.
  const QString folder = project_folder(p.name);

  Json doc = Json::object();
  // The day of this save. read_project_data_json does not use it.
  doc["date"] = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
  doc["name"] = text(p.name);
  doc["type"] = text(p.type);
  doc["comments"] = text(p.comments);
  doc["reference_surface_area"] = p.reference_surface_area;
  doc["reference_pitching_length"] = p.reference_pitching_length;
  doc["reference_yawing_length"] = p.reference_yawing_length;
  doc["detail_size"] = p.detail_size;
  doc["prism_expansion_ratio"] = p.prism_expansion_ratio;
  doc["meshminLvl"] = text(p.meshminLvl);
  doc["template"] = text(p.template_);
  doc["locked"] = p.locked;
  doc["last_run_ID_used"] = p.last_run_ID_used;
  // Callers may pass the lists of all open projects: only entries that name this project as parent
  // are stored.
  doc["analysis_list"] = counted_array(own_objects(analysis_list, p.name), &analysis_to_json);
  doc["geometry_list"] = counted_array(own_objects(geometry_list, p.name), &geometry_to_json);
  doc["configuration_list"] =
      counted_array(own_objects(configuration_list, p.name), &configuration_to_json);
  doc["model_list"] = counted_array(own_objects(model_list, p.name), &model_to_json);

  // Folders are made only now that the document is complete, so an exception while building it
  // leaves the disk untouched.
  make_folder(folder);
  if (p.type == "VLM") {
    make_folder(QDir(folder).filePath("VLM"));
    make_folder(QDir(folder).filePath("Geometries"));
  } else if (p.type.startsWith("NS")) {
    make_folder(QDir(folder).filePath("Geometries"));
    if (!is_template_file_name(p.template_)) {
      // The template names a file of the program folder; anything else is not
      // used as a path.
      log_error("serialization: the case template \"" + p.template_ + "\" of the project " +
                p.name + " is not a template file name; it is not copied");
    } else {
      const QString copy = QDir(folder).filePath(p.template_);
      const QFileInfo info(copy);
      // The template is copied just once. A file already there is kept, with whatever was changed
      // in it, and so is a link, even one that leads nowhere.
      if (!info.exists() && !info.isSymLink())
        copy_anything(QDir::current().filePath(p.template_), copy);
    }
  }

  // The project folder has to exist by now. A failed write is logged and not thrown, so returning
  // `p` does not tell that the files were written.
  write_pair(folder, kProjectFile, kProjectRecovery, {pyjson::dump_bytes(doc, 4)},
             "could not write json file for : ", "could not copy json recovery file for : ", p.name,
             "serialization: the project was saved to json file : ");
  return p;
}

bool has_project_file(const QString &project_name) {
  if (!safe_path::is_plain_name(project_name)) return false;
  const QDir folder(QDir(data_dir()).filePath(project_name));
  // Either file is enough, because the reader restores a missing main file from its recovery copy.
  return QFileInfo::exists(folder.filePath(kProjectFile)) ||
         QFileInfo::exists(folder.filePath(kProjectRecovery));
}

// Reads the file with recovery, checks that the name inside fits the folder, then builds the
// project and its four lists. A required value that is absent or of the wrong kind throws for the
// project as a whole; objects refused by the name rules are dropped one by one at the end.
ProjectData read_project_data_json(const QString &project_name) {
  const QDir folder(project_folder(project_name));
  static const RecoveryTexts texts{
      "serialization: the project data file seems empty, using recovering file : ",
      "serialization: the project data file is missing, using recovering file : ",
      "could not read json file for : ",
      "serialization: the project data file seems broken, using recovering file : ",
      "serialization: this project was read from json file : ",
      "serialization: this project was read from recovered json file : ",
      true,
      "could not read recovery json file. All hope is lost for : ",
      false};
  const Json map = read_with_recovery(folder.filePath(kProjectFile),
                                      folder.filePath(kProjectRecovery), project_name, texts)
                       .document;

  // The name becomes a folder name everywhere: only the folder's own, valid name is trusted.
  const Json &name_value = member(map, "name");
  // A name that is not a string becomes an empty text here, so the checks below can refuse it with
  // a log line instead of a conversion error.
  const QString name = name_value.is_string() ? to_text(name_value, "name") : QString();
  if (!name_value.is_string() || name != project_name ||
      !dorlent::check_name("name", name).accepted) {
    // A non-string name is shown as its json text: a stored 12 appears as 12 in the log.
    const QString shown = name_value.is_string() ? name : QString::fromStdString(name_value.dump());
    log_error("serialization: the project file of the folder " + project_name +
              " names the project \"" + shown +
              "\", which is not its folder's name or not a valid name; the project is skipped");
    throw Error("the project file of " + project_name + " names another or an invalid project");
  }

  ProjectData data;
  data.project = std::make_shared<project::Project>(
      name, to_text(member(map, "type"), "type"), to_text(member(map, "comments"), "comments"),
      member(map, "reference_surface_area"), member(map, "reference_pitching_length"),
      member(map, "reference_yawing_length"), member(map, "detail_size"),
      to_text(member(map, "template"), "template"), to_bool(member(map, "locked"), "locked"),
      to_int(member(map, "last_run_ID_used"), "last_run_ID_used"));
  // This key and the next may be absent; the project then keeps the value its constructor gave it.
  if (has(map, "meshminLvl"))
    data.project->meshminLvl = to_text(map.at("meshminLvl"), "meshminLvl");
  if (has(map, "prism_expansion_ratio"))
    data.project->prism_expansion_ratio =
        to_double(map.at("prism_expansion_ratio"), "prism_expansion_ratio");
  const QString &template_name = data.project->template_;
  // "NA" passes without a message. Any other name that is no template file name is only logged,
  // and the project still loads with it; the writer makes the same check before it copies a
  // template.
  if (template_name != "NA" && !is_template_file_name(template_name))
    log_error("serialization: the project " + name + " names the case template \"" + template_name +
              "\", which is not a template file name; it will not be used");

  data.analyses = read_counted_array<project::Analysis>(map, "analysis_list", &analysis_from_json);
  data.geometries =
      read_counted_array<geometry::Geometry>(map, "geometry_list", &geometry_from_json);
  data.configurations = read_counted_array<geometry::Configuration>(map, "configuration_list",
                                                                    &configuration_from_json);
  data.models = read_counted_array<model::Model>(map, "model_list", &model_from_json);
  // Comes last, so that it sees all four lists filled.
  name_rules::drop_refused(data, project_name);
  return data;
}

// The check of the target comes first and throws, whereas the write itself would merely log that
// the file could not be replaced.
QString update_project_json_file(const project::Project &project_object,
                                 const AnalysisList &analysis_list,
                                 const GeometryList &geometry_list,
                                 const ConfigurationList &configuration_list,
                                 const ModelList &model_list) {
  // The file is replaced atomically by the writer, never deleted first: a
  // crash in between would lose it.
  refuse_non_file(QDir(project_folder(project_object.name)).filePath(kProjectFile));
  write_project_data_json(project_object, analysis_list, geometry_list, configuration_list,
                          model_list);
  return project_object.name;
}

// Runs file ------------------------------------------------------------------------

QString write_runs_data_json(const QString &project_name, const RunList &run_list) {
  const QString folder = project_folder(project_name);
  // Dropping null entries here matters: the worker threads dereference every run.
  const RunList runs = own_objects(run_list, project_name);
  // Written straight as text, without an in-memory document: the same bytes
  // as pyjson::dump_bytes of {"list_size": n, "1": run_to_json(...), ...}.
  auto write_runs = [&runs](pyjson::TextWriter &w, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      // Places in the list count from 0 and keys from 1, since "list_size" comes first in the
      // file; the reader relies on run k standing at place k.
      w.key(std::to_string(k + 1));
      w.begin_object();
      run_fields(*runs[k], FieldToText{w});
      w.end_object();
    }
  };
  // Many runs: their text is made in parts on worker threads, which only read
  // the runs (this thread waits for them), and written one after the other.
  const std::size_t parts = std::max<std::size_t>(
      1, std::min<std::size_t>(
             {runs.size() / kRunsPerPart, std::max(1u, std::thread::hardware_concurrency()), 8}));
  // Shares the runs out evenly with no gap or overlap: 5400 runs in 4 parts begin at 0, 1350, 2700
  // and 4050, and part_begin(4) is 5400, the end of the last part.
  auto part_begin = [&](std::size_t p) { return p * runs.size() / parts; };
  // One slot per part plus one for the closing brace. The list has its full length before the
  // threads start, so each fills a slot of its own and none has to be inserted.
  QByteArrayList text(static_cast<qsizetype>(parts + 1));
  auto write_part = [&](std::size_t p) {
    auto w = pyjson::TextWriter::continuing(4, 1, 1500 * (part_begin(p + 1) - part_begin(p)) + 64);
    write_runs(w, part_begin(p), part_begin(p + 1));
    text[static_cast<qsizetype>(p)] = w.take();
  };
  // Declared after all that the threads refer to. A future from std::async waits when it is
  // destroyed, so if an exception leaves this function the threads end before `runs` and `text` go
  // away.
  std::vector<std::future<void>> others;
  for (std::size_t p = 1; p < parts; ++p)
    others.push_back(std::async(std::launch::async, write_part, p));
  // The first part is written on this thread, behind the opening brace and the count. The other
  // parts use continuing(), because they carry on inside an object that is already open.
  pyjson::TextWriter head(4, 1500 * part_begin(1) + 64);
  head.begin_object();
  head.key("list_size");
  head.integer(static_cast<std::int64_t>(runs.size()));
  write_runs(head, 0, part_begin(1));
  text[0] = head.take();
  // The closing brace is a piece of its own, so no part has to know whether it is the last.
  auto tail = pyjson::TextWriter::continuing(4, 1, 16);
  tail.end_object();
  text[static_cast<qsizetype>(parts)] = tail.take();
  // Must come before `text` is used: it waits for the parts and passes on an exception from any of
  // them, so an incomplete text is not written.
  for (auto &f : others) f.get();
  make_folder(folder);
  // The empty last text means that a successful save of the runs is not logged.
  write_pair(folder, kRunsFile, kRunsRecovery, text, "could not write runs json file for : ",
             "could not copy runs json recovery file for : ", project_name, QString());
  return project_name;
}

bool has_runs_file(const QString &project_name) {
  if (!safe_path::is_plain_name(project_name)) return false;
  const QDir folder(QDir(data_dir()).filePath(project_name));
  // The recovery copy alone counts as well, since reading restores the main file from it.
  return QFileInfo::exists(folder.filePath(kRunsFile)) ||
         QFileInfo::exists(folder.filePath(kRunsRecovery));
}

// Takes the records straight from the text when the file has the writer's layout, and otherwise
// looks each run up in the parsed document. Both ways end with the same name rules, and the runs
// come in the order of their numbers.
RunList read_runs_data_json(const QString &project_name) {
  const QDir folder(project_folder(project_name));
  static const RecoveryTexts texts{
      "serialization: the runs data file seems empty, using recovering file : ",
      "serialization: the runs data file is missing, using recovering file : ",
      "could not read runs json file for : ",
      "serialization: the runs data file seems broken, using recovering file : ",
      "serialization: the runs were read from json file : ",
      "serialization: the runs were read from recovery json file : ",
      false,
      "could not read runs recovery json file. All hope is lost for : ",
      true};
  Loaded loaded = read_with_recovery(folder.filePath(kRunsFile), folder.filePath(kRunsRecovery),
                                     project_name, texts);
  if (loaded.records) {
    // Read ahead straight into records: only the objects are made here.
    RunList runs;
    runs.reserve(loaded.records->size());
    // The records are moved because `loaded` is not used again after this.
    for (run::RunRecord &r : *loaded.records)
      runs.push_back(std::make_shared<run::Run>(std::move(r)));
    name_rules::drop_refused(runs, project_name);
    return runs;
  }
  Json &map = loaded.document;
  const int n = to_int(member(map, "list_size"), "list_size");
  const auto &members = map.get_ref<const Json::object_t &>();
  // The writer puts run k at place k, after "list_size"; any other order is
  // found through an index made once.
  std::unordered_map<std::string_view, const Json *> index;
  auto run_entry = [&](int k, const std::string &key) -> const Json * {
    const auto place = static_cast<std::size_t>(k);
    if (place < members.size()) {
      // "list_size" has place 0, so in a file from the writer run 3 stands at place 3 and is found
      // with one comparison.
      const auto &[name, value] = *(members.begin() + static_cast<std::ptrdiff_t>(place));
      if (name == key) return &value;
    }
    // Built at the first run that is not in its place. Its keys and pointers refer into `map`,
    // which must therefore stay unchanged while the index is in use.
    if (index.empty())
      for (const auto &[name, value] : members) index.emplace(name, &value);
    const auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
  };
  RunList runs;
  // The count comes from the file, so it is capped by the members really there: a count of a
  // million in an object of five members reserves five places.
  runs.reserve(std::min<std::size_t>(members.size(), n > 0 ? static_cast<std::size_t>(n) : 0));
  RepeatedTexts texts_of_runs;
  struct Scope {
    // record_from finds the cache through the thread's pointer; the destructor resets it even if a
    // run throws.
    explicit Scope(RepeatedTexts *t) { repeated_texts = t; }
    ~Scope() { repeated_texts = nullptr; }
  } scope(&texts_of_runs);
  // A count of zero or less gives no runs. Numbered entries beyond the count are not read, but a
  // gap below it throws.
  for (int k = 1; k <= n; ++k) {
    const Json *entry = run_entry(k, std::to_string(k));
    if (!entry) throw Error(QStringLiteral("run %1 of the runs file is missing").arg(k));
    runs.push_back(run_from_json(*entry));
  }
  // The index points into `map`, which is given up next and may be freed on another thread. The
  // runs hold copies of their values and do not depend on it.
  index.clear();
  done_with(map);
  name_rules::drop_refused(runs, project_name);
  return runs;
}

// Throws when the target is a folder or another non-file, before any text is made. As in the
// writer, a failed write is only logged and the name is returned regardless.
QString update_runs_json_file(const QString &project_name, const RunList &run_list) {
  const RunList runs = own_objects(run_list, project_name);
  refuse_non_file(QDir(project_folder(project_name)).filePath(kRunsFile));
  write_runs_data_json(project_name, runs);
  return project_name;
}

}  // namespace serialization
