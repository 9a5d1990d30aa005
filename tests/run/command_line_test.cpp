/*
 * Feeds argument lists to ParseCommandLine and compares the action, the options and the error text
 * it hands back, then holds the text of HelpText to the size of a terminal. No file is opened
 * here, so the names in the lists need not exist. The parser's results are plain values, and the
 * tests share no state.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

namespace druv {
namespace {

using Action = CommandLine::Action;

// Options count wherever they stand before "--", and after it words are file names even with a
// dash in front. In the longest row, -k and --lf set their flags, A is the first file, and B, -C
// and the second -k go to the further files in that order.
TEST(CommandLine, TakesTheOptionsOfARunAndItsFiles) {
  const struct {
    std::vector<std::string> args;
    Action action;
    std::optional<std::string> file;
    bool lf;
    bool mmmmm;
    std::vector<std::string> more = {};
    bool keep_going = false;
  } kCases[] = {
      {{}, Action::kRun, std::nullopt, false, false},
      {{"MAIL.TXT"}, Action::kRun, "MAIL.TXT", false, false},
      {{"--lf", "MAIL.TXT"}, Action::kRun, "MAIL.TXT", true, false},
      {{"MAIL.TXT", "--mmmmm"}, Action::kRun, "MAIL.TXT", false, true},
      {{"--mmmmm", "--lf"}, Action::kRun, std::nullopt, true, true},
      {{"--lf", "--", "--mmmmm"}, Action::kRun, "--mmmmm", true, false},  // a file's name
      {{"-"}, Action::kRun, "-", false, false},
      {{"--help", "--bogus"}, Action::kHelp, std::nullopt, false, false},
      {{"--version"}, Action::kVersion, std::nullopt, false, false},
      {{"--LF"}, Action::kUsageError, std::nullopt, false, false},
      {{"-x"}, Action::kUsageError, std::nullopt, false, false},
      {{"A.TXT", "B.TXT"}, Action::kRun, "A.TXT", false, false, {"B.TXT"}},
      {{"-k", "A", "--lf", "B", "--", "-C", "-k"},
       Action::kRun,
       "A",
       true,
       false,
       {"B", "-C", "-k"},
       true},
      {{"--keep-going"}, Action::kRun, std::nullopt, false, false, {}, true},
      {{"-kk"}, Action::kUsageError, std::nullopt, false, false},
  };
  for (const auto& c : kCases) {
    const CommandLine got = ParseCommandLine(c.args);
    const std::string args = ::testing::PrintToString(c.args);
    EXPECT_EQ(c.action, got.action) << args;
    // The option columns mean something only for a run; the rows for help, version and usage
    // errors are there just to fill the struct.
    if (got.action != Action::kRun) continue;
    EXPECT_EQ(c.file, got.options.input_file) << args;
    EXPECT_EQ(c.lf, got.options.lf_line_ends) << args;
    EXPECT_EQ(c.mmmmm, got.options.mmmmm_form) << args;
    EXPECT_EQ(c.more, got.options.more_input_files) << args;
    EXPECT_EQ(c.keep_going, got.options.keep_going) << args;
  }
}

// ESC (0x1B) and BEL (0x07) each come back as one question mark, and the printable bytes around
// them stay.
TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
  EXPECT_EQ("unknown option: --bogus", ParseCommandLine({"--bogus"}).error);
  // A file of an unpacked archive named "-\e]2;...": the message goes to a terminal.
  EXPECT_EQ("unknown option: -?]2;x?.mmf", ParseCommandLine({"-\x1b]2;x\x07.mmf"}).error);
}

TEST(CommandLine, HelpNamesEveryOptionAndFitsATerminal) {
  const std::string help = HelpText();
  for (const char* option : {"--lf", "--mmmmm", "-k, --keep-going", "-h, --help", "--version",
                             "  --  ", "[FILE]...", "man druv"}) {
    EXPECT_NE(std::string::npos, help.find(option)) << option;
  }
  size_t rows = 0;
  // Relies on the help ending in a line feed: start then lands on help.size() and the loop stops,
  // with rows equal to the number of lines.
  for (size_t start = 0, end; start < help.size(); start = end + 1, ++rows) {
    end = help.find('\n', start);
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
  EXPECT_LE(rows, 24u) << help;  // whole on an 80x24 terminal; the rest is in the manual
}

}  // namespace
}  // namespace druv
