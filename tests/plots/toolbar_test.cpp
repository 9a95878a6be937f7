// NavigationToolbar: zoom and pan with the mouse, back and forward through
// the views, home back to the view the canvas drew.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QVBoxLayout>

#include "plots/MplCanvas.h"
#include "plots/NavigationToolbar.h"

using plots::MplCanvas;
using plots::NavigationToolbar;

namespace {

// Each test gets a shown page holding a canvas with one curve and a toolbar bound to that canvas.
// The page is the Qt parent of both, so it deletes whichever of them is still alive when the
// fixture goes.
class Toolbar : public testing::Test {
 protected:
  void SetUp() override {
    auto *layout = new QVBoxLayout(&page);
    canvas = new MplCanvas(&page);
    toolbar = new NavigationToolbar(canvas, &page);
    toolbar->setStyleSheet("color:Black;");
    layout->addWidget(canvas);
    layout->addWidget(toolbar);
    page.resize(600, 400);
    page.show();
    // The tests turn plot_area into mouse positions, so the window must be up and laid out first.
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    canvas->add_curve(std::vector<double>{0, 10}, std::vector<double>{0, 10});
    // The mouse events go to this inner widget, found by its object name, not to the canvas around
    // it.
    plot = canvas->findChild<QWidget *>("figurePlot");
    ASSERT_NE(plot, nullptr);
  }

  // Both points are in the coordinates of the plot widget. The move through the midpoint gives the
  // toolbar an intermediate position, as a real drag does, before the button is released at the
  // end point.
  void drag(QPoint from, QPoint to) {
    QTest::mousePress(plot, Qt::LeftButton, {}, from);
    QTest::mouseMove(plot, (from + to) / 2);
    QTest::mouseMove(plot, to);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
  }

  // Returns null when the toolbar has no action of that name. Most callers dereference the result
  // at once, so a renamed action would crash them instead of failing a check.
  QAction *action(const char *name) { return toolbar->findChild<QAction *>(name); }

  QWidget page;
  MplCanvas *canvas = nullptr;
  NavigationToolbar *toolbar = nullptr;
  QWidget *plot = nullptr;
};

}  // namespace

TEST_F(Toolbar, HomeResetsTheRangesAfterAZoom) {
  const auto x_home = canvas->axes.get_xlim();
  const auto y_home = canvas->axes.get_ylim();
  const QRect area = canvas->plot_area();

  toolbar->zoom();
  EXPECT_EQ(toolbar->mode(), "zoom rect");
  EXPECT_TRUE(action("zoom")->isChecked());
  drag(area.center() - QPoint(40, 30), area.center() + QPoint(40, 30));
  const auto x_zoomed = canvas->axes.get_xlim();
  EXPECT_GT(x_zoomed.first, x_home.first);
  EXPECT_LT(x_zoomed.second, x_home.second);
  // The rectangle is 80 pixels wide, so this holds as long as the plot area is wider than 160
  // pixels.
  EXPECT_LT(x_zoomed.second - x_zoomed.first, (x_home.second - x_home.first) / 2);
  EXPECT_TRUE(action("back")->isEnabled());

  action("home")->trigger();
  EXPECT_EQ(canvas->axes.get_xlim(), x_home);
  EXPECT_EQ(canvas->axes.get_ylim(), y_home);
  // Home returns to the first view of the history, which leaves nothing to go back to.
  EXPECT_FALSE(action("back")->isEnabled());
}

TEST_F(Toolbar, PanMovesTheViewAndBackAndForwardWalkTheHistory) {
  const auto x_home = canvas->axes.get_xlim();
  const QRect area = canvas->plot_area();
  toolbar->pan();
  EXPECT_EQ(toolbar->mode(), "pan/zoom");
  drag(area.center(), area.center() + QPoint(100, 0));
  const auto x_panned = canvas->axes.get_xlim();
  // The data follow the pointer: a drag to the right brings lower x values into view, and the
  // width of the range stays the same.
  EXPECT_LT(x_panned.first, x_home.first);
  EXPECT_NEAR(x_panned.second - x_panned.first, x_home.second - x_home.first, 1e-9);

  toolbar->back();
  EXPECT_EQ(canvas->axes.get_xlim(), x_home);
  EXPECT_TRUE(action("forward")->isEnabled());
  toolbar->forward();
  EXPECT_EQ(canvas->axes.get_xlim(), x_panned);

  // Calling pan() while panning is on switches the mode off again.
  toolbar->pan();
  EXPECT_EQ(toolbar->mode(), "");
  drag(area.center(), area.center() + QPoint(100, 0));  // no mode: nothing moves
  EXPECT_EQ(canvas->axes.get_xlim(), x_panned);
}

TEST_F(Toolbar, ModesExcludeEachOther) {
  toolbar->pan();
  toolbar->zoom();
  EXPECT_FALSE(action("pan")->isChecked());
  EXPECT_TRUE(action("zoom")->isChecked());
  EXPECT_EQ(toolbar->mode(), "zoom rect");
}

TEST_F(Toolbar, NewDrawingBecomesTheHomeView) {
  const QRect area = canvas->plot_area();
  toolbar->zoom();
  drag(area.center() - QPoint(40, 30), area.center() + QPoint(40, 30));
  // Clearing and drawing anew must drop the zoom history, otherwise home would lead back to the
  // ranges of the old curve.
  canvas->clear_plots();
  canvas->add_curve(std::vector<double>{0, 100}, std::vector<double>{0, 1});
  EXPECT_FALSE(action("back")->isEnabled());
  const auto x_home = canvas->axes.get_xlim();
  // The limits add a margin of 5% of the data range: 100 + 0.05 * 100 = 105.
  EXPECT_DOUBLE_EQ(x_home.second, 105.0);
  action("home")->trigger();
  EXPECT_EQ(canvas->axes.get_xlim(), x_home);
}

// A page may delete its canvas first: the toolbar then offers nothing, and
// calling its functions changes nothing.
TEST_F(Toolbar, OutlivingItsCanvasLeavesItInert) {
  const QRect area = canvas->plot_area();
  // Leaves the toolbar with a checked mode and a filled history, so the checks after the deletion
  // have something to see reset.
  toolbar->zoom();
  drag(area.center() - QPoint(40, 30), area.center() + QPoint(40, 30));
  ASSERT_TRUE(action("back")->isEnabled());
  // Deleting a child takes it out of its parent's list, so the page does not delete the canvas a
  // second time.
  delete canvas;
  canvas = nullptr;
  const std::vector<const char *> names = {"home", "back", "forward", "pan", "zoom", "save"};
  for (const char *name : names) {
    ASSERT_NE(action(name), nullptr) << name;
    EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_FALSE(action(name)->isChecked()) << name;
  }
  EXPECT_EQ(toolbar->mode(), "");
  // The states are checked again after these calls because pan() and zoom() normally switch a mode
  // on.
  toolbar->home();
  toolbar->back();
  toolbar->forward();
  toolbar->pan();
  toolbar->zoom();
  toolbar->save_figure();
  EXPECT_EQ(toolbar->mode(), "");
  for (const char *name : names) {
    EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_FALSE(action(name)->isChecked()) << name;
  }
}
