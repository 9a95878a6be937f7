#pragma once
// The file dialogs of the projects screen, behind replaceable functions so that
// tests can answer them without a modal dialog.
#include <QString>
#include <functional>

class QWidget;

namespace projects_screen {

// (parent, caption, starting directory, filter) -> the chosen path, "" when cancelled.
using FileChooser = std::function<QString(QWidget *parent, const QString &caption,
                                          const QString &directory, const QString &filter)>;

// QFileDialog::getOpenFileName unless replaced.
FileChooser &open_file_chooser();
// QFileDialog::getSaveFileName unless replaced.
FileChooser &save_file_chooser();

}  // namespace projects_screen
