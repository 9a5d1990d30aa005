// Compiled once for each copy of the program, with the places that copy was built for
// (see CMakeLists.txt), so that an installed copy holds no path of the build tree.
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "run/default_settings.h"

namespace druv {

// Arrays of their own, so that each place stands whole in the binary, where the install
// and package checks look for it.
extern const char kBuildDir[] = DRUV_BUILD_DIR;
extern const char kSampleDir[] = DRUV_SAMPLE_DIR;
extern const char kDataFromProgram[] = DRUV_DATA_FROM_BIN;
extern const char kDataDir[] = DRUV_DATA_DIR;

DataPlaces ThisProgramsPlaces() {
  DataPlaces places{"", kBuildDir, kSampleDir, kDataFromProgram, kDataDir};
  std::vector<char> buffer(4096);
  const ssize_t size = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (size > 0 && static_cast<size_t>(size) < buffer.size()) {
    places.program_dir =
        std::filesystem::path(std::string(buffer.data(), size)).parent_path().string();
  }
  return places;
}

}  // namespace druv
