/*
 * Keeps a stream of fixed-size entries for each sort file, written to its scratch file through a
 * small buffer and later read back through that same buffer. The order is Open, NoteBlock for each
 * block as it is written, FinishNoting, then Find with rising line numbers, since the streams are
 * read only forwards. A failure in one stream closes them all, and Find then returns empty.
 */
#include "sortfile/origin_log.h"

#include <unistd.h>

#include <cerrno>

#include "textfile/work_file.h"

namespace druv {

OriginLog::~OriginLog() {
  for (Stream& stream : streams_) {
    if (stream.fd >= 0) close(stream.fd);
  }
}

bool OriginLog::Open() {
  for (Stream& stream : streams_) {
    stream.fd = OpenScratchFile();
    stream.entries = std::make_unique_for_overwrite<Entry[]>(kBufferedEntries);
    if (stream.fd < 0) {
      Fail();
      return false;
    }
  }
  working_ = true;
  return true;
}

void OriginLog::Fail() {
  working_ = false;
  for (Stream& stream : streams_) {
    if (stream.fd >= 0) close(stream.fd);
    stream.fd = -1;
  }
}

void OriginLog::NoteBlock(SortFileId file, InputPlace start, size_t lines) {
  if (!working_) return;
  Stream& stream = streams_[static_cast<int>(file)];
  // Blocks are taken to follow one another without a gap: after blocks of 10 and 5 lines, starting
  // at 1 and 11, the next starts at 16.
  stream.entries[stream.count++] = {stream.lines_noted + 1, static_cast<int64_t>(start.file),
                                    start.line};
  stream.lines_noted += static_cast<int64_t>(lines);
  if (stream.count == kBufferedEntries && !Flush(stream)) Fail();
}

bool OriginLog::Flush(Stream& stream) {
  const char* at = reinterpret_cast<const char*>(stream.entries.get());
  size_t left = stream.count * sizeof(Entry);
  while (left > 0) {
    const ssize_t written = write(stream.fd, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    left -= static_cast<size_t>(written);
  }
  stream.count = 0;
  return true;
}

void OriginLog::FinishNoting() {
  if (!working_) return;
  for (Stream& stream : streams_) {
    // Writing left the descriptor at the file's end, so it must go back before Peek reads.
    if (!Flush(stream) || lseek(stream.fd, 0, SEEK_SET) != 0) {
      Fail();
      return;
    }
    // Equal counts mark the buffer as used up, which makes the first Peek read the file.
    stream.count = stream.next = 0;
  }
}

const OriginLog::Entry* OriginLog::Peek(Stream& stream) {
  if (stream.next < stream.count) return &stream.entries[stream.next];
  char* const begin = reinterpret_cast<char*>(stream.entries.get());
  size_t got = 0;
  // Whole entries only: a read may end within one.
  while (got == 0 || got % sizeof(Entry) != 0) {
    const ssize_t n = read(stream.fd, begin + got, kBufferedEntries * sizeof(Entry) - got);
    if (n < 0 && errno == EINTR) continue;
    // The file's end is normal between entries, but within one it means a damaged stream.
    if (n < 0 || (n == 0 && got != 0)) {
      Fail();
      return nullptr;
    }
    if (n == 0) return nullptr;
    got += static_cast<size_t>(n);
  }
  stream.count = got / sizeof(Entry);
  stream.next = 0;
  return &stream.entries[0];
}

std::optional<InputPlace> OriginLog::Find(std::string_view sort_file, int64_t sort_file_line) {
  if (!working_) return std::nullopt;
  for (const RecipeKind& kind : kRecipeKinds) {
    if (kind.sort_file != sort_file) continue;
    Stream& stream = streams_[static_cast<int>(kind.file)];
    // Blocks that made no record are passed over; a record that starts where no block
    // does takes none, and the next block waits for its own record.
    const Entry* entry;
    // With entries at 1, 11 and 16, asking for 12 drops the first two and returns none, while 16
    // stays for a later call.
    while ((entry = Peek(stream)) != nullptr && entry->sort_file_line < sort_file_line) {
      ++stream.next;
    }
    if (entry == nullptr || entry->sort_file_line != sort_file_line) return std::nullopt;
    ++stream.next;
    return InputPlace{static_cast<size_t>(entry->input_file), entry->input_line};
  }
  return std::nullopt;
}

}  // namespace druv
