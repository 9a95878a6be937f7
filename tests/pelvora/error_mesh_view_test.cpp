// The mesh error view: readers chosen by kind, the maximum-velocity point, the
// item tree.
#include <gtest/gtest.h>
#include <vtkAlgorithm.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>

#include <QComboBox>
#include <QTreeWidget>

#include "pelvora/ErrorMeshView_3D.h"
#include "pelvora/view_rules.h"
#include "view_test_support.h"

namespace {

using namespace view_test;
using pelvora::MeshErrorRow;

// Sets only the four text fields of a row. The mapper, actor and point data that the tests read
// come from the view's own copies in parts_data.
MeshErrorRow mesh_row(const QString &source, const QString &type, const QString &visibility,
                      const QString &colour) {
  MeshErrorRow r;
  r.part_source = source;
  r.part_type = type;
  r.part_visibility = visibility;
  r.part_color = colour;
  return r;
}

TEST(ErrorMeshView, ReadsEachKindWithItsReaderAndDrawsTheVmaxPoint) {
  // One string serves as both position and name: the point is parsed from it, and the tree line
  // shows it too. The line breaks inside are part of the label and must not upset the parsing.
  const QString vmax = "Vmax_X1.5\n_Y-2\n_Z0.25\n";
  std::vector<MeshErrorRow> rows = {
      mesh_row(fixture("badMesh_cells.vtp"), "badMesh", "faces+edges", "red"),
      mesh_row(fixture("badMesh_leakPath.vtk"), "leakPath", "faces+edges", "red"),
      mesh_row(fixture("surfaceMesh.stl"), "surfaceMesh", "faces", "grey"),
      mesh_row(fixture("wing.left.stl"), "surfaceInput", "faces", "blue"),
      mesh_row(vmax, "Vmax-point", "size 6", "purple"),
  };
  pelvora::ErrorMeshView_3D view("run_7 mesh error visualisation", rows);
  ASSERT_TRUE(show_and_draw(view));
  EXPECT_EQ(view.windowTitle(), "run_7 mesh error visualisation");
  EXPECT_TRUE(view.scene_message().isEmpty()) << view.scene_message().toStdString();

  // Expected readers for rows 0 to 3, in row order. Row 4 is a point built from its label and has
  // no file, so the loop stops before it.
  const char *readers[] = {"vtkXMLPolyDataReader", "vtkPolyDataReader", "vtkSTLReader",
                           "vtkSTLReader"};
  for (int i = 0; i < 4; ++i) {
    vtkAlgorithm *input = view.parts_data[i].mapper->GetInputAlgorithm();
    ASSERT_NE(input, nullptr);
    EXPECT_STREQ(input->GetClassName(), readers[i]) << i;
  }
  auto *leak = vtkPolyData::SafeDownCast(view.parts_data[1].mapper->GetInputDataObject(0, 0));
  EXPECT_EQ(leak->GetNumberOfLines(), 1);

  const MeshErrorRow &point = view.parts_data[4];
  // The pointer is dereferenced just below, so a null has to end the test here.
  ASSERT_NE(point.point_polydata, nullptr);
  std::array<double, 3> p;
  point.point_polydata->GetPoint(0, p.data());
  // Exact comparison works because 1.5, -2 and 0.25 have exact binary forms, so no rounding enters
  // even in single precision.
  EXPECT_EQ(p, (std::array<double, 3>{1.5, -2, 0.25}));
  EXPECT_EQ(point.part_actor->GetProperty()->GetPointSize(), 6);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(view.parts_data[i].point_polydata, nullptr);

  QTreeWidget *tree = view.treeWidget;
  ASSERT_EQ(tree->topLevelItemCount(), 5);
  // Names are cut at the last dot: wing.left.stl gives wing.left. The point label is cut the same
  // way, so "_Z0.25" and its line break end up as "_Z0".
  const QStringList names = {"badMesh_cells", "badMesh_leakPath", "surfaceMesh", "wing.left",
                             "Vmax_X1.5\n_Y-2\n_Z0"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(tree->topLevelItem(i)->text(0), names[i]);
    EXPECT_EQ(tree->topLevelItem(i)->text(1), rows[i].part_type);
  }
  // Column 2 holds the visibility box and column 3 the colour box. A point's visibility choices
  // are sizes, so the row's "size 6" has to come up as the selected entry.
  auto *point_box = qobject_cast<QComboBox *>(tree->itemWidget(tree->topLevelItem(4), 2));
  EXPECT_EQ(point_box->currentText(), "size 6");
  EXPECT_EQ(point_box->count(), 6);
  auto *colour_box = qobject_cast<QComboBox *>(tree->itemWidget(tree->topLevelItem(0), 3));
  EXPECT_EQ(colour_box->count(), 8);
  EXPECT_TRUE(view.parts_data[0].part_actor->GetProperty()->GetEdgeVisibility());
  EXPECT_FALSE(view.commandButton->isVisible());
  // Actors in row order, then the axes.
  EXPECT_EQ(view.ren->GetViewProps()->GetNumberOfItems(), 6);
  view.grab().save(output_path("pelvora-mesh-error-view.png"));
}

// The part type decides the reader, so a legacy .vtk file listed as badMesh goes to the XML
// reader, fails there and is named in the message. Neither bad row stops the view from opening,
// and both keep their tree line.
TEST(ErrorMeshView, ABadMeshReadAsXmlEvenWithTheVtkExtensionAndMissingFilesAreReported) {
  pelvora::ErrorMeshView_3D view(
      "t", {mesh_row(fixture("badMesh_leakPath.vtk"), "badMesh", "faces+edges", "red"),
            mesh_row("/nowhere/surfaceInput.obj", "surfaceInput", "faces", "blue")});
  ASSERT_TRUE(show_and_draw(view));
  // A trivial producer is what VTK puts in front of a data object handed over directly. The
  // missing file's mapper therefore still has an input, but no file reader.
  EXPECT_STREQ(view.parts_data[1].mapper->GetInputAlgorithm()->GetClassName(),
               "vtkTrivialProducer");
  EXPECT_TRUE(view.scene_message().contains("badMesh_leakPath.vtk"));
  EXPECT_TRUE(view.scene_message().contains("/nowhere/surfaceInput.obj"));
  EXPECT_EQ(view.treeWidget->topLevelItemCount(), 2);
}

// The scene and tree are filled by the constructor, so nothing needs to be shown first. A label
// without numbers after Y and Z throws from the constructor, unlike an unreadable file, which is
// only reported in the message.
TEST(ErrorMeshView, AnEmptyListShowsTheAxesAloneAndABrokenLabelIsAnError) {
  pelvora::ErrorMeshView_3D empty("t", {});
  EXPECT_EQ(empty.ren->GetViewProps()->GetNumberOfItems(), 1);
  EXPECT_EQ(empty.treeWidget->topLevelItemCount(), 0);
  EXPECT_THROW(
      pelvora::ErrorMeshView_3D("t", {mesh_row("Vmax_X1.5_Y_Z", "Vmax-point", "size 6", "purple")}),
      pelvora::ViewDataError);
}

}  // namespace
