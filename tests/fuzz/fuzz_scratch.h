#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace druv::fuzz {

/// Makes a fresh folder (in memory where /dev/shm exists) the current one for the rest
/// of the process, removed when it exits: the phases read and write files by bare names.
inline void EnterScratchFolder() {
  static std::string folder =
      access("/dev/shm", W_OK) == 0 ? "/dev/shm/druv-fuzz-XXXXXX" : "/tmp/druv-fuzz-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
}

}  // namespace druv::fuzz
