#pragma once

#include <string>
#include <string_view>

namespace druv {

/// Writes a text file whose every line ends in CR LF. Buffered; every failed write is
/// detected and thrown as FileFailure ("Disk full", ...), at the latest by Close.
class LineWriter {
 public:
  enum class Mode {
    kEmpty,   // create the file, or empty it if it exists
    kAppend,  // create it if missing, keep what it holds and write after it
  };

  LineWriter() = default;
  ~LineWriter();  // closes without throwing; call Close to learn of a failure
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  /// Throws FileFailure.
  void Open(const std::string& path, Mode mode);
  /// `line` followed by CR LF.
  void WriteLine(std::string_view line);
  /// Bytes as they stand (a recipe already joined with its line ends).
  void WriteRaw(std::string_view bytes);
  void Flush();
  /// Flushes and closes. Throws FileFailure. Closing a closed writer does nothing.
  void Close();
  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  /// Hands all of `bytes` to write(2). Throws FileFailure.
  void WriteAll(std::string_view bytes);

  int fd_ = -1;
  std::string path_;
  std::string pending_;  // bytes not yet handed to write(2)
};

/// Device and inode of a file, to tell whether two names are the same file.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
/// False when the file does not exist (or cannot be examined).
bool IdentifyFile(const std::string& path, FileIdentity* identity);

}  // namespace druv
