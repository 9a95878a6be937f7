// Names from user data reach the outside programs only as single arguments
// (never through a shell), and never where a program would read them as an
// option: the terminal of a "Manual" analysis and the python3 conversion
// scripts.  (AVL's "load" line and Ghostscript's output: analysis_runs_test.)
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "geometry/convertIGStoSTL.h"
#include "vlm/interactive.h"
#include "vlm_test_support.h"

namespace {

const QStringList hostile_names = {"|touch X",  "-oX",        "a;b",   "$(touch X)",
                                   "`touch X`", "a\ntouch X", "--help"};

// Files a command "touch X" would have left.
QStringList made_by_a_command(const QString &folder) {
  return QDir(folder).entryList({"X", "X*"}, QDir::Files | QDir::Hidden | QDir::System);
}

class HostileNames : public vlm_test::EngineTest {};

TEST_F(HostileNames, TheTerminalGetsTheGeometryFileAfterDotSlashOrNothing) {
  QTemporaryDir bin;
  const QString recorder = bin.filePath("x-terminal-emulator");
  // One argument per NUL-ended record, so that line breaks would stay visible.
  test_support::write_file(recorder,
                           "#!/bin/bash\nprintf '%s\\0' \"$@\" > \"$PWD/terminal.args.tmp\"\n"
                           "mv \"$PWD/terminal.args.tmp\" \"$PWD/terminal.args\"\n");
  QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  vlm_test::ScopedEnv path("PATH", (bin.path() + ":" + qgetenv("PATH")).toUtf8());
  // What a form accepts, a leading "-" included, reaches AVL as a file name.
  for (const QString name : {"-oX", "--help", "wing_50%", "m=2+1@x"}) {
    QFile::remove(folder_ + "/terminal.args");
    vlm::launch_avl_terminal(analysis(name, "Manual"));
    QDeadlineTimer deadline(30'000);
    while (!exists("terminal.args") && !deadline.hasExpired()) {
      QCoreApplication::processEvents();
      QThread::msleep(10);
    }
    const QByteArray nul(1, '\0');
    EXPECT_EQ(
        test_support::read_file(folder_ + "/terminal.args"),
        "-e" + nul + vlm_test::test_avl().toUtf8() + nul + "./" + name.toUtf8() + ".avl" + nul)
        << name.toStdString();
  }
  // A terminal may hand its command to a shell: such names are refused before
  // anything is removed or started.
  for (const QString &name : hostile_names) {
    if (name.startsWith('-')) continue;
    touch(name + ".log");
    QFile::remove(folder_ + "/terminal.args");
    EXPECT_THROW(vlm::launch_avl_terminal(analysis(name, "Manual")), std::runtime_error)
        << name.toStdString();
    EXPECT_TRUE(exists(name + ".log")) << name.toStdString();
  }
  for (const QString name : {"a b", "it's", "a&b", "a>b"})
    EXPECT_FALSE(vlm::is_terminal_safe(name)) << name.toStdString();
  QThread::msleep(200);
  QCoreApplication::processEvents();
  EXPECT_FALSE(exists("terminal.args"));
  EXPECT_TRUE(made_by_a_command(folder_).isEmpty());
}

TEST(HostileFileNames, ConversionScriptsTakeThemAsFileNames) {
  QTemporaryDir dir;
  const QString scripts = QString(NIMBREL_RESOURCES_DIR) + "/scripts";
  const QByteArray ascii =
      test_support::read_file(QString(NIMBREL_FIXTURES_DIR) + "/stl/cube_ascii.stl");
  geometry::ConversionSettings settings;
  settings.scripts_dir = QFileInfo(scripts).absoluteFilePath();
  const QString old_current = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  for (const QString &name : hostile_names) {
    // Relative, as the name is: a leading "-" reaches the script as argv[1].
    const QString source = name + ".stl";
    const QString target = name + "_b.stl";
    test_support::write_file(dir.filePath(source), ascii);
    EXPECT_TRUE(geometry::convertIGStoSTL(source, target, 1.0, settings)) << name.toStdString();
    const QByteArray binary = test_support::read_file(dir.filePath(target));
    ASSERT_GE(binary.size(), 84) << name.toStdString();
    const quint32 facets = *reinterpret_cast<const quint32 *>(binary.constData() + 80);
    EXPECT_EQ(binary.size(), 84 + 50 * static_cast<qint64>(facets)) << name.toStdString();
    EXPECT_EQ(facets, 12u) << name.toStdString();
    EXPECT_TRUE(made_by_a_command(dir.path()).isEmpty()) << name.toStdString();
  }
  QDir::setCurrent(old_current);
}

}  // namespace
