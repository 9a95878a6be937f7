// The geometry view: its scene (STL parts and one-vertex points), its part
// tree and the command deflections of rotating, translated and shifted parts.
#include <gtest/gtest.h>
#include <vtkAxesActor.h>
#include <vtkLinearTransform.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>

#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "pelvora/GeometryView.h"
#include "pelvora/item_combo_boxes.h"
#include "pelvora/view_rules.h"
#include "view_test_support.h"

namespace {

using namespace view_test;
using pelvora::GeometryPartRow;
using pelvora::GeometryView;

// The key names the command setting a part belongs to. Only the shifted rows pass their own, such
// as one starting with p10.0 for a pitch of 10 degrees.
GeometryPartRow row(const QString &source, const QString &type, const QString &visibility,
                    const QString &colour,
                    const QString &key = QStringLiteral("p0.0_y0.0_r0.0_f0.0_a0.0")) {
  GeometryPartRow r;
  r.part_source = source;
  r.part_type = type;
  r.part_visibility = visibility;
  r.part_color = colour;
  r.command_key = key;
  return r;
}

// Gives the place where the actor's user transform puts a point. The point is taken by value, so
// transforming it in place leaves the caller's array alone, and an actor without a transform
// returns it unchanged.
std::array<double, 3> moved(vtkActor *actor, std::array<double, 3> p) {
  vtkLinearTransform *t = actor->GetUserTransform();
  if (t) t->TransformPoint(p.data(), p.data());
  return p;
}

// The rotations go through sines and cosines, so results are compared within 1e-9 and not exactly.
// A failing coordinate does not stop the others from being checked.
void expect_near(const std::array<double, 3> &a, const std::array<double, 3> &b) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << "coordinate " << i;
}

// Gives each test its own directory of STL files under the names the view works with. The names
// matter as much as the shapes: rotations, translations and tree lines refer to parts by file name
// without extension.
class GeometryViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(fixture("surfaceMesh.stl"), dir.filePath("fuselage.stl")));
    // Has to come before the copy into this folder, since QFile::copy does not create directories.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("shifted")));
    ASSERT_TRUE(QFile::copy(fixture("wing.left.stl"), dir.filePath("wing.left.stl")));
    // The same file name in another folder lets the shifted part carry the name of its reference
    // part, wing.left.
    ASSERT_TRUE(QFile::copy(fixture("wing.left.stl"), dir.filePath("shifted/wing.left.stl")));
    ASSERT_TRUE(
        QFile::copy(fixture("surfaceMesh.stl"), dir.filePath("zep-refinementVolume16.stl")));
  }
  QString path(const QString &name) const { return dir.filePath(name); }

  // Removes the folder and its files when the fixture object is destroyed, which gtest does after
  // each test.
  QTemporaryDir dir;
};

// Row 3 names a file that does not exist. It still has to get an actor, a tree line and a combo
// box, so that row index, actor index and tree index stay equal for the rows after it.
TEST_F(GeometryViewTest, BuildsOneActorPerRowAndListsThePartsByName) {
  std::vector<GeometryPartRow> rows = {
      row(path("fuselage.stl"), "Airtight", "faces", "grey"),
      row(path("wing.left.stl"), "Airtight", "faces", "purple"),
      row(path("zep-refinementVolume16.stl"), "Refine. vol.", "hidden", "white"),
      row("/refine/zep-refinementVolume32.stl", "Refine. vol.", "hidden", "white"),
      row("X1.5_Y-2_Z0.25", "C.o.G.", "size 12", "yellow"),
      row("X0.5_Y0.5_Z0.5", "hole detect.", "size 6", "blue"),
      row("X0.25_Y0.5_Z0.5", "hole detect.", "size 6", "blue"),
  };
  GeometryView view("geo1", rows);
  ASSERT_TRUE(show_and_draw(view));
  EXPECT_EQ(view.windowTitle(), "geo1 geometry visualisation");
  EXPECT_TRUE(view.part_rotations.empty());
  EXPECT_TRUE(view.command_mixing_list.empty());
  EXPECT_TRUE(view.part_translations.empty());

  // Actors in row order, then the axes.
  vtkPropCollection *props = view.ren->GetViewProps();
  // Seven rows and the axes make eight props. The count is asserted first because the loop below
  // indexes into the collection.
  ASSERT_EQ(props->GetNumberOfItems(), static_cast<int>(rows.size()) + 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_NE(view.parts_data[i].part_actor, nullptr);
    EXPECT_EQ(props->GetItemAsObject(static_cast<int>(i)), view.parts_data[i].part_actor);
  }
  EXPECT_EQ(props->GetItemAsObject(static_cast<int>(rows.size())),
            static_cast<vtkObject *>(view.axes));

  // The centre of gravity: one vertex at its label's point, 12 pixels wide.
  const GeometryPartRow &cog = view.parts_data[4];
  // Port 0, connection 0 is the mapper's only input here. The cast gives null for any other data
  // type, hence the assertion before use.
  auto *cog_data = vtkPolyData::SafeDownCast(cog.mapper->GetInputDataObject(0, 0));
  ASSERT_NE(cog_data, nullptr);
  EXPECT_EQ(cog_data->GetNumberOfPoints(), 1);
  EXPECT_EQ(cog_data->GetNumberOfVerts(), 1);
  std::array<double, 3> p;
  cog_data->GetPoint(0, p.data());
  EXPECT_EQ(p, (std::array<double, 3>{1.5, -2, 0.25}));
  // For points the visibility word carries the size: "size 12" becomes 12 pixels, and "size 6" on
  // the next row 6.
  EXPECT_EQ(cog.part_actor->GetProperty()->GetPointSize(), 12);
  EXPECT_EQ(view.parts_data[5].part_actor->GetProperty()->GetPointSize(), 6);
  // Two rows of equal type, size and colour must not share an actor, or changing one point would
  // change the other.
  EXPECT_NE(view.parts_data[5].part_actor, view.parts_data[6].part_actor);

  // The tree.
  QTreeWidget *tree = view.treeWidget;
  EXPECT_EQ(tree->columnCount(), 4);
  EXPECT_EQ(tree->headerItem()->text(0), "Name");
  EXPECT_EQ(tree->headerItem()->text(3), "Color");
  ASSERT_EQ(tree->topLevelItemCount(), 7);
  // Files lose their extension, and refinement volumes get a short form: 16 becomes "Ref.vol
  // ds/16", while 32 has no divisor. Point labels stay whole here, whereas the mesh error view
  // cuts them at the last dot.
  const QStringList names = {"fuselage",       "wing.left",      "Ref.vol ds/16",  "Ref.vol ds",
                             "X1.5_Y-2_Z0.25", "X0.5_Y0.5_Z0.5", "X0.25_Y0.5_Z0.5"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(tree->topLevelItem(i)->text(0), names[i]);
    EXPECT_EQ(tree->topLevelItem(i)->text(1), rows[i].part_type);
    // The stored pointer leads from a part to its tree line, which is how the line can be hidden
    // together with the actor.
    EXPECT_EQ(view.parts_data[i].tree_item, tree->topLevelItem(i));
  }
  EXPECT_EQ(pelvora::tree_view(tree), &view);
  EXPECT_EQ(tree->header()->sectionResizeMode(0), QHeaderView::Stretch);

  // Refinement volumes open translucent, the airtight parts keep their word.
  auto *refine_box = qobject_cast<QComboBox *>(tree->itemWidget(tree->topLevelItem(2), 2));
  ASSERT_NE(refine_box, nullptr);
  // The row asked for "hidden", so this shows that the word in the row is overridden for
  // refinement volumes. Box text, opacity and visibility are checked together because they have to
  // agree.
  EXPECT_EQ(refine_box->currentText(), "clear");
  EXPECT_DOUBLE_EQ(view.parts_data[2].part_actor->GetProperty()->GetOpacity(), 0.33);
  EXPECT_TRUE(view.parts_data[2].part_actor->GetVisibility());
  auto *fuselage_box = qobject_cast<QComboBox *>(tree->itemWidget(tree->topLevelItem(0), 2));
  EXPECT_EQ(fuselage_box->currentText(), "faces");
  auto *cog_box = qobject_cast<QComboBox *>(tree->itemWidget(tree->topLevelItem(4), 2));
  EXPECT_EQ(cog_box->currentText(), "size 12");
  // Colours from the rows.
  const double *purple = view.parts_data[1].part_actor->GetProperty()->GetColor();
  EXPECT_EQ(purple[0], 0.65);
  EXPECT_EQ(purple[1], 0.35);
  // One entry per row, in row order, the missing file included. Entries are paired with the full
  // source path and not the tree name, which keeps two files of the same name in different folders
  // apart.
  EXPECT_EQ(view.visucomboboxes.size(), rows.size());
  EXPECT_EQ(view.visucomboboxes[1].first, path("wing.left.stl"));

  // The missing refinement volume is reported, the rest is drawn.
  EXPECT_TRUE(view.scene_message().contains("zep-refinementVolume32"));
  // There is no changed command to apply yet; changing a spin box is what enables the button.
  EXPECT_FALSE(view.commandButton->isEnabled());
  // A low bound that only shows that something was drawn. An exact count would depend on the
  // renderer and the camera.
  EXPECT_GT(count_pixels(scene_image(view), [](QColor c) { return !is_white(c); }), 1000);
  view.grab().save(output_path("pelvora-geometry-view.png"));
}

// The header labels must be there even without parts, and having nothing to draw is not reported
// as a problem.
TEST_F(GeometryViewTest, AnEmptyGeometryShowsTheAxesAloneAndAnEmptyTree) {
  GeometryView view("empty", {});
  ASSERT_TRUE(show_and_draw(view));
  EXPECT_EQ(view.ren->GetViewProps()->GetNumberOfItems(), 1);
  EXPECT_EQ(view.treeWidget->topLevelItemCount(), 0);
  EXPECT_EQ(view.treeWidget->headerItem()->text(2), "Visibility");
  EXPECT_TRUE(view.scene_message().isEmpty());
}

// Labels have to match in full: trailing text such as "mm" or a second space in "size  12" is
// refused. The error leaves the constructor, so no half-built view remains.
TEST_F(GeometryViewTest, AMalformedPointLabelReachesTheCreator) {
  EXPECT_THROW(GeometryView("bad", {row("X1.5_Y-2_Z0.25mm", "C.o.G.", "size 12", "yellow")}),
               pelvora::ViewDataError);
  EXPECT_THROW(GeometryView("bad", {row("X1.5_Y-2_Z0.25", "C.o.G.", "size  12", "yellow")}),
               pelvora::ViewDataError);
}

TEST_F(GeometryViewTest, AnOppositeYawTurnsThePartTheOtherWayAboutItsAxis) {
  // Describes a turn about the z direction through x = 1. The centre's other coordinates keep
  // their defaults, and part_name is the file name without extension.
  pelvora::PartRotation rotation;
  rotation.part_name = "wing.left";
  rotation.centre_x = 1;
  rotation.axis_x = 0;
  rotation.axis_y = 0;
  rotation.axis_z = 1;
  rotation.command = "yaw";
  rotation.gain = "Opposite";
  GeometryView view("geo", {row(path("wing.left.stl"), "Airtight", "faces", "purple")}, {rotation});
  ASSERT_TRUE(show_and_draw(view));
  vtkActor *wing = view.parts_data[0].part_actor;
  expect_near(moved(wing, {2, 0, 0}), {2, 0, 0});  // yaw 0 at opening

  // Changing the value enables the button and the click applies it. Afterwards the button is
  // disabled again, as the scene now matches the spin boxes.
  view.yawDoubleSpinBox->setValue(30);
  EXPECT_TRUE(view.commandButton->isEnabled());
  QTest::mouseClick(view.commandButton, Qt::LeftButton);
  EXPECT_FALSE(view.commandButton->isEnabled());
  // -30 degrees about the line through (1, 0, 0) along z.
  const double c = std::cos(-30 * M_PI / 180), s = std::sin(-30 * M_PI / 180);
  expect_near(moved(wing, {2, 0, 0}), {1 + c, s, 0});
  expect_near(moved(wing, {1, 0, 5}), {1, 0, 5});

  // Applying the same setting again gives the same scene.
  double before[16], after[16];
  // The matrix is copied out because the actor's transform may be changed by the next call. If
  // command_change added to the old transform instead of rebuilding it, the part would now stand
  // at -60 degrees.
  vtkMatrix4x4::DeepCopy(before, wing->GetUserTransform()->GetMatrix());
  view.command_change();
  vtkMatrix4x4::DeepCopy(after, wing->GetUserTransform()->GetMatrix());
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(after[i], before[i]);
}

TEST_F(GeometryViewTest, TranslationsComeFirstThenRotationsInListOrder) {
  // Axis and centre are left at their defaults, which the expected points below show to be the z
  // axis through the origin.
  pelvora::PartRotation about_z;  // pitch 90 about z through the origin
  about_z.part_name = "fuselage";
  about_z.command = "pitch";
  about_z.gain = "Identical";
  // Copied after command and gain are set, so only the axis has to change. The default z component
  // must be cleared, or the axis would be a diagonal between x and z.
  pelvora::PartRotation about_x = about_z;  // then 90 about x
  about_x.axis_x = 1;
  about_x.axis_z = 0;
  pelvora::PartTranslation shift{"fuselage", 1, 0, 0};
  GeometryView view("geo", {row(path("fuselage.stl"), "Airtight", "faces", "grey")},
                    {about_z, about_x}, {}, {shift});
  // Both rotations name "pitch", so this single value turns the part by 90 degrees twice, about
  // two different axes.
  view.pitchDoubleSpinBox->setValue(90);
  view.command_change();
  // (0,0,0) + (1,0,0) -> about z: (0,1,0) -> about x: (0,0,1).
  expect_near(moved(view.parts_data[0].part_actor, {0, 0, 0}), {0, 0, 1});

  // The same two rotations in reverse order. Rotations about different axes do not commute, so a
  // view that used a fixed order would fail one of the two checks.
  GeometryView swapped("geo", {row(path("fuselage.stl"), "Airtight", "faces", "grey")},
                       {about_x, about_z}, {}, {shift});
  swapped.pitchDoubleSpinBox->setValue(90);
  swapped.command_change();
  // (1,0,0) -> about x: (1,0,0) -> about z: (0,1,0).
  expect_near(moved(swapped.parts_data[0].part_actor, {0, 0, 0}), {0, 1, 0});
}

// A gain that is neither "Identical" nor "Opposite" is looked up by name among the mixing laws
// passed to the view. The angle then comes from the law and not from the command named in the
// rotation.
TEST_F(GeometryViewTest, AMixingGainTakesTheAngleOfTheNamedModel) {
  // Every command angle below 180 contributes: pitch * 2 + 1.
  morvix::Command_mixing law(
      std::vector<std::vector<double>>{{-180, 180, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}});
  pelvora::PartRotation rotation;
  rotation.part_name = "fuselage";
  rotation.command = "roll";  // not used with a mixing gain
  rotation.gain = "mixer";
  GeometryView view("geo", {row(path("fuselage.stl"), "Airtight", "faces", "grey")}, {rotation},
                    {{"mixer", law}});
  view.pitchDoubleSpinBox->setValue(10);
  view.command_change();
  // A pitch of 10 gives 10 * 2 + 1 = 21 degrees about the default z axis. Roll stays at 0, so
  // using the rotation's own command would have left the point at (1, 0, 0).
  const double a = 21 * M_PI / 180;
  expect_near(moved(view.parts_data[0].part_actor, {1, 0, 0}), {std::cos(a), std::sin(a), 0});
}

// A shifted part replaces the reference part of the same name while the commands equal its key,
// and the reference part returns otherwise. Actor and tree line switch together, so each state is
// checked on both.
TEST_F(GeometryViewTest, ShiftedPartsStandInForTheirReferencePartAtTheirSetting) {
  std::vector<GeometryPartRow> rows = {
      row(path("wing.left.stl"), "Airtight", "faces", "purple"),
      row(path("shifted/wing.left.stl"), "Airtight(shifted)", "faces", "purple",
          "p10.0_y0.0_r0.0_f0.0_a0.0"),
      row(path("zep-refinementVolume16.stl"), "Refine. vol.", "hidden", "white"),
      row("X1.5_Y-2_Z0.25", "C.o.G.", "size 12", "yellow"),
  };
  GeometryView view("geo", rows);
  ASSERT_TRUE(show_and_draw(view));
  auto &ref = view.parts_data[0];
  auto &shifted = view.parts_data[1];
  EXPECT_TRUE(ref.part_actor->GetVisibility());
  EXPECT_FALSE(ref.tree_item->isHidden());
  // Its key asks for pitch 10 and the view opens at pitch 0, so the part starts hidden although
  // its row says "faces".
  EXPECT_FALSE(shifted.part_actor->GetVisibility());
  EXPECT_TRUE(shifted.tree_item->isHidden());

  // The user sets the reference part to edges and hides the refinement volume.
  auto *ref_box = view.visucomboboxes[0].second;
  // Set through the box, as a user would do it, so the change reaches the actor by way of the
  // box's signal.
  ref_box->setCurrentText("edges");
  view.visucomboboxes[2].second->setCurrentText("hidden");

  // Equals the pitch in the shifted row's key, with the other commands still at 0, so the swap
  // takes place. The shifted part appears with "faces": the "edges" chosen for the reference part
  // is not passed on.
  view.pitchDoubleSpinBox->setValue(10);
  view.command_change();
  EXPECT_FALSE(ref.part_actor->GetVisibility());
  EXPECT_TRUE(ref.tree_item->isHidden());
  EXPECT_TRUE(shifted.part_actor->GetVisibility());
  EXPECT_FALSE(shifted.tree_item->isHidden());
  EXPECT_EQ(view.visucomboboxes[1].second->currentText(), "faces");
  // The refinement volume's line is shown, its actor stays hidden as chosen.
  EXPECT_FALSE(view.parts_data[2].tree_item->isHidden());
  EXPECT_FALSE(view.parts_data[2].part_actor->GetVisibility());
  // Points are never touched.
  EXPECT_TRUE(view.parts_data[3].part_actor->GetVisibility());

  // The key no longer matches, so the reference part comes back. Its earlier "edges" is not
  // remembered.
  view.pitchDoubleSpinBox->setValue(0);
  view.command_change();
  EXPECT_TRUE(ref.part_actor->GetVisibility());
  EXPECT_EQ(ref_box->currentText(), "faces");  // back from edges
  // Checks the actor as well as the box text, since the two could otherwise drift apart.
  EXPECT_EQ(ref.part_actor->GetProperty()->GetRepresentation(), VTK_SURFACE);
  EXPECT_FALSE(shifted.part_actor->GetVisibility());
}

// The key has three of its five values. Unlike a broken point label, this does not throw from the
// constructor: the parts are still shown and the message tells that the setting could not be
// applied.
TEST_F(GeometryViewTest, ADamagedKeyIsReportedAndTheWindowStaysUp) {
  GeometryView view("geo", {row(path("wing.left.stl"), "Airtight", "faces", "purple"),
                            row(path("shifted/wing.left.stl"), "Airtight(shifted)", "faces",
                                "purple", "p10.0_y0.0_r0.0")});
  ASSERT_TRUE(show_and_draw(view));
  EXPECT_TRUE(view.scene_message().contains("could not be applied"));
  // A new value is needed to enable the button; otherwise the click would do nothing and the slot
  // would not run.
  view.yawDoubleSpinBox->setValue(5);
  QTest::mouseClick(view.commandButton, Qt::LeftButton);  // no exception leaves the slot
  EXPECT_TRUE(view.isVisible());
}

}  // namespace
