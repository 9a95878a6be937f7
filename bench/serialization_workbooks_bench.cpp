// Speed of the result workbooks: a Navier-Stokes aerodynamics workbook of 200
// runs (200 run sheets of a 30-line "Results.csv", six plot images), composed
// and written once.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

#include "core/AppState.h"
#include "core/Project.h"
#include "runs/Run.h"
#include "serialization/workbooks.h"

namespace {

// Builds a data directory of run results and plot images, then times composing the workbook from
// it. chunk and plot_png assemble a valid PNG by hand, each chunk being length, type, payload and
// checksum, and write puts the images and the tables on disk. The benchmark makes its directory
// the application's state first and puts the earlier state back at the end, with all the
// preparation outside the timed loop.
QByteArray chunk(const char *type, const QByteArray &payload) {
  QByteArray length(4, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(payload.size()), length.data());
  const QByteArray body = QByteArray(type, 4) + payload;
  // PNG's CRC-32 covers the type and the payload but not the length; it starts with all bits set
  // and is inverted at the end.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : body) {
    crc ^= static_cast<unsigned char>(ch);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  QByteArray tail(4, '\0');
  qToBigEndian<quint32>(crc ^ 0xFFFFFFFFu, tail.data());
  return length + body + tail;
}

// A 640 × 480 grey picture, the size of a saved plot.
QByteArray plot_png() {
  QByteArray ihdr(13, '\0');
  qToBigEndian<quint32>(640, ihdr.data());
  qToBigEndian<quint32>(480, ihdr.data() + 4);
  // Eight bits per sample and colour type 2 (RGB) mean three bytes per pixel; the remaining header
  // bytes stay zero, for the standard compression and filtering without interlacing.
  ihdr[8] = 8;
  ihdr[9] = 2;
  QByteArray raw;
  // Each row is a zero filter byte and 1920 sample bytes, 480 x 1921 = 922,080 bytes in all.
  for (int y = 0; y < 480; ++y) raw += QByteArray(1, '\0') + QByteArray(3 * 640, '\x80');
  QByteArray z = qCompress(raw);
  // qCompress puts a 4-byte length before the zlib stream, and IDAT must hold the stream alone.
  z.remove(0, 4);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) +
         chunk("IEND", {});
}

void write(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
}

void BM_NSWorkbookOf200Runs(benchmark::State &state) {
  QTemporaryDir data;
  // The earlier state is held here so that it can be restored before data removes its directory.
  auto previous = set_app(AppState::create(data.path()));
  const QString export_dir = data.path() + "/Exports/P/a";
  const QByteArray png = plot_png();
  for (const char *name : {"plot1_CL(CD).png", "plot1_CL(aoa).png", "plot1_CD(aoa).png",
                           "plot1_LD(aoa).png", "plot3_Cm(aoa).png", "plot3_Cm(CL).png"})
    write(export_dir + "/" + name, png);
  morvix::RunList runs;
  for (int i = 1; i <= 200; ++i) {
    auto run = std::make_shared<run::RunRecord>();
    run->ID = i;
    run->aoa = -10 + 0.15 * i;
    QByteArray csv;
    for (int line = 0; line < 30; ++line)
      csv += "value_" + QByteArray::number(line) + "\t" + QByteArray::number(0.001 * i * line) +
             "\tN\n";
    // The folder number is the run's ID, so the two must stay in step.
    write(data.path() + "/P/run_" + QString::number(i) + "/Results.csv", csv);
    runs.push_back(run);
  }
  project::Analysis analysis("a", "Aerodynamics", "", "P", "G", "C", "3D", "NA", "NA", "NA", "NA",
                             "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA");
  // Answers every request with the same text, so no real page is needed.
  const auto page = [](const QString &) { return QString("0.0123"); };
  const Json CoG = Json::array({0.25, 0.0, 0.0});
  for (auto _ : state) serialization::create_NS_xlsx_file(page, export_dir, analysis, CoG, runs);
  set_app(std::move(previous));
}
BENCHMARK(BM_NSWorkbookOf200Runs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
