// The json reader of every file of the program: any bytes give a value or a
// ParseError, and a value read back from its own dump dumps the same.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/pyjson.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  fuzz_support::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Json value;
  try {
    value = pyjson::loads(
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
  } catch (const pyjson::ParseError &) {
    return 0;
  }
  const std::string once = pyjson::dumps(value, 4);
  Json again;
  try {
    again = pyjson::loads(once);
  } catch (const pyjson::ParseError &e) {
    fuzz_support::finding(QStringLiteral("the reader refuses the writer's own text: ") + e.what());
  }
  if (pyjson::dumps(again, 4) != once)
    fuzz_support::finding(QStringLiteral("a value read back from its dump dumps otherwise"));
  return 0;
}
