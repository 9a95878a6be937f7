/*
 * Hands out the two file dialogs as function objects held in function-local statics. Each is built
 * on its first use and returned by reference, so assigning to the result replaces the dialog for
 * every later caller.
 */
#include "projects/ui/FileChoosers.h"

#include <QFileDialog>

namespace projects_screen {

FileChooser &open_file_chooser() {
  static FileChooser chooser = [](QWidget *parent, const QString &caption, const QString &directory,
                                  const QString &filter) {
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
  };
  return chooser;
}

FileChooser &save_file_chooser() {
  static FileChooser chooser = [](QWidget *parent, const QString &caption, const QString &directory,
                                  const QString &filter) {
    return QFileDialog::getSaveFileName(parent, caption, directory, filter);
  };
  return chooser;
}

}  // namespace projects_screen
