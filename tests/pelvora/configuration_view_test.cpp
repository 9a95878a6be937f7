// The configuration view and the frame every view shares: camera presets,
// projection and axes toggles, screenshot, the surface and free-edge choices.
#include <gtest/gtest.h>
#include <vtkAxesActor.h>
#include <vtkCaptionActor2D.h>
#include <vtkFeatureEdges.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkLinearTransform.h>
#include <vtkPolyData.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkTextProperty.h>

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "pelvora/ConfigurationView.h"
#include "view_test_support.h"

namespace {

using namespace view_test;
using pelvora::ConfigurationView;

// Ordered as VTK bounds: xmin, xmax, ymin, ymax, zmin, zmax. The centre is (1, 0.5, 0.5), the
// focal point expected of the view below.
constexpr std::array<double, 6> kBoxBounds = {0, 2, 0, 1, 0, 1};  // open_box.vtp

// Gives every test its own view of the open box, so camera positions and toggles from one test do
// not reach the next.
class ConfigurationViewTest : public ::testing::Test {
 protected:
  // The centre of gravity (0.5, 0.25, 0.1) is deliberately not the box centre (1, 0.5, 0.5), so
  // axes placed at the wrong one would be noticed. A failed ASSERT here keeps the test body from
  // running.
  void SetUp() override {
    view = std::make_unique<ConfigurationView>(
        "cfg1", "Built", std::array<double, 3>{0.5, 0.25, 0.1}, fixture("open_box.vtp"));
    ASSERT_TRUE(show_and_draw(*view));
  }
  std::unique_ptr<ConfigurationView> view;
};

TEST_F(ConfigurationViewTest, OpensWithTheThreeQuarterCameraAndItsControls) {
  EXPECT_EQ(view->windowTitle(), "cfg1 configuration visualisation");
  EXPECT_EQ(view->statusLabel->text(), "Built");
  EXPECT_EQ(view->surfacesComboBox->currentText(), "faces");
  EXPECT_EQ(view->freeEdgesComboBox->currentText(), "highlighted");
  EXPECT_EQ(view->surfacesComboBox->count(), 5);
  EXPECT_EQ(view->freeEdgesComboBox->count(), 2);
  EXPECT_TRUE(view->scene_message().isEmpty()) << view->scene_message().toStdString();

  // The expected distance is worked out from the bounds alone; the tolerance is relative, since
  // the distance scales with the model.
  const double d = fitted_distance(kBoxBounds);
  EXPECT_NEAR(view->dist, d, 1e-9 * d);
  EXPECT_NEAR(view->fp[0], 1.0, 1e-12);
  EXPECT_NEAR(view->fp[1], 0.5, 1e-12);
  EXPECT_NEAR(view->fp[2], 0.5, 1e-12);
  const auto p = position(view->ren);
  // This preset measures the camera position from the origin, not from the focal point: x is -0.4
  // * dist although fp[0] is 1. The X, Y and Z presets add their offset to the focal point
  // instead.
  EXPECT_DOUBLE_EQ(p[0], -0.4 * view->dist);
  EXPECT_DOUBLE_EQ(p[1], -0.4 * view->dist);
  EXPECT_DOUBLE_EQ(p[2], 0.4 * view->dist);
  const auto up = view_up(view->ren);
  EXPECT_NEAR(up[0], 0, 1e-12);
  EXPECT_NEAR(up[1], 0, 1e-12);
  EXPECT_NEAR(up[2], 1, 1e-12);
  EXPECT_EQ(focal_point(view->ren), view->fp);
  EXPECT_FALSE(view->ren->GetActiveCamera()->GetParallelProjection());
  // Surface, free edges, axes.
  EXPECT_EQ(view->ren->GetViewProps()->GetNumberOfItems(), 3);
  EXPECT_EQ(view->ren->GetBackground()[0], 1.0);
  // Text at the size of the screen's pixels.
  EXPECT_EQ(view->vtkWidget->GetRenderWindow()->GetDPI(),
            static_cast<int>(72 * view->vtkWidget->devicePixelRatioF()));
  // The window fits the screen.
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(view->width(), available.width());
  EXPECT_LE(view->height(), available.height());
  // Keeps a picture for looking at; nothing is compared with it.
  view->grab().save(output_path("pelvora-configuration-view.png"));
}

// The axes' placement and size both sit in their user transform, so the test sends two points
// through it rather than reading the actor's position.
TEST_F(ConfigurationViewTest, AxesStandAtTheCentreOfGravityWithTheirLabels) {
  vtkLinearTransform *t = view->axes->GetUserTransform();
  ASSERT_NE(t, nullptr);
  // The origin and the end of a unit X axis. After the transform the first must land on the centre
  // of gravity, and the gap between them is the drawn axis length, 0.3 * dist.
  double origin[3] = {0, 0, 0}, tip[3] = {1, 0, 0};
  t->TransformPoint(origin, origin);
  t->TransformPoint(tip, tip);
  EXPECT_NEAR(origin[0], 0.5, 1e-12);
  EXPECT_NEAR(origin[1], 0.25, 1e-12);
  EXPECT_NEAR(origin[2], 0.1, 1e-12);
  EXPECT_NEAR(tip[0] - origin[0], 0.3 * view->dist, 1e-9);
  EXPECT_STREQ(view->axes->GetXAxisLabelText(), "X~Drag");
  EXPECT_STREQ(view->axes->GetYAxisLabelText(), "Y");
  EXPECT_STREQ(view->axes->GetZAxisLabelText(), "Z~Lift");
  vtkCaptionActor2D *x = view->axes->GetXAxisCaptionActor2D();
  // Size 10 on Y and Z, which VTK clamps to its largest glyph (0.1 of the viewport).
  EXPECT_DOUBLE_EQ(view->axes->GetYAxisCaptionActor2D()->GetLeaderGlyphSize(), 0.1);
  EXPECT_DOUBLE_EQ(view->axes->GetZAxisCaptionActor2D()->GetLeaderGlyphSize(), 0.1);
  // X must stay under the limit that Y and Z reach, which shows that it was given a size of its
  // own.
  EXPECT_LT(x->GetLeaderGlyphSize(), 0.1);
  double *xc = x->GetCaptionTextProperty()->GetColor();
  EXPECT_EQ(xc[0], 1);
  EXPECT_EQ(xc[1], 0);
}

// Checks the free edges twice: as geometry from the filter, and as red pixels in the drawn scene.
TEST_F(ConfigurationViewTest, FreeEdgesAreTheRimOfTheOpenFaceDrawnThickRed) {
  // The box lacks its top: the four edges of that face are free.
  EXPECT_EQ(view->FE->GetOutput()->GetNumberOfLines(), 4);
  EXPECT_EQ(view->FEActor->GetProperty()->GetLineWidth(), 5);
  view->toggle_axis();  // the X caption and shaft are red too
  // A fatal check, because the pixel counts below mean nothing while the red parts of the axes are
  // still drawn.
  ASSERT_FALSE(view->axesmemory);
  EXPECT_GT(count_pixels(scene_image(*view), is_strong_red), 20);
  view->freeEdgesComboBox->setCurrentText("hidden");
  EXPECT_FALSE(view->FEActor->GetVisibility());
  // Zero after hiding shows that the red pixels counted before came from the free edges and
  // nothing else in the scene.
  EXPECT_EQ(count_pixels(scene_image(*view), is_strong_red), 0);
  view->freeEdgesComboBox->setCurrentText("highlighted");
  EXPECT_TRUE(view->FEActor->GetVisibility());
  // Showing the edges again must bring back their thick red look, not just their visibility.
  EXPECT_EQ(view->FEActor->GetProperty()->GetLineWidth(), 5);
  const double *c = view->FEActor->GetProperty()->GetColor();
  EXPECT_EQ(c[0], 1.0);
  EXPECT_EQ(c[1], 0.05);
}

// Words are applied in an order that makes each one undo its predecessor: "faces" must restore the
// opacity that "clear" lowered and "hidden" left in place.
TEST_F(ConfigurationViewTest, SurfaceChoicesSetRepresentationEdgesAndOpacity) {
  vtkProperty *p = view->actor->GetProperty();
  view->surfacesComboBox->setCurrentText("clear");
  EXPECT_TRUE(view->actor->GetVisibility());
  EXPECT_EQ(p->GetRepresentation(), VTK_SURFACE);
  EXPECT_FALSE(p->GetEdgeVisibility());
  EXPECT_DOUBLE_EQ(p->GetOpacity(), 0.33);
  view->surfacesComboBox->setCurrentText("hidden");
  EXPECT_FALSE(view->actor->GetVisibility());
  EXPECT_DOUBLE_EQ(p->GetOpacity(), 0.33);  // left as it was
  view->surfacesComboBox->setCurrentText("faces");
  EXPECT_TRUE(view->actor->GetVisibility());
  EXPECT_DOUBLE_EQ(p->GetOpacity(), 1);
  view->surfacesComboBox->setCurrentText("edges");
  // "edges" and "faces+edges" both turn edge visibility on; the representation, wireframe or
  // surface, is what tells them apart.
  EXPECT_EQ(p->GetRepresentation(), VTK_WIREFRAME);
  EXPECT_TRUE(p->GetEdgeVisibility());
  view->surfacesComboBox->setCurrentText("faces+edges");
  EXPECT_EQ(p->GetRepresentation(), VTK_SURFACE);
  EXPECT_TRUE(p->GetEdgeVisibility());
  EXPECT_DOUBLE_EQ(p->GetOpacity(), 1);
}

// Wheel events go straight to both boxes. A plain QComboBox would take them as a change of
// selection, altering the scene while the user merely scrolls.
TEST_F(ConfigurationViewTest, TheMouseWheelChangesNoChoice) {
  for (QComboBox *box : {view->surfacesComboBox, view->freeEdgesComboBox}) {
    const QString before = box->currentText();
    QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    EXPECT_EQ(box->currentText(), before);
  }
}

TEST_F(ConfigurationViewTest, AxisPresetsAlternateSidesAndZLooksWithYUp) {
  // Copied once, as all the expected positions below are offsets of 0.4 * d from this focal point.
  const auto fp = view->fp;
  const double d = view->dist;
  QTest::mouseClick(view->resetViewButtonX, Qt::LeftButton);
  // The first press goes to the minus side. With fp[0] = 1 the camera sits at x = 1 - 0.4 * d,
  // while y and z stay on the focal point.
  EXPECT_EQ(position(view->ren), (std::array<double, 3>{fp[0] - 0.4 * d, fp[1], fp[2]}));
  QTest::mouseClick(view->resetViewButtonX, Qt::LeftButton);
  EXPECT_EQ(position(view->ren), (std::array<double, 3>{fp[0] + 0.4 * d, fp[1], fp[2]}));
  QTest::mouseClick(view->resetViewButtonX, Qt::LeftButton);
  EXPECT_EQ(position(view->ren), (std::array<double, 3>{fp[0] - 0.4 * d, fp[1], fp[2]}));
  EXPECT_EQ(view_up(view->ren), (std::array<double, 3>{0, 0, 1}));
  EXPECT_EQ(focal_point(view->ren), fp);

  // X, then Y, then X: the minus side of X again.
  QTest::mouseClick(view->resetViewButtonY, Qt::LeftButton);
  EXPECT_EQ(position(view->ren), (std::array<double, 3>{fp[0], fp[1] - 0.4 * d, fp[2]}));
  QTest::mouseClick(view->resetViewButtonX, Qt::LeftButton);
  // The last X press before Y was also on the minus side, so plain alternation per button would
  // give plus here. Pressing another axis in between starts X afresh.
  EXPECT_EQ(position(view->ren), (std::array<double, 3>{fp[0] - 0.4 * d, fp[1], fp[2]}));

  QTest::mouseClick(view->resetViewButtonZ, Qt::LeftButton);
  EXPECT_EQ(position(view->ren), (std::array<double, 3>{fp[0], fp[1], fp[2] - 0.4 * d}));
  // Looking along Z, the usual up vector (0, 0, 1) would be parallel to the line of sight and
  // leave the camera's roll undefined, hence Y up.
  EXPECT_EQ(view_up(view->ren), (std::array<double, 3>{0, 1, 0}));
  QTest::mouseClick(view->resetViewButtonZ, Qt::LeftButton);
  EXPECT_EQ(position(view->ren), (std::array<double, 3>{fp[0], fp[1], fp[2] + 0.4 * d}));
  EXPECT_EQ(view_up(view->ren), (std::array<double, 3>{0, 1, 0}));

  // A mouse drag in between sends the next press to the minus side.
  QTest::mouseClick(view->resetViewButtonX, Qt::LeftButton);
  QTest::mouseClick(view->resetViewButtonX, Qt::LeftButton);  // plus side
  const QPoint centre = view->vtkWidget->rect().center();
  QTest::mousePress(view->vtkWidget, Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseMove(view->vtkWidget, centre + QPoint(30, 10));
  QTest::mouseRelease(view->vtkWidget, Qt::LeftButton, Qt::NoModifier, centre + QPoint(30, 10));
  // Makes sure the simulated drag reached the interactor; without a real camera move the next
  // press would not be testing the case described.
  EXPECT_NE(position(view->ren), (std::array<double, 3>{fp[0] + 0.4 * d, fp[1], fp[2]}))
      << "the trackball style turned the camera";
  QTest::mouseClick(view->resetViewButtonX, Qt::LeftButton);
  EXPECT_EQ(position(view->ren), (std::array<double, 3>{fp[0] - 0.4 * d, fp[1], fp[2]}));

  QTest::mouseClick(view->resetViewButton, Qt::LeftButton);
  // Back to the three-quarter view, again measured from the origin, with Z up restored after the Y
  // up of the Z preset.
  EXPECT_EQ(position(view->ren), (std::array<double, 3>{-0.4 * d, -0.4 * d, 0.4 * d}));
  EXPECT_EQ(view_up(view->ren), (std::array<double, 3>{0, 0, 1}));
  EXPECT_EQ(focal_point(view->ren), fp);
}

TEST_F(ConfigurationViewTest, PerspectiveAndAxesToggleAndLeaveTheRestAsItWas) {
  vtkCamera *camera = view->ren->GetActiveCamera();
  // Position, parallel scale and clipping range are recorded before the first toggle, to be
  // compared once the projection has been switched there and back.
  const auto p = position(view->ren);
  const double scale = camera->GetParallelScale();
  double range[2];
  camera->GetClippingRange(range);
  QTest::mouseClick(view->perspectiveButton, Qt::LeftButton);
  EXPECT_TRUE(camera->GetParallelProjection());
  // A preset keeps the projection.
  QTest::mouseClick(view->resetViewButtonY, Qt::LeftButton);
  EXPECT_TRUE(camera->GetParallelProjection());
  // The Y preset moved the camera, so the opening view is restored first; otherwise the position
  // could not match the recorded one.
  QTest::mouseClick(view->resetViewButton, Qt::LeftButton);
  QTest::mouseClick(view->perspectiveButton, Qt::LeftButton);
  EXPECT_FALSE(camera->GetParallelProjection());
  EXPECT_EQ(position(view->ren), p);
  EXPECT_EQ(camera->GetParallelScale(), scale);
  double range_after[2];
  camera->GetClippingRange(range_after);
  // Compared exactly: toggling the projection and returning to the same preset must reproduce the
  // same range, not one merely close to it.
  EXPECT_EQ(range_after[0], range[0]);
  EXPECT_EQ(range_after[1], range[1]);

  // axesmemory mirrors the visibility of the axes, so both are checked after each press.
  EXPECT_TRUE(view->axesmemory);
  QTest::mouseClick(view->direcButton, Qt::LeftButton);
  EXPECT_FALSE(view->axesmemory);
  EXPECT_FALSE(view->axes->GetVisibility());
  QTest::mouseClick(view->direcButton, Qt::LeftButton);
  EXPECT_TRUE(view->axesmemory);
  EXPECT_TRUE(view->axes->GetVisibility());
}

// Replaces the file dialog with a function that records what it was asked and returns a prepared
// answer, so no modal window blocks the test.
TEST_F(ConfigurationViewTest, ScreenshotAppendsPngInTheChosenFolderAndCancelWritesNothing) {
  QTemporaryDir dir;
  QString asked_caption, asked_dir, asked_filter;
  // Captured by reference below: changing this string later steers what the next click receives.
  QString answer = dir.filePath("a.png");
  pelvora::set_screenshot_file_dialog(
      [&](QWidget *parent, const QString &caption, const QString &start, const QString &filter) {
        EXPECT_EQ(parent, view.get());
        asked_caption = caption;
        asked_dir = start;
        asked_filter = filter;
        return answer;
      });
  const auto before = position(view->ren);
  QTest::mouseClick(view->screenshotButton, Qt::LeftButton);
  EXPECT_EQ(asked_caption, "Save screenshot");
  EXPECT_EQ(asked_dir, "~/");
  EXPECT_EQ(asked_filter, ".png (*.png)");
  // The suffix is added even when the chosen name already ends in it, so "a.png" is written as
  // "a.png.png".
  const QImage shot(dir.filePath("a.png.png"));
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.png.png"});
  const int *size = view->vtkWidget->GetRenderWindow()->GetSize();
  // The image has the render window's size in pixels, which on a scaled screen differs from the
  // widget's size.
  EXPECT_EQ(shot.width(), size[0]);
  EXPECT_EQ(shot.height(), size[1]);
  // Guards against an image of the right size that shows just the white background.
  EXPECT_GT(count_pixels(shot, [](QColor c) { return !is_white(c); }), 100);
  // Taking the picture must not disturb the view: the camera stays and the axes are still on.
  EXPECT_EQ(position(view->ren), before);
  EXPECT_TRUE(view->axesmemory);

  answer.clear();  // cancelled
  QTest::mouseClick(view->screenshotButton, Qt::LeftButton);
  // An empty answer means the dialog was cancelled; the folder still holds the first file alone.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.png.png"});

  answer = dir.filePath("missing/b");  // a folder that does not exist: reported, nothing else
  QTest::mouseClick(view->screenshotButton, Qt::LeftButton);
  // The missing folder is not created on the way; the failure shows up in the scene message.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
  EXPECT_TRUE(view->scene_message().contains("Could not save the screenshot"));
  // The installed function refers to locals of this test, so it has to be removed before they go
  // out of scope.
  pelvora::set_screenshot_file_dialog(nullptr);
}

// Three ways a surface can fail to load, with one expected outcome: the view still opens, names
// the file in its message and in the log, and stays usable.
TEST(ConfigurationViewFiles, MissingEmptyOrBrokenSurfaceOpensAnEmptySceneWithAMessage) {
  for (const QString name : {"no-such-file.vtp", "empty.vtp", "garbage.vtp"}) {
    SCOPED_TRACE(name.toStdString());
    ConfigurationView view("cfg2", "Failed", {1, 2, 3}, fixture(name));
    ASSERT_TRUE(show_and_draw(view));
    EXPECT_EQ(view.statusLabel->text(), "Failed");
    EXPECT_TRUE(view.scene_message().contains(fixture(name))) << view.scene_message().toStdString();
    EXPECT_TRUE(view.messageLabel->isVisible());
    EXPECT_TRUE(release_log().contains(fixture(name).toUtf8()));
    // The dataset exists but has no points, so code that reads it needs no separate case for a
    // failed load.
    EXPECT_EQ(view.dataset->GetNumberOfPoints(), 0);
    double origin[3] = {0, 0, 0};
    // The axes depend on the centre of gravity passed in, (1, 2, 3), not on the surface, so they
    // are placed correctly even without one.
    view.axes->GetUserTransform()->TransformPoint(origin, origin);
    EXPECT_NEAR(origin[0], 1, 1e-12);
    EXPECT_NEAR(origin[1], 2, 1e-12);
    EXPECT_NEAR(origin[2], 3, 1e-12);
    // The buttons still work on the empty scene.
    QTest::mouseClick(view.resetViewButtonX, Qt::LeftButton);
    QTest::mouseClick(view.resetViewButton, Qt::LeftButton);
    // The scene is drawn, white, even with nothing in it.
    const QImage scene = scene_image(view);
    EXPECT_TRUE(is_white(scene.pixelColor(scene.width() / 2, scene.height() / 2)))
        << scene.pixelColor(scene.width() / 2, scene.height() / 2).name().toStdString();
    if (name == "garbage.vtp")
      view.grab().save(output_path("pelvora-configuration-view-broken.png"));
  }
}

}  // namespace
