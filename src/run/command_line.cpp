#include "run/command_line.h"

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
};

CommandLine UsageError(std::string error) {
  CommandLine result;
  result.action = CommandLine::Action::kUsageError;
  result.error = std::move(error);
  return result;
}

const RunSwitch* FindRunSwitch(std::string_view arg) {
  for (const RunSwitch& option : kRunSwitches) {
    if (option.name == arg) return &option;
  }
  return nullptr;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  bool options_done = false;
  for (const std::string& arg : args) {
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && (arg == "--help" || arg == "-h")) {
      return {CommandLine::Action::kHelp, {}, ""};
    } else if (!options_done && arg == "--version") {
      return {CommandLine::Action::kVersion, {}, ""};
    } else if (const RunSwitch* option = options_done ? nullptr : FindRunSwitch(arg)) {
      result.options.*(option->option) = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option: " + arg);
    } else if (result.options.input_file) {
      result.options.more_input_files.push_back(arg);
    } else {
      result.options.input_file = arg;
    }
  }
  return result;
}

std::string HelpText() {
  return "Usage: druv [--lf] [--mmmmm] [FILE]...   (and -k, see below)\n"
         "\n"
         "Sorts the recipes found in a mail text file by exchange format into sort\n"
         "files (QUIKBOOK, COMPCHEF, MEALMAST, MRS-MAST, VITTLES, OTHER, STEVENS,\n"
         "IMPORT.MMF) and converts them into QuikBook import files (CC2QBOUT, MM2QBOUT,\n"
         "MR2QBOUT, OT2QBOUT, SS2QBOUT, VT2QBOUT), all in the current directory.\n"
         "DRUV.CFG there chooses the letter case of titles and keywords.\n"
         "\n"
         "FILE answers the prompt for the input file's name. Several files are read in\n"
         "turn as one mail text, without the prompt; each ends at its own end or end\n"
         "mark, and a recipe still open there is cut off. When standard input is a\n"
         "terminal, DRUV runs on it: keys come from it and the screen goes to it, on\n"
         "/dev/tty when standard output is redirected. In a window smaller than 80x25\n"
         "it waits until the window is enlarged. When standard input is not a terminal,\n"
         "the first line of input answers the prompt, each key wait takes one byte, and\n"
         "the screen is written as 25 lines of text at each key wait and at the end.\n"
         "\n"
         "Exit status: 0 complete run, 1 recipe error screen (with -k: a complete run\n"
         "that set recipes aside), 2 file or settings failure or usage error, 130\n"
         "interrupted (128 + the signal: 131 Ctrl-\\, 129 SIGHUP, 143 SIGTERM).\n"
         "\n"
         "  --lf       a line feed alone also ends a line of the input file, as in files\n"
         "             from the web and from Unix systems (CR LF, CR and LF each end one\n"
         "             line; LF CR is two). Sort and output files keep CR LF.\n"
         "  --mmmmm    also sort Meal-Master recipes of the later form that opens with\n"
         "             \"MMMMM----- Recipe via Meal-Master\" and closes with \"MMMMM\";\n"
         "             they go to IMPORT.MMF in the dash form.\n"
         "  -k, --keep-going\n"
         "             set a recipe that cannot be collected (or that the end of its\n"
         "             file cuts off) aside in REJECTS.TXT, after a \">\" line naming its\n"
         "             file, line and fault, and read on after its start line; the run\n"
         "             then ends with status 1.\n"
         "  --help     show this text\n"
         "  --version  show the version\n";
}

std::string VersionText() {
  return std::string("DRUV ") + DRUV_VERSION + "\n";
}

}  // namespace druv
