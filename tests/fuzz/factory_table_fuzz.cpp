// The factory coefficient file loader on arbitrary file contents: only a file
// of exactly 2880 bytes loads, and then as its image.
#include <cstring>

#include "FuzzCheck.h"
#include "archive/FactoryCoeffs.h"
#include "base/ByteIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn2;
  fuzz::WriteBytes(fuzz::ScratchFolder() / kFactoryTableFile, data, size);
  const auto table = LoadFactoryTable(fuzz::ScratchFolder());
  FUZZ_CHECK(table.has_value() == (size == kFactoryTableSize));
  if (!table) return 0;
  FUZZ_CHECK(table->Complete());
  for (size_t i = 0; i < table->values.size(); ++i) {
    float f;
    std::memcpy(&f, data + 4 * i, 4);  // the file is little-endian, as this machine
    FUZZ_CHECK(std::memcmp(&f, &table->values[i], 4) == 0);
  }
  return 0;
}
