#pragma once
// The geometries screen's configuration page: where the configuration belongs,
// its build status, logs and images, its buttons (build, edit, delete, 3-D
// view) and read-only rows of its intakes, exchangers, rotors, vortex-lattice
// masses and custom measurements.  What it decides lives in
// geometry/configuration_page_engine; this class draws.
#include <QPixmap>
#include <QSizePolicy>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "ui_GeometriesFrame_configurationInfo.h"

class QLabel;

namespace geometry {
class Configuration;
}

namespace geometries_screen {

class GeometriesFrameCreator;
class DeleteConfigurationPopupCreator;

class ConfigurationInfoScrollAreaCreator : public QWidget,
                                           public Ui_GeometriesFrame_configurationInfo {
  Q_OBJECT

 public:
  explicit ConfigurationInfoScrollAreaCreator(
      GeometriesFrameCreator *parent,
      std::shared_ptr<geometry::Configuration> configuration = nullptr);
  ~ConfigurationInfoScrollAreaCreator() override;

  // Rebuilds the page for `configuration`; safe at any time, also without one.
  void force_refresh();
  // Polls the configuration and brings the status block up to date.
  void refresh_config_info();
  // The timer's slot: refreshes while the page is on view and the build runs.
  void auto_refresh();
  void images_left_click();
  void images_right_click();
  void build_configuration();
  void delete_button_click();
  void delete_configuration();
  void view_log(const QString &value);
  void vtk_view();
  void edit_button_click();
  void image_switch(const QString &value);
  void resize_images();
  void convert_massflowrates(const QString &value);
  void convert_probes_coords(const QString &value);
  void convert_moments_coords(const QString &value);
  void convert_slicers_coords(const QString &value);

  // The row builders.
  std::pair<QLabel *, QLabel *> add_intake();
  std::pair<QLabel *, QLabel *> add_exchanger();
  std::pair<QLabel *, QLabel *> add_rotor();
  void add_VLMmass(const QStringList &mass_tuple);
  void add_torsor_group(const Json &params);
  void add_force_slicer(const Json &params);
  void add_moment_reader(const Json &params);
  void add_probe(const Json &params);
  void add_skin_friction(const Json &params);

  using Row = std::vector<QWidget *>;

  GeometriesFrameCreator *parent;                          // the screen; not owned
  std::shared_ptr<geometry::Configuration> configuration;  // none until one is displayed
  QStringList images;
  const geometry::Configuration *images_of = nullptr;  // whose images and logs are on view
  QPixmap shown_image;                                 // the image chosen, fitted in 1600 × 900
  QStringList logfiles, warningfiles;
  QSizePolicy sizePolicy5, sizePolicy2, sizePolicy3, sizePolicy8;
  std::vector<Row> intakes, exchangers, rotors, VLMmasses, probes, moments, slicers, groups,
      skinfrictions;
  int widgetID_intakes = 2, widgetID_exchangers = 0, widgetID_rotors = 0, widgetID_VLMmasses = 7,
      widgetID_probes = 1, widgetID_moments = 1, widgetID_slicers = 1, widgetID_groups = 1,
      widgetID_skinfrics = 1;
  QTimer *timer = nullptr;  // owned by the page
  std::unique_ptr<DeleteConfigurationPopupCreator> delete_popup;
  std::unique_ptr<QWidget> visu_popup;  // the newest 3-D view
  std::unique_ptr<QWidget> edit_popup;

  // Why the last build of the configuration shown could not start.
  QString last_build_error;
  // The operating-system name the build check reads ("Linux" here).
  QString os_name;
  // True while AVL's 3-D window, started from this page, is open.
  bool avl_window_open = false;

  // Makes the edit-configuration dialog for the page; the dialog's module sets it.
  using EditDialogFactory =
      std::function<std::unique_ptr<QWidget>(ConfigurationInfoScrollAreaCreator *)>;
  static void set_edit_dialog_factory(EditDialogFactory factory);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QLabel *detail_label(QWidget *frame, const QString &name, QSize min, QSize max,
                       QSizePolicy *policy, const QString &text = QString());
  void clear_rows();
  // Edit and delete enabled by the lock and the build status, with the reason when not.
  void apply_buttons();
  void show_refusal(const QString &text);
};

// Asks before a configuration is deleted; a top-level window.
class DeleteConfigurationPopupCreator : public QWidget {
  Q_OBJECT

 public:
  explicit DeleteConfigurationPopupCreator(ConfigurationInfoScrollAreaCreator *parent);
  ~DeleteConfigurationPopupCreator() override;
  void accept();
  void reject();

  ConfigurationInfoScrollAreaCreator *parent;  // the page; not owned
  QLabel *configurationNameLabel = nullptr;
  QWidget *okButton = nullptr;
  QWidget *cancelButton = nullptr;
};

}  // namespace geometries_screen
