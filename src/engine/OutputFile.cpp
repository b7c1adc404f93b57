/*
 * Picks the path of a save and clears it for writing. PathFor falls back to the repaired name;
 * Prepare, called before anything is written, refuses the damaged file, asks before deleting an
 * existing output and removes leftover side files.
 */
#include "engine/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/RepairedPath.h"

std::string OutputFile::PathFor(const FrameState& st) {
  return st.m_outputPath.empty() ? MakeRepairedPath(st.m_filePath) : st.m_outputPath;
}

bool OutputFile::Prepare(ReportChannel& channel, const std::string& out) {
  const std::string& source = channel.State().m_filePath;
  struct stat so {}, sb {};
  bool exists = ::stat(out.c_str(), &sb) == 0;
  // The same device and inode catch the damaged file reached through another spelling of its path
  // or through a link.
  if (out == source || (exists && ::stat(source.c_str(), &so) == 0 && so.st_dev == sb.st_dev && so.st_ino == sb.st_ino)) {
    channel.AppMessageBox("The rebuilt database cannot be written over the damaged file " + out +
                          ". Choose another output path.");
    return false;
  }
  if (exists) {
    // The old file is unlinked only after the user answers Yes.
    if (!channel.AskYesNo("The Database File " + out +
                          " Already exist.\n Exisitng file will be Deleted. Do you want to Continue ?"))
      return false;
    if (::unlink(out.c_str()) != 0) {
      channel.AppendLog("Error: " + out + ": " + std::strerror(errno));
      return false;
    }
  }
  // A journal left beside a missing database would be rolled into the new file.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((out + suffix).c_str());
  return true;
}
