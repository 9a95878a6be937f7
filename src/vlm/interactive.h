#pragma once
// The sessions in which the user works with AVL: four preview images and
// AVL's own 3-D window for a geometry, AVL in a terminal for a "Manual"
// analysis, and the guided eigenmode session of a "Dynamic stability (VLM)"
// analysis.  All block the calling thread until AVL (and Ghostscript) have
// ended, except the terminal, which returns once it has been started.
#include <QString>
#include <QStringList>
#include <functional>

#include "vlm/avl_process.h"

namespace project {
class Analysis;
}

namespace vlm {

// Time-outs of the blocking previews (the caller's thread waits for them).
struct PreviewTimeouts {
  int avl_ms = 2 * 60 * 1000;
  int ghostscript_ms = 60 * 1000;
  int visu_ms = 60 * 60 * 1000;  // the user works in AVL's window meanwhile
  int folder_wait_ms = 10 * 1000;
};

// Draws the geometry of `avl_file_adress` from four viewpoints into
// "temporary_img_1.png" ... "temporary_img_4.png" beside it.  True only when
// this run wrote the fourth image (older images are removed first).
bool make_geometry_images(const QString &avl_file_adress, const PreviewTimeouts &timeouts = {});

// AVL's interactive geometry window on `avl_file_adress`; returns when AVL ends.
void VLM_3d_visu(const QString &avl_file_adress, const PreviewTimeouts &timeouts = {});

// The terminal command line: "cmd.exe /c start <avl> <file>" on "Windows",
// "x-terminal-emulator -e <avl> <file>" elsewhere.
QStringList avl_terminal_command_line(const QString &os, const QString &avl,
                                      const QString &avl_file);

// Removes the analysis's old log and "plot.ps" and opens AVL on its geometry
// file in a terminal window (in the "VLM" folder, the file named relative to
// it).  Call on a thread with an event loop.  Throws std::runtime_error when
// an old file cannot be removed or the terminal program is not found.
void launch_avl_terminal(const project::Analysis &analysis);

struct DynamicStabilityOptions {
  int default_wait_ms = 2 * 60 * 1000;  // the opening dialogue's waits
  int long_wait_ms = 600 * 1000;        // eigenmode computation and the user's turns
  int ghostscript_ms = 5 * 60 * 1000;
  int folder_wait_ms = 10 * 1000;
  QString os = os_name();
  QString interpreter = "cmd";  // the command interpreter of the "Windows" dialogue
};

// The guided eigenmode session of a "Dynamic stability (VLM)" analysis.
// `UILabel` receives each instruction for the user, on the calling thread
// (set the text and repaint).  On other systems than "Windows" the analysis
// log receives the session's transcript, then Ghostscript's output.  Throws
// before AVL starts when "CL" or "velocity" is missing, the CL text holds a
// line break, or an old file cannot be removed; throws std::runtime_error when
// AVL cannot be started.  AVL is killed when a wait runs out of time.
void run_VLM_dynamic_stability(const project::Analysis &analysis,
                               const std::function<void(const QString &)> &UILabel,
                               const DynamicStabilityOptions &options = {});

}  // namespace vlm
