// libFuzzer target: the line reader against the plain model of the line rules.
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  druv::fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return druv::fuzz::RunCheck(druv::fuzz::CheckLineReader, data, size);
}
