#pragma once
// The queue screen: the queued runs and the machines that process them.
#include <QIcon>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui_QueueFrame.h"
#include "ui_failedToKillDialog.h"
#include "ui_runNotificationDialog.h"

class MainWindow;
class QPushButton;
class QTimer;

namespace run {
class Run;
}

namespace queue_screen {

class QueueFrameCreator : public QWidget, private Ui_QueueFrame {
  Q_OBJECT

 public:
  // Asks whether a run whose process could not be stopped is to be marked
  // failed all the same; says why nothing was stopped.
  class FailedToKillPopupCreator : public QWidget, public Ui_failedToKillDialog {
   public:
    FailedToKillPopupCreator(QueueFrameCreator *parent, std::shared_ptr<run::Run> run,
                             const QString &reason = {});
    void accept();
    void reject();
    QueueFrameCreator *parent;
    std::shared_ptr<run::Run> run;
  };

  // A run's notifications: its first results, or a warning of its computation.
  class RunNotificationPopupCreator : public QWidget, public Ui_runNotificationDialog {
   public:
    RunNotificationPopupCreator(QueueFrameCreator *parent, std::shared_ptr<run::Run> run,
                                const QString &param);
    void delete_notif();
    void delete_notif_and_show_run();
    void show_run();
    void reject();
    QueueFrameCreator *parent;
    std::shared_ptr<run::Run> run;
    QString param;
  };

  struct MachineWidgets {
    QString IP_adress;
    QPushButton *start = nullptr;
    QPushButton *stop = nullptr;
    QPushButton *kill = nullptr;
  };

  explicit QueueFrameCreator(MainWindow *parent);
  ~QueueFrameCreator() override;

  // The screen's top frame, which the main window shows.
  using Ui_QueueFrame::hideFinishedNewercomboBox;
  using Ui_QueueFrame::hideFinishedOldercomboBox;
  using Ui_QueueFrame::infoLabel;
  using Ui_QueueFrame::machinesTableWidget;
  using Ui_QueueFrame::MainFrame;
  using Ui_QueueFrame::queueTableWidget;

  void force_refresh();
  void auto_refresh();
  void refresh_queue_table();
  void refresh_machines_table();

  void put_run_first(const std::shared_ptr<run::Run> &run);
  void put_run_up(const std::shared_ptr<run::Run> &run);
  void put_run_down(const std::shared_ptr<run::Run> &run);
  void put_run_last(const std::shared_ptr<run::Run> &run);

  void run_button_click(const QString &IP_adress);
  void stop_button_click(const QString &IP_adress);
  void kill_button_click(const QString &IP_adress);
  void kill_run(const std::shared_ptr<run::Run> &run);
  void show_run(const std::shared_ptr<run::Run> &run);
  void show_notification(const std::shared_ptr<run::Run> &run, const QString &param);

  // Marks a killed run failed with its configuration reset data; false (and
  // a reason in infoLabel) when its project, geometry or configuration is gone.
  bool fail_run_with_cfg_reset(run::Run &run);

  MainWindow *parent;  // the main window; not owned
  std::vector<MachineWidgets> machines_widgets;
  std::unique_ptr<QWidget> fail_popup;
  std::unique_ptr<RunNotificationPopupCreator> notif_popup;
  QTimer *timer = nullptr;  // made once, restarted by force_refresh, stopped when hidden
  // How often force_refresh and auto_refresh rebuilt the queue table (tests).
  int queue_refresh_count = 0;

 private:
  bool shown() const;
  void put_popup(std::unique_ptr<QWidget> popup);
  void show_failed_to_kill(const std::shared_ptr<run::Run> &run, const QString &reason);
  QPushButton *row_button(const QString &name, const QIcon &icon, QWidget *parent);
  void save_cluster();

  QIcon iconinspect, iconkill, iconup, iconup2, icondown, icondown2, icon_notif_yellow,
      icon_notif_orange, iconstart, iconstop;
};

}  // namespace queue_screen
