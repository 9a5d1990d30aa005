/*
 * Replays stored pieces into a LineWriter, either copying slices cut at the recorded ends or
 * handing over the storage.
 */
#include "textfile/piece_block.h"

namespace druv {

void PieceBlock::WriteTo(LineWriter& out) const {
  size_t begin = 0;
  for (const size_t end : ends) {
    out.AddBytesToPiece(bytes.bytes().substr(begin, end - begin));
    out.EndPiece();
    begin = end;
  }
}

void PieceBlock::HandTo(LineWriter& out, size_t* given) {
  out.TakePieces(&bytes, ends, given);
  ends.clear();
}

}  // namespace druv
