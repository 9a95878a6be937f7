/*
 * Opens help popups and copies tutorial addresses for buttons; show_help_popup adds the program's
 * manual index and hands over to help_button_click.
 */
#include "help/ui/help_actions.h"

#include "core/AppState.h"
#include "help/help_text.h"
#include "help/ui/HelpFrameCreator.h"
#include "help/ui/HelpPopupCreator.h"

namespace help {

HelpPopupCreator *help_button_click(QWidget *owner, const QString &key,
                                    const ManualDict &manual_dict) {
  auto *popup = new HelpPopupCreator(key, manual_dict, owner);
  // The returned pointer becomes invalid once the user closes the window.
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->setWindowModality(Qt::NonModal);
  popup->show();
  return popup;
}

HelpPopupCreator *show_help_popup(QWidget *parent, const QString &key) {
  return help_button_click(parent, key, app().manual_dict);
}

void help_copy_tuto_address(help_screen::HelpFrameCreator *owner, int tutorial_number) {
  try {
    // Exceptions must stop here, since Qt does not support throwing through a signal's delivery.
    owner->open_tutorial(tutorial_number);
  } catch (const std::exception &e) {
    logger()->error("Cannot copy the tutorial address : {}", e.what());
  }
}

}  // namespace help
