#pragma once
// Project archives: a project folder packed as a ".tar.gz" whose one root
// folder bears the archive file's own name (extension included), and unpacked
// back into the data directory under the name its "project-data.json" gives,
// whatever the root folder is called (a renamed archive still imports).
// Member names are UTF-8 in the archive whatever the locale.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QThread;

namespace serialization {

// Packs the project folder `project_name` into `export_path` (".tar.gz" is
// appended when missing).  The archive is written under a temporary name and
// renamed into place, so a failed export leaves no partial archive (an older
// file at `export_path` is then kept).  Logs "serialization: exported project :
// <name>" (debug) or "serialization: FAILED to export project : <name>".
bool export_project(const QString &project_name, const QString &export_path);

// Receives the progress texts of an import, in order, on the importing thread.
using ImportProgress = std::function<void(const QString &text)>;

// Unpacks `import_path` and moves its project folder, the archive's one
// top-level folder, into the data directory.
// Every member is checked before anything is written: an absolute name, a ".."
// component, a link leaving its folder, a hard link to no earlier member, a
// device member or more than one top-level entry refuses the archive.  Texts: "<k> files have been
// extracted." after each member; then the project's name on success; "ERROR a project with the same
// name already exists: <name>" on a clash; "ERROR the project could not be imported from: <path>"
// on any other failure (logged "serialization: FAILED to import project from : <path>").  A failed
// import leaves nothing behind.  Returns true when the project was imported; otherwise `failure`
// (when given) receives why, as the log has it.  Throws serialization::Error
// only when the data directory cannot be listed.
bool import_project(const QString &import_path, const ImportProgress &progress,
                    QString *failure = nullptr);

// The import on a worker thread, its texts delivered to this object's (GUI)
// thread in the order they were made; `finished` comes after the last text.
class ProjectImport : public QObject {
  Q_OBJECT
 public:
  explicit ProjectImport(QObject *parent = nullptr);
  ~ProjectImport() override;  // waits for a running import

  // Starts the import; false (and nothing started) while one is running.
  bool start(const QString &import_path);
  bool running() const { return running_; }
  // The last text delivered so far.
  QString text() const { return text_; }
  // Why the last import failed (empty after a success), set before `finished`.
  QString reason() const { return reason_; }

 signals:
  void progress_text(const QString &text);
  // `imported` is the import's result; `last_text` the project's name when true.
  void finished(bool imported, const QString &last_text);

 private:
  std::unique_ptr<QThread> worker_;
  bool running_ = false;
  QString text_;
  QString reason_;
};

}  // namespace serialization
