#include "sorter/rejects_file.h"

namespace druv {

void RejectsFile::Create() {
  const std::string name(kRejectsFileName);
  CheckWritable(name);
  writer_.Open(name, LineWriter::Mode::kEmpty);
}

void RejectsFile::Write(std::string_view file, int64_t line, std::string_view reason,
                        std::span<const std::string> lines) {
  // One piece: a failed write never leaves half a recipe in the file.
  writer_.AddToPiece(RejectHeader(file, line, reason));
  for (const std::string& text : lines) writer_.AddToPiece(text);
  writer_.EndPiece();
  ++count_;
}

std::string RejectHeader(std::string_view file, int64_t line, std::string_view reason) {
  std::string header = "> ";
  for (char c : file) header += static_cast<unsigned char>(c) < 32 ? '?' : c;
  header += ", line ";
  header += std::to_string(line);
  header += ": ";
  header += reason;
  return header;
}

}  // namespace druv
