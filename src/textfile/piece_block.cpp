#include "textfile/piece_block.h"

namespace druv {

void PieceBlock::WriteTo(LineWriter& out, size_t* ended) const {
  size_t begin = 0;
  for (size_t i = 0; i < ends.size(); ++i) {
    if (ended != nullptr) *ended = i;
    out.AddBytesToPiece(bytes.bytes().substr(begin, ends[i] - begin));
    out.EndPiece();
    begin = ends[i];
  }
  if (ended != nullptr) *ended = ends.size();
}

}  // namespace druv
