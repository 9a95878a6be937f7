/*
 * Wraps VTK file reading and PNG writing so that failures come back as text. read_surface and
 * write_png first make sure VTK's global output goes to the log, then attach a ReaderMessages
 * observer to their reader or writer and judge the result by its error code and the collected
 * texts. A failed read yields an empty surface with a problem text, a failed write an exception.
 * Log lines are dropped when no logger can be had.
 */
#include "pelvora/vtk_support.h"

#include <vtkAxesActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCaptionActor2D.h>
#include <vtkCommand.h>
#include <vtkErrorCode.h>
#include <vtkLogger.h>
#include <vtkNew.h>
#include <vtkOutputWindow.h>
#include <vtkPNGWriter.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkSTLReader.h>
#include <vtkTextProperty.h>
#include <vtkTrivialProducer.h>
#include <vtkXMLPolyDataReader.h>

#include <QFileInfo>
#include <mutex>
#include <stdexcept>

#include "core/Journex.h"

namespace pelvora {
namespace {

// The result can be null, so log_error and log_warning test it before use.
journex::Logger logger() {
  try {
    return journex::Journexiguration::initialize_logger("pelvora");
  } catch (const std::exception &) {
    return nullptr;  // no log folder: the message still reaches the screen
  }
}

// VTK's messages as log lines instead of lines on the terminal.
class LogOutputWindow : public vtkOutputWindow {
 public:
  static LogOutputWindow *New();
  vtkTypeMacro(LogOutputWindow, vtkOutputWindow);
  void DisplayText(const char *text) override { to_log(text); }
  void DisplayErrorText(const char *text) override { to_log(text); }
  void DisplayWarningText(const char *text) override { to_log(text); }
  void DisplayGenericWarningText(const char *text) override { to_log(text); }
  // Debug texts are dropped; the other kinds share to_log.
  void DisplayDebugText(const char *) override {}

 private:
  static void to_log(const char *text) {
    if (text) log_warning(QStringLiteral("VTK: ") + QString::fromUtf8(text).trimmed());
  }
};
vtkStandardNewMacro(LogOutputWindow);

// VTK's message without its source line and object address:
// "ERROR: In x.cxx, line 5\nvtkSTLReader (0x55..): File not found" gives "File not found".
QString plain_message(const void *call) {
  // Trimmed before the search for the last newline, because a trailing newline would otherwise
  // leave nothing after the cut. Of a message with VTK's source line prefix only the last line is
  // kept.
  QString text = QString::fromUtf8(static_cast<const char *>(call)).trimmed();
  const qsizetype line_end = text.lastIndexOf(QLatin1Char('\n'));
  if (text.startsWith(QLatin1String("ERROR: In ")) ||
      text.startsWith(QLatin1String("Warning: In ")))
    text = text.mid(line_end + 1).trimmed();
  // Drops the class name and address only if an address really precedes "): "; a text like "Point
  // (1, 2): bad" stays whole.
  const qsizetype address_end = text.indexOf(QLatin1String("): "));
  if (address_end > 0 && text.left(address_end).contains(QLatin1String(" (0x")))
    text = text.mid(address_end + 3);
  return text;
}

// Collects the error and warning texts one reader raises.
struct ReaderMessages {
  QStringList texts;
  vtkNew<vtkCallbackCommand> command;
  ReaderMessages() {
    // The callback receives this object as a raw pointer, so it must stay where it is for as long
    // as the observed algorithm can raise events.
    command->SetClientData(this);
    command->SetCallback([](vtkObject *, unsigned long, void *client, void *call) {
      if (call) static_cast<ReaderMessages *>(client)->texts << plain_message(call);
    });
  }
};

vtkSmartPointer<vtkAlgorithm> empty_surface() {
  vtkNew<vtkPolyData> empty;
  auto producer = vtkSmartPointer<vtkTrivialProducer>::New();
  // The producer takes its own reference, so the surface survives the end of the local vtkNew.
  producer->SetOutput(empty);
  producer->Update();
  return producer;
}

}  // namespace

void log_error(const QString &text) {
  if (auto log = logger()) {
    log->error(text.toStdString());
    // Flushed at once so that an error is written out even if the program ends soon after;
    // log_warning does not do this.
    log->flush();
  }
}

void log_warning(const QString &text) {
  if (auto log = logger()) log->warn(text.toStdString());
}

void route_vtk_messages_to_log() {
  static std::once_flag once;
  std::call_once(once, [] {
    vtkNew<LogOutputWindow> window;
    // VTK takes its own reference to the window, which therefore outlives this lambda.
    vtkOutputWindow::SetInstance(window);
    // The same messages would also go to the terminal through VTK's logger.
    vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
  });
}

SurfaceSource read_surface(SurfaceFormat format, const QString &path) {
  route_vtk_messages_to_log();
  SurfaceSource result;
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) {
    result.problem = QStringLiteral("The file %1 does not exist.").arg(path);
  } else if (!info.isReadable()) {
    result.problem = QStringLiteral("The file %1 cannot be read.").arg(path);
  } else if (info.size() == 0) {
    result.problem = QStringLiteral("The file %1 is empty.").arg(path);
  }
  if (!result.problem.isEmpty()) {
    // The source is set on failure too, so a caller can connect it to a mapper without testing
    // problem first.
    result.source = empty_surface();
    return result;
  }

  vtkSmartPointer<vtkAlgorithm> reader;
  const QByteArray native = path.toLocal8Bit();
  switch (format) {
    case SurfaceFormat::STL: {
      auto r = vtkSmartPointer<vtkSTLReader>::New();
      r->SetFileName(native.constData());
      reader = r;
      break;
    }
    case SurfaceFormat::XMLPolyData: {
      auto r = vtkSmartPointer<vtkXMLPolyDataReader>::New();
      r->SetFileName(native.constData());
      reader = r;
      break;
    }
    case SurfaceFormat::LegacyPolyData: {
      auto r = vtkSmartPointer<vtkPolyDataReader>::New();
      r->SetFileName(native.constData());
      reader = r;
      break;
    }
  }
  // Warnings are collected as well as errors, and either kind makes the read count as failed
  // below.
  ReaderMessages messages;
  const unsigned long error_tag = reader->AddObserver(vtkCommand::ErrorEvent, messages.command);
  const unsigned long warning_tag = reader->AddObserver(vtkCommand::WarningEvent, messages.command);
  reader->Update();
  // The reader lives on in the result while messages ends with this function. Left attached, the
  // observers would call into a dead object on a later update.
  reader->RemoveObserver(error_tag);
  reader->RemoveObserver(warning_tag);
  auto *output = vtkPolyData::SafeDownCast(reader->GetOutputDataObject(0));
  // Two kinds of failure meet here. With a message or an error code the surface is replaced by an
  // empty one; a file that reads quietly but has no points gets the problem text and keeps its
  // reader. With one message the text becomes "The file a.stl holds no readable surface (File not
  // found).", the full stop being added last.
  if (reader->GetErrorCode() != vtkErrorCode::NoError || !messages.texts.isEmpty() || !output ||
      output->GetNumberOfPoints() == 0) {
    result.problem = QStringLiteral("The file %1 holds no readable surface").arg(path);
    if (!messages.texts.isEmpty())
      result.problem +=
          QStringLiteral(" (") + messages.texts.join(QStringLiteral("; ")) + QStringLiteral(")");
    result.problem += QLatin1Char('.');
    // A half-read file shows nothing rather than garbage.
    if (!messages.texts.isEmpty() || reader->GetErrorCode() != vtkErrorCode::NoError) {
      result.source = empty_surface();
      return result;
    }
  }
  result.source = reader;
  return result;
}

void write_png(vtkAlgorithmOutput *port, const QString &path) {
  route_vtk_messages_to_log();
  vtkNew<vtkPNGWriter> writer;
  const QByteArray native = path.toLocal8Bit();
  writer->SetFileName(native.constData());
  writer->SetInputConnection(port);
  ReaderMessages messages;
  // Only errors are observed here, so unlike in read_surface a warning does not make the call
  // fail.
  writer->AddObserver(vtkCommand::ErrorEvent, messages.command);
  writer->Write();
  // A write must pass all three tests: no error code, no error text, and a regular file at the
  // path afterwards.
  if (writer->GetErrorCode() != vtkErrorCode::NoError || !messages.texts.isEmpty() ||
      !QFileInfo(path).isFile())
    throw std::runtime_error(QStringLiteral("cannot write %1%2")
                                 .arg(path, messages.texts.isEmpty()
                                                ? QString()
                                                : QStringLiteral(" (") +
                                                      messages.texts.join(QStringLiteral("; ")) +
                                                      QStringLiteral(")"))
                                 .toStdString());
}

void style_axes(vtkAxesActor *axes) {
  axes->SetXAxisLabelText("X~Drag");
  axes->SetYAxisLabelText("Y");
  axes->SetZAxisLabelText("Z~Lift");
  axes->GetXAxisCaptionActor2D()->GetCaptionTextProperty()->SetColor(1, 0, 0);
  axes->GetYAxisCaptionActor2D()->GetCaptionTextProperty()->SetColor(0, 1, 0);
  axes->GetZAxisCaptionActor2D()->GetCaptionTextProperty()->SetColor(0, 0, 1);
  axes->GetYAxisCaptionActor2D()->SetLeaderGlyphSize(10);
  axes->GetZAxisCaptionActor2D()->SetLeaderGlyphSize(10);
}

}  // namespace pelvora
