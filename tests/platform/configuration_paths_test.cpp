// Where the data directory lies when the environment says little.
#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/configuration.h"
#include "support/test_support.h"

namespace {

// Sets (or, with a null value, unsets) a variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char *name, const char *value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value)
      qputenv(name, value);
    else
      qunsetenv(name);
  }
  ~ScopedVariable() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char *name_;
  bool had_;
  QByteArray old_;
};

std::string data_path() {
  return configuration::get_paths().at("data_path");
}

TEST(DataPath, FollowsTheEnvironmentThenTheAccount) {
  ScopedVariable data("NIMBREL_DATA_DIR", nullptr);
  {
    ScopedVariable home("HOME", "/some/home");
    ScopedVariable xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(data_path(), "/some/home/.local/share/Nimbrel");
  }
  {
    ScopedVariable xdg("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(data_path(), "/xdg/data/Nimbrel");
  }
  {
    // No HOME: the account's home folder, as the password database gives it.
    ScopedVariable home("HOME", nullptr);
    ScopedVariable xdg("XDG_DATA_HOME", nullptr);
    const QByteArray account_home =
        test_support::run_python("import os,pwd\nprint(pwd.getpwuid(os.geteuid()).pw_dir, end='')");
    ASSERT_FALSE(account_home.isEmpty());
    EXPECT_EQ(data_path(), account_home.toStdString() + "/.local/share/Nimbrel");
  }
  {
    ScopedVariable given("NIMBREL_DATA_DIR", "/given");
    EXPECT_EQ(data_path(), "/given");
  }
}

}  // namespace
