#pragma once
// A geometry in 3-D, part by part: every part a surface, the centre of gravity
// and the hole-detection points as points, a tree of the parts with a
// visibility and a colour selector each, and five command spin boxes that
// preview the deflections of rotating, translated and shifted parts.
#include <utility>
#include <vector>

#include "pelvora/VtkView.h"
#include "pelvora/view_rows.h"
#include "ui_DialogVisualisationGeometry.h"

namespace pelvora {

class VisuComboBox;

class GeometryView : public VtkView, public Ui_DialogVisualisationGeometry {
  Q_OBJECT

 public:
  // Throws ViewDataError when a point row's label or size word does not read.
  GeometryView(const QString &geometry_name, std::vector<GeometryPartRow> parts_data,
               std::vector<PartRotation> part_rotations = {},
               std::vector<CommandMixingEntry> command_mixing_list = {},
               std::vector<PartTranslation> part_translations = {});
  ~GeometryView() override;

  void initialize_tree();
  void activate_command_button();
  void command_change();
  void load_visualisation();

  std::vector<GeometryPartRow> parts_data;
  std::vector<PartRotation> part_rotations;
  std::vector<CommandMixingEntry> command_mixing_list;
  std::vector<PartTranslation> part_translations;
  std::vector<std::pair<QString, VisuComboBox *>> visucomboboxes;

 private:
  // The deflection pass; throws when a key or a mixing law fails.
  void apply_commands();
};

}  // namespace pelvora
