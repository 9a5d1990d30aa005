/*
 * Turns the program's arguments into a CommandLine and builds the texts for help and version.
 * ParseCommandLine reads the arguments from left to right: switches set a flag in the options,
 * other words become input files, and help, version or an unknown option ends the reading at once.
 * Thus the first of those three decides the action, whatever follows it. HelpText lays out its
 * option rows from a table of its own, so a new switch needs a row in kRunSwitches and one in
 * kOptionHelp.
 */
#include "run/command_line.h"

#include <algorithm>

namespace druv {

namespace {

// The options that change a run, each a switch in RunOptions.
struct RunSwitch {
  std::string_view name;
  bool RunOptions::*option;
};
constexpr RunSwitch kRunSwitches[] = {
    {"--lf", &RunOptions::lf_line_ends},
    {"--mmmmm", &RunOptions::mmmmm_form},
    {"--keep-going", &RunOptions::keep_going},
    {"-k", &RunOptions::keep_going},
    {"--json", &RunOptions::json},
};

CommandLine UsageError(std::string error) {
  CommandLine result;
  result.action = CommandLine::Action::kUsageError;
  result.error = std::move(error);
  return result;
}

// Only a whole argument matches, so "--json=x" is not found. The pointer leads into the constant
// table and stays valid; null means no such switch.
const RunSwitch* FindRunSwitch(std::string_view arg) {
  for (const RunSwitch& option : kRunSwitches) {
    if (option.name == arg) return &option;
  }
  return nullptr;
}

}  // namespace

std::string Shown(std::string arg) {
  // The cast matters where char is signed: a byte such as 0x84 would otherwise be negative, count
  // as less than 0x20 and be replaced. Bytes from 0x80 up pass unchanged.
  std::replace_if(
      arg.begin(), arg.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, '?');
  return arg;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  bool options_done = false;
  for (const std::string& arg : args) {
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && (arg == "--help" || arg == "-h")) {
      // Switches and files read so far are dropped. "--help --bad" shows the help, while "--bad
      // --help" is a usage error.
      return {CommandLine::Action::kHelp, {}, ""};
    } else if (!options_done && arg == "--version") {
      return {CommandLine::Action::kVersion, {}, ""};
    } else if (const RunSwitch* option = options_done ? nullptr : FindRunSwitch(arg)) {
      // This test must come before the one for a leading '-', which would report each known switch
      // as unknown.
      result.options.*(option->option) = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" and an empty argument are too short for this test and count as file names, as
      // does everything after "--", even a second "--".
      return UsageError("unknown option: " + Shown(arg));
    } else if (result.options.input_file) {
      result.options.more_input_files.push_back(arg);
    } else {
      result.options.input_file = arg;
    }
  }
  return result;
}

namespace {

// One row of the option table in --help: the names, then the text, whose lines after the
// first are indented under the first.
struct OptionHelp {
  std::string_view names;
  std::string_view text;
};
constexpr OptionHelp kOptionHelp[] = {
    {"--lf",
     "a line feed alone also ends an input line, as in files from\n"
     "the web and from Unix; sort and output files keep CR LF"},
    {"--mmmmm",
     "also sort Meal-Master recipes of the form that opens with\n"
     "\"MMMMM----- Recipe via Meal-Master\" (into IMPORT.MMF)"},
    {"-k, --keep-going",
     "set a recipe that cannot be collected aside in REJECTS.TXT\n"
     "and read on after its start line; exit status 1 then"},
    {"--json", "also write every recipe to RECIPES.JSON as schema.org JSON"},
    {"-h, --help", "show this text and exit"},
    {"--version", "show the version and the licence and exit"},
    {"--", "end of options: FILE may then begin with -"},
};
constexpr size_t kOptionTextColumn = 20;  // the text's lines hold at most 60 characters

}  // namespace

std::string HelpText() {
  // At most 24 rows of 80 columns, so that it shows whole on a terminal; the rest is in
  // the manual page.
  std::string text =
      "Usage: druv [OPTION]... [--] [FILE]...\n"
      "Sorts the recipes in a mail text file by exchange format into sort files and\n"
      "converts them into QuikBook import files, all in the current directory, where\n"
      "DRUV.CFG chooses the letter case of titles and keywords. FILE answers the\n"
      "prompt for the input file's name; several are read in turn as one mail text.\n"
      "\n";
  for (const OptionHelp& option : kOptionHelp) {
    std::string_view rest = option.text;
    std::string lead = "  " + std::string(option.names);
    while (!rest.empty()) {
      // Without a further line feed find gives npos, and the minimum makes the end of the text the
      // end of the line.
      const size_t end = std::min(rest.find('\n'), rest.size());
      // Pads the names to the text column, or makes 20 blanks once lead has been cleared. It would
      // also cut names longer than 18 characters; "-k, --keep-going" has 16.
      lead.resize(kOptionTextColumn, ' ');
      text += lead + std::string(rest.substr(0, end)) + "\n";
      // Skips the line feed too, but never more than is left, as remove_prefix requires.
      rest.remove_prefix(std::min(end + 1, rest.size()));
      lead.clear();
    }
  }
  // The help now takes 23 rows: 6 above the options, 10 for them and 7 here.
  text +=
      "\n"
      "On a terminal DRUV waits for a window of at least 80x24. Headless (standard\n"
      "input not a terminal) the first input line answers the prompt, each key wait\n"
      "takes one byte, and each screen goes to standard output as 25 lines of text.\n"
      "Exit status: 0 complete run, 1 recipe error screen or recipes set aside, 2 file\n"
      "or settings failure or usage error, 128+N stopped by signal N (130 Ctrl-C).\n"
      "Every screen, file and setting is described in the manual: man druv\n";
  return text;
}

std::string VersionText() {
  return std::string("DRUV ") + DRUV_VERSION +
         "\nCopyright (c) 2026 The DRUV authors. Licensed under the MIT License.\n";
}

}  // namespace druv
