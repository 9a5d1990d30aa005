#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "textfile/byte_buffer.h"
#include "textfile/line_writer.h"

namespace druv {

/// Whole pieces of a file (see LineWriter), made one after another to be written later,
/// maybe on another thread.
struct PieceBlock {
  ByteBuffer bytes;
  std::vector<size_t> ends;  // where each piece in `bytes` ends

  /// Bytes as they stand, added to the piece being made.
  void AddBytesToPiece(std::string_view text) { bytes.Append(text); }
  /// `line` followed by CR LF, added to the piece being made.
  void AddToPiece(std::string_view line) { bytes.AppendLine(line); }
  /// Makes what was added since the last piece ended one piece.
  void EndPiece() { ends.push_back(bytes.size()); }
  bool empty() const { return ends.empty(); }
  void Clear() {
    bytes.Clear();
    ends.clear();
  }
  /// Writes each piece to `out` as a piece of its own: the file gets what it would have
  /// got had the pieces been made in its buffer. Throws FileFailure.
  void WriteTo(LineWriter& out) const;
  /// The same, but `out` takes the bytes' storage and writes them from there, rather than
  /// copying them; the block is left empty. Throws FileFailure. With `given`, counts there
  /// the pieces given to `out` (see LineWriter::TakePieces).
  void HandTo(LineWriter& out, size_t* given = nullptr);
};

}  // namespace druv
