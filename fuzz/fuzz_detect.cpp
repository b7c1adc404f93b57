// Detection on any bytes: the header search and the header read.
#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::WriteInput(data, size);
  AppState app;
  fuzz::QuietHost ui;
  DatabaseSelection::Browse(app, ui, path);
  return 0;
}
