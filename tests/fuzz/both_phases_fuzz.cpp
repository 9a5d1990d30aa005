// libFuzzer target: both phases on the fuzzer's bytes, in a scratch folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "both_phases_check.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  druv::fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string error =
      druv::fuzz::CheckBothPhases(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!error.empty()) {
    std::fprintf(stderr, "invariant broken: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}
