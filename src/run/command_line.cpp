#include "run/command_line.h"

namespace druv {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  bool options_done = false;
  for (const std::string& arg : args) {
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && (arg == "--help" || arg == "-h")) {
      return {CommandLine::Action::kHelp, std::nullopt, ""};
    } else if (!options_done && arg == "--version") {
      return {CommandLine::Action::kVersion, std::nullopt, ""};
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return {CommandLine::Action::kUsageError, std::nullopt, "unknown option: " + arg};
    } else if (result.input_file) {
      return {CommandLine::Action::kUsageError, std::nullopt, "only one input file may be named"};
    } else {
      result.input_file = arg;
    }
  }
  return result;
}

std::string HelpText() {
  return "Usage: druv [FILE]\n"
         "\n"
         "Sorts the recipes found in a mail text file by exchange format into sort files\n"
         "(QUIKBOOK, COMPCHEF, MEALMAST, MRS-MAST, VITTLES, OTHER, STEVENS, IMPORT.MMF) and\n"
         "converts them into QuikBook import files (CC2QBOUT, MM2QBOUT, MR2QBOUT, OT2QBOUT,\n"
         "SS2QBOUT, VT2QBOUT), all in the current directory. DRUV.CFG there chooses the\n"
         "letter case of titles and keywords.\n"
         "\n"
         "FILE answers the prompt for the input file's name. When standard input is not a\n"
         "terminal, the first line of input answers the prompt, each key wait takes one\n"
         "byte, and the screen is written as 25 lines of text at each key wait and at the end.\n"
         "\n"
         "Exit status: 0 complete run, 1 recipe error screen, 2 file or settings failure,\n"
         "130 interrupted.\n"
         "\n"
         "  --help     show this text\n"
         "  --version  show the version\n";
}

std::string VersionText() {
  return std::string("DRUV ") + DRUV_VERSION + "\n";
}

}  // namespace druv
