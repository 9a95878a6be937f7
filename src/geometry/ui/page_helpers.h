#pragma once
// Small pieces the geometries screen's pages share.
#include <QObject>
#include <QString>

class QComboBox;
class QWidget;

namespace geometries_screen {

// Makes the current item the one with exactly `text`; no such item changes nothing.
void select_by_text(QComboBox *box, const QString &text);
// A text setting of the user, or the empty text.
QString setting_text(const char *key);
// Turning the mouse wheel over `widget` changes nothing (the page scrolls on).
void ignore_wheel(QWidget *widget);
// Enables `button`; a disabled one says why in its tooltip.
void set_enabled_with_reason(QWidget *button, bool enabled, const QString &reason);

}  // namespace geometries_screen
