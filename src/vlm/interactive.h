#pragma once
// The sessions in which the user works with AVL: four preview images and
// AVL's own 3-D window for a geometry, AVL in a terminal for a "Manual"
// analysis, and the guided eigenmode session of a "Dynamic stability (VLM)"
// analysis.  All block the calling thread until AVL (and Ghostscript) have
// ended, except the terminal, which returns once it has been started.
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "core/Json.h"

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

// True when `name` can go on a terminal's command line as it is: terminals
// (and "cmd.exe") may re-read their command through a shell, so blanks,
// control characters and shell characters are refused.
bool is_terminal_safe(const QString &name);

// Removes the analysis's old log and "plot.ps" and opens AVL on its geometry
// file in a terminal window (in the "VLM" folder, the file named "./<name>.avl"
// relative to it, so that no name reads as an option).  Call on a thread with
// an event loop.  Throws std::runtime_error when the name is not terminal-safe
// (before anything is removed), an old file cannot be removed or the terminal
// program is not found.
void launch_avl_terminal(const project::Analysis &analysis);

struct DynamicStabilityOptions {
  int default_wait_ms = 2 * 60 * 1000;  // the opening dialogue's waits
  int long_wait_ms = 600 * 1000;        // eigenmode computation and the user's turns
  int choice_wait_ms = 600 * 1000;      // the user's choice between two modes
  int quit_wait_ms = 60 * 1000;         // AVL writing its plot and ending after "QUIT"
  int root_line_wait_ms = 1000;         // AVL printing the clicked root after its prompt
  int ghostscript_ms = 5 * 60 * 1000;
  int folder_wait_ms = 10 * 1000;
  QString os = os_name();
  QString interpreter = "cmd";  // the command interpreter of the "Windows" dialogue
};

// The user's side of a running eigenmode session, for the page that shows it.
// Safe to call from any thread (the session itself runs on a worker so that
// the window stays live while the user works in AVL's plot window).
class EigenmodeControl {
 public:
  // Back at AVL's eigenmode menu after a mode view: show another mode.
  void view_another_mode();
  // Leave the eigenmode menu and AVL (at once when AVL is at its menu, or as
  // soon as the user leaves the mode shown in the plot window), so that AVL
  // completes "plot.ps" and the images are made from it.
  void end_session();
  bool end_requested() const;

  enum class Choice { view, end, none };
  // Waits at most `wait_ms` for the user's choice (used by the session).
  Choice wait_for_choice(int wait_ms);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool view_ = false;
  bool end_ = false;
};

// What the session needs of its analysis, copied on the GUI thread.
struct DynamicStabilityJob {
  QString name;
  QString VLM_folder;
  Json param_dict = Json::object();
  Json VLM_mach;
};
// Reads app(): call on the GUI thread.  Throws safe_path::UnsafePathError for
// a project or analysis name that is not a plain file name.
DynamicStabilityJob make_dynamic_stability_job(const project::Analysis &analysis);

struct DynamicStabilityOutcome {
  bool ok = false;  // AVL ended its session and the plot gave at least one page
  QString reason;   // why not; also in "<name>.failed" for the analysis page
  QString warning;  // e.g. an AVL too old; also in "<name>.warning"
};

// True when a mass file text holds at least one mass line (AVL 3.40 crashes
// in its eigenmode menu on a mass file without any).
bool mass_text_has_masses(const QString &mass_text);

// The guided eigenmode session of a "Dynamic stability (VLM)" analysis.
// `UILabel` receives each instruction for the user on the session's thread.
// On other systems than "Windows": after each mode view AVL is back at its
// eigenmode menu, where the session waits for `control` (view another mode
// or end); without a control it ends after the first view.  Ending leaves
// the menu and AVL ("QUIT"), so that "plot.ps" is complete; the analysis log
// receives the session's transcript, then Ghostscript's output.  A time-out
// kills AVL and makes no image (its plot would be unfinished).  Refused before
// AVL starts: a geometry or mass file that is missing, a mass file without
// masses, an airfoil file the geometry names that is missing, names longer
// than AVL accepts.  Failures are returned and recorded for the analysis
// page.  Throws before AVL starts when "CL" or "velocity" is missing, the CL
// text holds a line break, or an old file cannot be removed.
DynamicStabilityOutcome run_VLM_dynamic_stability(
    const DynamicStabilityJob &job, const std::function<void(const QString &)> &UILabel,
    const DynamicStabilityOptions &options = {},
    const std::shared_ptr<EigenmodeControl> &control = nullptr);
DynamicStabilityOutcome run_VLM_dynamic_stability(
    const project::Analysis &analysis, const std::function<void(const QString &)> &UILabel,
    const DynamicStabilityOptions &options = {},
    const std::shared_ptr<EigenmodeControl> &control = nullptr);

}  // namespace vlm
