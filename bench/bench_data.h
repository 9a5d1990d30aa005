#pragma once

#include <cstdint>
#include <string>

#include "mail_generator.h"

namespace druv::bench {

/// A generated mail file kept between benchmark runs.
struct MailFile {
  std::string path;
  MailCounts counts;
};

/// The mail file of `megabytes` (of 10^6 bytes) and `shape` in `dir`, which is made if
/// missing. The file is generated only when it is missing, has another size, or was made
/// by a generator whose text differs from this one's. Returns false, with `err`, when the
/// file cannot be written.
bool EnsureMailFile(const std::string& dir, int megabytes, MailShape shape, MailFile* file,
                    std::string* err);

}  // namespace druv::bench
