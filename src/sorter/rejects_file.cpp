/*
 * Recipes set aside out of order wait in a list sorted by place; the front of it is written out
 * and erased as the input advances. Each goes to the file as a header line and its own lines, and
 * is then counted.
 */
#include "sorter/rejects_file.h"

#include <algorithm>
#include <cstdint>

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
  // Reached only if no call above threw, so a failed write is not counted.
  ++count_;
}

void RejectsInOrder::Add(Place place, std::string_view file, int64_t line, std::string_view reason,
                         std::span<const std::string> lines) {
  // Searching past equal places keeps ties in order of arrival.
  auto at = std::upper_bound(waiting_.begin(), waiting_.end(), place,
                             [](const Place& p, const Waiting& w) { return p < w.place; });
  waiting_.insert(at, {place, std::string(file), line, std::string(reason),
                       std::vector<std::string>(lines.begin(), lines.end())});
}

void RejectsInOrder::WriteBefore(Place place, RejectsFile& out) {
  size_t done = 0;
  for (; done < waiting_.size() && waiting_[done].place < place; ++done) {
    const Waiting& recipe = waiting_[done];
    out.Write(recipe.file, recipe.line, recipe.reason, recipe.lines);
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(done));
}

void RejectsInOrder::WriteAll(RejectsFile& out) {
  // WriteBefore compares strictly, so the bound is the largest place there is.
  WriteBefore({SIZE_MAX, INT64_MAX}, out);
}

std::string RejectHeader(std::string_view file, int64_t line, std::string_view reason) {
  std::string header = "> ";
  // Where char is signed, byte 0xE9 would be negative without the cast and become "?".
  for (char c : file) header += static_cast<unsigned char>(c) < 32 ? '?' : c;
  header += ", line ";
  header += std::to_string(line);
  header += ": ";
  header += reason;
  return header;
}

}  // namespace druv
