/*
 * Runs the whole program, sort phase and then conversion, in a scratch folder with a fake device
 * in place of keyboard, screen and speaker. The device is where the tests look in: it copies the
 * screen and a sort file at each key wait, or throws Interrupted to end the run at a chosen point.
 * SampleRun and StoppedRun do the entire run in their constructors, and the tests then only read
 * what was kept. A run of the sample mail waits for a key twice, after the sort and after the
 * conversion.
 */
#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "test_support.h"
#include "textfile/stop_flag.h"

namespace druv {
namespace {

using testing::ChangeDir;
using testing::ReadFileBytes;
using testing::RowSlice;
using testing::ScratchDir;
using testing::WriteFileBytes;

/// Keeps a copy of the screen at every key wait.
class SnapshotDevice : public testing::FakeDevice {
 public:
  // The screen is copied because the run goes on drawing on it after the key. Returning a key lets
  // the run continue.
  std::optional<Key> WaitKey(const Screen& screen) override {
    snapshots.push_back(screen);
    other_on_disk.push_back(ReadFileBytes("OTHER"));  // the run's folder is current
    return Key{Key::Kind::kChar, 'x'};
  }
  std::vector<Screen> snapshots;
  std::vector<std::string> other_on_disk;
};

struct SampleRun {
  // The files must be in place before Run, and the folder must be current by then, since the run
  // opens them by bare names. RunOptions names no input file, so the name comes from the device's
  // answers.
  SampleRun() {
    WriteFileBytes(dir.File("MAIL.TXT"),
                   ReadFileBytes(std::string(DRUV_SOURCE_DIR) + "/sample/MAIL.TXT"));
    WriteFileBytes(dir.File("DRUV.CFG"), "0,1,0\r\n");
    device.answers_by_line = true;
    device.answers = {"MAIL.TXT"};
    ChangeDir here(dir.path());
    Console console(device);
    status = RunSequence(console, RunOptions{}).Run();
    // Copied because the console is local to this constructor and is gone when the tests look.
    final_screen = console.screen();
  }
  ScratchDir dir;
  SnapshotDevice device;
  int status = -1;
  Screen final_screen;
};

TEST(RunSequence, SortScreenColours) {
  SampleRun run;
  ASSERT_EQ(kExitComplete, run.status);
  // An ASSERT, as the indexing below would read past the vector if a wait were missing.
  ASSERT_EQ(2u, run.device.snapshots.size());
  const Screen& sort = run.device.snapshots[0];
  // Labels stay in the start-up colours; each mark takes its own track's colour.
  EXPECT_EQ((Cell{'O', 15, 1}), sort.At(3, 6));
  // Row 12 holds two marks side by side in different colours, which shows that the colour goes
  // with the file a recipe is sorted to and not with the row.
  struct {
    int row;
    int col;
    Cell mark;
  } marks[] = {
      {3, 14, {220, 15, 1}},  {6, 14, {220, 10, 1}},  {9, 14, {220, 11, 1}},
      {12, 14, {220, 13, 1}},  // MEALMAST recipe: light magenta
      {12, 15, {220, 14, 1}},  // IMPORT.MMF recipe: yellow
      {15, 14, {220, 12, 1}}, {18, 14, {220, 13, 1}}, {21, 14, {220, 3, 1}},
  };
  for (const auto& m : marks) EXPECT_EQ(m.mark, sort.At(m.row, m.col)) << m.row << "," << m.col;
  // The line counter and the summary are in the colours of the recipe collected last.
  EXPECT_EQ((Cell{'I', 13, 1}), sort.At(1, 25));
  EXPECT_EQ((Cell{'E', 13, 1}), sort.At(2, 27));
  // Agrees with the two marks that stand on this row.
  EXPECT_EQ((Cell{'2', 13, 1}), sort.At(12, 2));
  EXPECT_EQ("Press ANY key to begin conversion to QuikBook", RowSlice(sort, 23, 17, 61));
  EXPECT_EQ(7, sort.cursor().last_scan);  // underline through the sort phase
  EXPECT_FALSE(sort.cursor().IsBlock());
}

TEST(RunSequence, SortFilesAreCompleteOnDiskWhileTheProgramWaits) {
  SampleRun run;
  ASSERT_EQ(2u, run.device.other_on_disk.size());
  // Compares the file as it was at the first wait with the file after the run. Output still held
  // in a buffer at the wait would make the first one shorter.
  EXPECT_EQ(ReadFileBytes(run.dir.File("OTHER")), run.device.other_on_disk[0]);
  // Two empty reads would be equal as well; the ending shows that the last block and the closing
  // line had been written.
  EXPECT_TRUE(run.device.other_on_disk[0].ends_with(" \r\n---End\r\n\r\r\n"));
}

// Works out what each of the 2000 cells should hold, so a stray character or colour outside the
// box fails as well as a wrong label.
TEST(RunSequence, ConversionScreenCellByCell) {
  SampleRun run;
  ASSERT_EQ(2u, run.device.snapshots.size());
  const Screen& screen = run.device.snapshots[1];
  const uint8_t kBoxFg = 13;  // left over from the sort phase: the Stevens recipe came last
  struct Label {
    int row;
    std::string_view text;
  } labels[] = {{5, "CompuChef recipes converted"},      {7, "MealMaster Recipes 6.2 & ABOVE"},
                {9, "MealMaster Recipes LESS than 6.2"}, {11, "MRS recipes converted"},
                {13, "OTHER recipes converted"},         {15, "Stevens recipes converted"},
                {17, "Vittles recipes converted"}};
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      // Starts as a blank in the box's colour; the box, the labels and the exit line then override
      // it in that order.
      Cell want{' ', kBoxFg, 1};
      bool in_box = row >= 4 && row <= 18 && col >= 20 && col <= 61;
      if (row == 4 || row == 18) {
        if (col == 20) want.glyph = row == 4 ? 218 : 192;
        if (col == 61) want.glyph = row == 4 ? 191 : 217;
        if (col > 20 && col < 61) want.glyph = 196;
      } else if (in_box && (col == 20 || col == 61)) {
        want.glyph = 179;
      }
      // A count takes columns 22 to 25, aligned right, so a 1 stands in column 25 with three
      // blanks before it in the label's colour. Columns 26 and 27 keep the colour of the box. The
      // longest label has 32 characters and ends in column 59, short of the side in 61.
      for (const Label& label : labels) {
        if (row != label.row) continue;
        if (col == 25) want = Cell{'1', 15, 1};  // "####" of a count of 1
        if (col >= 22 && col < 25) want = Cell{' ', 15, 1};
        if (col >= 28 && col < 28 + static_cast<int>(label.text.size())) {
          want = Cell{static_cast<uint8_t>(label.text[col - 28]), 15, 1};
        }
      }
      const std::string_view exit_text = "Press any key to Exit to DOS";
      if (row == 19 && col >= 26 && col < 26 + static_cast<int>(exit_text.size())) {
        want = Cell{static_cast<uint8_t>(exit_text[col - 26]), 15, 1};
      }
      EXPECT_EQ(want, screen.At(row, col)) << "row " << row << " col " << col;
    }
  }
  EXPECT_FALSE(screen.cursor().visible);
}

TEST(RunSequence, ClosingScreenIsGreyWithTheCursorHome) {
  SampleRun run;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col)
      EXPECT_EQ((Cell{' ', 15, 8}), run.final_screen.At(row, col));
  }
  EXPECT_EQ(1, run.final_screen.cursor().row);
  EXPECT_EQ(1, run.final_screen.cursor().col);
  // The conversion screen hid the cursor, so the end of the run has to show it again.
  EXPECT_TRUE(run.final_screen.cursor().visible);
}

/// Ends the run as a stop signal would, at the first tone or at the key wait `stop_at_wait`
/// (counted from 1); other waits pass as a key.
class StoppingDevice : public testing::FakeDevice {
 public:
  void PlayTone(int, double) override {
    if (stop_at_tone) throw Interrupted{SIGINT};
  }
  std::optional<Key> WaitKey(const Screen&) override {
    // Counted up before the comparison, so the first wait is 1 and the default of 0 matches none.
    if (++key_waits == stop_at_wait) throw Interrupted{SIGINT};
    return Key{Key::Kind::kChar, 'x'};
  }
  bool stop_at_tone = false;
  int stop_at_wait = 0;
};

struct StoppedRun {
  StoppedRun(const std::string& mail, bool stop_at_tone, int stop_at_wait) {
    device.stop_at_tone = stop_at_tone;
    device.stop_at_wait = stop_at_wait;
    WriteFileBytes(dir.File("MAIL.TXT"), mail);
    WriteFileBytes(dir.File("DRUV.CFG"), "0,1,0\r\n");
    device.answers_by_line = true;
    device.answers = {"MAIL.TXT"};
    ChangeDir here(dir.path());
    Console console(device);
    // Declared outside the try block, because stop_note is read after the exception has been
    // caught.
    RunSequence sequence(console, RunOptions{});
    try {
      status = sequence.Run();
    } catch (const Interrupted& stop) {
      // The shell's way of giving the status of a program ended by a signal. Where Run deals with
      // the stop itself and returns, its own result is kept instead.
      status = 128 + stop.signal;
    }
    note = sequence.stop_note();
  }
  ScratchDir dir;
  StoppingDevice device;
  int status = -1;
  std::string note;
};

TEST(RunSequence, AStopOnTheWayToAnErrorScreenLeavesItsTitleAndLine) {
  std::string mail = "mail\r\n---Start\r\n";
  for (int i = 0; i < 210; ++i) mail += "line\r\n";
  StoppedRun run(mail, /*stop_at_tone=*/true, 0);
  EXPECT_EQ(128 + SIGINT, run.status);
  EXPECT_EQ("-=< ERROR IN OTHER TYPE RECIPE >=-\nRepair the input file at line 2.", run.note);
}

// The same stop gives different results by when it comes: at the first wait of the sample the
// conversion is still to be done, at the second nothing is left to lose. With empty mail the first
// wait already belongs to the failure report, so the file failure stands. The note stays empty in
// all three cases.
TEST(RunSequence, OnceTheWorkIsDoneAStopLeavesTheRunsResult) {
  const std::string sample = ReadFileBytes(std::string(DRUV_SOURCE_DIR) + "/sample/MAIL.TXT");
  const struct {
    std::string mail;
    int stop_at_wait;
    int want;
  } kCases[] = {
      {sample, 1, 128 + SIGINT},  // before the conversion: the run ends there
      {sample, 2, kExitComplete},
      {"", 1, kExitFileFailure},  // "Input past end of file", at its report
  };
  for (const auto& c : kCases) {
    StoppedRun run(c.mail, false, c.stop_at_wait);
    EXPECT_EQ(c.want, run.status) << c.stop_at_wait;
    EXPECT_EQ("", run.note);
  }
}

}  // namespace
}  // namespace druv
