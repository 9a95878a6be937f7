/*
 * Gives pages guarded shortcuts for combo boxes, text settings, wheel events and disabled buttons.
 */
#include "geometry/ui/page_helpers.h"

#include <QComboBox>
#include <QEvent>
#include <QWidget>

#include "core/AppState.h"

namespace geometries_screen {

namespace {

class WheelBlocker : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::Wheel) return false;
    // An ignored wheel event goes on to the parent widget, while returning true keeps it from the
    // filtered widget itself.
    event->ignore();
    return true;
  }
};

}  // namespace

void select_by_text(QComboBox *box, const QString &text) {
  const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // findText gives -1 for no match, and passing that on would clear the selection.
  if (index >= 0) box->setCurrentIndex(index);
}

QString setting_text(const char *key) {
  const Json &settings = app().settings_dictionary;
  const auto it = settings.find(key);
  if (it == settings.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

void ignore_wheel(QWidget *widget) {
  // The filter is a child of the widget it watches, so it is destroyed with it.
  widget->installEventFilter(new WheelBlocker(widget));
}

void set_enabled_with_reason(QWidget *button, bool enabled, const QString &reason) {
  button->setEnabled(enabled);
  button->setToolTip(enabled ? QString() : reason);
}

}  // namespace geometries_screen
