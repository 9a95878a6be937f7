#include "vlm/interactive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>

#include "core/Project.h"
#include "core/safe_path.h"
#include "vlm/avl_scripts.h"
#include "vlm/expect_session.h"

namespace vlm {
namespace {

// The path as passed without its extension: "a/b.c.avl" -> "a/b.c".
QString stem_of(const QString &path) {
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
  const QRegularExpression page("^" + QRegularExpression::escape(stem) + "_[0-9]+\\.png$");
  for (const QString &file : QDir(folder).entryList(QDir::Files))
    if (page.match(file).hasMatch()) remove_file(QDir(folder).filePath(file));
}

QString describe(const process::ProcessResult &result) {
  if (!result.started) return "AVL could not be started: " + result.error;
  return result.error;
}

struct StalledSession {};
constexpr int max_unanswered_prompts = 25;

bool run_failed(const process::ProcessResult &result) {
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
  remove_numbered_pages(folder, "temporary_img");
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

void launch_avl_terminal(const project::Analysis &analysis) {
  const QString folder = VLM_folder(analysis.parent_project_name);
  const QString avl_file = analysis.name + ".avl";
  remove_file(safe_path::join(folder, {analysis.name + ".log"}));
  {
    const FolderLock lock(folder, std::chrono::seconds(10));
    if (!lock.owns()) throw std::runtime_error("the VLM folder is busy with another AVL run");
    remove_file(QDir(folder).filePath("plot.ps"));
  }
  const QStringList command = avl_terminal_command_line(os_name(), avl_path(), avl_file);
  if (QStandardPaths::findExecutable(command.first()).isEmpty())
    throw std::runtime_error("no terminal program " + command.first().toStdString());
  process::ProcessSpec request;
  request.program = command.first();
  request.arguments = command.mid(1);
  request.working_directory = folder;
  request.environment = avl_environment();
  request.timeout_ms = 24 * 60 * 60 * 1000;  // a manual session; ended with the program at the latest
  auto *runner = new process::ProcessRunner(QCoreApplication::instance());
  QObject::connect(runner, &process::ProcessRunner::finished, runner,
                   [runner](const process::ProcessResult &) { runner->deleteLater(); });
  runner->start(request);
}

void run_VLM_dynamic_stability(const project::Analysis &analysis,
                               const std::function<void(const QString &)> &UILabel,
                               const DynamicStabilityOptions &options) {
  auto label = [&](const QString &text) {
    if (UILabel) UILabel(text);
  };
  const QString folder = VLM_folder(analysis.parent_project_name);
  const QString name = analysis.name;
  const QString log_file_adress = safe_path::join(folder, {name + ".log"});
  const QString avl_file = name + ".avl";
  const QString mass_file = name + ".mass";

  const Json &params = analysis.param_dict;
  if (!params.is_object() || !params.contains("CL") || !params.contains("velocity"))
    throw std::invalid_argument("the analysis has no \"CL\" or \"velocity\"");
  const QString CL = value_text(params["CL"]);
  if (!is_script_safe(CL) || !is_script_safe(name))
    throw std::invalid_argument("a line break in the CL or the name would type AVL commands");
  if (!analysis.VLM_mach.is_number())
    throw std::invalid_argument("the analysis's Mach number is not a number");
  if (mass_file.toUtf8().size() > avl_file_name_limit)
    throw std::invalid_argument("the file names are longer than AVL accepts");
  const QStringList avl_commands = dynamic_stability_lines(
      avl_file, mass_file, CL, params["velocity"], analysis.VLM_mach.get<double>());

  const FolderLock lock(folder, std::chrono::milliseconds(options.folder_wait_ms));
  if (!lock.owns()) throw std::runtime_error("the VLM folder is busy with another AVL run");
  remove_file(log_file_adress);
  remove_file(QDir(folder).filePath("plot.ps"));
  remove_numbered_pages(folder, name);

  const bool windows = options.os == "Windows";
  {
    ExpectSession child;
    if (windows) {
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
    // Each prompt is answered with "X" (show a mode); an AVL that never gets
    // to its eigenmodes (a failed load) would take that for ever.
    int prompts_answered = 0;
    auto answer_prompt = [&] {
      if (++prompts_answered > max_unanswered_prompts) throw StalledSession();
      child.sendline(avl_commands[15]);
    };
    try {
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
        const QStringList texts = {click, plot_window, prompt, root, "Select option or <return>:"};
        while (true) {
          const int found = child.expect(texts, options.long_wait_ms);
          if (found == 0) {
            label("Please click an eigenmode root-point on the graph to inspect a stability mode.");
          } else if (found == 1) {
            label(
                "Press < or > to change timestep. + or - to change scale.\n or S to switch impulse "
                "direction.\n Press spacebar to select another mode. A + spacebar to exit.");
          } else if (found == 2) {
            answer_prompt();
          } else if (found == 3) {
            child.sendline("0 0");
          } else {
            break;
          }
          if (found != 2) prompts_answered = 0;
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
        while (child.isalive()) {
          const int found = child.expect(texts, options.long_wait_ms);
          if (found == 0) {
            label("Please click an eigenmode root-point on the graph to inspect a stability mode.");
          } else if (found == 1) {
            label(
                "Press < or > to change timestep.\n <- or -> to switch impulse direction.\n Press "
                "spacebar to exit.");
          } else if (found == 2) {
            answer_prompt();
          } else {
            child.sendline("0 0");
          }
          if (found != 2) prompts_answered = 0;
        }
      }
    } catch (const ExpectSession::EndOfOutput &) {
      logger()->info("VLM process ended.");
    } catch (const ExpectSession::Timeout &) {
      logger()->error("VLM process exited on time-out.");
      child.kill();
    } catch (const StalledSession &) {
      logger()->error("VLM process shows no eigenmode and keeps asking for commands: ended.");
      child.kill();
    }
    child.close_transcript();
  }

  label("converting Image...");
  plot_conversion(gs_output_pattern(name), folder, log_file_adress, true, options.ghostscript_ms);
  label("");
}

}  // namespace vlm
