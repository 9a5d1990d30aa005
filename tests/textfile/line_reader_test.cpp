#include "textfile/line_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "line_model.h"
#include "test_support.h"
#include "textfile/file_failure.h"

namespace druv {
namespace {

using Lines = std::vector<std::string>;

Lines ReadAll(const std::string& path, size_t buffer_size,
              LineEnds ends = LineEnds::kCarriageReturn, ReadMode mode = ReadMode::kAsNeeded) {
  LineReader reader(buffer_size, mode);
  reader.Open(path, ends);
  Lines lines;
  std::string_view line;
  while (reader.Next(&line)) lines.emplace_back(line);
  EXPECT_FALSE(reader.Next(&line)) << "a used-up reader must stay used up";
  return lines;
}

using testing::ReferenceLines;

// `input` gives `want`, by the reference and by the reader, wherever its buffer ends.
void ExpectAtEveryBufferSize(const std::string& input, const Lines& want, LineEnds ends) {
  ASSERT_EQ(want, ReferenceLines(input, ends))
      << "reference disagrees on " << ::testing::PrintToString(input);
  testing::ScratchDir dir;
  std::string path = dir.File("in.txt");
  testing::WriteFileBytes(path, input);
  for (size_t buffer_size = 1; buffer_size <= input.size() + 1; ++buffer_size) {
    EXPECT_EQ(want, ReadAll(path, buffer_size, ends))
        << ::testing::PrintToString(input) << " with a buffer of " << buffer_size;
  }
}

TEST(LineReader, ReadsByTheRulesWhereverTheBufferEnds) {
  using namespace std::string_literals;
  const struct {
    std::string input;
    Lines want;
  } kCases[] = {
      {"", {}},
      {"\x1a", {}},
      {"\0\0\0"s, {}},
      {"\r", {""}},
      {"\r\n", {""}},
      {"a\r", {"a"}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\r\rb\r", {"a", "", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\n\nb\r", {"a", "\nb"}},  // only one LF goes with the CR
      {"a\r\n\rb", {"a", "", "b"}},  // the swallowed LF keeps no CR
      {"a\nb\nc\n", {"a\nb\nc\n"}},  // LF alone never ends a line
      {"a\n\rb\r", {"a\n\rb"}},      // a CR right after a kept LF is text
      {"a\n\r\rb", {"a\n\r", "b"}},
      {"\n\rb\r\n", {"\n\rb"}},
      {"a\n\r\n\rb\r", {"a\n\r\n\rb"}},
      {"a\r\0\nb"s, {"a", "b"}},    // NUL is absent, also between CR and LF
      {"a\n\0\rb\r"s, {"a\n\rb"}},  // ... and between LF and CR
      {"\0a\0b\0\r\0"s, {"ab"}},
      {"a\rb\x1a"
       "c\rd\r",
       {"a", "b"}},  // nothing after the end mark is read
      {"a\r\x1a\n", {"a"}},
      {"a\r\0\x1a"
       "b"s,
       {"a"}},
      {"one\r\ntwo\r\nthree", {"one", "two", "three"}},
      // A UTF-8 byte-order mark before the first line is not text; anywhere else it is.
      {"\xEF\xBB\xBF---Start\r\n", {"---Start"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF\r\n", {""}},
      {"\xEF\0\xBB\xBF"
       "a\r"s,
       {"a"}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "a",
       {"\xEF\xBB\xBF"
        "a"}},
      {"\xEF\xBB"
       "a\r",
       {"\xEF\xBB"
        "a"}},
      {"a\r\n\xEF\xBB\xBF"
       "b",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},
      // Clean lines before and after each kind of byte that needs the slow path: where
      // the next one stands must be found anew once a line has passed it.
      {"a\r\nb\r\nc\0d\r\ne\r\nf\ng\r\nh\r\n\0i\r\nj\nk\r\nl\r\nm\x1a"
       "n\r"s,
       {"a", "b", "cd", "e", "f\ng", "h", "i", "j\nk", "l", "m"}},
  };
  for (const auto& c : kCases) ExpectAtEveryBufferSize(c.input, c.want, LineEnds::kCarriageReturn);
}

TEST(LineReader, LetsALineFeedEndALineWhenAsked) {
  using namespace std::string_literals;
  const struct {
    std::string input;
    Lines want;
  } kCases[] = {
      {"a\nb\nc\n", {"a", "b", "c"}},
      {"a\nb", {"a", "b"}},  // the last line may lack its line end
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
      {"a\n\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\r\n\nb\n\r\nc\rd", {"a", "", "b", "", "c", "d"}},  // a mix
      {"a\r\0\nb\n\0\rc"s, {"a", "b", "", "c"}},             // NULs stay absent
      {"a\nb\x1a"
       "c\nd\n",
       {"a", "b"}},  // the end mark ends the file as before
  };
  for (const auto& c : kCases) ExpectAtEveryBufferSize(c.input, c.want, LineEnds::kAny);
}

TEST(LineReader, ReadsBackTheLinesItsOwnFilesHoldAsTheyWereWritten) {
  using namespace std::string_literals;
  const struct {
    std::string input;
    Lines want;
  } kCases[] = {
      {"a\n\r\nb\r\n", {"a\n", "b"}},  // a line that ended in an LF, then CR LF
      {"a\n\r\r\nb\r\n", {"a\n\r", "b"}},
      {"a\n\rb\r\n", {"a\n\rb"}},  // a CR kept after an LF is text as before
      {"a\n\r\0\nb"s, {"a\n", "b"}},
      {"a\n\r\x1a\n", {"a\n\r"}},
      {"a\nb\r\n\r\r\n", {"a\nb", "", ""}},
      {"\xEF\xBB\xBF"
       "a\n\r\n",
       {"a\n"}},
  };
  for (const auto& c : kCases) {
    ExpectAtEveryBufferSize(c.input, c.want, LineEnds::kCarriageReturnLineFeed);
  }
}

TEST(LineReader, TellsAFileWhoseLinesEndInLineFeedsAlone) {
  const struct {
    std::string input;
    bool line_feeds_only;
  } kCases[] = {
      {"a\nb\nc\n", true}, {"a\nb\nc\r", false}, {"a\r\nb\r\n", false}, {"abc", false},
      {"", false},         {"a\nb\x1a\r", true},  // what stands after the end mark is not read
  };
  for (const auto& c : kCases) {
    testing::ScratchDir dir;
    std::string path = dir.File("in.txt");
    testing::WriteFileBytes(path, c.input);
    for (LineEnds ends : {LineEnds::kCarriageReturn, LineEnds::kAny}) {
      for (size_t buffer_size : {size_t{1}, size_t{3}, size_t{4096}}) {
        LineReader reader(buffer_size);
        reader.Open(path, ends);
        std::string_view line;
        while (reader.Next(&line)) {
        }
        EXPECT_EQ(c.line_feeds_only, reader.LineFeedsOnly())
            << ::testing::PrintToString(c.input) << " with a buffer of " << buffer_size;
      }
    }
  }
}

TEST(LineReader, CountsWhatStandsAfterAnEndMark) {
  using namespace std::string_literals;
  const struct {
    std::string input;
    bool text;       // TextAfterEndMark
    uint64_t bytes;  // BytesAfterEndMark
  } kCases[] = {
      {"a\r\nb\r\n", false, 0},
      {"a\r\nb\r\n\x1a", false, 0},
      {"a\r\n\x1a\x1a\x1a\0 \t\r\n"s, false, 7},  // padding only
      {"a\r\n\x1a"
       "b\r\n",
       true, 3},
      {"ab\x1a"
       "cd\x1a"
       "ef",
       true, 5},
      {"a\r\n" + std::string(100, 'x') + "\x1a" + std::string(5000, 'y'), true, 5000},
      {"\x1a"
       "x",
       true, 1},
  };
  for (const auto& c : kCases) {
    testing::ScratchDir dir;
    std::string path = dir.File("in.txt");
    testing::WriteFileBytes(path, c.input);
    for (size_t buffer_size : {size_t{1}, size_t{3}, size_t{64}, size_t{1} << 16}) {
      for (bool head : {false, true}) {  // the mark in a line kept or in one passed over
        LineReader reader(buffer_size, ReadMode::kAhead);
        reader.Open(path);
        std::string_view line;
        while (head ? reader.NextHead(&line, 2) : reader.Next(&line)) {
        }
        const std::string what = ::testing::PrintToString(c.input.substr(0, 20)) +
                                 " with a buffer of " + std::to_string(buffer_size);
        EXPECT_EQ(c.text, reader.TextAfterEndMark()) << what;
        EXPECT_EQ(c.bytes, reader.BytesAfterEndMark()) << what;
        EXPECT_TRUE(reader.BytesAfterEndMarkExact()) << what;
      }
    }
  }
}

TEST(LineReader, ReadsLinesLongerThanTheBuffer) {
  testing::ScratchDir dir;
  std::string path = dir.File("in.txt");
  std::string long_clean(10000, 'x');
  std::string long_lf = std::string(5000, 'y') + "\n" + std::string(5000, 'z');
  testing::WriteFileBytes(path, "a\r\n" + long_clean + "\r\n" + long_lf + "\r\nb");
  EXPECT_EQ((Lines{"a", long_clean, long_lf, "b"}), ReadAll(path, 16));
}

TEST(LineReader, HandsOutCleanLinesFromItsBufferWithoutCopying) {
  testing::ScratchDir dir;
  std::string path = dir.File("in.txt");
  std::string input;
  for (int i = 0; i < 100; ++i) input += "abc\r\n";
  testing::WriteFileBytes(path, input);
  LineReader reader(4096);
  reader.Open(path);
  std::string_view first;
  ASSERT_TRUE(reader.Next(&first));
  for (int i = 1; i < 100; ++i) {
    std::string_view line;
    ASSERT_TRUE(reader.Next(&line));
    EXPECT_EQ("abc", line);
    // Each line stands where the file has it: five bytes after the one before.
    EXPECT_EQ(first.data() + 5 * i, line.data()) << "line " << i;
  }
}

TEST(LineReader, AgreesWithTheReferenceOnALargeMixedFile) {
  using namespace std::string_literals;
  std::mt19937 random(20240611);
  // Mostly text, some line ends of every kind, a few NULs.
  const std::string kPieces[] = {"word ", "Ingredients", "\r\n", "\r\n", "\r", "\n", "\0"s, "\n\r"};
  std::string input;
  auto add_mixed = [&](size_t size) {
    for (size_t end = input.size() + size; input.size() < end;) {
      size_t pick = random() % 40;
      input += pick < 8 ? kPieces[pick] : std::string(1, static_cast<char>('a' + pick % 26));
    }
  };
  add_mixed(size_t{1} << 20);
  input += std::string(size_t{3} << 19, 'L');  // a line longer than the default buffer
  add_mixed(size_t{1} << 20);
  input += "x\rlast line\x1a trailing bytes\r\n";
  testing::ScratchDir dir;
  std::string path = dir.File("big.txt");
  testing::WriteFileBytes(path, input);
  Lines want = ReferenceLines(input);
  ASSERT_GT(want.size(), 10000u);
  EXPECT_EQ("last line", want.back());
  Lines want_any = ReferenceLines(input, LineEnds::kAny);
  for (size_t buffer_size : {size_t{7}, size_t{4096}, size_t{64} << 10, size_t{1} << 20}) {
    // The larger buffers are read a block ahead, on a thread of its own, when asked.
    for (ReadMode mode : {ReadMode::kAsNeeded, ReadMode::kAhead}) {
      const std::string where =
          "buffer of " + std::to_string(buffer_size) + (mode == ReadMode::kAhead ? ", ahead" : "");
      EXPECT_TRUE(want == ReadAll(path, buffer_size, LineEnds::kCarriageReturn, mode)) << where;
      EXPECT_TRUE(want_any == ReadAll(path, buffer_size, LineEnds::kAny, mode))
          << "LF ends lines, " << where;
    }
  }
}

// Calls `check(input, path, ends, want, buffer_size)` for each input read from a file, by
// both rules for line ends, at every buffer size up to one past the input's.
template <typename Check>
void ForEveryWayOfReading(std::span<const std::string> inputs, Check check) {
  for (const std::string& input : inputs) {
    testing::ScratchDir dir;
    const std::string path = dir.File("in.txt");
    testing::WriteFileBytes(path, input);
    for (LineEnds ends :
         {LineEnds::kCarriageReturn, LineEnds::kAny, LineEnds::kCarriageReturnLineFeed}) {
      const Lines want = ReferenceLines(input, ends);
      for (size_t buffer_size = 1; buffer_size <= input.size() + 1; ++buffer_size) {
        check(input, path, ends, want, buffer_size);
      }
    }
  }
}

// Reads every line with NextHead, making every `take_every`-th one whole with TakeRest;
// the rest of the others is passed over by the next read.
Lines ReadHeads(const std::string& path, size_t buffer_size, LineEnds ends, size_t head,
                size_t take_every, bool* line_feeds_only) {
  LineReader reader(buffer_size);
  reader.Open(path, ends);
  Lines lines;
  std::string_view line;
  while (reader.NextHead(&line, head)) {
    if (lines.size() % take_every == 0) reader.TakeRest(&line);
    lines.emplace_back(line);
  }
  *line_feeds_only = reader.LineFeedsOnly();
  return lines;
}

TEST(LineReader, HeadsHoldALinesFirstBytesAndTheRestIsPassedOverOrTaken) {
  using namespace std::string_literals;
  const std::string kInputs[] = {
      "abcdef\r\nghijkl\rmn\r\n\r\nopqrstuvw"s,
      "a\n\rbcdef\r\nxy\n\r\rz\r"s,            // CRs kept after LFs, also in the passed-over part
      "\0a\0b\0c\0d\r\0\nefgh\0\0ij\r\n"s,     // NULs take no room in a head
      "abcdefgh\x1aijk\r"s,                    // the end mark inside a passed-over rest
      "long line\nwith\nline feeds\nonly\n"s,  // one line unless LF ends lines
      "ab\ncd\n\r\nef\r\n\rgh\n\n"s,
      "\xEF\xBB\xBFmark and\n\r\nmore\r"s,  // the first line's head holds its mark
  };
  ForEveryWayOfReading(kInputs, [](const std::string& input, const std::string& path, LineEnds ends,
                                   const Lines& want, size_t buffer_size) {
    for (size_t head : {1, 3}) {
      for (size_t take_every : {1, 2, 1000}) {
        bool line_feeds_only = false;
        const Lines got = ReadHeads(path, buffer_size, ends, head, take_every, &line_feeds_only);
        const std::string where = ::testing::PrintToString(input) + " buffer " +
                                  std::to_string(buffer_size) + " head " + std::to_string(head) +
                                  " take " + std::to_string(take_every);
        ASSERT_EQ(want.size(), got.size()) << where;
        for (size_t i = 0; i < want.size(); ++i) {
          if (i % take_every == 0) {
            EXPECT_EQ(want[i], got[i]) << where << " line " << i;
          } else {
            EXPECT_TRUE(want[i].starts_with(got[i]) &&
                        got[i].size() >= std::min(head, want[i].size()))
                << where << " line " << i << ": " << ::testing::PrintToString(got[i]);
          }
        }
        EXPECT_EQ(testing::ReferenceLineFeedsOnly(input), line_feeds_only) << where;
      }
    }
  });
}

// PassOver, taking turns with Next, passes over exactly the lines Next would have read,
// as far as the predicate and the count allow, and sees them just as Next would.
TEST(LineReader, PassesOverLinesAsNextWouldReadThem) {
  using namespace std::string_literals;
  const std::string kInputs[] = {
      "mail\r\ntext\r\nkeep\r\nmore\r\nkeep\r\nend"s,
      "a\rb\r\rkeep\rc\r\n\r\n\r"s,          // lone CRs and empty lines
      "x\r\na\rb\r\rc\r\nd\n\re\r\n"s,       // ... after a line passed over
      "a\r\0\nb\r\nc\0d\r\ne\r\0"s,          // NULs after a CR and in a line
      "x\r\na\r\0\nb\r\nc\r\0\0\nd\r\n"s,    // ... after a line passed over
      "a\nb\r\nc\n\rd\r\n\ne\r\r\nkeep\n"s,  // lone LFs, LF CR
      "a\r\nb\r\nc\x1a"
      "d\r\ne\r\n"s,                                                        // the end mark
      std::string(100, 'x') + "\r\n" + std::string(70, 'y') + "\r\nz\r\n",  // past a block
  };
  ForEveryWayOfReading(kInputs, [](const std::string& input, const std::string& path, LineEnds ends,
                                   const Lines& want, size_t buffer_size) {
    for (size_t most : {size_t{1}, size_t{2}, SIZE_MAX}) {
      LineReader reader(buffer_size);
      reader.Open(path, ends);
      Lines got;
      const auto pass = [&got](std::string_view line) {
        if (line.starts_with("keep")) return false;
        got.emplace_back(line);
        return true;
      };
      std::string_view line;
      for (;;) {
        const size_t before = got.size();
        const size_t passed = reader.PassOver(pass, most);
        EXPECT_EQ(got.size() - before, passed);
        EXPECT_LE(passed, most);
        if (!reader.Next(&line)) break;
        got.emplace_back(line);
      }
      const std::string where = ::testing::PrintToString(input) + " buffer " +
                                std::to_string(buffer_size) + " most " + std::to_string(most);
      EXPECT_EQ(want, got) << where;
      EXPECT_EQ(testing::ReferenceLineFeedsOnly(input), reader.LineFeedsOnly()) << where;
    }
  });
}

// PassOverWritten passes over the same lines but only those that end in CR LF, hands out
// the run of them as the file holds it, and reads the line it turns down as Next would.
TEST(LineReader, PassesOverRunsOfWrittenLinesAsTheFileHoldsThem) {
  using namespace std::string_literals;
  const std::string kInputs[] = {
      "mail\r\ntext\r\nkeep\r\nmore\r\nkeep\r\nend"s,
      "a\r\nb\rc\r\n\r\nd\r"s,            // a lone CR ends a run
      "a\r\nb\nc\r\nd\n\re\r\n\r\n"s,     // so does a line with an LF
      "a\r\nb\r\0\nc\r\nd\0e\r\nf\r\n"s,  // ... or a NUL
      "a\r\nb\r\nc\x1a"
      "d\r\ne\r\n"s,                                                        // ... or the end mark
      "keep\r\nkeep\r\nx\r\nkeep"s,                                         // turned down at once
      std::string(100, 'x') + "\r\n" + std::string(70, 'y') + "\r\nz\r\n",  // past a block
  };
  ForEveryWayOfReading(kInputs, [](const std::string& input, const std::string& path, LineEnds ends,
                                   const Lines& want, size_t buffer_size) {
    if (ends != LineEnds::kCarriageReturnLineFeed) return;  // how written files are read
    for (size_t most : {size_t{1}, size_t{2}, SIZE_MAX}) {
      LineReader reader(buffer_size);
      reader.Open(path, ends);
      Lines got;
      std::string run_lines;  // what the run should hold: the lines passed, each with CR LF
      const auto pass = [&](std::string_view line) {
        if (line.starts_with("keep")) return false;
        got.emplace_back(line);
        run_lines.append(line).append("\r\n");
        return true;
      };
      const std::string where = ::testing::PrintToString(input) + " buffer " +
                                std::to_string(buffer_size) + " most " + std::to_string(most);
      std::string_view run;
      std::string_view line;
      for (;;) {
        run_lines.clear();
        const size_t before = got.size();
        const bool refused = reader.PassOverWritten(pass, most, &run, &line);
        EXPECT_EQ(run_lines, run) << where;
        if (refused) {
          EXPECT_TRUE(line.starts_with("keep")) << where;
          EXPECT_LT(got.size() - before, most) << where;
          got.emplace_back(line);
          continue;
        }
        EXPECT_LE(got.size() - before, most) << where;
        if (!reader.Next(&line)) break;
        got.emplace_back(line);
      }
      EXPECT_EQ(want, got) << where;
    }
  });
}

TEST(LineReader, PassesOverALineFarLongerThanItsBuffer) {
  testing::ScratchDir dir;
  const std::string path = dir.File("in.txt");
  std::string text;
  while (text.size() < (size_t{8} << 20)) text += "mail text with LF line ends\n";
  testing::WriteFileBytes(path, text + "end\rnext\r\n");
  LineReader reader(4096);
  reader.Open(path);
  std::string_view line;
  ASSERT_TRUE(reader.NextHead(&line, 80));
  EXPECT_TRUE(text.starts_with(line));
  EXPECT_LE(line.size(), 4096u) << "a head never outgrows the buffer";
  ASSERT_TRUE(reader.NextHead(&line, 80));
  EXPECT_EQ("next", line);
  EXPECT_FALSE(reader.NextHead(&line, 80));
}

TEST(LineReader, ReopensAndCloses) {
  testing::ScratchDir dir;
  testing::WriteFileBytes(dir.File("a"), "a1\r\na2");
  testing::WriteFileBytes(dir.File("b"), "b1\r\n");
  LineReader reader(8);
  std::string_view line;
  EXPECT_FALSE(reader.Next(&line)) << "nothing is open yet";
  reader.Open(dir.File("a"));
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_EQ("a1", line);
  reader.Open(dir.File("b"));  // the half-read file is left behind entirely
  EXPECT_EQ(dir.File("b"), reader.path());
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_EQ("b1", line);
  EXPECT_FALSE(reader.Next(&line));
  reader.Close();
  EXPECT_FALSE(reader.is_open());
  EXPECT_FALSE(reader.Next(&line));
}

FileFailure OpenFailure(const std::string& path) {
  LineReader reader;
  try {
    reader.Open(path);
  } catch (const FileFailure& failure) {
    return failure;
  }
  ADD_FAILURE() << "opening " << path << " did not fail";
  return {};
}

TEST(LineReader, ReportsWhyAFileCannotBeOpened) {
  testing::ScratchDir dir;
  testing::WriteFileBytes(dir.File("plain"), "x\r\n");
  const std::string missing = dir.File("MISSING.TXT");
  const std::string in_missing_folder = dir.File("nofolder/IN.TXT");
  const std::string under_a_file = dir.File("plain/IN.TXT");
  EXPECT_EQ("File not found: " + missing, OpenFailure(missing).Report());
  EXPECT_EQ("Path not found: " + in_missing_folder, OpenFailure(in_missing_folder).Report());
  EXPECT_EQ("Path not found: " + under_a_file, OpenFailure(under_a_file).Report());
  EXPECT_EQ("Path/File access error: " + dir.path(), OpenFailure(dir.path()).Report());
  FileFailure empty = OpenFailure("");
  EXPECT_EQ("Bad file name", empty.message);
  EXPECT_EQ("", empty.file);
  EXPECT_EQ("Bad file name: " + dir.File(std::string(300, 'n')),
            OpenFailure(dir.File(std::string(300, 'n'))).Report());
}

TEST(LineReader, ReportsAFailedRead) {
  // The process's own memory reads with EIO at address 0, which is never mapped.
  LineReader reader;
  try {
    reader.Open("/proc/self/mem");
  } catch (const FileFailure&) {
    GTEST_SKIP() << "/proc/self/mem cannot be opened here";
  }
  std::string_view line;
  try {
    reader.Next(&line);
    ADD_FAILURE() << "the read did not fail";
  } catch (const FileFailure& failure) {
    EXPECT_EQ("Device I/O error: /proc/self/mem", failure.Report());
  }
}

}  // namespace
}  // namespace druv
