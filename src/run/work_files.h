#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/run_sequence.h"

namespace druv {

/// A file a run writes in the current folder, and what the run does to it.
struct WorkFile {
  std::string name;
  std::string_view action;  // "empty" or "append to", as a report says it
};

/// Every file a run with `options` may empty or append to: the sort files, the output
/// files, and the files options add. The checks made before the first file is touched go
/// through this list, so a file an option adds is one row here.
std::vector<WorkFile> WorkFilesOf(const RunOptions& options);

/// Refuses an input that is one of `files`, so a slip of the finger cannot change the
/// user's mail. Throws FileFailure naming the file.
void RefuseInputAmong(const std::string& input_name, const std::vector<WorkFile>& files);

/// Refuses the first of `files` that exists and is a symbolic link, not a regular file or
/// a file with more than one link. Throws FileFailure naming the file and why.
void CheckWorkFiles(const std::vector<WorkFile>& files);

}  // namespace druv
