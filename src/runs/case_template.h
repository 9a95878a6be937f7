#pragma once
// The case template: a password-protected zip archive ("template-v<n>.zip")
// holding one top folder "template-v<n>" with the OpenFOAM case and its bash
// scripts.  A project folder keeps its own copy of the archive.
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace run {

class CaseTemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The archives' password: the setting "template_pwd" when the user changed
// it, else its default value, else the password the shipped archives use.
// Never logged, never written anywhere.
QByteArray case_template_password();

// The version of a template file name: every "template-v" and ".zip" taken
// out, the rest read as a whole number ("template-v53.zip" gives 53).  Throws
// CaseTemplateError when the rest is not a whole number.
int template_version(const QString &template_name);

// True for "template-v" + something + ".zip", a plain file name.
bool is_template_name(const QString &template_name);

// Extracts the archive `archive_path` into the new folder `destination` (which
// must not exist; made with its parents) with `password`, and returns the path
// of the extracted top folder `top_folder` inside it.  Every member is checked
// before it is written: a relative path of plain components, a file or a
// folder (links and devices are refused); file permissions keep only the
// rwx bits.  Throws CaseTemplateError for a missing or unreadable archive, a
// wrong password, a refused member, or a missing top folder; `destination` is
// removed again on any failure.
QString extract_case_template(const QString &archive_path, const QString &destination,
                              const QByteArray &password, const QString &top_folder);

}  // namespace run
