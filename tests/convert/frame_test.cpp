#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <string>
#include <vector>

#include "convert/converter_frame.h"
#include "convert/export_record.h"
#include "convert/line_rules.h"
#include "test_support.h"
#include "textfile/file_failure.h"

namespace druv {
namespace {

using testing::ChangeDir;
using testing::ReadFileBytes;
using testing::RowSlice;
using testing::ScratchDir;
using testing::WriteFileBytes;

constexpr int kRow = 6;

ConverterSetup SetupFor(std::string_view output, LineWriter::Mode mode) {
  return {"SORT", output, mode, "Test records", kRow, StartUpOrder::kSettingsFilesLabel};
}

// A converter of two rules: "BEGIN" becomes the export header, "END" ends the record,
// "SKIP" drops itself and the next line.
class ToyConverter {
 public:
  explicit ToyConverter(ConverterFrame& frame) : frame_(frame) {}
  bool AtRest() const { return true; }
  Outcome Begin(std::string_view) {
    frame_.StoreLine(kExportHeaderLine);
    return Outcome::kGoOn;
  }
  Outcome End(std::string_view) {
    frame_.FlushRecord();
    return Outcome::kGoOn;
  }
  Outcome Skip(std::string_view) {
    return frame_.DropLines(1) ? Outcome::kGoOn : Outcome::kSortFileEnded;
  }

 private:
  ConverterFrame& frame_;
};

constexpr std::array<LineRule<ToyConverter>, 3> kToyRules = {{
    {Match::kWhole, "BEGIN", &ToyConverter::Begin},
    {Match::kBegins, "END", &ToyConverter::End},
    {Match::kBegins, "SKIP", &ToyConverter::Skip},
}};

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Runs the toy converter on `sort` in a scratch folder and returns its output file.
struct ToyRun {
  ScratchDir dir;
  Screen screen;
  std::string Run(const std::string& sort, std::string_view output = "OUT",
                  LineWriter::Mode mode = LineWriter::Mode::kEmpty) {
    WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
    WriteFileBytes(dir.File("SORT"), sort);
    ChangeDir here(dir.path());
    RunConverter(screen, SetupFor(output, mode), kToyRules);
    return ReadFileBytes(dir.File(std::string(output)));
  }
};

TEST(LineRules, MarkersMatchExactly) {
  struct {
    Match match;
    std::string_view marker;
    std::string_view line;
    bool want;
  } kCases[] = {
      {Match::kBegins, "--- ", "--- tear", true},
      {Match::kBegins, "--- ", "--- ", true},
      {Match::kBegins, "--- ", "---", false},  // shorter than the marker
      {Match::kBegins, "--- ", " --- ", false},
      {Match::kBegins, "Title", "title", false},  // case matters
      {Match::kWhole, "---End", "---End", true},
      {Match::kWhole, "---End", "---End ", false},
      {Match::kWhole, "---End", "---En", false},
      // First and last bytes alike, a middle one not.
      {Match::kBegins, "  Title:", "  Tixle: x", false},
      {Match::kWhole, "-=-", "---", false},
      {Match::kBegins, "", "", true},
      {Match::kBegins, "", "any", true},
      {Match::kWhole, "", "", true},
      {Match::kWhole, "", " ", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.want, Matches(c.match, c.marker, c.line)) << c.marker << " / " << c.line;
  }
}

// The table by first byte finds the rule the loop over all rules would: the first that
// matches, an empty marker matching as Matches says.
TEST(LineRules, TableByFirstByteFindsTheFirstRuleThatMatches) {
  constexpr std::array<LineRule<ToyConverter>, 4> kDashRules = {{
      {Match::kWhole, "---End", nullptr},
      {Match::kBegins, "--- ", nullptr},
      {Match::kBegins, "-", nullptr},
      {Match::kBegins, "E", nullptr},
  }};
  constexpr std::array<LineRule<ToyConverter>, 2> kEmptyMarkerRules = {{
      {Match::kBegins, "Q", nullptr},
      {Match::kWhole, "", nullptr},
  }};
  const RulesByFirstByte dashes(kDashRules);
  const RulesByFirstByte empty_marker(kEmptyMarkerRules);
  struct {
    std::string_view line;
    const LineRule<ToyConverter>* dashes;
    const LineRule<ToyConverter>* empty_marker;
  } kCases[] = {
      {"---End", &kDashRules[0], nullptr},
      {"---End ", &kDashRules[2], nullptr},
      {"--- tear", &kDashRules[1], nullptr},
      {"-", &kDashRules[2], nullptr},
      {"End", &kDashRules[3], nullptr},
      {"end", nullptr, nullptr},
      {"Qz", nullptr, &kEmptyMarkerRules[0]},
      {"", nullptr, &kEmptyMarkerRules[1]},
      {"\xff", nullptr, nullptr},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.dashes, dashes.Find(c.line)) << c.line;
    EXPECT_EQ(c.empty_marker, empty_marker.Find(c.line)) << c.line;
  }
}

TEST(ConverterFrame, WritesRecordsAndLeavesTheUnfinishedOneOut) {
  ToyRun run;
  const std::string out =
      run.Run(Lines({"before", "BEGIN", "body", "BEGIN ", "END", "BEGIN", "SKIP", "END", "kept",
                     "END of it", "BEGIN", "never written"}) +
              "\r\r\n");
  EXPECT_EQ(Lines({"before", std::string(kExportHeaderLine), "body", "BEGIN ",
                   std::string(kExportEndLine), std::string(kExportHeaderLine), "kept",
                   std::string(kExportEndLine)}),
            out);
  EXPECT_EQ("Test records", RowSlice(run.screen, kRow, 28, 39));
  EXPECT_EQ("   2", RowSlice(run.screen, kRow, 22, 25));
  EXPECT_EQ(15, run.screen.At(kRow, 22).fg);
  EXPECT_EQ(1, run.screen.At(kRow, 22).bg);
}

TEST(ConverterFrame, NoRecordLeavesTheCountOff) {
  ToyRun run;
  EXPECT_EQ("", run.Run("\r\r\n"));
  EXPECT_EQ("    ", RowSlice(run.screen, kRow, 22, 25));
  EXPECT_EQ("Test records", RowSlice(run.screen, kRow, 28, 39));
}

TEST(ConverterFrame, ReadAheadPastTheEndEndsTheConverter) {
  ToyRun run;
  // The file ends right after the line whose rule reads one more.
  EXPECT_EQ(Lines({"a", std::string(kExportEndLine)}), run.Run(Lines({"a", "END", "b", "SKIP"})));
  EXPECT_EQ("   1", RowSlice(run.screen, kRow, 22, 25));
}

TEST(ConverterFrame, CountsPastFourDigits) {
  struct {
    int records;
    std::string_view shown;  // columns 22 to 26
  } kCases[] = {{10, "  10 "}, {9999, "9999 "}, {12345, "12345"}};
  for (const auto& c : kCases) {
    ToyRun run;
    std::string sort;
    for (int i = 0; i < c.records; ++i) sort += "END\r\n";
    const std::string out = run.Run(sort);
    EXPECT_EQ(static_cast<size_t>(c.records) * (kExportEndLine.size() + 2), out.size());
    EXPECT_EQ(c.shown, RowSlice(run.screen, kRow, 22, 26)) << c.records;
  }
}

TEST(ConverterFrame, KeepsALongRecordWhole) {
  ToyRun run;
  std::vector<std::string> body;
  for (int i = 0; i < 5000; ++i) body.push_back("line " + std::to_string(i));
  std::vector<std::string> sort = body;
  sort.push_back("END");
  sort.push_back("short");
  sort.push_back("END");
  std::vector<std::string> want = body;
  want.push_back(std::string(kExportEndLine));
  want.push_back("short");  // the reused slots hold only the second record
  want.push_back(std::string(kExportEndLine));
  EXPECT_EQ(Lines(want), run.Run(Lines(sort)));
}

// Lines no rule claims are taken a run at a time where they stand whole in the reader's
// buffer; rule lines, lines that hold an LF and lines cut by the buffer's end come one by
// one. Over a file of several buffers the output is what taking every line by itself
// gives.
TEST(ConverterFrame, ConvertsAcrossBufferEndsAsLineByLine) {
  std::vector<std::string> sort;
  unsigned seed = 7;
  auto next = [&seed](unsigned below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  size_t bytes = 0;
  while (bytes < 3 * LineReader::kDefaultBufferSize) {
    std::string line;
    switch (next(12)) {
      case 0:
        line = "BEGIN";
        break;
      case 1:
        line = "END of recipe";
        break;
      case 2:
        line = "SKIP";
        break;
      case 3:
        line = "text\nwith a line feed";
        break;
      case 4:
        line = "";
        break;
      case 5:
        line = "BEGIN ";
        break;  // not the whole marker: plain
      default:
        line = std::string(next(90), 'a' + static_cast<char>(next(26)));
        break;
    }
    bytes += line.size() + 2;
    sort.push_back(line);
  }
  // The toy rules applied to one line at a time.
  std::string want;
  std::string record;
  for (size_t i = 0; i < sort.size(); ++i) {
    const std::string& line = sort[i];
    if (line == "BEGIN") {
      record += std::string(kExportHeaderLine) + "\r\n";
    } else if (line.starts_with("END")) {
      want += record + std::string(kExportEndLine) + "\r\n";
      record.clear();
    } else if (line.starts_with("SKIP")) {
      ++i;  // the next line goes with it
    } else {
      record += line + "\r\n";
    }
  }
  ToyRun run;
  const std::string got = run.Run(Lines(sort));
  // Megabytes of text: only where they part is shown.
  const auto [at, unused] = std::mismatch(want.begin(), want.end(), got.begin(), got.end());
  EXPECT_EQ(want.size(), got.size());
  EXPECT_TRUE(want == got) << "first difference at byte " << (at - want.begin()) << ": "
                           << ::testing::PrintToString(got.substr(at - want.begin(), 40));
}

TEST(ConverterFrame, EmptiesOrAppendsToTheOutput) {
  for (LineWriter::Mode mode : {LineWriter::Mode::kEmpty, LineWriter::Mode::kAppend}) {
    ToyRun run;
    WriteFileBytes(run.dir.File("OUT"), "earlier\r\n");
    const std::string out = run.Run(Lines({"x", "END"}), "OUT", mode);
    const std::string record = Lines({"x", std::string(kExportEndLine)});
    EXPECT_EQ(mode == LineWriter::Mode::kAppend ? "earlier\r\n" + record : record, out);
  }
}

TEST(ConverterFrame, AFailedWriteIsReported) {
  ScratchDir dir;
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  WriteFileBytes(dir.File("SORT"), Lines({"x", "END"}));
  ChangeDir here(dir.path());
  Screen screen;
  // A file-size limit of nothing: the first write fails as on a full disk.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit none = saved;
  none.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &none);
  try {
    RunConverter(screen, SetupFor("OUT", LineWriter::Mode::kEmpty), kToyRules);
    ADD_FAILURE() << "no failure reported";
  } catch (const FileFailure& failure) {
    EXPECT_EQ("Disk full", failure.message);
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
}

}  // namespace
}  // namespace druv
