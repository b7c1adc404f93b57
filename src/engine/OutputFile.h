// Settles the rebuilt database's path with the user before anything is written: it may never be
// the damaged file itself, and an existing file is replaced only when the user says Yes.
#pragma once

#include <string>

#include "engine/ReportChannel.h"

class OutputFile {
 public:
  // The output path of a save: the one chosen, or "Repaired_" + name beside the damaged file.
  static std::string PathFor(const FrameState& state);
  // False when the save must not go on (declined, refused, or the old file could not be removed).
  static bool Prepare(ReportChannel& channel, const std::string& output);
};
