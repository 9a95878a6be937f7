/*
 * Saves and loads four small json files of the "userdata" folder through one shared pair of
 * helpers. Each writer builds the whole document in memory first and hands it to write_json, so an
 * exception over an empty entry leaves the old file alone. Each reader calls read_json, turns its
 * outcome into a fallback value, and then checks the shape of what was parsed. Failed reads and
 * writes end in the log instead of reaching the caller.
 */
#include "serialization/userdata_files.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/pyjson.h"
#include "objectives/Objecti.h"
#include "platform/configuration.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "serialization/atomic_file.h"
#include "serialization/json_values.h"
#include "serialization/name_rules.h"
#include "serialization/serialization.h"

namespace serialization {

using namespace json_values;

namespace {

QString userdata_file(const char *name) {
  return QDir(QDir(data_dir()).filePath("userdata")).filePath(QString::fromLatin1(name));
}

// False means the write failed and `error` holds the reason; the callers log it and carry on.
bool write_json(const QString &path, const Json &doc, QString *error) {
  return write_file_atomically(path, with_platform_line_breaks(pyjson::dump_bytes(doc, 4)), error);
}

// Missing is kept apart from the two failures because it is the normal state before a first save:
// the readers return their fallback for it without logging.
enum class Read { Missing, Ok, SystemError, Unparsable };

// Reads and parses a userdata file; `error` gets the system's or the parser's text.
Read read_json(const QString &path, Json &out, QString &error) {
  if (!QFileInfo::exists(path)) return Read::Missing;
  QByteArray bytes;
  if (!read_whole_file(path, bytes, &error)) return Read::SystemError;
  try {
    // `out` is assigned only when the whole text parsed; on any other outcome it stays as the
    // caller passed it.
    out = pyjson::loads(bytes);
    return Read::Ok;
  } catch (const pyjson::ParseError &e) {
    error = QString::fromStdString(e.what());
    return Read::Unparsable;
  }
}

}  // namespace

// Objectives ----------------------------------------------------------------------

void write_objectives_data_json(const ObjectivesList &objectives_list) {
  Json doc = Json::object();
  // One past the last key, since the reader counts from 1 while i < last: three objectives give 4
  // and the keys "1" to "3", an empty list gives 1 and no entries. Change this and the reader's
  // loop together.
  doc["last_line_index"] = static_cast<std::int64_t>(objectives_list.size()) + 1;
  for (std::size_t i = 0; i < objectives_list.size(); ++i) {
    const auto &o = objectives_list[i];
    // Thrown while the document is still being built, so the file on disk keeps its earlier
    // content.
    if (!o) throw Error("the objectives list holds an empty entry");
    Json entry = Json::object();
    entry["name"] = text(o->name);
    entry["type"] = text(o->type);
    entry["comments"] = text(o->comments);
    entry["parameters"] = o->parameters;
    doc[std::to_string(i + 1)] = entry;
  }
  QString error;
  if (!write_json(userdata_file("objectives.json"), doc, &error)) {
    log_error("could not write json file for objectives, error :" + error);
    return;
  }
  log_debug("serialization: objectives definitions were saved.");
}

ObjectivesList read_objectives_data_json() {
  const QString path = userdata_file("objectives.json");
  Json doc;
  QString error;
  switch (read_json(path, doc, error)) {
    case Read::Missing: return {};
    case Read::SystemError:
      log_error("could not read json file for objectives:   error :" + error);
      return {};
    case Read::Unparsable:
      log_error("serialization: objectives file could not be read, it is left as it is : " + error);
      return {};
    case Read::Ok: break;
  }
  log_debug("serialization: objectives have been read");
  ObjectivesList list;
  try {
    // Entries are fetched by number, not by walking the document, so their order in the file does
    // not matter and keys at or beyond `last` are ignored. A `last` of 1 or less gives an empty
    // list.
    const int last = to_int(member(doc, "last_line_index"), "last_line_index");
    for (int i = 1; i < last; ++i) {
      const Json &entry = member(doc, std::to_string(i).c_str());
      list.push_back(std::make_shared<objectives::Objecti>(
          to_text(member(entry, "name"), "name"), to_text(member(entry, "type"), "type"),
          to_text(member(entry, "comments"), "comments"), member(entry, "parameters")));
    }
  } catch (const Error &e) {
    // One missing key or value of the wrong kind discards the entire list, including the entries
    // already decoded; the queue and cluster readers drop just the bad entry instead.
    log_error("serialization: objectives file could not be read, it is left as it is : " +
              QString::fromStdString(e.what()));
    return {};
  }
  name_rules::drop_refused(list);
  // The stable sort keeps file order among names that compare equal, so such entries do not change
  // places from one load to the next.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto &a, const auto &b) { return name_less(a->name, b->name); });
  return list;
}

// Settings ------------------------------------------------------------------------

QString update_settings_json(const Json &settings_dictionary) {
  // Storing just the differences means a setting left at its default follows the default if that
  // changes later. A value set back to its default drops out of the file, because the file is
  // rebuilt from `changed` and not merged with its old content. An argument that is not an object
  // writes an empty object, which the next read turns into pure defaults.
  const Json &defaults = configuration::default_settings();
  Json changed = Json::object();
  if (settings_dictionary.is_object())
    for (auto it = settings_dictionary.begin(); it != settings_dictionary.end(); ++it)
      if (defaults.contains(it.key()) && it.value() != defaults.at(it.key()))
        changed[it.key()] = it.value();
  QString error;
  if (!write_json(userdata_file("settings.json"), changed, &error)) {
    log_error("Software settings file could not be updated." + error);
    // The same text is returned after a failed write, so the result tells the caller nothing about
    // success; the log does.
    return "done";
  }
  log_debug("serialization: software settings file has been updated.");
  return "done";
}

Json read_settings_json() {
  // Starts from an own copy of the defaults, which is also the result for every early return
  // below.
  Json settings = configuration::default_settings();
  Json doc;
  QString error;
  switch (read_json(userdata_file("settings.json"), doc, error)) {
    case Read::Missing: return settings;
    case Read::SystemError:
      log_error("Software settings file could not be read." + error);
      return settings;
    case Read::Unparsable:
      log_error("Software settings file could not be read. (Unknown Error) " + error);
      return settings;
    case Read::Ok: break;
  }
  if (!doc.is_object()) {
    log_error("Software settings file could not be read. (Unknown Error) not a json object");
    return settings;
  }
  // Overlays top-level keys only: a nested object in the file replaces the default one whole. A
  // key that the defaults lack is added too.
  for (auto it = doc.begin(); it != doc.end(); ++it) settings[it.key()] = it.value();
  log_debug("serialization: software settings file has been read.");
  return settings;
}

// Queue ------------------------------------------------------------------------------

QString save_queue_list(const QueueList &queue_list) {
  Json doc = Json::object();
  for (const auto &[run, position] : queue_list) {
    if (!run) throw Error("a queue entry holds no run");
    // Only the project name and the run ID are stored, so whoever loads the queue has to find the
    // run again from that pair. A run with ID 7 of project "wing" at position 3 becomes "3":
    // ["wing", 7].
    doc[std::to_string(position)] = Json::array({text(run->parent_project_name), run->ID});
  }
  QString error;
  if (!write_json(userdata_file("queue.json"), doc, &error))
    log_error("serialization: Queue file could not be updated." + error);
  return "done";
}

// The result is an object in every case, empty on failure, so callers can iterate it without
// testing its kind.
Json read_queue_list() {
  Json doc;
  QString error;
  switch (read_json(userdata_file("queue.json"), doc, error)) {
    case Read::Missing: return Json::object();
    case Read::SystemError:
      log_error("serialization: queue file could not be read." + error);
      return Json::object();
    case Read::Unparsable:
      log_error("serialization: queue file could not be read. (Unknown Error)");
      return Json::object();
    case Read::Ok: break;
  }
  // Text can be valid json and still be a list or a number; that is handled like a file that did
  // not parse.
  if (!doc.is_object()) {
    log_error("serialization: queue file could not be read. (Unknown Error)");
    return Json::object();
  }
  log_debug("serialization: queue file has been read.");
  Json queue = Json::object();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const Json &v = it.value();
    // The array and size tests come first because the element accesses after them rely on both.
    // ["wing", 7] passes, while ["wing", "7"] and ["wing"] are logged and left out. The key is not
    // checked to be a number.
    if (v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_number_integer())
      queue[it.key()] = v;
    else
      log_error("serialization: queue file entry " + QString::fromStdString(it.key()) +
                " is not a project name and a run ID; it is left out");
  }
  return queue;
}

// Cluster ----------------------------------------------------------------------------

QString save_cluster_data(const ComputerList &computer_list) {
  Json doc = Json::object();
  for (const auto &c : computer_list) {
    if (!c) throw Error("the computer list holds an empty entry");
    // The address is the key, so of two computers with the same address the later one's values are
    // kept. The reader recognises the four values by position and kind; a change of order here
    // needs the same change there.
    doc[c->IP_adress.toStdString()] =
        Json::array({c->cores_for_NS, text(c->status), c->queue_processing, c->CPU_speed_Coef});
  }
  QString error;
  if (!write_json(userdata_file("cluster.json"), doc, &error)) {
    log_error("serialization: cluster data file could not be updated." + error);
    return "done";
  }
  log_debug("serialization: cluster data file has been updated.");
  return "done";
}

Json read_cluster_data() {
  Json doc;
  QString error;
  switch (read_json(userdata_file("cluster.json"), doc, error)) {
    case Read::Missing: return Json::object();
    case Read::SystemError:
      log_error("serialization: cluster data file could not be read." + error);
      return Json::object();
    case Read::Unparsable:
      log_error("serialization: cluster data file could not be read. (Unknown Error)");
      return Json::object();
    case Read::Ok: break;
  }
  if (!doc.is_object()) {
    log_error("serialization: cluster data file could not be read. (Unknown Error)");
    return Json::object();
  }
  log_debug("serialization: cluster data file has been read.");
  Json cluster = Json::object();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const Json &v = it.value();
    // Cores must be an integer, while the speed may be an integer or a fraction: [8, "idle", true,
    // 1] and [8, "idle", true, 1.5] both pass, [8.5, "idle", true, 1] does not.
    if (v.is_array() && v.size() == 4 && v[0].is_number_integer() && v[1].is_string() &&
        v[2].is_boolean() && v[3].is_number())
      cluster[it.key()] = v;
    else
      log_error("serialization: cluster data file entry " + QString::fromStdString(it.key()) +
                " is not cores, status, queue processing and speed; it is left out");
  }
  return cluster;
}

}  // namespace serialization
