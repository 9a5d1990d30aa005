#pragma once

#include <cstddef>

namespace druv {

/// Extra bytes a buffer must own past the data handed to FindLineSpecial: the scan reads
/// whole 16-byte blocks and may look up to 15 bytes beyond the end (it never reports them).
constexpr size_t kLineScanPadding = 16;

/// The offset of the first CR, LF, NUL or byte 26 in `data[0..size)`, or `size` when there
/// is none. These are the only bytes that make a line more than a plain run of text, so one
/// pass finds both where a line ends and whether it needs rewriting.
size_t FindLineSpecial(const char* data, size_t size);

}  // namespace druv
