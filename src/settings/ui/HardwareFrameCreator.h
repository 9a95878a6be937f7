/*
 * Declares the screen's widget, its three popups and the record kept for each computer row.
 * Buttons lead to the click methods, which take the address of the computer concerned where there
 * is one. Each popup holds a pointer back to the screen, so the screen has to outlive its popups.
 */
#pragma once
// The hardware screen: the computers of the cluster and their load.
#include <QIcon>
#include <QSizePolicy>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui_CPUcoresDialog.h"
#include "ui_HardwareFrame.h"
#include "ui_addComputerDialog.h"
#include "ui_removeComputerDialog.h"

class MainWindow;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace hardware_screen {

// The form is inherited privately, so outside code reaches only the widgets named in the using
// list below; a new widget needed elsewhere has to be added there.
class HardwareFrameCreator : public QWidget, private Ui_HardwareFrame {
  Q_OBJECT

 public:
  class AddComputerPopupCreator : public QWidget, public Ui_addComputerDialog {
   public:
    explicit AddComputerPopupCreator(HardwareFrameCreator *parent);
    // QWidget, unlike QDialog, has no accept or reject, so these are plain methods that run only
    // when something calls or connects them.
    void accept();
    void reject();
    // This name hides QObject::parent() inside the class; the Qt parent has to be asked for as
    // QObject::parent() or parentWidget().
    HardwareFrameCreator *parent;
  };
  class RemoveComputerPopupCreator : public QWidget, public Ui_removeComputerDialog {
   public:
    RemoveComputerPopupCreator(HardwareFrameCreator *parent, const QString &IP_adress);
    void accept();
    void reject();
    HardwareFrameCreator *parent;
    // Held by value, so the popup keeps its address even if the row it was opened from goes away.
    QString IP_adress;
  };
  class ChangeCPUCoresPopupCreator : public QWidget, public Ui_CPUcoresDialog {
   public:
    ChangeCPUCoresPopupCreator(HardwareFrameCreator *parent, const QString &IP_adress, int cores,
                               double coeff);
    void accept();
    void reject();
    HardwareFrameCreator *parent;
    QString IP_adress;
  };

  // One computer's row (not the local computer's, which is the form's own).
  struct ComputerRow {
    QString IP_adress;
    // Plain pointers: copying a row copies no widgets, and dropping a row from the vector deletes
    // none.
    QFrame *frame = nullptr;
    QLabel *address_label = nullptr;
    QProgressBar *cpu_bar = nullptr;
    QProgressBar *ram_bar = nullptr;
    QPushButton *remove_button = nullptr;
    QPushButton *edit_button = nullptr;
    QLabel *cores_label = nullptr;
  };

  explicit HardwareFrameCreator(MainWindow *parent);
  ~HardwareFrameCreator() override;

  // The screen's top frame, which the main window shows.
  using Ui_HardwareFrame::addMachineButton;
  using Ui_HardwareFrame::Coreslabel;
  using Ui_HardwareFrame::CPUprogressBar;
  using Ui_HardwareFrame::diskDetailLabel;
  using Ui_HardwareFrame::DISKprogressBar;
  using Ui_HardwareFrame::editCoresButton;
  using Ui_HardwareFrame::MainFrame;
  using Ui_HardwareFrame::RAMprogressBar;
  using Ui_HardwareFrame::removeMachineButton;

  void force_refresh();
  void auto_refresh();
  void update_HW_usage();
  void add_computer_button_click();
  void remove_computer_button_click(const QString &IP_adress);
  void edit_cores_click(const QString &IP_adress);

  MainWindow *parent;  // the main window; not owned
  QIcon icon_edit, icon_delete;
  QSizePolicy sizePolicy1, sizePolicy2, sizePolicy3, sizePolicy4;
  std::vector<ComputerRow> additional_machines_frame;
  QTimer *timer = nullptr;  // made once; restarted by force_refresh, stopped when hidden
  // Held as a plain QWidget; its virtual destructor makes deletion through this type correct.
  std::unique_ptr<QWidget> add_popup;
  std::unique_ptr<RemoveComputerPopupCreator> remove_popup;

 private:
  friend class RemoveComputerPopupCreator;
  ComputerRow make_row(const QString &IP_adress);
  void take_row_out(const ComputerRow &row);
  void open_popup(QWidget *popup);
};

}  // namespace hardware_screen
