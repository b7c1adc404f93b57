// The whole road on any bytes: detection, the scan, and the save of every object.
#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Run(data, size, 0, true);
  return 0;
}
