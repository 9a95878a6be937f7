/*
 * Runs AVL for a user in four ways: a batch run that makes preview images, a batch run that shows
 * the geometry in a window, a terminal, and a scripted eigenmode session. The last one checks its
 * job, types prepared commands through an ExpectSession, reacts to AVL's prompts until the session
 * ends, and converts plot.ps to page images. An EigenmodeControl can carry the user's choices into
 * that loop from another thread. Since plot.ps has one fixed name per folder, the image run and
 * the eigenmode session hold the FolderLock from deleting the old file until the conversion is
 * done.
 */
#include "vlm/interactive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>

#include "core/Project.h"
#include "core/safe_path.h"
#include "vlm/analysis_runs.h"
#include "vlm/avl_scripts.h"
#include "vlm/expect_session.h"

namespace vlm {
namespace {

// The path as passed without its extension: "a/b.c.avl" -> "a/b.c".
QString stem_of(const QString &path) {
  // Only the file name is searched, so a dot in a folder name is not taken for an extension. In
  // "a/b.c.avl" the name "b.c.avl" has its last dot at 3, and 9 - (7 - 3) = 5 characters remain. A
  // leading dot, as in ".avl", belongs to the name, and the path comes back whole.
  const QFileInfo info(path);
  const QString file = info.fileName();
  const qsizetype dot = file.lastIndexOf('.');
  if (dot <= 0) return path;
  return path.left(path.size() - (file.size() - dot));
}

QString folder_of(const QString &path) {
  const QString folder = QFileInfo(path).path();
  return folder.isEmpty() ? QString(".") : folder;
}

void remove_numbered_pages(const QString &folder, const QString &stem) {
  // The stem is escaped and the pattern anchored: for "wing" the page "wing_12.png" goes, while
  // "wing_2_1.png", a page of "wing_2", stays.
  const QRegularExpression page("^" + QRegularExpression::escape(stem) + "_[0-9]+\\.png$");
  for (const QString &file : QDir(folder).entryList(QDir::Files))
    if (page.match(file).hasMatch()) remove_file(QDir(folder).filePath(file));
}

QString describe(const process::ProcessResult &result) {
  if (!result.started) return "AVL could not be started: " + result.error;
  return result.error;
}

bool run_failed(const process::ProcessResult &result) {
  // The exit status is not looked at, so a run that AVL ends with a non-zero status is no failure
  // here; the image run then judges by whether plot.ps exists.
  return !result.started || result.timed_out || result.crashed;
}

}  // namespace

bool make_geometry_images(const QString &avl_file_adress, const PreviewTimeouts &timeouts) {
  logger()->debug("starting image processing for VLM geometry: {}", avl_file_adress.toStdString());
  const QString folder = folder_of(avl_file_adress);
  const QString stem = stem_of(avl_file_adress);
  const QString file_name = QFileInfo(avl_file_adress).fileName();
  const FolderLock lock(folder, std::chrono::milliseconds(timeouts.folder_wait_ms));
  if (!lock.owns()) {
    logger()->error("the VLM folder {} is busy with another AVL run", folder.toStdString());
    logger()->warn("image processing for VLM geometry failed.");
    return false;
  }
  // Images left by an earlier preview would pass for this one's.
  remove_file(QDir(folder).filePath("plot.ps"));
  // Done before the name check, so that a refused name leaves no old image behind either.
  remove_numbered_pages(folder, "temporary_img");
  // The limit counts UTF-8 bytes, not characters: "é" takes two.
  if (!is_script_safe(file_name) || file_name.toUtf8().size() > avl_file_name_limit) {
    logger()->error("subprocess error : AVL cannot load the file name {}", file_name.toStdString());
    logger()->warn("image processing for VLM geometry failed.");
    return false;
  }
  const process::ProcessResult avl =
      avl_batch_run(image_script(file_name), folder, stem + ".log", timeouts.avl_ms);
  if (run_failed(avl)) {
    logger()->error("subprocess error : {}", describe(avl).toStdString());
    logger()->warn("image processing for VLM geometry failed.");
    return false;
  }
  if (!QFileInfo::exists(QDir(folder).filePath("plot.ps"))) {
    logger()->warn(
        "image processing for VLM geometry seems to have failed, no postscript image found.");
    return false;
  }
  const ConversionOutcome conversion = plot_conversion(
      "temporary_img_%01d.png", folder, stem + ".log2", false, timeouts.ghostscript_ms);
  if (!conversion.ok) {
    logger()->warn("image processing for VLM geometry failed.");
    return false;
  }
  logger()->debug("image processing for VLM geometry succesfull.");
  // A conversion that reports success but made fewer than four pages still counts as a failed
  // preview.
  if (QFileInfo::exists(QDir(folder).filePath("temporary_img_4.png"))) return true;
  logger()->warn(
      "image processing for VLM geometry seems to have failed, temporary_img_4.png not found.");
  return false;
}

void VLM_3d_visu(const QString &avl_file_adress, const PreviewTimeouts &timeouts) {
  const QString folder = folder_of(avl_file_adress);
  const QString file_name = QFileInfo(avl_file_adress).fileName();
  try {
    if (!is_script_safe(file_name) || file_name.toUtf8().size() > avl_file_name_limit)
      throw std::runtime_error("AVL cannot load the file name " + file_name.toStdString());
    // Its input ends after "K": AVL then stops with "End of file" (status 2)
    // once the user leaves the window, which is its ordinary end here.
    const process::ProcessResult avl = avl_batch_run(
        visu_script(file_name), folder, stem_of(avl_file_adress) + ".log", timeouts.visu_ms);
    if (run_failed(avl)) throw std::runtime_error(describe(avl).toStdString());
  } catch (const std::exception &e) {
    logger()->error("subprocess error : {}", e.what());
    logger()->warn("Three D visualization for VLM failed.");
  }
}

QStringList avl_terminal_command_line(const QString &os, const QString &avl,
                                      const QString &avl_file) {
  if (os == "Windows") return {"cmd.exe", "/c", "start", avl, avl_file};
  return {"x-terminal-emulator", "-e", avl, avl_file};
}

// White space, control characters and the listed shell characters are refused, as is an empty
// name: "wing_2" passes, "wing 2" does not. "%" is not in the list; launch_avl_terminal() adds
// that test for Windows.
bool is_terminal_safe(const QString &name) {
  static const QString shell_characters = QStringLiteral("|&;<>()$`\\\"'*?[]#~!{}^");
  for (QChar c : name)
    if (c.isSpace() || c.category() == QChar::Other_Control || shell_characters.contains(c))
      return false;
  return !name.isEmpty();
}

void launch_avl_terminal(const project::Analysis &analysis) {
  // "cmd.exe" also expands "%NAME%" in its command line.
  if (!is_terminal_safe(analysis.name) || (os_name() == "Windows" && analysis.name.contains('%')))
    throw std::runtime_error("the analysis name " + analysis.name.toStdString() +
                             " holds characters a terminal's command line would act on");
  const QString folder = VLM_folder(analysis.parent_project_name);
  // "./" first: a name beginning with "-" is no option of the terminal or AVL.
  const QString avl_file = "./" + analysis.name + ".avl";
  remove_file(safe_path::join(folder, {analysis.name + ".log"}));
  {
    // The lock covers only the deletion and is released before the terminal starts, so it is not
    // held through a session that may last hours.
    const FolderLock lock(folder, std::chrono::seconds(10));
    if (!lock.owns()) throw std::runtime_error("the VLM folder is busy with another AVL run");
    remove_file(QDir(folder).filePath("plot.ps"));
  }
  const QStringList command = avl_terminal_command_line(os_name(), avl_path(), avl_file);
  // Checked here because the handler below ignores the result of the run: the caller would
  // otherwise not learn that there is no terminal program.
  if (QStandardPaths::findExecutable(command.first()).isEmpty())
    throw std::runtime_error("no terminal program " + command.first().toStdString());
  process::ProcessSpec request;
  request.program = command.first();
  request.arguments = command.mid(1);
  request.working_directory = folder;
  request.environment = avl_environment();
  request.timeout_ms =
      24 * 60 * 60 * 1000;  // a manual session; ended with the program at the latest
  // The runner must outlive this call, so it belongs to the application object and deletes itself
  // once the run is finished.
  auto *runner = new process::ProcessRunner(QCoreApplication::instance());
  QObject::connect(runner, &process::ProcessRunner::finished, runner,
                   [runner](const process::ProcessResult &) { runner->deleteLater(); });
  runner->start(request);
}

void EigenmodeControl::view_another_mode() {
  {
    // The flag is set under the mutex, so that a waiter cannot test it, fall asleep and miss the
    // notification in between. It stays set until wait_for_choice() takes it: a request made early
    // is not lost, and two made before one wait count as one.
    std::lock_guard<std::mutex> guard(mutex_);
    view_ = true;
  }
  changed_.notify_all();
}

void EigenmodeControl::end_session() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // No method here clears this flag: once it is set, later waits return the end at once, even if
    // a view request is pending too.
    end_ = true;
  }
  changed_.notify_all();
}

bool EigenmodeControl::end_requested() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return end_;
}

EigenmodeControl::Choice EigenmodeControl::wait_for_choice(int wait_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(wait_ms), [this] { return view_ || end_; });
  if (end_) return Choice::end;
  if (view_) {
    view_ = false;
    return Choice::view;
  }
  return Choice::none;
}

DynamicStabilityJob make_dynamic_stability_job(const project::Analysis &analysis) {
  DynamicStabilityJob job;
  job.name = analysis.name;
  job.VLM_folder = VLM_folder(analysis.parent_project_name);
  job.param_dict = analysis.param_dict;
  job.VLM_mach = analysis.VLM_mach;
  return job;
}

// Looks for a line whose first word is a non-zero number, which is the mass of a row. "0.5 1 0 0 !
// wing" loses its remark and gives true; "g = 9.81" is passed over for its "=", and a row that
// starts with 0.0 does not count.
bool mass_text_has_masses(const QString &mass_text) {
  static const QRegularExpression number("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][-+]?\\d+)?$");
  for (const QString &raw : mass_text.split('\n')) {
    QString line = raw;
    const qsizetype comment = line.indexOf(QRegularExpression("[#!]"));
    if (comment >= 0) line.truncate(comment);
    if (line.contains('=')) continue;  // units, g, rho
    const QStringList words = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    if (words.isEmpty()) continue;
    if (number.match(words.first()).hasMatch() && words.first().toDouble() != 0.0) return true;
  }
  return false;
}

namespace {

struct SessionEnd {
  bool ok = true;
  QString reason;
};

// Bounds both prompt loops: the 201st return to a menu throws, so an AVL that answers with nothing
// but prompts cannot keep the session going forever.
constexpr int max_menu_returns = 200;

// The answer to a " c>" prompt of the interactive phase: only AVL's eigenmode
// menu leads on to modes; any other menu means AVL never got there.
bool at_mode_menu(const ExpectSession &child) {
  // before() ends where " c>" begins, so its last line is the start of the prompt's own line,
  // where AVL names the menu. An earlier line that mentions ".MODE" does not count.
  const QString &before = child.before();
  const qsizetype line_start = before.lastIndexOf('\n');
  return before.mid(line_start + 1).contains(".MODE");
}

// Leaves the eigenmode menu and AVL so that AVL finishes "plot.ps".
SessionEnd quit_avl(ExpectSession &child, const DynamicStabilityOptions &options) {
  // The empty line leaves the eigenmode menu, and QUIT goes out only once the next prompt shows. A
  // time-out or an end of output in between is thrown on to the handlers of the session.
  child.sendline("");
  child.expect(" c>", options.quit_wait_ms);
  child.sendline("QUIT");
  if (!child.wait_for_end(options.quit_wait_ms)) {
    child.kill();
    return {false, "AVL did not end after QUIT"};
  }
  return {};
}

}  // namespace

// Unusable values in the job and a busy folder are thrown before a file is touched; refusals and
// AVL's failures come back in the outcome, through finish().
DynamicStabilityOutcome run_VLM_dynamic_stability(
    const DynamicStabilityJob &job, const std::function<void(const QString &)> &UILabel,
    const DynamicStabilityOptions &options, const std::shared_ptr<EigenmodeControl> &control) {
  auto label = [&](const QString &text) {
    if (UILabel) UILabel(text);
  };
  const QString folder = job.VLM_folder;
  const QString name = job.name;
  const QString log_file_adress = safe_path::join(folder, {name + ".log"});
  const QString avl_file = name + ".avl";
  const QString mass_file = name + ".mass";

  const Json &params = job.param_dict;
  if (!params.is_object() || !params.contains("CL") || !params.contains("velocity"))
    throw std::invalid_argument("the analysis has no \"CL\" or \"velocity\"");
  const QString CL = value_text(params["CL"]);
  if (!is_script_safe(CL) || !is_script_safe(name))
    throw std::invalid_argument("a line break in the CL or the name would type AVL commands");
  if (!job.VLM_mach.is_number())
    throw std::invalid_argument("the analysis's Mach number is not a number");
  // The session below needs at least 16 lines: 0 to 13 are typed in a row, 14 and 15 follow with
  // longer waits, and 15 is sent again to view another mode.
  const QStringList avl_commands = dynamic_stability_lines(
      avl_file, mass_file, CL, params["velocity"], job.VLM_mach.get<double>());

  const FolderLock lock(folder, std::chrono::milliseconds(options.folder_wait_ms));
  if (!lock.owns()) throw std::runtime_error("the VLM folder is busy with another AVL run");
  remove_file(log_file_adress);
  remove_file(QDir(folder).filePath("plot.ps"));
  remove_numbered_pages(folder, name);
  // The last session's verdict no longer holds.
  record_failure(folder, name, {});
  record_warning(folder, name, {});

  DynamicStabilityOutcome outcome;
  // An empty reason means success, and it is recorded as well. If the recording fails, only the
  // log tells of it: the outcome keeps the verdict of the run itself.
  auto finish = [&](const QString &reason) {
    outcome.ok = reason.isEmpty();
    outcome.reason = reason;
    if (!reason.isEmpty())
      logger()->error("VLM analysis {} failed : {}", name.toStdString(), reason.toStdString());
    try {
      record_failure(folder, name, reason);
      record_warning(folder, name, outcome.warning);
    } catch (const std::exception &e) {
      logger()->error("VLM analysis {} : could not record its status : {}", name.toStdString(),
                      e.what());
    }
    label("");
    return outcome;
  };

  // What AVL would get wrong without a word, or crash on.
  QString refusal = refusal_before_avl(folder, name, {});
  // ".mass" is one byte longer than ".avl", so a name whose geometry file just fits the limit is
  // still too long here.
  if (refusal.isEmpty() && mass_file.toUtf8().size() > avl_file_name_limit)
    refusal = "the mass file name is longer than AVL's " + QString::number(avl_file_name_limit) +
              " characters";
  if (refusal.isEmpty()) {
    QFile mass(QDir(folder).filePath(mass_file));
    if (!mass.open(QIODevice::ReadOnly))
      refusal = "no mass file " + mass_file + ": the configuration has no masses";
    else if (!mass_text_has_masses(QString::fromUtf8(mass.readAll())))
      refusal = "the mass file " + mass_file + " holds no masses: AVL cannot compute eigenmodes";
  }
  if (!refusal.isEmpty()) return finish(refusal);

  const bool windows = options.os == "Windows";
  // failure holds the reason to report, convert whether plot.ps is worth turning into images. A
  // non-zero exit status sets only failure: the plot is still converted and the failure reported
  // afterwards. A crash or a time-out clears convert too, and the conversion is skipped.
  QString failure;
  bool convert = true;
  {
    ExpectSession child;
    if (windows) {
      // On Windows the child is an interpreter into which AVL's path is typed. Its exit status is
      // therefore not AVL's own, and the status test after the end of output leaves Windows out.
      child.start(options.interpreter, {}, folder, QString(), options.default_wait_ms,
                  avl_environment());
      child.sendline(avl_path());
    } else {
      child.start(avl_path(), {}, folder, log_file_adress, options.default_wait_ms,
                  avl_environment());
    }
    const QString prompt = " c>";
    const QString click = "Click on root of eigenmode to be viewed...";
    const QString plot_window = "Type in plot window:  Command,  or  <space> to exit";
    const QString root = "Enter  sigma,omega  of root to be viewed:";
    const QString click_label =
        "Please click an eigenmode root-point on the graph to inspect a stability mode.";
    // AVL asks on its standard input only when the user typed in the plot
    // window instead of clicking; after a click it prints the root itself, and
    // an answer then would be read as a command at the next menu.
    auto answer_root = [&] {
      if (child.rest_of_line(options.root_line_wait_ms).trimmed().isEmpty()) child.sendline("0 0");
    };
    try {
      // One prompt, one line: typing ahead would leave unread prompts in the buffer, and the later
      // waits would match them too early.
      for (int line = 0; line <= 13; ++line) {
        child.expect(prompt);
        if (line == 13) label("Solving stability modes...\n PLEASE WAIT");
        child.sendline(avl_commands[line]);
      }
      if (windows)
        label(
            "Select a root of eigenmode. then press < or > to change timestep.\nPress spacebar to "
            "select another mode. A + spacebar to exit.");
      child.expect(prompt, options.long_wait_ms);
      child.sendline(avl_commands[14]);
      child.expect(prompt, options.long_wait_ms);
      child.sendline(avl_commands[15]);
      if (windows) {
        // The branches below go by the position in this list, so its order must not change without
        // them; the fifth text is the one that ends the loop.
        const QStringList texts = {click, plot_window, prompt, root, "Select option or <return>:"};
        int prompts = 0;
        while (true) {
          const int found = child.expect(texts, options.long_wait_ms);
          if (found == 0) {
            label(click_label);
          } else if (found == 1) {
            label(
                "Press < or > to change timestep. + or - to change scale.\n or S to switch impulse "
                "direction.\n Press spacebar to select another mode. A + spacebar to exit.");
          } else if (found == 2) {
            if (++prompts > max_menu_returns)
              throw std::runtime_error("AVL keeps asking for commands and shows no eigenmode");
            child.sendline(avl_commands[15]);
          } else if (found == 3) {
            answer_root();
          } else {
            break;
          }
        }
        child.sendline(" ");
        child.sendline(" ");
        child.expect(prompt, options.long_wait_ms);
        child.sendline(" ");
        child.expect(prompt, options.long_wait_ms);
        child.sendline("quit");
        child.kill();
      } else {
        const QStringList texts = {click, plot_window, prompt, root};
        int menu_returns = 0;
        while (true) {
          const int found = child.expect(texts, options.long_wait_ms);
          if (found == 0) {
            label(click_label);
          } else if (found == 1) {
            label(
                "Press < or > to change timestep.\n <- or -> to switch impulse direction.\n Press "
                "spacebar in the plot window to leave this mode.");
          } else if (found == 3) {
            answer_root();
          } else {
            if (!at_mode_menu(child)) {
              // A failed load or mass file: AVL is at another menu.
              failure = "AVL did not reach its eigenmode menu (see the log)";
              quit_avl(child, options);
              convert = false;
              break;
            }
            if (++menu_returns > max_menu_returns)
              throw std::runtime_error("AVL keeps returning to its menu");
            // Without a control, or once the end was requested, the session closes at the first
            // return to the eigenmode menu.
            EigenmodeControl::Choice choice = EigenmodeControl::Choice::end;
            if (control && !control->end_requested()) {
              label("View another eigenmode, or end the session.");
              choice = control->wait_for_choice(options.choice_wait_ms);
              if (choice == EigenmodeControl::Choice::none) {
                logger()->info("no choice within {} s: the eigenmode session is ended",
                               options.choice_wait_ms / 1000);
                // No answer counts as the end, so that the child and the folder lock are not held
                // without limit.
                choice = EigenmodeControl::Choice::end;
              }
            }
            if (choice == EigenmodeControl::Choice::view) {
              child.sendline(avl_commands[15]);
              continue;
            }
            label("Ending the session...");
            const SessionEnd end = quit_avl(child, options);
            if (!end.ok) failure = end.reason;
            break;
          }
        }
      }
    } catch (const ExpectSession::EndOfOutput &) {
      // AVL may also have ended in good order: with status 0, failure stays empty and the plot is
      // converted. EndOfOutput and Timeout derive from std::runtime_error, so their handlers must
      // stand before the general one.
      logger()->info("VLM process ended.");
      child.wait_for_end(5'000);
      if (child.crashed()) {
        // For a child ended by signal 11 the text names 11 and 139, which is 128 + 11, the status
        // a shell reports.
        failure = "AVL crashed: ended by signal " + QString::number(child.exit_code()) +
                  " (exit status " + QString::number(128 + child.exit_code()) + ")";
        convert = false;
      } else if (!windows && child.exit_code() != 0) {
        failure = "AVL ended with exit status " + QString::number(child.exit_code());
      }
    } catch (const ExpectSession::Timeout &) {
      logger()->error("VLM process exited on time-out.");
      child.kill();
      // Killed, AVL leaves its last page unfinished: no image would come of it.
      failure = "the eigenmode session timed out: AVL printed nothing awaited within the time-out";
      convert = false;
    } catch (const std::runtime_error &e) {
      logger()->error("VLM process ended : {}", e.what());
      child.kill();
      failure = QString::fromUtf8(e.what());
      convert = false;
    }
    // The conversion is given the same log path, so the session lets go of the file first.
    child.close_transcript();
    outcome.warning = avl_version_warning(child.received());
    if (!outcome.warning.isEmpty()) logger()->warn("{}", outcome.warning.toStdString());
    const QString said = avl_output_failure(child.received());
    if (!said.isEmpty()) failure = said;  // the first cause of what followed
  }
  if (!failure.isEmpty() && !convert) {
    logger()->error("subprocess error : {}", failure.toStdString());
    return finish(failure);
  }

  // From here on a reason is set only while failure is empty, so that a later symptom, such as a
  // missing page, cannot hide what went wrong in AVL.
  if (failure.isEmpty() && !QFileInfo::exists(QDir(folder).filePath("plot.ps")))
    failure = "AVL wrote no plot.ps";
  label("converting Image...");
  const ConversionOutcome conversion = plot_conversion(
      gs_output_pattern(name), folder, log_file_adress, true, options.ghostscript_ms);
  if (failure.isEmpty() && !conversion.ok) failure = conversion.description;
  // A conversion that ends well may still have made no page, so the first page itself is looked
  // for.
  if (failure.isEmpty() && !QFileInfo::exists(QDir(folder).filePath(name + "_1.png")))
    failure = "the eigenmode plot has no page: AVL did not finish plot.ps";
  return finish(failure);
}

DynamicStabilityOutcome run_VLM_dynamic_stability(
    const project::Analysis &analysis, const std::function<void(const QString &)> &UILabel,
    const DynamicStabilityOptions &options, const std::shared_ptr<EigenmodeControl> &control) {
  return run_VLM_dynamic_stability(make_dynamic_stability_job(analysis), UILabel, options, control);
}

}  // namespace vlm
