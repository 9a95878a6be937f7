// The UTF-8 character type in a process started in the C locale.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <clocale>
#include <cwchar>

#include "core/utf8_ctype.h"

namespace {

const char kChildVariable[] = "NIMBREL_UTF8_CTYPE_CHILD";

// mbrtowc() of "é" as UTF-8: what libarchive relies on for its names.
bool decodes_utf8() {
  std::mbstate_t state{};
  wchar_t c = 0;
  return std::mbrtowc(&c, "\xc3\xa9", 2, &state) == 2 && c == 0xe9;
}

TEST(Utf8CTypeChild, DISABLED_InTheCLocale) {
  if (qEnvironmentVariableIsEmpty(kChildVariable)) GTEST_SKIP() << "only run as a child";
  ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  ASSERT_FALSE(utf8_ctype::active());
  ASSERT_FALSE(decodes_utf8());

  // A scope on another thread changes that thread only, and only while it lives.
  bool inside = false, after = true;
  QThread *worker = QThread::create([&] {
    {
      const utf8_ctype::Scoped utf8;
      inside = utf8.ok() && utf8_ctype::active() && decodes_utf8();
    }
    after = utf8_ctype::active();
  });
  worker->start();
  worker->wait();
  delete worker;
  EXPECT_TRUE(inside);
  EXPECT_FALSE(after);
  EXPECT_FALSE(utf8_ctype::active());

  // The start of the program: the character type only.
  ASSERT_TRUE(utf8_ctype::set_for_process());
  EXPECT_TRUE(utf8_ctype::active());
  EXPECT_TRUE(decodes_utf8());
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

TEST(Utf8CType, TheCLocaleGetsAUtf8CharacterType) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString &key : env.keys())
    if (key == "LANG" || key == "LANGUAGE" || key.startsWith("LC_")) env.remove(key);
  env.insert("LC_ALL", "C");
  env.insert(kChildVariable, "1");
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=Utf8CTypeChild.*"});
  ASSERT_TRUE(child.waitForFinished(30000));
  const QByteArray output = child.readAll();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
