#pragma once
// The build of a Navier-Stokes configuration: the project's copy of its case
// template (a password zip holding one folder "template-v<n>") is merged into
// the configuration folder, the files that only runs need are removed, and
// the template's "buildSTL" script runs there on a worker, its output in
// "logs/05-A-buildSTL.log".  The script reports through the markers
// "cfgSTARTED", "cfgOK", "cfgFAILED" and the progress file "cfgStatus", which
// Configuration::update_status reads.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace geometry {

class Configuration;

// The case-template archives' password: the setting "template_pwd" (the
// user's value when changed, else the default).  Never logged.
QByteArray case_template_password();

// The files of a merged template that only runs need, relative to the
// configuration folder; "0.org" goes too, with its content.
const QStringList &run_only_template_files();

// overwrite_mode false: copies the folder tree `src` to the new folder `dst`
// (content, permission bits, times); on failure logs "A directory copy failed
// : <src> <dst>  error :<text>", then copies `src` as a file when it is one
// (into `dst` when that is a folder), else throws GeometryError.
// overwrite_mode true: merges `src` into `dst`, folder by folder, replacing
// files of the same relative path (content only) and deleting nothing;
// throws GeometryError at the first failure, what was copied staying.
void copy_anything(const QString &src, const QString &dst, bool overwrite_mode = false);

// Extracts the password zip `archive_path` into `destination` (made when
// missing).  Every member is checked before anything is written: a relative
// path of plain components, a file or a folder.  Throws GeometryError for a
// missing, damaged or refused archive and for a wrong password.
void unpack_case_template(const QString &archive_path, const QString &destination,
                          const QByteArray &password);

struct BuildOptions {
  int timeout_ms = 48 * 3600 * 1000;  // a build script still running then is stopped
};

struct BuildStart {
  bool started = false;
  QString error;  // why the build did not start
};

// Starts the build of `config` from the archive `template_name` of its
// project folder; called on the GUI thread, returns once the script runs.
// The configuration is locked and goes "Starting", then "Building...".  When
// the folder cannot be prepared (unsafe names, archive missing, wrong
// password, refused members, a failed merge) it ends "Failed" and unlocked,
// the reason logged and returned.  When the script ends, the markers decide;
// a script that ends, is stopped or cannot start without leaving "cfgOK" or
// "cfgFAILED" (or leaving "cfgSTARTED") makes the configuration "Failed" and
// unlocked, with "cfgFAILED" written so that every later poll agrees.
BuildStart config_build_execution(const std::shared_ptr<Configuration> &config,
                                  const QString &template_name, const BuildOptions &options = {});

}  // namespace geometry
