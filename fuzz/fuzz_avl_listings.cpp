// AVL's listings: the stability-derivative reader and the surface-force
// readers on any text give values or a ListingError.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz_support.h"
#include "vlm/listing_readers.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  fuzz_support::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QString listing =
      QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  try {
    const QStringList values = vlm::read_static_derivatives_text(listing);
    if (values.size() != 52) fuzz_support::finding("a stability listing without its 52 values");
  } catch (const vlm::ListingError &) {
  }
  try {
    vlm::read_surface_forces(listing);
    vlm::sum_surface_forces(listing);
  } catch (const vlm::ListingError &) {
  }
  return 0;
}
