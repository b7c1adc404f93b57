// The whole road on any bytes: detection, the scan as an SQLite 3 file, and a preview of every object.
#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Run(data, size, 2, false);
  return 0;
}
