#pragma once

#include <string>

#include "textfile/file_failure.h"

namespace druv {

/// The folders where this program's own copy of DRUV.CFG may lie.
struct DataPlaces {
  std::string program_dir;        // folder of the running program, "" when unknown
  std::string build_dir;          // the build tree's program folder; "" in an installed copy
  std::string sample_dir;         // the source tree's sample folder, for a program in build_dir
  std::string data_from_program;  // the data folder relative to an installed program's folder
  std::string data_dir;           // the data folder of the configured install prefix
};

/// The places of the program that is running, from /proc/self/exe and the places its copy
/// was built for. Defined in program_places.cpp, which is compiled once for each copy: the
/// one run from the build tree, and the ones made for installing and for the package,
/// which know no build tree and only the prefix they are installed under.
DataPlaces ThisProgramsPlaces();

/// The default DRUV.CFG to copy: the source tree's sample for a program run from its build
/// tree, else the one installed beside the program, else the one under the configured
/// prefix. "" when none of them exists.
std::string FindDefaultSettings(const DataPlaces& places);

/// True for the report of a DRUV.CFG that is not there.
bool IsMissingSettings(const FileFailure& failure);

/// The line after "File not found: DRUV.CFG": what the file holds, and where to copy a
/// default one from (`default_file`, or "" when none was found).
std::string MissingSettingsHint(const std::string& default_file);

}  // namespace druv
