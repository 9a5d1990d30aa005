#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace druv {

struct DirectoryEntry {
  std::string name;
  bool is_directory = false;
};

/// One entry as the listing shows it: 18 columns for a name of the 8.3 form
/// ("IMPORT  .MMF      ", "SAMPLES     <DIR> "); a longer name in full, padded to a
/// multiple of 18 columns, so it can be read and typed.
std::string FormatDirectoryEntry(const DirectoryEntry& entry);

/// Writes the listing from the cursor: the path, the entries (a new line whenever the
/// next one would pass column 80), then the free bytes and "Bytes free".
void WriteDirectoryListing(Screen& screen, std::string_view path,
                           const std::vector<DirectoryEntry>& entries, uint64_t free_bytes);

/// Lists the current directory on the screen.
void ListDirectory(Screen& screen);

}  // namespace druv
