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

TEST_F(HostileNames, TheTerminalGetsTheGeometryFileAsOneArgumentAfterDotSlash) {
  QTemporaryDir bin;
  const QString recorder = bin.filePath("x-terminal-emulator");
  // One argument per NUL-ended record, so that line breaks stay visible.
  test_support::write_file(recorder,
                           "#!/bin/bash\nprintf '%s\\0' \"$@\" > \"$PWD/terminal.args.tmp\"\n"
                           "mv \"$PWD/terminal.args.tmp\" \"$PWD/terminal.args\"\n");
  QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  vlm_test::ScopedEnv path("PATH", (bin.path() + ":" + qgetenv("PATH")).toUtf8());
  for (const QString &name : hostile_names) {
    QFile::remove(folder_ + "/terminal.args");
    vlm::launch_avl_terminal(analysis(name, "Manual"));
    QDeadlineTimer deadline(30'000);
    while (!exists("terminal.args") && !deadline.hasExpired()) {
      QCoreApplication::processEvents();
      QThread::msleep(10);
    }
    const QByteArray recorded = test_support::read_file(folder_ + "/terminal.args");
    const QByteArray expected = "-e" + QByteArray(1, '\0') + vlm_test::test_avl().toUtf8() +
                                QByteArray(1, '\0') + "./" + name.toUtf8() + ".avl" +
                                QByteArray(1, '\0');
    EXPECT_EQ(recorded, expected) << name.toStdString();
    EXPECT_TRUE(made_by_a_command(folder_).isEmpty()) << name.toStdString();
  }
  QCoreApplication::processEvents();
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
