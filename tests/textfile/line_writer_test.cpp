#include "textfile/line_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"
#include "textfile/byte_buffer.h"
#include "textfile/file_failure.h"
#include "textfile/write_behind.h"

namespace druv {
namespace {

using testing::FileSizeLimit;
using testing::ReadFileBytes;
using testing::ScratchDir;
using testing::WriteFileBytes;

TEST(LineWriter, EndsEveryLineInCrLfAndWritesRawBytesAsTheyStand) {
  ScratchDir dir;
  LineWriter writer;
  writer.Open(dir.File("OUT"), LineWriter::Mode::kEmpty);
  writer.WriteLine("first");
  writer.WriteLine("");
  writer.WriteLine("\r");  // the sort files' closing line
  writer.WriteRaw("raw\r\nbytes");
  writer.WriteLine(" tail");
  writer.Close();
  EXPECT_EQ("first\r\n\r\n\r\r\nraw\r\nbytes tail\r\n", ReadFileBytes(dir.File("OUT")));
  writer.Close();  // a closed writer closes again without harm
}

TEST(LineWriter, EmptiesOrAppendsByMode) {
  ScratchDir dir;
  const std::string path = dir.File("MM2QBOUT");
  WriteFileBytes(path, "old contents\r\n");
  {
    LineWriter writer;
    writer.Open(path, LineWriter::Mode::kAppend);
    writer.WriteLine("added");
    writer.Close();
  }
  EXPECT_EQ("old contents\r\nadded\r\n", ReadFileBytes(path));
  {
    LineWriter writer;
    writer.Open(path, LineWriter::Mode::kEmpty);
    writer.WriteLine("fresh");
  }  // the destructor flushes and closes
  EXPECT_EQ("fresh\r\n", ReadFileBytes(path));
  {
    LineWriter writer;
    writer.Open(dir.File("NEW"), LineWriter::Mode::kAppend);  // a missing file is created
    writer.WriteLine("one");
  }
  EXPECT_EQ("one\r\n", ReadFileBytes(dir.File("NEW")));
}

TEST(LineWriter, KeepsEveryByteOfLargeWrites) {
  ScratchDir dir;
  std::string want;
  LineWriter writer;
  writer.Open(dir.File("BIG"), LineWriter::Mode::kEmpty);
  for (int i = 0; i < 40000; ++i) {
    std::string line = "line " + std::to_string(i);
    writer.WriteLine(line);
    want += line + "\r\n";
    if (i % 10000 == 0) {
      std::string block(300000 + i, static_cast<char>('a' + i % 26));  // larger than the buffer
      writer.WriteRaw(block);
      want += block;
    }
  }
  writer.Close();
  EXPECT_TRUE(want == ReadFileBytes(dir.File("BIG")));
}

TEST(LineWriter, WritesABuiltPieceOnlyOnceItEnds) {
  ScratchDir dir;
  const std::string path = dir.File("OUT");
  LineWriter writer;
  writer.Open(path, LineWriter::Mode::kEmpty);
  writer.AddToPiece("one");
  writer.AddToPiece("");
  writer.EndPiece();
  writer.AddToPiece("open");
  writer.Flush();  // the whole piece goes, the open one stays
  EXPECT_EQ("one\r\n\r\n", ReadFileBytes(path));
  EXPECT_EQ(1u, writer.pieces_written());
  writer.AddToPiece("still open");
  writer.Close();  // a piece never ended is never written
  EXPECT_EQ("one\r\n\r\n", ReadFileBytes(path));
}

TEST(LineWriter, KeepsEveryByteOfBuiltPieces) {
  ScratchDir dir;
  std::string want;
  LineWriter writer;
  writer.Open(dir.File("BIG"), LineWriter::Mode::kEmpty);
  for (int i = 0; i < 20000; ++i) {
    // Pieces of one to five lines, and now and then one larger than the buffer.
    const int lines = i % 5000 == 0 ? 40000 : 1 + i % 5;
    for (int j = 0; j < lines; ++j) {
      std::string line = "piece " + std::to_string(i) + " line " + std::to_string(j);
      writer.AddToPiece(line);
      want += line + "\r\n";
    }
    writer.EndPiece();
  }
  writer.AddToPiece("never ended");
  writer.Close();
  EXPECT_EQ(20000u, writer.pieces_written());
  EXPECT_TRUE(want == ReadFileBytes(dir.File("BIG")));
}

TEST(LineWriter, CreatesFilesReadableAndWritableByAllTheUmaskAllows) {
  ScratchDir dir;
  mode_t previous = umask(027);
  {
    LineWriter writer;
    writer.Open(dir.File("OUT"), LineWriter::Mode::kEmpty);
  }
  umask(previous);
  struct stat info;
  ASSERT_EQ(0, stat(dir.File("OUT").c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 0777u);
}

TEST(LineWriter, ReportsAFullDisk) {
  ScratchDir dir;
  const std::string path = dir.File("OUT");
  FileSizeLimit full(0);
  LineWriter writer;
  writer.Open(path, LineWriter::Mode::kEmpty);
  writer.WriteLine("lost");
  try {
    writer.Close();
    ADD_FAILURE() << "the failed write went unnoticed";
  } catch (const FileFailure& failure) {
    EXPECT_EQ("Disk full: " + path, failure.Report());
  }
  EXPECT_FALSE(writer.is_open());

  writer.Open(path, LineWriter::Mode::kAppend);
  writer.WriteLine("lost");
  EXPECT_THROW(writer.Flush(), FileFailure);
  writer.WriteLine("lost too");
  {
    LineWriter quiet;
    quiet.Open(path, LineWriter::Mode::kEmpty);
    quiet.WriteLine("lost");
  }  // the destructor swallows the failure
}

TEST(LineWriter, ReportsWhyAFileCannotBeCreated) {
  ScratchDir dir;
  const struct {
    std::string path;
    std::string want;
  } kCases[] = {
      {dir.File("nofolder/OUT"), "Path not found: " + dir.File("nofolder/OUT")},
      {dir.path(), "Path/File access error: " + dir.path()},
      {"", "Bad file name"},
  };
  for (const auto& c : kCases) {
    try {
      CheckWritable(c.path);  // the check before a phase finds what the open would
      ADD_FAILURE() << c.path << " passed the check";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(c.want, failure.Report());
    }
    LineWriter writer;
    try {
      writer.Open(c.path, LineWriter::Mode::kEmpty);
      ADD_FAILURE() << c.path << " opened";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(c.want, failure.Report());
    }
    EXPECT_FALSE(writer.is_open());
  }
}

TEST(CheckWritable, LeavesFilesAsTheyAre) {
  ScratchDir dir;
  WriteFileBytes(dir.File("KEPT"), "contents\r\n");
  CheckWritable(dir.File("KEPT"));
  CheckWritable(dir.File("NEW"));
  EXPECT_EQ("contents\r\n", ReadFileBytes(dir.File("KEPT")));
  EXPECT_FALSE(testing::FileExists(dir.File("NEW")));
}

TEST(LineWriter, AFailedWriteLeavesTheFileAtItsLastWholePiece) {
  const std::string piece(100, 'p');                // a record: 100 bytes with its line ends
  const std::string large(size_t{300} << 10, 'L');  // written past the buffer
  const struct {
    std::string what;
    std::string before;  // the file's bytes at open
    LineWriter::Mode mode;
    rlim_t limit;
    std::vector<std::string> pieces;
    size_t want_size;
    unsigned long long want_pieces;
  } kCases[] = {
      {"pieces in the buffer",
       "",
       LineWriter::Mode::kEmpty,
       450,
       {piece, piece, piece, piece, piece},
       400,
       4},
      {"never below the length at open",
       std::string(50, 'o'),
       LineWriter::Mode::kAppend,
       120,
       {piece, piece},
       50,
       0},
      {"appended after a whole piece",
       std::string(50, 'o'),
       LineWriter::Mode::kAppend,
       300,
       {piece, piece, piece},
       250,
       2},
      {"a large piece written at once",
       "",
       LineWriter::Mode::kEmpty,
       (size_t{500} << 10),
       {piece, large, large},
       100 + large.size(),
       2},
  };
  // Each piece is given whole, or built line by line (its last two bytes then being the
  // line end the writer adds).
  for (bool built : {false, true}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(built ? "built" : "given whole");
      ScratchDir dir;
      const std::string path = dir.File("OUT");
      WriteFileBytes(path, c.before);
      LineWriter writer;
      writer.Open(path, c.mode);
      try {
        FileSizeLimit limit(c.limit);
        for (const std::string& p : c.pieces) {
          if (built) {
            writer.AddToPiece(std::string_view(p).substr(0, p.size() - 2));
            writer.EndPiece();
          } else {
            writer.WriteRaw(p);
          }
        }
        writer.Flush();
        ADD_FAILURE() << c.what << ": the write did not fail";
      } catch (const FileFailure& failure) {
        EXPECT_EQ("Disk full: " + path, failure.Report()) << c.what;
      }
      EXPECT_EQ(c.want_pieces, writer.pieces_written()) << c.what;
      writer.Close();
      const std::string after = ReadFileBytes(path);
      EXPECT_EQ(c.want_size, after.size()) << c.what;
      EXPECT_TRUE(after.starts_with(c.before)) << c.what;
    }
  }
}

// What a run of writes over two files left: where a write failed (the step and the
// report), the pieces each writer counts, and the files' bytes.
struct WritesOutcome {
  int failed_at = -1;
  std::string report;
  unsigned long long pieces_a = 0, pieces_b = 0;
  std::string a, b;
  bool operator==(const WritesOutcome&) const = default;
};

// Lines of many lengths to one file and pieces built line by line to another, some 2.5 MB
// in all, so that each fills its buffer many times, under a file-size limit of `limit`.
WritesOutcome WriteTwoFiles(bool behind, rlim_t limit) {
  ScratchDir dir;
  WritesOutcome outcome;
  {
    LineWriter a, b;
    a.SetWritesBehind(behind);
    b.SetWritesBehind(behind);
    a.Open(dir.File("A"), LineWriter::Mode::kEmpty);
    b.Open(dir.File("B"), LineWriter::Mode::kEmpty);
    FileSizeLimit full(limit);
    try {
      for (int step = 0; step < 4000; ++step) {
        outcome.failed_at = step;
        a.WriteLine(std::string(size_t(step % 97) * 13, char('a' + step % 26)));
        if (step % 3 == 0) {
          for (int line = 0; line < 3; ++line)
            b.AddToPiece(std::string(size_t(step % 50) * 7, 'b'));
          b.EndPiece();
        }
      }
      outcome.failed_at = 4000;
      a.Close();
      b.Close();
      outcome.failed_at = -1;
    } catch (const FileFailure& failure) {
      outcome.report = failure.Report().substr(failure.Report().rfind('/') + 1);
    }
    outcome.pieces_a = a.pieces_written();
    outcome.pieces_b = b.pieces_written();
  }  // the destructors write what they hold, as after any failure
  outcome.a = ReadFileBytes(dir.File("A"));
  outcome.b = ReadFileBytes(dir.File("B"));
  return outcome;
}

TEST(LineWriter, WritingBehindMeetsAFullDiskAtTheWriteThatMeetsItOnTheSpot) {
  constexpr rlim_t kBuffer = 256 << 10;
  // Below and past the buffers each file is written in, and past both files' length.
  for (rlim_t limit : {rlim_t{100}, kBuffer - 1, kBuffer + 1000, 3 * kBuffer - 1, 3 * kBuffer + 77,
                       5 * kBuffer + 4096, rlim_t{64} << 20}) {
    SCOPED_TRACE(limit);
    const WritesOutcome on_the_spot = WriteTwoFiles(false, limit);
    const WritesOutcome behind = WriteTwoFiles(true, limit);
    EXPECT_EQ(on_the_spot.failed_at, behind.failed_at);
    EXPECT_EQ(on_the_spot.report, behind.report);
    EXPECT_EQ(on_the_spot.pieces_a, behind.pieces_a);
    EXPECT_EQ(on_the_spot.pieces_b, behind.pieces_b);
    EXPECT_TRUE(on_the_spot.a == behind.a) << on_the_spot.a.size() << " vs " << behind.a.size();
    EXPECT_TRUE(on_the_spot.b == behind.b) << on_the_spot.b.size() << " vs " << behind.b.size();
    if (limit > kBuffer) {
      EXPECT_GT(on_the_spot.a.size(), kBuffer);  // the files got that far
    }
  }
  EXPECT_NE(nullptr, WriteBehind::IfStarted()) << "no write was handed over";
}

// What a run of blocks of pieces left: where a write failed, the pieces counted after each
// block, and the file's bytes.
struct BlocksOutcome {
  int failed_at = -1;
  std::string report;
  std::vector<unsigned long long> counts;
  std::string file;
  bool operator==(const BlocksOutcome&) const = default;
};

// The sizes of the pieces of block `step`: 1 to 23 pieces of up to 2000 bytes, now and then
// with one larger than the buffer; or one as large as the buffer, alone or followed by two
// that fill it to the byte.
std::vector<size_t> PieceSizes(int step) {
  constexpr size_t kBuffer = 256 << 10;
  if (step % 50 == 21) return {kBuffer, kBuffer / 2, kBuffer / 2, 100};
  if (step % 50 == 22) return {kBuffer};
  std::vector<size_t> sizes;
  for (int p = 0; p < 1 + step * 7 % 23; ++p)
    sizes.push_back(8 + size_t(step * 31 + p * 17) % 2000);
  if (step % 50 == 37) sizes[sizes.size() / 2] = kBuffer + 1000;
  return sizes;
}

// How the pieces of a block reach the writer.
enum class Given {
  kCopied,        // each added and ended in turn
  kTaken,         // the block taken whole (TakePieces)
  kFramedCopied,  // each between bytes of the writer's own, all added
  kFramedTaken,   // the same, the block's bytes taken and added where they stand
};

// Blocks of pieces (see PieceSizes), now and then a line of the writer's own between
// two blocks, some 8 MB in all, under a file-size limit of `limit`. Each block is made in
// the same storage, which the writer may have taken. Framed, each piece is given as some
// bytes of the writer's own (none now and then), the first part of the block's piece,
// more bytes of its own, the rest of the piece, and a last few bytes of its own.
BlocksOutcome WriteBlocks(Given given, bool behind, rlim_t limit) {
  ScratchDir dir;
  BlocksOutcome outcome;
  {
    LineWriter out;
    out.SetWritesBehind(behind);
    out.Open(dir.File("OUT"), LineWriter::Mode::kEmpty);
    FileSizeLimit full(limit);
    ByteBuffer block;
    std::vector<size_t> ends;
    try {
      for (int step = 0; step < 300; ++step) {
        outcome.failed_at = step;
        block.Clear();
        ends.clear();
        const std::vector<size_t> sizes = PieceSizes(step);
        for (size_t p = 0; p < sizes.size(); ++p) {
          std::string piece = std::to_string(step) + "." + std::to_string(p) + ":";
          piece.resize(sizes[p], char('a' + (step + p) % 26));
          block.Append(piece);
          ends.push_back(block.size());
        }
        if (given == Given::kTaken) {
          out.TakePieces(&block, ends);
          EXPECT_TRUE(block.empty());
        } else {
          const bool framed = given != Given::kCopied;
          const bool taken = given == Given::kFramedTaken;
          const std::string_view pieces = taken ? out.TakeStorage(&block) : block.bytes();
          size_t begin = 0;
          for (size_t p = 0; p < ends.size(); ++p) {
            const std::string_view piece = pieces.substr(begin, ends[p] - begin);
            begin = ends[p];
            if (!framed) {
              out.AddBytesToPiece(piece);
              out.EndPiece();
              continue;
            }
            const std::string own = std::string(size_t(step + p) % 4 == 0 ? 0 : 1 + p % 9, '<');
            const size_t cut = piece.size() * (step % 3) / 3;
            const auto add = [&](std::string_view part) {
              taken ? out.AddTakenToPiece(part) : out.AddBytesToPiece(part);
            };
            out.AddBytesToPiece(own);
            add(piece.substr(0, cut));
            out.AddBytesToPiece(step % 2 ? "|" : "");
            add(piece.substr(cut));
            out.AddBytesToPiece(own.empty() ? ">" : own);
            out.EndPiece();
          }
        }
        if (step % 9 == 4) out.WriteLine("a line of its own " + std::to_string(step));
        outcome.counts.push_back(out.pieces_written());
      }
      outcome.failed_at = 300;
      out.Close();
      outcome.failed_at = -1;
    } catch (const FileFailure& failure) {
      outcome.report = failure.Report().substr(failure.Report().rfind('/') + 1);
    }
    outcome.counts.push_back(out.pieces_written());
  }
  outcome.file = ReadFileBytes(dir.File("OUT"));
  return outcome;
}

TEST(LineWriter, PiecesTakenAreWrittenAsIfCopied) {
  constexpr rlim_t kBuffer = 256 << 10;
  std::set<int> failed_at;  // the limits are met in writes of different blocks
  for (rlim_t limit : {rlim_t{100}, 3 * kBuffer + 77, 9 * kBuffer / 2, rlim_t{2000000},
                       rlim_t{5000000}, rlim_t{64} << 20}) {
    SCOPED_TRACE(limit);
    const BlocksOutcome copied = WriteBlocks(Given::kCopied, false, limit);
    for (const bool behind : {false, true}) {
      SCOPED_TRACE(behind ? "behind" : "on the spot");
      for (const Given given : {Given::kCopied, Given::kTaken}) {
        if (given == Given::kCopied && !behind) continue;
        SCOPED_TRACE(given == Given::kTaken ? "taken" : "copied");
        const BlocksOutcome outcome = WriteBlocks(given, behind, limit);
        EXPECT_EQ(copied.failed_at, outcome.failed_at);
        EXPECT_EQ(copied.report, outcome.report);
        EXPECT_EQ(copied.counts, outcome.counts);
        EXPECT_TRUE(copied.file == outcome.file)
            << copied.file.size() << " vs " << outcome.file.size();
      }
    }
    failed_at.insert(copied.failed_at);
  }
  EXPECT_EQ(6u, failed_at.size());
}

TEST(LineWriter, PartsTakenAmongBytesOfItsOwnAreWrittenAsIfCopied) {
  constexpr rlim_t kBuffer = 256 << 10;
  // Just below and past each of the first dozen writes, and one never met.
  std::vector<rlim_t> limits = {1, 100, rlim_t{64} << 20};
  for (rlim_t at = kBuffer; at <= 12 * kBuffer; at += kBuffer) {
    limits.insert(limits.end(), {at - 1, at + 1000});
  }
  std::set<int> failed_at;
  for (const rlim_t limit : limits) {
    SCOPED_TRACE(limit);
    const BlocksOutcome copied = WriteBlocks(Given::kFramedCopied, false, limit);
    for (const bool behind : {false, true}) {
      SCOPED_TRACE(behind ? "behind" : "on the spot");
      const BlocksOutcome taken = WriteBlocks(Given::kFramedTaken, behind, limit);
      EXPECT_EQ(copied.failed_at, taken.failed_at);
      EXPECT_EQ(copied.report, taken.report);
      EXPECT_EQ(copied.counts, taken.counts);
      EXPECT_TRUE(copied.file == taken.file) << copied.file.size() << " vs " << taken.file.size();
    }
    failed_at.insert(copied.failed_at);
  }
  EXPECT_EQ(9u, failed_at.size());  // the limits are met in writes of different blocks
}

TEST(IdentifyFile, TellsWhetherTwoNamesAreOneFile) {
  ScratchDir dir;
  WriteFileBytes(dir.File("A"), "a");
  WriteFileBytes(dir.File("B"), "b");
  ASSERT_EQ(0, link(dir.File("A").c_str(), dir.File("A-LINK").c_str()));
  FileIdentity a, b, a_link, a_dotted;
  ASSERT_TRUE(IdentifyFile(dir.File("A"), &a));
  ASSERT_TRUE(IdentifyFile(dir.File("B"), &b));
  ASSERT_TRUE(IdentifyFile(dir.File("A-LINK"), &a_link));
  ASSERT_TRUE(IdentifyFile(dir.path() + "/./A", &a_dotted));
  EXPECT_EQ(a, a_link);
  EXPECT_EQ(a, a_dotted);
  EXPECT_FALSE(a == b);
  FileIdentity none;
  EXPECT_FALSE(IdentifyFile(dir.File("MISSING"), &none));
  EXPECT_FALSE(IdentifyFile("", &none));
}

}  // namespace
}  // namespace druv
