// The dialogs of the projects screen: deletion by typed name, export, import.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "projects/ui/DeleteProjectPopupCreator.h"
#include "projects/ui/FileChoosers.h"
#include "projects/ui/ProjectExportPopupCreator.h"
#include "projects/ui/ProjectImportedPopupCreator.h"
#include "projects_ui_test_support.h"
#include "serialization/project_archive.h"
#include "serialization/project_files.h"
#include "serialization/userdata_files.h"

using namespace projects_test;

namespace {

// Answers the file dialogs for the life of a test.
class ScopedChooser {
 public:
  // The constructor keeps a copy of the current chooser before replacing it. It needs a reference
  // to the chooser the screen itself calls, since assigning to a copy would leave the real file
  // dialog in place.
  ScopedChooser(projects_screen::FileChooser &chooser, QString answer)
      : chooser_(chooser), previous_(chooser) {
    // The answer is captured by value, while the record of the call goes through `this`. The
    // installed function therefore points at this very object, which has to stay where it is for
    // as long as the function is installed.
    chooser_ = [this, answer](QWidget *, const QString &caption, const QString &directory,
                              const QString &filter) {
      last_caption = caption;
      last_directory = directory;
      last_filter = filter;
      ++calls;
      return answer;
    };
  }
  // Restoring the previous chooser lets two of these overlap in one scope. They are destroyed in
  // reverse order, so the inner one puts the outer one's function back and the outer one then puts
  // back the original.
  ~ScopedChooser() { chooser_ = previous_; }
  QString last_caption, last_directory, last_filter;
  // Counts the requests, so that a test can tell "the user was asked and cancelled" (1) from "the
  // user was never asked" (0).
  int calls = 0;

 private:
  projects_screen::FileChooser &chooser_;
  projects_screen::FileChooser previous_;
};

// Adds to the screen fixture a second temporary folder, apart from the data directory, where
// archives are written and read. Tests can then tell a project's own folder from an archive of it.
class ProjectDialogs : public projects_ui_test::ProjectsScreen {
 protected:
  QString folder(const QString &name) const { return QDir(scoped.data_dir()).filePath(name); }
  QString outside(const QString &name) const { return QDir(outside_dir.path()).filePath(name); }
  QTemporaryDir outside_dir;

  // A saved project "Wing" with 2 geometries, 1 model, 3 analyses, a
  // configuration and runs, and run folders.
  std::shared_ptr<project::Project> make_wing() {
    QDir(scoped.data_dir()).mkpath("userdata");
    // The helpers append to the lists in state, and tests rely on the order used here: run_list[0]
    // is the finished run 1 and run_list.back() is run 2, as long as no other run is added after
    // them.
    auto wing = add_project(state, "Wing");
    add_geometry(state, "Wing", "G1");
    add_geometry(state, "Wing", "G2");
    add_configuration(state, "Wing", "G1", "C1");
    add_model(state, "Wing", "M1");
    add_analysis(state, "Wing", "A1", {1});
    add_analysis(state, "Wing", "A2", {2});
    add_analysis(state, "Wing", "A3");
    add_run(state, "Wing", 1, "Finished");
    // Run 2 is given no status and so takes the helper's default, "Not-yet-queued", which does not
    // prevent deletion. Tests that need a blocking run change this one.
    add_run(state, "Wing", 2);
    serialization::write_project_data_json(*wing, state.analysis_list, state.geometry_list,
                                           state.configuration_list, state.model_list);
    serialization::write_runs_data_json("Wing", state.run_list);
    // The marker goes only into the run folder and the status in memory is left as it was. It
    // takes a poll of the run to turn it into "Failed", which is how the import test recognises
    // that polling took place.
    test_support::write_file(folder("Wing") + "/run_2/runFAILED", " ");
    return wing;
  }

  // The dialog the delete button opened (null, after a failure, when none did).
  projects_screen::DeleteProjectPopupCreator *open_delete_dialog(const QString &name) {
    // The project is displayed first because the delete button acts on the project the panel is
    // showing.
    screen().display_project(name);
    QTest::mouseClick(find<QPushButton>("deleteButton"), Qt::LeftButton);
    // EXPECT is used because ASSERT can only stand in a function returning void. The failure is
    // recorded here, and the caller has to check the pointer before using it. The dialog stays
    // owned by the panel's delete_popup.
    EXPECT_TRUE(panel().delete_popup) << "the delete button opened no dialog";
    return panel().delete_popup.get();
  }

  // Processes events while it waits, so work that reports back through the event loop can finish.
  // It gives up after 60000 ms and returns false.
  static bool wait_for(const std::function<bool()> &done) { return QTest::qWaitFor(done, 60000); }
};

// Deletion ----------------------------------------------------------------------

TEST_F(ProjectDialogs, DeleteDialogShowsTheSummaryAndNeedsTheExactName) {
  make_wing();
  add_project(state, "Other");
  screen().force_refresh();
  auto *dialog_opened = open_delete_dialog("Wing");
  ASSERT_NE(dialog_opened, nullptr);
  auto &dialog = *dialog_opened;
  EXPECT_EQ(dialog.windowTitle(), "Delete project");
  EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
  // The counts come from make_wing: G1 and G2, M1, and A1 to A3. The words stay plural even for a
  // count of one, as in "1 models".
  EXPECT_EQ(dialog.findChild<QLabel *>("projectNameLabel")->text(),
            "( Wing : 2 geometries, 1 models and 3 analysis )");

  auto *line = dialog.findChild<QLineEdit *>("lineEdit");
  auto *confirm = dialog.findChild<QPushButton *>("confirmButton");
  // Each entry is a near miss: nothing typed, wrong case, a space after, a space before. The name
  // is compared as typed, without trimming or case folding, and a refusal leaves the dialog open
  // with the text still in it.
  for (const QString typed : {"", "wing", "Wing ", " Wing"}) {
    line->setText(typed);
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(state.project_list.size(), 2u) << typed.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder("Wing") + "/project-data.json"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(line->text(), typed);
  }

  // The loop left " Wing" in the field. Typing appends to what is there, so without this the text
  // would become " WingWing" and be refused.
  line->clear();
  QTest::keyClicks(line, "Wing");
  QTest::mouseClick(confirm, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(QFileInfo::exists(folder("Wing")));
  // Only "Wing" had runs and analyses, so after its deletion both lists must be empty, while
  // "Other" is left as the single project. The dialog object outlives its closing, which is why it
  // can still be queried above.
  ASSERT_EQ(state.project_list.size(), 1u);
  EXPECT_EQ(state.project_list.front()->name, "Other");
  EXPECT_TRUE(state.run_list.empty());
  EXPECT_TRUE(state.analysis_list.empty());
  EXPECT_EQ(screen().current_scroll_area, screen().infoFrame);
  EXPECT_EQ(item({"Wing"}), nullptr);
  EXPECT_NE(item({"Other"}), nullptr);
}

TEST_F(ProjectDialogs, CancelDeletesNothing) {
  make_wing();
  auto *dialog_opened = open_delete_dialog("Wing");
  ASSERT_NE(dialog_opened, nullptr);
  auto &dialog = *dialog_opened;
  // The correct name is typed before cancelling, so the only thing keeping the project is the
  // button pressed, not a refused name.
  dialog.findChild<QLineEdit *>("lineEdit")->setText("Wing");
  QTest::mouseClick(dialog.findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(state.project_list.size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(folder("Wing") + "/project-data.json"));
}

TEST_F(ProjectDialogs, ProjectWithARunUnderWayCannotBeDeletedAndTheDialogSaysWhy) {
  make_wing();
  // The last run is run 2. Setting its status before the dialog opens makes the refusal visible
  // from the start: the error names the run, and the confirm button is disabled.
  state.run_list.back()->status = "Processing";
  auto *dialog_opened = open_delete_dialog("Wing");
  ASSERT_NE(dialog_opened, nullptr);
  auto &dialog = *dialog_opened;
  auto *error = dialog.findChild<QLabel *>("errorLabel");
  EXPECT_FALSE(error->isHidden());
  EXPECT_TRUE(error->text().contains("cannot be deleted")) << error->text().toStdString();
  EXPECT_TRUE(error->text().contains("run_2")) << error->text().toStdString();
  EXPECT_FALSE(dialog.findChild<QPushButton *>("confirmButton")->isEnabled());

  // A run that starts while the dialog is open is caught at confirmation too.
  state.run_list.back()->status = "Not-yet-queued";
  auto *second_opened = open_delete_dialog("Wing");
  ASSERT_NE(second_opened, nullptr);
  auto &second = *second_opened;
  EXPECT_TRUE(second.findChild<QLabel *>("errorLabel")->isHidden());
  state.run_list.back()->status = "Queued";
  second.findChild<QLineEdit *>("lineEdit")->setText("Wing");
  // Calling accept() directly reaches the check made at confirmation, whatever state the button is
  // in. An accepted dialog would be hidden, so one that is still visible shows that the request
  // was turned down.
  second.accept();
  EXPECT_TRUE(second.isVisible());
  EXPECT_FALSE(second.findChild<QLabel *>("errorLabel")->isHidden());
  EXPECT_EQ(state.project_list.size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(folder("Wing") + "/project-data.json"));
}

TEST_F(ProjectDialogs, DeletionDropsTheProjectsQueueEntries) {
  make_wing();
  auto other = add_project(state, "Other");
  auto other_run = add_run(state, "Other", 1, "Queued");
  // The entry for Wing has to be a run that does not block deletion. Run 1 is "Finished", whereas
  // a "Queued" one would make the dialog refuse, as the test above shows. The queued run belongs
  // to "Other" and does not stand in the way.
  state.queue_list = {{state.run_list[0], 0}, {other_run, 1}};  // Wing's finished run first
  auto *dialog_opened = open_delete_dialog("Wing");
  ASSERT_NE(dialog_opened, nullptr);
  auto &dialog = *dialog_opened;
  dialog.findChild<QLineEdit *>("lineEdit")->setText("Wing");
  dialog.accept();
  ASSERT_EQ(state.queue_list.size(), 1u);
  EXPECT_EQ(state.queue_list.front().first, other_run);
  // The queue was only assigned in memory by this test, so reading the remaining entry back from
  // storage shows that the deletion also saved the shortened queue.
  EXPECT_EQ(serialization::read_queue_list(), Json::parse(R"({"1": ["Other", 1]})"));
}

TEST_F(ProjectDialogs, FailedFolderDeletionIsReportedInTheDialog) {
  QDir(scoped.data_dir()).mkpath("elsewhere");
  auto p = add_project(state, "Linked");
  // The project's folder is a symbolic link to another directory inside the data directory. This
  // is the case that makes the folder deletion report a failure.
  ASSERT_TRUE(QFile::link(folder("elsewhere"), folder("Linked")));
  auto *dialog_opened = open_delete_dialog("Linked");
  ASSERT_NE(dialog_opened, nullptr);
  auto &dialog = *dialog_opened;
  dialog.findChild<QLineEdit *>("lineEdit")->setText("Linked");
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  auto *error = dialog.findChild<QLabel *>("errorLabel");
  EXPECT_FALSE(error->isHidden());
  EXPECT_TRUE(error->text().contains("could not be fully deleted")) << error->text().toStdString();
  // A failure on disk does not bring the project back: it is gone from the list and the screen has
  // left its page. Only the dialog stays, to show the error, until Cancel closes it.
  EXPECT_TRUE(state.project_list.empty());
  EXPECT_EQ(screen().current_scroll_area, screen().infoFrame);
  QTest::mouseClick(dialog.findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
}

// Export ------------------------------------------------------------------------

TEST_F(ProjectDialogs, ExportStartsOnTheProjectSelectedInTheTree) {
  // Each row: the tree item selected (its path), the project the dialog starts on.
  const std::vector<std::pair<QStringList, QString>> table = {
      {{}, "Wing"},
      {{"Second"}, "Second"},
      {{"Second", "Polar"}, "Second"},
  };
  make_wing();
  add_project(state, "Second");
  add_analysis(state, "Second", "Polar");
  for (const auto &[path, expected] : table) {
    // The projects and the analysis were added straight to state, so the tree is rebuilt to
    // contain them, and expanded before an item is selected.
    screen().rebuild_tree();
    tree()->expandAll();
    // Clearing first makes the row with the empty path a real "nothing selected" case, in which
    // the dialog falls back to the first project. Selecting the analysis "Polar" leads to the
    // project that holds it, "Second".
    tree()->clearSelection();
    if (!path.isEmpty()) item(path)->setSelected(true);
    QTest::mouseClick(find<QPushButton>("exportProjectButton"), Qt::LeftButton);
    ASSERT_TRUE(screen().export_popup);
    EXPECT_EQ(screen().export_popup->findChild<QComboBox *>("comboBox")->currentText(), expected)
        << path.join("/").toStdString();
    screen().export_popup->close();
  }
}

TEST_F(ProjectDialogs, ExportWritesTheArchiveAndSaysSo) {
  make_wing();
  add_project(state, "Second");
  QTest::mouseClick(find<QPushButton>("exportProjectButton"), Qt::LeftButton);
  ASSERT_TRUE(screen().export_popup);
  auto &dialog = *screen().export_popup;
  EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
  auto *combo = dialog.findChild<QComboBox *>("comboBox");
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), "Wing");
  auto *export_button = dialog.findChild<QPushButton *>("exportButton");
  auto *ok = dialog.findChild<QPushButton *>("okButton");
  auto *progress = dialog.findChild<QLabel *>("progressLabel");
  // Until a destination is chosen there is nothing to export and no outcome to show, so both
  // buttons and the progress text start hidden.
  EXPECT_TRUE(export_button->isHidden());
  EXPECT_TRUE(ok->isHidden());
  EXPECT_TRUE(progress->isHidden());

  ScopedChooser chooser(projects_screen::save_file_chooser(), outside("wing"));
  QTest::mouseClick(dialog.findChild<QPushButton *>("editButton"), Qt::LeftButton);
  EXPECT_EQ(chooser.last_caption, "Set destination file");
  EXPECT_EQ(chooser.last_filter, "tar gunzip files (*.tar.gz)");
  // The chooser starts in the home folder, proposing the project's name.
  EXPECT_EQ(QDir::cleanPath(chooser.last_directory),
            QDir::cleanPath(QDir::homePath() + "/Wing.tar.gz"));
  // The chooser answered "wing" without a suffix. The dialog completes it to "wing.tar.gz", and
  // shows the completed path in the label, before it offers the export.
  EXPECT_EQ(dialog.path_to_file, outside("wing.tar.gz"));
  EXPECT_EQ(dialog.findChild<QLabel *>("adressLabel")->text(), outside("wing.tar.gz"));
  EXPECT_FALSE(export_button->isHidden());

  // The spy has to exist before the click, or a signal sent during the click would be missed.
  QSignalSpy finished(&dialog, &projects_screen::ProjectExportPopupCreator::export_finished);
  QTest::mouseClick(export_button, Qt::LeftButton);
  EXPECT_TRUE(export_button->isHidden());
  // The count is tested first because wait() only reacts to a further emission. If the export had
  // already finished during the click, waiting alone would run into the timeout of 60000 ms.
  ASSERT_TRUE(finished.count() == 1 || finished.wait(60000));
  EXPECT_EQ(progress->text(), "The project was exported successfully!");
  EXPECT_FALSE(ok->isHidden());
  EXPECT_TRUE(export_button->isHidden());
  EXPECT_TRUE(QFileInfo::exists(outside("wing.tar.gz")));

  // Choosing again hides the outcome; a cancelled choice keeps the destination.
  ScopedChooser cancelled(projects_screen::save_file_chooser(), "");
  // The empty answer stands for a cancelled file dialog. The outcome of the last export disappears
  // as soon as the destination is edited, even though the path itself does not change.
  QTest::mouseClick(dialog.findChild<QPushButton *>("editButton"), Qt::LeftButton);
  EXPECT_TRUE(ok->isHidden());
  EXPECT_TRUE(progress->isHidden());
  EXPECT_EQ(dialog.path_to_file, outside("wing.tar.gz"));
  QTest::mouseClick(ok, Qt::LeftButton);
}

TEST_F(ProjectDialogs, ExportTextsOfTheDestination) {
  make_wing();
  projects_screen::ProjectExportPopupCreator dialog;
  // Only the exact lower-case ending ".tar.gz" counts as already complete. "wing.TAR.GZ" and
  // "wing.tgz" are both treated as bare names and get the full suffix added.
  for (const auto &[typed, completed] :
       std::vector<std::pair<QString, QString>>{{"wing", "wing.tar.gz"},
                                                {"wing.tar.gz", "wing.tar.gz"},
                                                {"wing.TAR.GZ", "wing.TAR.GZ.tar.gz"},
                                                {"wing.tgz", "wing.tgz.tar.gz"}}) {
    ScopedChooser chooser(projects_screen::save_file_chooser(), outside(typed));
    dialog.edit_btn();
    EXPECT_EQ(dialog.path_to_file, outside(completed)) << typed.toStdString();
  }
}

TEST_F(ProjectDialogs, FailedExportSaysSoAndOffersExportAgain) {
  make_wing();
  projects_screen::ProjectExportPopupCreator dialog;
  // No step creates "missing/folder", so the archive cannot be written there and the export ends
  // in failure.
  ScopedChooser chooser(projects_screen::save_file_chooser(), outside("missing/folder/wing"));
  dialog.edit_btn();
  QSignalSpy finished(&dialog, &projects_screen::ProjectExportPopupCreator::export_finished);
  dialog.export_btn();
  ASSERT_TRUE(finished.count() == 1 || finished.wait(60000));
  // The first argument of the first recorded emission is the success flag. The signal is sent for
  // a failed export too, so a listener must read the flag and not take the signal itself as
  // success.
  EXPECT_EQ(finished.front().front().toBool(), false);
  EXPECT_EQ(dialog.findChild<QLabel *>("progressLabel")->text(), "Export FAILED.");
  // The dialog is never shown in this test, so isVisible() would be false for every child.
  // isHidden() reads the widget's own hidden flag and works without showing the window.
  EXPECT_FALSE(dialog.findChild<QPushButton *>("exportButton")->isHidden());
  EXPECT_TRUE(dialog.findChild<QPushButton *>("okButton")->isHidden());
}

TEST_F(ProjectDialogs, ExportIsDisabledWithoutAProject) {
  projects_screen::ProjectExportPopupCreator dialog;
  ScopedChooser chooser(projects_screen::save_file_chooser(), outside("all"));
  EXPECT_FALSE(dialog.findChild<QPushButton *>("editButton")->isEnabled());
  // The slot is called directly, past the disabled button, to check that it refuses by itself: the
  // chooser must not be asked.
  dialog.edit_btn();
  // A destination is set by hand, so that the missing project is the only thing left to stop the
  // export.
  dialog.path_to_file = outside("all.tar.gz");
  dialog.export_btn();
  EXPECT_EQ(chooser.calls, 0);
  EXPECT_FALSE(dialog.exporting());
  EXPECT_TRUE(dialog.findChild<QPushButton *>("exportButton")->isHidden());
  EXPECT_FALSE(QFileInfo::exists(outside("all.tar.gz")));
}

TEST_F(ProjectDialogs, WheelOverTheProjectListChangesNothing) {
  add_project(state, "A");
  add_project(state, "B");
  projects_screen::ProjectExportPopupCreator dialog;
  auto *combo = dialog.findChild<QComboBox *>("comboBox");
  // An angle delta of -120 is one notch of a common mouse wheel, turned downwards. A plain combo
  // box would answer by moving from "A" to "B".
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(combo, &wheel);
  EXPECT_EQ(combo->currentText(), "A");
}

// Import ------------------------------------------------------------------------

class ProjectImportDialog : public ProjectDialogs {
 protected:
  // Exports "Wing" to wing.tar.gz outside the data directory, then removes it
  // from the program and the data directory, as if it came from elsewhere.
  QString archive_of_wing() {
    make_wing();
    const QString archive = outside("wing.tar.gz");
    // The export runs directly through the serialization function, without the dialog, and has
    // finished when the call returns. The folder may only be removed after that.
    EXPECT_TRUE(serialization::export_project("Wing", archive));
    EXPECT_TRUE(QDir(folder("Wing")).removeRecursively());
    // All the lists are emptied, so whatever a test finds in them for "Wing" after the import must
    // have come from the archive.
    state.project_list.clear();
    state.analysis_list.clear();
    state.geometry_list.clear();
    state.configuration_list.clear();
    state.model_list.clear();
    state.run_list.clear();
    return archive;
  }

  // The import dialog, once its import ended (null, after a failure, when none opened).
  projects_screen::ProjectImportedPopupCreator *import(const QString &archive) {
    // The chooser is replaced only until this function returns. The button handler asks for the
    // file during the click, so the answer is no longer needed once the dialog is open.
    ScopedChooser chooser(projects_screen::open_file_chooser(), archive);
    QTest::mouseClick(find<QPushButton>("importProjectButton"), Qt::LeftButton);
    EXPECT_EQ(chooser.last_caption, "Load file");
    EXPECT_EQ(chooser.last_filter, "tar gunzip files (*.tar.gz)");
    EXPECT_TRUE(screen().import_popup) << "the import button opened no dialog";
    if (!screen().import_popup) return nullptr;
    auto &dialog = *screen().import_popup;
    // The import goes on after the click returns, so the function waits for it to end. A caller
    // may therefore read the label and the lists at once.
    EXPECT_TRUE(wait_for([&] { return !dialog.importing(); }));
    // Handles events still queued at the moment importing() turned false, before the caller reads
    // the dialog.
    QCoreApplication::processEvents();
    return &dialog;
  }
  QString label_of(projects_screen::ProjectImportedPopupCreator &dialog) {
    return dialog.findChild<QLabel *>("label")->text();
  }
};

TEST_F(ProjectImportDialog, ImportAddsTheProjectWithItsRunsAndPollsOnlyThem) {
  const QString archive = archive_of_wing();
  // "Other" is added after the archive was made and the lists were cleared, so it comes first in
  // project_list and its run first in run_list. The imported project and its runs follow, which is
  // why back() is used below.
  auto other = add_project(state, "Other");
  auto other_run = add_run(state, "Other", 1);
  // The same marker that turns Wing's run 2 into "Failed" is placed for this run. If the import
  // polled it as well, its status would change, so the unchanged "Not-yet-queued" shows that it
  // was left alone.
  test_support::write_file(folder("Other") + "/run_1/runFAILED", " ");

  auto *dialog_opened = import(archive);
  ASSERT_NE(dialog_opened, nullptr);
  auto &dialog = *dialog_opened;
  EXPECT_EQ(dialog.windowTitle(), "Import an archived project");
  EXPECT_EQ(label_of(dialog), "The project was succesfully imported as Wing");
  EXPECT_FALSE(dialog.findChild<QPushButton *>("okButton")->isHidden());
  ASSERT_EQ(state.project_list.size(), 2u);
  EXPECT_EQ(state.project_list.back()->name, "Wing");
  EXPECT_EQ(state.analysis_list.size(), 3u);
  EXPECT_EQ(state.geometry_list.size(), 2u);
  EXPECT_EQ(state.configuration_list.size(), 1u);
  EXPECT_EQ(state.model_list.size(), 1u);
  ASSERT_EQ(state.run_list.size(), 3u);
  // The imported run 2 was polled (its folder says it failed); the other
  // project's run was not polled again.
  EXPECT_EQ(state.run_list.back()->parent_project_name, "Wing");
  EXPECT_EQ(state.run_list.back()->status, "Failed");
  EXPECT_EQ(other_run->status, "Not-yet-queued");

  // The tree shows the project only after OK.
  EXPECT_EQ(item({"Wing"}), nullptr);
  QTest::mouseClick(dialog.findChild<QPushButton *>("okButton"), Qt::LeftButton);
  EXPECT_NE(item({"Wing"}), nullptr);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ProjectImportDialog, SameNameIsRefused) {
  const QString archive = archive_of_wing();
  add_project(state, "Wing");
  // The folder is created along with the project, so the name is taken both in the program and on
  // disk.
  QDir(scoped.data_dir()).mkpath("Wing");
  auto *dialog_opened = import(archive);
  ASSERT_NE(dialog_opened, nullptr);
  auto &dialog = *dialog_opened;
  EXPECT_EQ(label_of(dialog), "ERROR a project with the same name already exists: Wing");
  EXPECT_FALSE(dialog.findChild<QPushButton *>("okButton")->isHidden());
  EXPECT_EQ(state.project_list.size(), 1u);
  // The archive holds three analyses. An empty list shows that the refusal came before any of its
  // content was added.
  EXPECT_TRUE(state.analysis_list.empty());
}

// The specified text first, then the reason the log has.
TEST_F(ProjectImportDialog, CorruptArchiveSaysSoAndWhy) {
  test_support::write_file(outside("broken.tar.gz"), "this is not an archive");
  auto *opened = import(outside("broken.tar.gz"));
  ASSERT_NE(opened, nullptr);
  auto &dialog = *opened;
  EXPECT_EQ(label_of(dialog),
            "Import FAILED. The file may be corrupted.\nReason: Unrecognized archive format");
  // OK is offered after a failure as well, so the user can dismiss the message.
  EXPECT_FALSE(dialog.findChild<QPushButton *>("okButton")->isHidden());
  EXPECT_TRUE(state.project_list.empty());
}

TEST_F(ProjectImportDialog, AnArchiveWithoutProjectFileNamesIt) {
  const QString archive = archive_of_wing();
  // The same archive without its project file, written by Python's tarfile.
  const QByteArray ok = test_support::run_python(
      "import tarfile,sys\n"
      "src=tarfile.open(sys.argv[1]); dst=tarfile.open(sys.argv[2],'w:gz')\n"
      "[dst.addfile(m, src.extractfile(m) if m.isfile() else None) for m in src.getmembers() "
      "if not m.name.endswith('/project-data.json')]\n"
      "dst.close(); print('ok')",
      {archive, outside("headless.tar.gz")});
  // The script prints this only after closing the new archive, so the comparison also confirms
  // that it ran to its end. The line break comes from print.
  ASSERT_EQ(ok, "ok\n");
  auto *opened = import(outside("headless.tar.gz"));
  ASSERT_NE(opened, nullptr);
  auto &dialog = *opened;
  // The folder named in the message is the one inside the archive, "wing.tar.gz", after the file
  // name used for the export. It is not the name of the file being imported, "headless.tar.gz".
  EXPECT_EQ(label_of(dialog),
            "Import FAILED. The file may be corrupted.\nReason: the archive's folder "
            "\"wing.tar.gz\" holds no project-data.json");
  EXPECT_TRUE(state.project_list.empty());
  // A look at the dialog on request: NIMBREL_SCREENSHOT_DIR=<folder>.
  const QString shots = qEnvironmentVariable("NIMBREL_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    EXPECT_TRUE(dialog.grab().save(shots + "/import-failed.png"));
  }
}

TEST_F(ProjectImportDialog, RenamedArchiveImports) {
  const QString archive = archive_of_wing();
  // Only the file is renamed; the folder inside keeps the name "wing.tar.gz". The import must
  // therefore find the folder from the archive's content and the project's name from its data, not
  // from the file name.
  ASSERT_TRUE(QFile::rename(archive, outside("wing-old.tar.gz")));
  auto *opened = import(outside("wing-old.tar.gz"));
  ASSERT_NE(opened, nullptr);
  auto &dialog = *opened;
  EXPECT_EQ(label_of(dialog), "The project was succesfully imported as Wing");
  ASSERT_EQ(state.project_list.size(), 1u);
  EXPECT_EQ(state.project_list.front()->name, "Wing");
  EXPECT_TRUE(QFileInfo::exists(folder("Wing") + "/project-data.json"));
}

TEST_F(ProjectImportDialog, CancelledChoiceOpensNoDialog) {
  // The helper import() is not used here because it expects a dialog to open. The count of one
  // shows that the user was asked, so the missing dialog is due to the cancelled choice.
  ScopedChooser chooser(projects_screen::open_file_chooser(), "");
  QTest::mouseClick(find<QPushButton>("importProjectButton"), Qt::LeftButton);
  EXPECT_EQ(chooser.calls, 1);
  EXPECT_FALSE(screen().import_popup);
}

}  // namespace
