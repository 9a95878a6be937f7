// Export and import of non-ASCII names in a process started in the C locale,
// as from a container, an ssh session or a service with no locale set.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <clocale>

#include "core/utf8_ctype.h"
#include "serialization/project_archive.h"
#include "serialization/serialization_test_support.h"
#include "support/test_support.h"

using namespace serialization_test;
using test_support::read_file;
using test_support::write_file;

namespace {

const char kOutVariable[] = "NIMBREL_C_LOCALE_TEST_OUT";

// "é" and "𝛼" (a character beyond the 16-bit plane: 4 bytes in UTF-8).
const QString kE = QString::fromUtf8("\u00e9");
const QString kAlpha = QString::fromUtf8("\U0001D6FC");

std::map<QString, QByteArray> tree(const QString &root) {
  std::map<QString, QByteArray> entries;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    entries[QDir(root).relativeFilePath(path)] =
        it.fileInfo().isDir() ? QByteArray("<dir>") : read_file(path);
  }
  return entries;
}

// The child: started by the test below with LC_ALL=C and no other locale
// variable.  It exports a project with non-ASCII names and imports it back
// on the import worker, the way the import dialog does.
TEST(ArchiveInCLocaleChild, DISABLED_ExportsAndImportsNonAsciiNames) {
  const QString out = qEnvironmentVariable(kOutVariable);
  if (out.isEmpty()) GTEST_SKIP() << "only run as the child of the C-locale test";
  // The process really runs in the C locale (QCoreApplication applied it).
  ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  ASSERT_FALSE(utf8_ctype::active());

  test_support::ScopedAppState state;
  const QString folder = project_dir("Wing");
  write_file(folder + "/project-data.json", R"({"name": "Wing", "type": "Draft"})");
  write_file(folder + "/caf" + kE + "/" + kAlpha + ".txt", "alpha");
  write_file(folder + "/" + kAlpha + kE + ".json", "{}");
  ASSERT_TRUE(QDir().mkpath(folder + "/empty " + kAlpha));
  const auto before = tree(folder);

  const QString archive = QDir(out).filePath(kAlpha + "-wing-" + kE + ".tar.gz");
  ASSERT_TRUE(serialization::export_project("Wing", archive));
  EXPECT_FALSE(utf8_ctype::active()) << "the export left the thread's locale changed";
  ASSERT_TRUE(QDir(folder).removeRecursively());

  serialization::ProjectImport import;
  bool imported = false;
  QEventLoop loop;
  QObject::connect(&import, &serialization::ProjectImport::finished, [&](bool ok, const QString &) {
    imported = ok;
    loop.quit();
  });
  ASSERT_TRUE(import.start(archive));
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_TRUE(imported) << import.reason().toStdString();
  EXPECT_EQ(tree(folder), before);
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

TEST(ArchiveInCLocale, NonAsciiNamesGoThereAndBack) {
  QTemporaryDir out;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString &key : env.keys())
    if (key == "LANG" || key == "LANGUAGE" || key.startsWith("LC_")) env.remove(key);
  env.insert("LC_ALL", "C");
  env.insert(kOutVariable, out.path());
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests",
               "--gtest_filter=ArchiveInCLocaleChild.DISABLED_ExportsAndImportsNonAsciiNames"});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QByteArray output = child.readAll();
  ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
  ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();

  // Python reads the names as UTF-8, root folder included.
  const QString archive = QDir(out.path()).filePath(kAlpha + "-wing-" + kE + ".tar.gz");
  const QByteArray names = test_support::run_python(
      "import tarfile,sys\n"
      "t=tarfile.open(sys.argv[1],'r:gz',encoding='utf-8',errors='strict')\n"
      "print(ascii(sorted(t.getnames())))",
      {archive});
  const QString root = "\\U0001d6fc-wing-\\xe9.tar.gz";
  EXPECT_EQ(QString::fromLatin1(names),
            "['" + root + "', '" + root + "/caf\\xe9', '" + root + "/caf\\xe9/\\U0001d6fc.txt', '" +
                root + "/empty \\U0001d6fc', '" + root + "/project-data.json', '" + root +
                "/\\U0001d6fc\\xe9.json']\n");
}

}  // namespace
