#pragma once
// A projects screen over a fresh state, with a program folder of its own as
// the working folder (the forms list and copy case templates from there).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <memory>

#include "core/AppState.h"
#include "core/Project.h"
#include "fakes/case_template/case_template_fake.h"
#include "projects/ui/ProjectsFrameCreator.h"
#include "support/test_support.h"

namespace projects_forms_test {

class ProjectFormsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_dir.isValid());
    previous_cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(program_dir.path()));
  }
  void TearDown() override {
    screen_.reset();
    QDir::setCurrent(previous_cwd);
  }

  // Built on first use, so that a test can prepare the folder and settings first.
  projects_screen::ProjectsFrameCreator &screen() {
    if (!screen_) screen_ = std::make_unique<projects_screen::ProjectsFrameCreator>(nullptr);
    return *screen_;
  }
  AppState &state() { return scoped.state(); }

  // A stand-in case template of the program folder.
  void add_template(const QString &name) {
    ASSERT_EQ(case_template_fake::make_case_template(QDir(program_dir.path()).filePath(name),
                                                     "nimbrel-test"),
              QString());
  }
  // A file of the program folder that is no case template.
  void add_file(const QString &name) {
    test_support::write_file(QDir(program_dir.path()).filePath(name), "not a template");
  }
  QString data(const QString &relative) const { return QDir(scoped.data_dir()).filePath(relative); }

  template <typename T>
  static T *child(QWidget &w, const char *name) {
    T *found = w.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static QStringList items(QComboBox *box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  static QStringList selected_texts(QTreeWidget *tree) {
    QStringList out;
    for (QTreeWidgetItem *item : tree->selectedItems()) out << item->text(0);
    return out;
  }

  test_support::ScopedAppState scoped;
  QTemporaryDir program_dir;
  QString previous_cwd;

 private:
  std::unique_ptr<projects_screen::ProjectsFrameCreator> screen_;
};

}  // namespace projects_forms_test
