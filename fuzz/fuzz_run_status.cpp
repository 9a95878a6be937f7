// The status poll of a run folder: the marker files the case template's
// scripts leave, "runStatus" and "Results.csv".  The first byte of the input
// says which markers exist, the rest is cut into "runStatus" and "Results.csv"
// ("\n=====\n" between them).  Any content gives a status, never a crash.
#include <QDir>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "runs/Run.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  fuzz_support::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  const QString folder = QDir(fuzz_support::data_dir()).filePath("P/run_1");
  fuzz_support::fresh_folder(folder);
  const char *markers[] = {"runREADY", "runSTARTED", "runOK", "runFAILED"};
  for (int bit = 0; bit < 4; ++bit)
    if (data[0] & (1 << bit)) fuzz_support::write(QDir(folder).filePath(markers[bit]), {});
  if (data[0] & 0x10) fuzz_support::write(QDir(folder).filePath("logs/x.warning"), {});
  const auto pieces = fuzz_support::split(data + 1, size - 1, 2);
  fuzz_support::write(QDir(folder).filePath("runStatus"), pieces[0]);
  if (pieces.size() > 1) fuzz_support::write(QDir(folder).filePath("Results.csv"), pieces[1]);

  run::Run r(1, "P", "G", "C", 30.0);
  r.status = "Processing";
  r.update_status();
  if (r.completion_percentage < 0 && r.status == "Finished")
    fuzz_support::finding("a finished run with a negative completion");
  return 0;
}
