/*
 * Asks for confirmation before a click in the geometries tree is carried out, and keeps no result
 * of its own. The OK button passes the click on to the geometries screen, while Cancel moves the
 * tree's selection back. Both paths work through the parent pointer, so that screen must outlive
 * the popup.
 */
#include "app/ui/WarningPopupCreator.h"

#include <QPushButton>
#include <QTreeWidget>
#include <exception>

#include "core/Journex.h"
#include "core/Project.h"
#include "geometry/ui/GeometriesFrameCreator.h"
#include "geometry/ui/NewGeometryScrollAreaCreator.h"

namespace main_window {

WarningPopupCreator::WarningPopupCreator(geometries_screen::GeometriesFrameCreator *parent_,
                                         const QString &warning_string_)
    : QWidget(nullptr), parent(parent_), warning_string(warning_string_) {
  setupUi(this);
  setWindowTitle(QStringLiteral("Warning"));
  warningLabel->setText(warning_string);
  // A failure of the confirmed click is logged here: no exception leaves a click.
  connect(okButton, &QPushButton::clicked, this, [this] {
    try {
      accept();
    } catch (const std::exception &e) {
      journex::Journexiguration::initialize_logger("__main__")->error("{}", e.what());
    }
  });
  connect(cancelButton, &QPushButton::clicked, this, &WarningPopupCreator::reject);
}

WarningPopupCreator::~WarningPopupCreator() = default;

void WarningPopupCreator::accept() {
  // The window closes only after the click has been carried out: if that throws, close() is
  // skipped and the popup stays open.
  parent->tree_view_click_confirmed();
  close();
}

void WarningPopupCreator::reject() {
  QTreeWidgetItem *root = parent->treeWidget->invisibleRootItem();
  const auto &project = parent->NewGeometryScrollArea->project;
  const int count = root->childCount();
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem *row = root->child(i);
    row->setSelected(false);
    // A form opened for no project selects no row.
    if (project && row->text(0) == project->name) row->setSelected(true);
  }
  close();
}

}  // namespace main_window
