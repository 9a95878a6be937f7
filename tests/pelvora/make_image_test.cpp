// The thumbnail renderer and the stand-alone surface viewer.
#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "pelvora/ConfigurationView.h"
#include "pelvora/make_image.h"
#include "view_test_support.h"

namespace {

using namespace view_test;

// Width, height, bit depth and colour type from the PNG's IHDR chunk.
struct PngHeader {
  // The defaults mean "not read". Colour type starts at -1 because 0 is a valid PNG value,
  // greyscale.
  quint32 width = 0, height = 0;
  int bit_depth = 0, colour_type = -1;
};
// Reads at fixed offsets, as IHDR must be the first chunk: 8 signature bytes, 4 of length and 4 of
// type put the width at 16, the height at 20, the depth at 24 and the colour type at 25. That is
// why 26 bytes are needed. A shorter or different file returns the defaults, and the caller's size
// check then fails.
PngHeader png_header(const QString &path) {
  const QByteArray bytes = test_support::read_file(path);
  PngHeader h;
  if (bytes.size() < 26 || !bytes.startsWith("\x89PNG\r\n\x1a\n")) return h;
  // PNG stores numbers with the high byte first. The cast to quint8 comes before widening because
  // char may be signed: 1920 is stored as 0, 0, 7, 128, and the last byte would otherwise turn
  // negative and spoil the sum 7 * 256 + 128.
  const auto be32 = [&](int at) {
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16) |
           (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
  };
  h.width = be32(16);
  h.height = be32(20);
  h.bit_depth = quint8(bytes[24]);
  h.colour_type = quint8(bytes[25]);
  return h;
}

TEST(MakeImage, AnEmptyPartListWritesAPlainWhiteFullHdRgbPng) {
  QTemporaryDir dir;
  const QString image = dir.filePath("stl-view.png");
  pelvora::make_image({}, image, {});
  // Read from the file itself, so the checks concern what was written and not the format QImage
  // picks on loading.
  const PngHeader h = png_header(image);
  EXPECT_EQ(h.width, 1920u);
  EXPECT_EQ(h.height, 1080u);
  EXPECT_EQ(h.bit_depth, 8);
  EXPECT_EQ(h.colour_type, 2);  // RGB, no alpha
  const QImage picture(image);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(count_pixels(picture, [](QColor c) { return c != QColor(255, 255, 255); }), 0);
}

TEST(MakeImage, TheCubeIsDrawnShadedOnWhiteAndASecondCallReplacesThePicture) {
  QTemporaryDir dir;
  const QString image = dir.filePath("stl-view.png");
  // The second path does not exist. It has to be skipped without an error while the cube is still
  // drawn.
  pelvora::make_image({fixture("surfaceMesh.stl"), "/no/such/part.stl"}, image,
                      {{"surfaceMesh", 5, 0, 0}, {"surfaceMesh", 100, 100, 100}});
  QImage picture(image);
  ASSERT_EQ(picture.size(), QSize(1920, 1080));
  EXPECT_FALSE(picture.hasAlphaChannel());
  // The cube fills the middle; the corners stay white.
  EXPECT_FALSE(is_white(picture.pixelColor(960, 540)));
  EXPECT_TRUE(is_white(picture.pixelColor(5, 5)));
  const int cube_pixels = count_pixels(picture, [](QColor c) { return !is_white(c); });
  // About 5 percent of the 2,073,600 pixels, enough to rule out a tiny or badly framed cube
  // without fixing its exact outline.
  EXPECT_GT(cube_pixels, 100000);
  QFile::copy(image, output_path("pelvora-thumbnail.png"));

  // Same path again, now without parts. An all-white result shows that the old picture was
  // replaced and that no actor was carried over from the first call.
  pelvora::make_image({}, image, {});
  picture.load(image);
  EXPECT_EQ(count_pixels(picture, [](QColor c) { return !is_white(c); }), 0);
}

TEST(MakeImage, WithoutADisplayItFailsClearlyAndWritesNothing) {
  QTemporaryDir dir;
  const QString image = dir.filePath("stl-view.png");
  // Kept so that the variable can be put back below; later tests in this process need the display.
  const QByteArray display = qgetenv("DISPLAY");
  // Two cases: the variable removed altogether, and a display number at which no server is
  // expected to answer.
  for (const char *value : {"", ":4242"}) {
    if (*value)
      qputenv("DISPLAY", value);
    else
      qunsetenv("DISPLAY");
    EXPECT_FALSE(pelvora::opengl_display_available());
    // Written as try and catch because the message is checked too. Reaching the line after the
    // call means that nothing was thrown, which is recorded as a failure.
    try {
      pelvora::make_image({fixture("surfaceMesh.stl")}, image, {});
      ADD_FAILURE() << "no error without a display";
    } catch (const pelvora::NoDisplayError &e) {
      EXPECT_NE(std::string(e.what()).find("no OpenGL display"), std::string::npos);
    }
    EXPECT_THROW(pelvora::vtp_view({fixture("open_box.vtp")}), pelvora::NoDisplayError);
  }
  qputenv("DISPLAY", display);
  // The same process got false a moment ago, so the answer has to be worked out on each call and
  // not remembered.
  EXPECT_TRUE(pelvora::opengl_display_available());
  EXPECT_FALSE(QFileInfo::exists(image));
}

TEST(MakeImage, AnUnwritablePathIsAnErrorForTheCaller) {
  QTemporaryDir dir;
  EXPECT_THROW(pelvora::make_image({}, dir.filePath("missing/stl-view.png"), {}),
               std::runtime_error);
  // The missing folder must not be created as a side effect of the failed write.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

// The viewer blocks in its event loop, so the window is inspected from a hook while it exists, and
// a timer then closes it. The captured locals carry the findings out to the checks after the call.
TEST(VtpView, DrawsTheGreyListThenThePurpleListAndReturnsWhenClosed) {
  int actors = 0;
  std::vector<std::array<double, 3>> colours;
  int size[2] = {0, 0};
  double background[3] = {0, 0, 0};
  vtkNew<vtkCallbackCommand> close;
  // The caller is the interactor, because the observer is added to it in the hook; the cast relies
  // on that.
  close->SetCallback([](vtkObject *caller, unsigned long, void *, void *) {
    static_cast<vtkRenderWindowInteractor *>(caller)->TerminateApp();
  });
  pelvora::set_vtp_view_started_hook(
      [&](vtkRenderWindow *window, vtkRenderWindowInteractor *interactor) {
        vtkRenderer *ren = window->GetRenderers()->GetFirstRenderer();
        vtkActorCollection *list = ren->GetActors();
        actors = list->GetNumberOfItems();
        // GetNextActor continues from a cursor kept in the collection, so the cursor is reset
        // first.
        list->InitTraversal();
        while (vtkActor *a = list->GetNextActor()) {
          const double *c = a->GetProperty()->GetColor();
          colours.push_back({c[0], c[1], c[2]});
        }
        size[0] = window->GetSize()[0];
        size[1] = window->GetSize()[1];
        ren->GetBackground(background);
        // The observer has to be in place before the timer fires. The 50 ms delay lets the event
        // loop start, so that the viewer is ended from inside it.
        interactor->AddObserver(vtkCommand::TimerEvent, close);
        interactor->CreateOneShotTimer(50);
      });
  pelvora::vtp_view({fixture("open_box.vtp"), "/no/such.vtp"},
                    {fixture("open_box.vtp"), fixture("badMesh_cells.vtp")});
  // The hook captures locals of this test by reference, so it must not outlive them.
  pelvora::set_vtp_view_started_hook(nullptr);
  // One actor for each of the four paths, the missing file included. The two grey ones come first,
  // then the two purple ones.
  EXPECT_EQ(actors, 4);
  ASSERT_EQ(colours.size(), 4u);
  EXPECT_EQ(colours[0], (std::array<double, 3>{0.75, 0.75, 0.75}));
  EXPECT_EQ(colours[1], (std::array<double, 3>{0.75, 0.75, 0.75}));
  EXPECT_EQ(colours[2], (std::array<double, 3>{0.5, 0.5, 0.75}));
  EXPECT_EQ(colours[3], (std::array<double, 3>{0.5, 0.5, 0.75}));
  EXPECT_EQ(size[0], 1280);
  EXPECT_EQ(size[1], 720);
  EXPECT_EQ(background[0], 1);
}

}  // namespace

namespace {

using namespace view_test;
using pelvora::ConfigurationView;

// The thumbnail is rendered while the view is open, in the same process. The view must afterwards
// capture and show its own scene exactly as before.
TEST(MakeImage, AnOpenViewStillDrawsItsOwnSceneAfterAThumbnail) {
  QTemporaryDir dir;
  ConfigurationView view("cfg", "Built", {0, 0, 0}, fixture("open_box.vtp"));
  ASSERT_TRUE(show_and_draw(view));
  const QImage before = scene_image(view);
  pelvora::make_image({fixture("surfaceMesh.stl")}, dir.filePath("stl-view.png"), {});
  // Stands in for the file dialog, which would wait for a user. The name has no extension, and the
  // view adds the .png under which the file is read back below.
  pelvora::set_screenshot_file_dialog([&](QWidget *, const QString &, const QString &,
                                          const QString &) { return dir.filePath("shot"); });
  view.screenshot();
  // Cleared at once because the function refers to this test's temporary directory.
  pelvora::set_screenshot_file_dialog(nullptr);
  const QImage shot = QImage(dir.filePath("shot.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), before.size());
  // The capture shows the open box, not the thumbnail's cube: same free-edge pixels.
  EXPECT_EQ(count_pixels(shot, is_strong_red), count_pixels(before, is_strong_red));
  // Without this bound, two pictures with no red at all would also pass the comparison above.
  EXPECT_GT(count_pixels(shot, is_strong_red), 20);
  EXPECT_EQ(scene_image(view), before);
}

}  // namespace
