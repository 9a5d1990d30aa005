#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "convert/conversion_jobs.h"
#include "convert/json_objects.h"
#include "convert/record.h"
#include "convert/record_batch.h"
#include "sortfile/origin_log.h"
#include "textfile/line_writer.h"
#include "textfile/piece_block.h"

namespace druv {

constexpr std::string_view kJsonFileName = "RECIPES.JSON";

/// Writes records as one JSON array of schema.org Recipe objects (JsonObjects), one object
/// a line, in the order they come.
///
/// Opened with threads, it makes the objects on threads of its own while the records go
/// on coming: a record is copied into a batch, a full batch is handed over, two threads
/// make the objects of one batch each, and a third writes them in order. Objects made
/// elsewhere (WriteMade) go to that third thread whole, which adds their origins. The file gets
/// the bytes it gets without them, in the same writes. Memory: at most kBatches batches
/// of about kBatchBytes bytes each (a larger record goes alone), with their objects. A failure
/// there (a full disk) is thrown by the first Write after it is known, or by Close; the records
/// written meanwhile went to the other writers, not to the file. Without threads, or none to be
/// had, each object is written as its record comes.
class JsonRecordWriter : public RecordWriter {
 public:
  /// Bytes of records, with their lines, that fill a batch.
  static constexpr size_t kBatchBytes = size_t{64} << 10;
  static constexpr size_t kBatches = 6;
  /// Batches of objects made elsewhere (WriteMade) held at a time, each of one block of a
  /// worker's. The workers are slower than the writing, so a few do; each holds its
  /// block's room, which more of them would keep in memory (six: 0.3 MiB more at peak).
  static constexpr size_t kMadeBatches = 3;
  static constexpr size_t kMakers = 2;

  /// `input_files`: the mail the sort files were made from, named in an object's origin
  /// when `origins` does not know the file and line of its recipe among `input_names`.
  explicit JsonRecordWriter(std::string input_files, std::vector<std::string> input_names = {},
                            OriginLog* origins = nullptr);
  /// Lets the threads write every record given, as Close does but leaving the array
  /// open, and ends them. Throws nothing.
  ~JsonRecordWriter() override;
  JsonRecordWriter(const JsonRecordWriter&) = delete;
  JsonRecordWriter& operator=(const JsonRecordWriter&) = delete;

  /// Creates or empties the file and opens the array; then starts the threads when asked
  /// to. Throws FileFailure.
  void Open(const std::string& path, bool on_threads = false);
  /// Reads the record's body first (on a thread, later). Throws FileFailure.
  void Write(Record& record) override;
  JsonRecordWriter* json_writer() override { return this; }
  /// Writes the objects of `made` (MadeBlock::objects, made by JsonObjects::MakeBody), after
  /// the records written before, each with the origin of the record of `sort_file` that
  /// starts at its line, counted from after `lines_before` lines of the sort file; only the
  /// first `count`, when given. May take
  /// the block's objects, leaving it empty objects with room of their own. Throws
  /// FileFailure.
  void WriteMade(MadeBlock& made, std::string_view sort_file, int64_t lines_before,
                 size_t count = SIZE_MAX);
  /// A maker of object bodies for another thread, which names no origin.
  JsonObjects ObjectMaker() const { return JsonObjects(input_files_, input_names_); }
  /// Closes the array and the file. Throws FileFailure when the file could not be written.
  void Close();

 private:
  // Bytes of a cache line: what one thread writes often stands apart from what another
  // reads, so that neither has to fetch it back.
  static constexpr size_t kCacheLine = 64;

  /// A batch of records, and what becomes of it.
  struct alignas(kCacheLine) Batch {
    RecordBatch records;
    std::vector<std::optional<InputPlace>> places;  // of each record, asked in order
    PieceBlock objects;
    std::exception_ptr failure;  // met while making its objects
    std::atomic<bool> made = false;
  };
  /// Objects made elsewhere but for their origins (MadeBlock), and where their records
  /// start.
  struct MadeBatch {
    PieceBlock objects;
    std::vector<int64_t> lines;
    std::string_view sort_file;
    int64_t lines_before = 0;
  };
  /// A thread that makes objects, with what it keeps of its own.
  struct alignas(kCacheLine) Maker {
    explicit Maker(const JsonRecordWriter& writer)
        : objects(writer.input_files_, writer.input_names_) {}
    JsonObjects objects;
    Record record;                 // a record of a batch made again
    RecordBatch::Scratch scratch;  // its lines and keywords on the way
  };

  std::optional<InputPlace> PlaceOf(std::string_view sort_file, int64_t start_line) {
    return origins_ != nullptr ? origins_->Find(sort_file, start_line) : std::nullopt;
  }
  /// Hands the batch being filled over, once the next one is free.
  void HandOver();
  /// Hands over the made batch of number handed_, past the makers, once the next is free.
  void HandOverMade();
  /// Waits until fewer than `most` batches handed over are still to be written. Throws a
  /// failure known meanwhile.
  void AwaitFewerUnwritten(uint64_t most);
  /// Waits until every batch handed over is written. Throws a failure known meanwhile.
  void AwaitAllWritten() { AwaitFewerUnwritten(1); }
  /// Writes objects made elsewhere, each after `first` or the comma before it and with
  /// its origin. The file takes the bodies' storage, leaving `bodies` empty.
  void WriteWithOrigins(PieceBlock& bodies, std::span<const int64_t> lines,
                        std::span<const std::optional<InputPlace>> places,
                        std::string_view sort_file, int64_t lines_before, bool first);
  /// Waits until every batch handed over is written. Throws a failure met on the way.
  void Finish();
  /// Ends the threads once they have done what they were given. Throws nothing.
  void Stop();
  void MakeObjects(Maker& maker);
  void WriteObjects();
  /// Writes a batch of objects made elsewhere, the `number`th batch, with their origins.
  void WriteMadeBatch(MadeBatch& batch, uint64_t number);
  Batch& BatchNumber(uint64_t number) { return batches_[number % kBatches]; }
  /// Threads that sleep until one kind of change: the makers until a batch is handed
  /// to them, the others until one is made or written.
  struct Sleepers {
    std::condition_variable woken;
    std::atomic<int> count = 0;  // asleep in Await, or about to be
  };
  /// Returns once `ready()` holds. A thread put to sleep takes long to wake on a busy
  /// machine (longer than a batch takes to fill), so it looks again and again for a
  /// while first, and sleeps only when nothing came meanwhile, among `sleepers`.
  template <typename Ready>
  void Await(Ready ready, Sleepers& sleepers);
  /// Wakes the `sleepers` asleep in Await, if any, after a change of what they wait for.
  void Wake(Sleepers& sleepers);
  /// Throws the failure the writer met.
  [[noreturn]] void ThrowFailure();

  std::string input_files_;
  std::vector<std::string> input_names_;
  OriginLog* origins_;
  alignas(kCacheLine) LineWriter out_;  // each object is one piece of it
  bool first_ = true;                   // no object made yet
  // Without threads: the object being written. With them, the writing thread's, for
  // objects made elsewhere: their origins, and the origin and end of one.
  PieceBlock object_;
  std::optional<JsonObjects> objects_;
  std::vector<std::optional<InputPlace>> made_places_;
  PieceBlock tail_;
  // With threads. Each counter is written by one thread (taken_ under mutex_) and looked
  // at by the others without a lock.
  std::array<Batch, kBatches> batches_;
  bool reserved_ = false;  // the batches have their room
  std::array<MadeBatch, kMadeBatches> made_batches_;
  // The batches handed over are made ones (MadeBatch), not batches of records: changed
  // by the caller only once all those handed over are written, so that the batches of
  // one kind or the other are written in the order handed.
  std::atomic<bool> made_mode_ = false;
  std::vector<std::unique_ptr<Maker>> makers_;
  uint64_t filling_ = 0;  // the number of the batch being filled: batches handed over before it
  alignas(kCacheLine) std::atomic<uint64_t> handed_ = 0;   // batches handed over, by the caller
  alignas(kCacheLine) std::atomic<uint64_t> written_ = 0;  // batches written, by the writer
  alignas(kCacheLine) std::mutex mutex_;  // makers take batches, and ask origins, in turn
  std::atomic<uint64_t> taken_ = 0;       // batches a maker has taken
  std::atomic<bool> quit_ = false;
  std::exception_ptr failure_;        // the first failure, once written up to it (under mutex_)
  std::atomic<bool> failed_ = false;  // failure_ is set
  alignas(kCacheLine) std::mutex sleep_mutex_;
  Sleepers makers_asleep_;
  Sleepers others_asleep_;  // the caller and the writer
  std::vector<std::thread> threads_;
};

}  // namespace druv
