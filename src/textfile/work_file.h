#pragma once

#include <string>

namespace druv {

/// How a work file is opened for writing.
enum class WorkFileMode {
  kEmpty,   // created, or emptied once known to be a file of the program's own
  kAppend,  // created if missing; written after what it holds
  kKeep,    // created if missing; left as it is
};

/// Throws FileFailure naming the file when it exists and is a symbolic link, not a regular
/// file, or a file with more than one link: such a file may be anyone's, and writing it
/// would change what it stands for. A missing file passes; a folder is reported as its open
/// would report it ("Path/File access error").
void CheckWorkFile(const std::string& path);

/// Opens a work file for writing and returns its descriptor. Never follows a symbolic
/// link; creates a missing file only as a new one (O_CREAT|O_EXCL); opens an existing one
/// only when it is a regular file with one link, and empties it only once that is known, so
/// a link planted after CheckWorkFile is refused too. Throws FileFailure.
int OpenWorkFile(const std::string& path, WorkFileMode mode);

/// Opens a new file for reading and writing that has no name, in the system's folder for
/// temporary files ($TMPDIR, else /tmp), never in the current one: nothing is left behind
/// however the run ends. Returns its descriptor, or -1 when none can be made.
int OpenScratchFile();

}  // namespace druv
