#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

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

/// One fuzz input through `check`; a broken invariant is reported and aborts, which the
/// fuzzer counts as a crash and keeps the input of.
inline int RunCheck(std::string (*check)(std::string_view), const uint8_t* data, size_t size) {
  const std::string error = check(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!error.empty()) {
    std::fprintf(stderr, "invariant broken: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}

}  // namespace druv::fuzz
