#pragma once
// What the help buttons and the tutorial cards do, as plain functions that a
// button's clicked signal (or a dispatcher) can call.
#include <QString>

#include "help/help_page.h"

class QWidget;

namespace help_screen {
class HelpFrameCreator;
}

namespace help {

class HelpPopupCreator;

// The action "help button click": opens, without modality, the popup of `key`
// over `manual_dict`.  The popup is a window of its own that belongs to
// `owner` (so it stays usable over a modal dialog and goes with it) and frees
// itself when closed.  Returns the popup shown.
HelpPopupCreator *help_button_click(QWidget *owner, const QString &key,
                                    const ManualDict &manual_dict);

// The one entry point for a help button: the popup of `key` over the
// program's manual index.
HelpPopupCreator *show_help_popup(QWidget *parent, const QString &key);

// The action "help, copy tuto address": the tutorial card's button.
void help_copy_tuto_address(help_screen::HelpFrameCreator *owner, int tutorial_number);

}  // namespace help
