#pragma once

#include <sys/uio.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textfile/byte_buffer.h"
#include "textfile/write_behind.h"

namespace druv {

/// Writes a text file whose every line ends in CR LF. Buffered; every failed write is
/// detected and thrown as FileFailure ("Disk full", ...), at the latest by Close. Each
/// WriteLine or WriteRaw is one whole piece (a line, a recipe, a record), and so is what
/// AddToPiece gathers up to EndPiece: when a write fails, the file is first cut back to
/// the end of the last piece written whole, never below its length at Open, so it never
/// ends inside one.
class LineWriter {
 public:
  enum class Mode {
    kEmpty,   // create the file, or empty it if it exists
    kAppend,  // create it if missing, keep what it holds and write after it
  };

  LineWriter() = default;
  ~LineWriter();  // closes without throwing; call Close to learn of a failure
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  /// Opens through OpenWorkFile: never through a link, never a file that is not the
  /// program's own. Throws FileFailure.
  void Open(const std::string& path, Mode mode);
  /// `line` followed by CR LF.
  void WriteLine(std::string_view line);
  /// Bytes as they stand (a recipe already joined with its line ends).
  void WriteRaw(std::string_view bytes);
  /// `line` followed by CR LF, added to the piece being built right in the writer's
  /// buffer, so a record is not copied once more to be written. Nothing of the piece
  /// reaches the file before EndPiece. No WriteLine or WriteRaw while a piece is open.
  void AddToPiece(std::string_view line) { pending_.AppendLine(line); }
  /// Bytes as they stand (lines already joined with their line ends), added to the piece.
  void AddBytesToPiece(std::string_view bytes) { pending_.Append(bytes); }
  /// Room for `count` more bytes of the piece, to write through the pointer; CommitToPiece
  /// keeps what was written.
  char* PieceRoom(size_t count) { return pending_.Room(count); }
  /// Keeps the bytes written into PieceRoom up to `end`.
  void CommitToPiece(const char* end) { pending_.Commit(end); }
  /// Makes the piece being built whole; it is written as if WriteRaw had been given it.
  void EndPiece();
  /// Whole pieces made elsewhere, one after another in `*bytes` and ending at the offsets
  /// `ends`: the file gets them in the same writes as had each been added and ended in
  /// turn. The writer takes the storage (TakeStorage) and writes the pieces from where they
  /// stand, so they are not copied once more. No piece may be open. With `given`, counts
  /// there the pieces given to the file so far: when a write fails, those before the piece
  /// it failed at, as where each piece is added and ended in turn.
  void TakePieces(ByteBuffer* bytes, std::span<const size_t> ends, size_t* given = nullptr);
  /// Takes the storage of `*bytes`, whose bytes parts of pieces may then stand in
  /// (AddTakenToPiece) until they are written, and returns them; `*bytes` is left empty,
  /// with storage of a buffer written before when the writer writes behind and there is one.
  std::string_view TakeStorage(ByteBuffer* bytes);
  /// Bytes that stand in the storage taken last (TakeStorage), added to the piece being
  /// built where they stand rather than copied: the file gets what AddBytesToPiece would
  /// give it. Every part of a piece taken so stands in that same storage.
  void AddTakenToPiece(std::string_view bytes);
  /// Writes the whole pieces; a piece being built stays.
  void Flush();
  /// Flushes and closes; a piece never ended is not written. Throws FileFailure. Closing
  /// a closed writer does nothing.
  void Close();
  /// For the files opened from now on, a buffer that fills is handed to the write-behind
  /// thread (textfile/write_behind.h) to be written while the next one fills, when the
  /// write cannot fail for want of room: the file stays under the file-size limit, the
  /// disk keeps a wide margin free, and no disk quota applies to it. Any other write, a
  /// Flush, Close or the destructor first waits for those handed over, so the writes reach
  /// the files in the order made and a full disk is met at the write that meets it without
  /// the thread. A write that fails there all the same (a device error) is thrown by the
  /// next write handed over, Flush or Close, the file cut back to its last whole piece.
  /// Only for writers used on one thread, the same for all that set it.
  void SetWritesBehind(bool behind) { behind_ = behind; }
  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  /// Pieces handed to the file whole since Open; those still buffered are not counted.
  unsigned long long pieces_written() const { return pieces_written_; }

 private:
  /// A stretch of the bytes not yet handed to write(2): in storage taken, or the writer's
  /// own bytes from `own_begin` on.
  struct Part {
    const char* taken = nullptr;  // null: the writer's own bytes
    size_t own_begin = 0;
    size_t size = 0;
  };
  /// Bytes of whole pieces and of the piece being built, not yet handed to write(2).
  size_t pending_size() const { return parted_bytes_ + pending_.size() - own_parted_; }
  /// Makes the own bytes added since the last part a part of their own, so that a part in
  /// storage taken may follow them.
  void CloseOwnPart();
  /// Adds the parts that hold the first `whole` bytes to `out`; returns how many of those
  /// bytes are the writer's own, which are its first.
  size_t GatherUpTo(size_t whole, std::vector<iovec>* out) const;
  /// Drops the first `whole` bytes from the parts, `own` of them the writer's own, once
  /// they are written or handed over; the writer's bytes are moved by the caller.
  void DropUpTo(size_t whole, size_t own);
  /// Forgets every byte not yet handed to write(2), and lets go of the storage taken.
  void DropAll();
  /// Lets go of the storage taken, maybe but the last, once no write still to make or
  /// under way reads from it: the bytes of a piece still being built stand in the last.
  void ReleaseTaken(bool but_the_last);
  /// A buffer written before to fill again, or a new one; and one whose bytes are written.
  /// Those of the write-behind thread, which a writer that writes behind shares with it;
  /// a writer that does not may be used on another thread, and lets its buffers go.
  ByteBuffer SpareBuffer();
  void KeepSpare(ByteBuffer&& buffer);
  /// Hands all of `parts` to writev(2); whole pieces end at the offsets `ends`. On a
  /// failure cuts the file back to the last whole piece and throws FileFailure.
  void WriteAll(std::span<iovec> parts, std::span<const size_t> ends);
  /// The write a buffer that fills makes: handed over when it can be, else Flush.
  void FlushFull();
  /// Whether `count` more bytes are sure to go into the file.
  bool SureToTake(size_t count) const;
  /// Waits for the write handed over last, of any writer. Throws the FileFailure of a write
  /// that failed there, which only a fault of the device and no want of room can cause.
  static void WaitForWriteBehind();
  /// Once the file that Open counted among those writing behind is closed: the last to
  /// close lets the thread give its buffers back.
  void LeaveWritingBehind();
  /// Takes the failed write handed over as WriteAll would have, and throws its failure.
  [[noreturn]] void TakeFailedWrite(const WriteBehind::Job& failed);

  int fd_ = -1;
  std::string path_;
  unsigned long long kept_ = 0;  // file length after the last whole piece written
  unsigned long long pieces_written_ = 0;
  // Bytes not yet handed to write(2), in order: the parts, then the writer's own bytes
  // after those in parts (those of a writer that takes no storage, all of them).
  std::vector<Part> parts_;
  size_t parted_bytes_ = 0;   // bytes of parts_
  size_t own_parted_ = 0;     // the writer's own bytes in parts_: the first of pending_
  ByteBuffer pending_;        // the writer's own bytes
  std::vector<size_t> ends_;  // where each whole piece ends, from the first byte
  // Storage TakeStorage took, that parts not yet written may stand in. A write handed
  // over takes along all of it but the last taken, in which the piece being built and
  // those still to come may stand: a later write, done after it, or the end of the file
  // then lets go of that.
  std::vector<ByteBuffer> taken_;
  std::vector<iovec> gathered_;        // the parts of a write made on the spot
  bool behind_ = false;                // see SetWritesBehind
  bool under_quota_ = false;           // a disk quota may apply to the file open
  bool writing_behind_ = false;        // the file open is counted in open_behind_
  static inline int open_behind_ = 0;  // files open that write behind
};

/// Throws the FileFailure that opening `path` with LineWriter::Open would meet (a link or
/// a file not the program's own included), and leaves the file as it is: an existing one is opened
/// without being emptied, for a missing one its folder must take a new file.
void CheckWritable(const std::string& path);

/// Device and inode of a file, to tell whether two names are the same file.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
/// False when the file does not exist (or cannot be examined).
bool IdentifyFile(const std::string& path, FileIdentity* identity);

}  // namespace druv
