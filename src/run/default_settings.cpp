#include "run/default_settings.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "settings/settings.h"

namespace druv {
namespace {

namespace fs = std::filesystem;

bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, error);
}

}  // namespace

std::string FindDefaultSettings(const DataPlaces& places) {
  const std::string name(kSettingsFileName);
  if (SameFolder(places.program_dir, places.build_dir)) {
    const fs::path sample = fs::path(places.sample_dir) / name;
    if (IsFile(sample)) return sample.string();
  }
  if (!places.program_dir.empty()) {
    // Beside the program first, so a tree unpacked or installed anywhere names its own copy.
    const fs::path beside =
        (fs::path(places.program_dir) / places.data_from_program / name).lexically_normal();
    if (IsFile(beside)) return beside.string();
  }
  const fs::path configured = fs::path(places.data_dir) / name;
  if (IsFile(configured)) return configured.string();
  return "";
}

bool IsMissingSettings(const FileFailure& failure) {
  return failure.file == kSettingsFileName && failure.message == FailureMessageForErrno(ENOENT);
}

std::string MissingSettingsHint(const std::string& default_file) {
  std::string hint(kSettingsFileName);
  hint +=
      " holds three numbers, such as 0,1,0, that choose the letter case of titles and "
      "keywords, and must be in the current folder.";
  // The name ends the text, so that no full stop sticks to it when it is copied.
  if (!default_file.empty()) hint += " A default one to copy: " + default_file;
  return hint;
}

}  // namespace druv
