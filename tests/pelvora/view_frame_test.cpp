// The view frame on its own, as views of several frames and the 2-D view use
// it: the axes toggle over several actors and the 2-D home view.
#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkAxesActor.h>
#include <vtkCubeSource.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkSmartPointer.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "view_test_support.h"

namespace {

using namespace view_test;

// A view whose form is built in code: one cube, plus extra axes actors.
class FrameOnlyView : public pelvora::VtkView {
 public:
  FrameOnlyView() {
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QFrame(this);
    auto *inner = new QVBoxLayout(frame);
    auto *placeholder = new QWidget(frame);
    inner->addWidget(placeholder);
    layout->addWidget(frame);
    QPushButton *buttons[7];
    for (auto &b : buttons) layout->addWidget(b = new QPushButton(this));
    auto *message = new QLabel(this);
    layout->addWidget(message);
    build_frame({frame, inner, placeholder, buttons[0], buttons[1], buttons[2], buttons[3],
                 buttons[4], buttons[5], buttons[6], message});
    resize(500, 500);
    open_scene();
    vtkNew<vtkCubeSource> cube;
    cube->SetCenter(1, 2, 3);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(cube->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    ren->AddActor(actor);
    keep(cube);
    close_scene({0, 0, 0});
  }
  std::vector<vtkAxesActor *> axes_to_toggle() const override {
    std::vector<vtkAxesActor *> all = {axes};
    for (const auto &a : extra) all.push_back(a);
    return all;
  }
  using VtkView::reset_view_2D;
  std::vector<vtkSmartPointer<vtkAxesActor>> extra;
};

TEST(ViewFrame, OneToggleBringsEveryAxesActorToTheFlagsNewState) {
  FrameOnlyView view;
  view.extra.push_back(vtkSmartPointer<vtkAxesActor>::New());
  view.extra.back()->VisibilityOff();  // differs from the main axes
  view.axesmemory = false;
  view.toggle_axis();
  EXPECT_TRUE(view.axesmemory);
  EXPECT_TRUE(view.axes->GetVisibility());
  EXPECT_TRUE(view.extra.back()->GetVisibility());
  view.toggle_axis();
  EXPECT_FALSE(view.axes->GetVisibility());
  EXPECT_FALSE(view.extra.back()->GetVisibility());
}

TEST(ViewFrame, TheTwoDHomeViewAlternatesOnlyWhileAtHome) {
  FrameOnlyView view;
  ASSERT_TRUE(show_and_draw(view));
  const double d = view.dist, y = view.fp[1];
  vtkCamera *camera = view.ren->GetActiveCamera();
  view.reset_view_2D();
  EXPECT_EQ(position(view.ren), (std::array<double, 3>{0, y - 0.4 * d, 0}));
  EXPECT_EQ(focal_point(view.ren), (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(view_up(view.ren), (std::array<double, 3>{0, 0, 1}));
  EXPECT_TRUE(camera->GetParallelProjection());
  EXPECT_EQ(camera->GetParallelScale(), 0.5 * d);
  view.reset_view_2D();  // still at home: the other side
  EXPECT_EQ(position(view.ren), (std::array<double, 3>{0, y + 0.4 * d, 0}));
  view.reset_view_2D();
  EXPECT_EQ(position(view.ren), (std::array<double, 3>{0, y - 0.4 * d, 0}));
  camera->SetParallelScale(0.2 * d);  // a zoom in between sends the next press home
  view.reset_view_2D();
  EXPECT_EQ(position(view.ren), (std::array<double, 3>{0, y - 0.4 * d, 0}));
  EXPECT_EQ(camera->GetParallelScale(), 0.5 * d);
}

}  // namespace
