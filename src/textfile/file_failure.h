#pragma once

#include <string>

namespace druv {

/// A failure of the file system or of a file's content that ends the run with a report
/// and exit status 2. Thrown by the file layer; the run sequence catches it to show the
/// report. Code on the way catches it only to finish what must not be left half done
/// (close the other files, show a count) and throws it on; a writer's destructor, which
/// must not throw, drops it.
struct FileFailure {
  std::string message;  // the fixed text: "File not found", "Disk full", ...
  std::string file;     // the file's name as the program used it
  std::string detail;   // optional, e.g. the offending text of a settings file

  /// "File not found: DRUV.CFG", with " (detail)" when there is one; just the message
  /// when there is no file name.
  std::string Report() const;
};

/// The fixed text for an errno value met while opening, reading or writing a file.
std::string FailureMessageForErrno(int error_number);

/// The folder part of `path`: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);

/// The failure to throw for `error_number` met on `path`. Tells "Path not found" (a
/// folder on the way is missing) from "File not found", and an empty name is a
/// "Bad file name".
FileFailure FailureFor(int error_number, const std::string& path);

}  // namespace druv
