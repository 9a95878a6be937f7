/*
 * Follows the build of a configuration through its marker files and keeps polling while the build
 * runs. update_status() turns the markers into status, percentage and progress, and as long as the
 * start marker exists it hands StatusPollTimer a callback that calls it again. The callback slot
 * is shared between the timer object, its timeout handler and calls queued from other threads, and
 * it is filled and emptied on the timer's thread.
 */
#include "core/Configuration.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "core/AppState.h"
#include "core/Geometry.h"
#include "core/pytext.h"
#include "core/safe_path.h"

namespace geometry {

// ---- StatusPollTimer -------------------------------------------------------

StatusPollTimer::StatusPollTimer()
    : timer_(std::make_unique<QTimer>()), poll_(std::make_shared<std::function<void()>>()) {
  timer_->setSingleShot(true);
  // Polls run on the GUI thread, whichever thread made the configuration.
  if (auto *application = QCoreApplication::instance();
      application && timer_->thread() != application->thread())
    timer_->moveToThread(application->thread());
  // The poll is moved out and the slot emptied before the call, because the poll may arm the timer
  // again: the new callback then lands in a free slot instead of overwriting the function that is
  // running.
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [poll = poll_] {
    auto armed = std::move(*poll);
    *poll = nullptr;
    if (armed) armed();
  });
}

// A poll captures the address of its own configuration, so neither copying nor assigning carries a
// pending poll over.
StatusPollTimer::StatusPollTimer(const StatusPollTimer &) : StatusPollTimer() {}

StatusPollTimer &StatusPollTimer::operator=(const StatusPollTimer &) { return *this; }

StatusPollTimer::~StatusPollTimer() {
  // No armed poll may run once its configuration is gone.
  QObject::disconnect(timer_.get(), &QTimer::timeout, nullptr, nullptr);
  if (timer_->thread() != QThread::currentThread())
    timer_.release()->deleteLater();  // a timer is stopped on its own thread only
}

void StatusPollTimer::arm(int msec, std::function<void()> poll) {
  QTimer *timer = timer_.get();
  auto start = [timer, msec, armed = poll_, poll = std::move(poll)] {
    // This check runs inside the callable, on the timer's thread, so a second call that arrives
    // while the timer runs leaves the first poll and its deadline as they are.
    if (timer->isActive()) return;
    *armed = poll;
    timer->start(msec);
  };
  if (timer->thread() == QThread::currentThread())
    start();
  else  // dropped by Qt if the timer is gone before the call is delivered
    QMetaObject::invokeMethod(timer, start, Qt::QueuedConnection);
}

bool StatusPollTimer::pending() const { return timer_->isActive(); }

void StatusPollTimer::cancel() {
  QTimer *timer = timer_.get();
  auto stop = [timer, armed = poll_] {
    timer->stop();
    *armed = nullptr;
  };
  if (timer->thread() == QThread::currentThread())
    stop();
  else
    QMetaObject::invokeMethod(timer, stop, Qt::QueuedConnection);
}

// ---- Configuration ---------------------------------------------------------

namespace {

Json empty_lists(std::initializer_list<const char *> keys) {
  Json map = Json::object();
  for (const char *key : keys) map[key] = Json::array();
  return map;
}

// The lines of a UTF-8 text file as Python's readlines() gives them in text
// mode: "\r\n" and "\r" read as "\n", each line keeping its "\n".
QStringList read_lines(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(("Cannot read " + path + " : " + file.errorString()).toStdString());
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw std::runtime_error(("Cannot read " + path + " : " + file.errorString()).toStdString());
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString text = decoder(bytes);
  if (decoder.hasError())
    throw std::runtime_error(("Not a UTF-8 text file : " + path).toStdString());
  text.replace("\r\n", "\n").replace('\r', '\n');
  QStringList lines;
  qsizetype begin = 0;
  // A final "\n" adds no empty line, and text after the last "\n" is a line without one:
  // "40\r\nmesh" gives "40\n" and "mesh", and an empty file gives no lines.
  while (begin < text.size()) {
    const qsizetype end = text.indexOf('\n', begin);
    if (end < 0) {
      lines << text.mid(begin);
      break;
    }
    lines << text.mid(begin, end - begin + 1);
    begin = end + 1;
  }
  return lines;
}

QString rstrip(QString text) {
  qsizetype n = text.size();
  while (n > 0 && text.at(n - 1).isSpace()) --n;
  text.truncate(n);
  return text;
}

// Python's int(text) for a percentage; false where int() would raise.
bool to_int(const QString &text, int &out) {
  std::int64_t value = 0;
  // The range is checked on 64 bits before narrowing, so a number too large for int is refused
  // rather than changed. `out` is written only on success.
  if (!pytext::parse_int(text, value) || value < INT_MIN || value > INT_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

Configuration::Configuration(const QString &name, const QString &type,
                             const QString &parent_project_name,
                             const QString &parent_geometry_name, const QString &progress,
                             int completion_percentage, const QString &status, bool first_timer,
                             bool locked)
    : name(name),
      type(type),
      parent_project_name(parent_project_name),
      parent_geometry_name(parent_geometry_name),
      exchangers(empty_lists({"model_name", "thickness", "PorousVolumes_dir1X",
                              "PorousVolumes_dir1Y", "PorousVolumes_dir1Z", "PorousVolumes_dir2X",
                              "PorousVolumes_dir2Y", "PorousVolumes_dir2Z"})),
      rotors(empty_lists({"model_name", "rotorRPM", "rotorInletMode", "rotorAxisX", "rotorAxisY",
                          "rotorAxisZ", "rotorCentreX", "rotorCentreY", "rotorCentreZ",
                          "rotorRefDirX", "rotorRefDirY", "rotorRefDirZ"})),
      completion_percentage(completion_percentage),
      progress(progress),
      status(status),
      first_timer(first_timer),
      locked(locked) {}

QString Configuration::configuration_folder() const {
  return safe_path::join(app().data_dir, {parent_project_name, "Geometries", parent_geometry_name,
                                          "Configurations", name});
}

void Configuration::update_status() {
  if (type == "VLM") {
    status = "Built";
    return;
  }
  QString folder;
  try {
    folder = configuration_folder();
  } catch (const safe_path::UnsafePathError &e) {
    logger()->error("{}", e.what());
    return;
  }
  // Until the folder exists there is nothing to read: the fields keep their values and no poll is
  // armed.
  if (!QFileInfo::exists(folder)) return;
  const auto marker = [&folder](const char *file) { return folder + "/" + file; };
  const QString where = parent_project_name + "/" + parent_geometry_name + "/" + name;

  // The markers are tested in rising priority and each match overwrites status: with both cfgOK
  // and cfgFAILED present the result is "Failed", and cfgSTARTED would replace that with
  // "Building...".
  if (QFileInfo::exists(marker("cfgOK"))) {
    status = "Built";
    if (QFileInfo::exists(marker("cfgStatus"))) {
      const QStringList lines = read_lines(marker("cfgStatus"));
      int completion = 0;
      if (lines.isEmpty() || !to_int(QString(lines[0]).remove('\n'), completion))
        throw std::runtime_error(
            ("No completion percentage in " + marker("cfgStatus")).toStdString());
      completion_percentage = completion;
      if (lines.size() < 3)
        throw std::runtime_error(("No progress line in " + marker("cfgStatus")).toStdString());
      progress = QString(lines[2]).remove('\n');
    }
    logger()->info("{}", (where + " building has finished normally.").toStdString());
  }

  if (QFileInfo::exists(marker("cfgFAILED"))) {
    status = "Failed";
    logger()->warn("{}", (where + " building FAILED.").toStdString());
  }

  if (!QFileInfo::exists(marker("cfgSTARTED"))) return;
  status = "Building...";
  if (QFileInfo::exists(marker("cfgStatus"))) {
    const QStringList lines = read_lines(marker("cfgStatus"));
    // The build script rewrites the file while it runs: a half-written one
    // is read again at the next poll.
    int completion = 0;
    if (!lines.isEmpty() && to_int(rstrip(lines[0]), completion)) {
      completion_percentage = completion;
      if (lines.size() >= 3) progress = rstrip(lines[2]);
    }
  }
  // Seconds become milliseconds, 10 giving 10000, capped at INT_MAX because converting a larger
  // double to int is undefined. A zero, negative or non-finite delay gives 0, which polls again on
  // the next pass of the event loop.
  const double delay = app().refresh_delay;
  const int msec = std::isfinite(delay) && delay > 0
                       ? static_cast<int>(std::min(delay * 1000.0, double(INT_MAX)))
                       : 0;
  // Capturing `this` relies on the timer being a member whose destructor disconnects the callback.
  // Errors are caught here because an exception must not leave a Qt slot.
  poll_timer_.arm(msec, [this] {
    try {
      update_status();
    } catch (const std::exception &e) {
      logger()->error("{}", e.what());
    }
  });
}

}  // namespace geometry
