#include "settings/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "textfile/file_failure.h"
#include "textfile/stop_flag.h"

namespace druv {
namespace {

constexpr std::string_view kBadValue = "Bad value in settings file";
constexpr std::string_view kBadFile = "Bad settings file";
constexpr std::size_t kMaxSettingsBytes = std::size_t{64} << 10;  // three numbers need a few
constexpr char kEndOfText = 26;        // the old text-file end mark; nothing after it counts
constexpr std::size_t kShownMax = 32;  // longest offending text quoted in a report

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

[[noreturn]] void ThrowBadValue(const std::string& path, std::string detail) {
  throw FileFailure{std::string(kBadValue), path, std::move(detail)};
}

// A decimal integer with an optional sign, in the signed 16-bit range.
std::optional<int> ParseValue(std::string_view token) {
  std::size_t i = 0;
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    i = 1;
  }
  if (i == token.size()) return std::nullopt;
  long value = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
    value = value * 10 + (token[i] - '0');
    if (value > 32768) return std::nullopt;  // stops long digit runs from overflowing
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<int>(value);
}

// Appended piece by piece: gcc 12 at -O3 takes "\"" + std::string(...) for an overlapping
// copy (-Wrestrict), which -Werror makes fatal.
std::string Quoted(std::string_view token) {
  const bool cut = token.size() > kShownMax;
  std::string quoted(1, '"');
  quoted.append(token.substr(0, kShownMax));
  if (cut) quoted.append("...");
  quoted.push_back('"');
  return quoted;
}

}  // namespace

CaseSettings ParseSettings(std::string_view content, const std::string& path) {
  if (const auto end = content.find(kEndOfText); end != std::string_view::npos) {
    content = content.substr(0, end);
  }
  std::vector<int> values;
  bool value_since_comma = false;  // a comma needs a value before it
  bool seen_comma = false;
  std::size_t i = 0;
  while (i < content.size()) {
    const char c = content[i];
    if (IsWhiteSpace(c)) {
      ++i;
    } else if (c == ',') {
      // "1,,0" most likely lost a value; skipping it would shift every later one.
      if (!value_since_comma) {
        ThrowBadValue(path, seen_comma ? "empty value between two commas"
                                       : "empty value before the first comma");
      }
      value_since_comma = false;
      seen_comma = true;
      ++i;
    } else {
      const std::size_t start = i;
      while (i < content.size() && !IsWhiteSpace(content[i]) && content[i] != ',') ++i;
      const std::string_view token = content.substr(start, i - start);
      const auto value = ParseValue(token);
      if (!value)
        ThrowBadValue(path, Quoted(token) + " is not a whole number from -32768 to 32767");
      values.push_back(*value);
      value_since_comma = true;
    }
  }
  CaseSettings settings;
  const std::size_t complete = values.size() / 3 * 3;  // an incomplete last group is ignored
  if (complete > 0) {
    settings.setting1 = values[complete - 3];
    settings.setting2 = values[complete - 2];
    settings.setting3 = values[complete - 1];
  }
  return settings;
}

CaseSettings LoadSettings(const std::string& path) {
  int fd;
  // O_NONBLOCK: a FIFO without a writer must not hold the open; it is refused below.
  while ((fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0 &&
         errno == EINTR) {
    CheckForStop();
  }
  if (fd < 0) throw FailureFor(errno, path);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};  // every way out, a stop signal too
  // The name may be a link (the user's choice), but what it names must be a file: a FIFO or
  // a device could block the run or feed it without end. A folder fails at the read.
  struct stat info;
  if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    throw FileFailure{std::string(kBadFile), path, "not a regular file"};
  }
  std::string content;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      content.append(buffer, static_cast<std::size_t>(got));
      // A link to /dev/zero, or not a settings file at all: never read without end.
      if (content.size() > kMaxSettingsBytes) {
        throw FileFailure{std::string(kBadFile), path, "larger than 64 KiB"};
      }
    } else if (got == 0) {
      break;
    } else if (errno == EINTR) {
      CheckForStop();
    } else {
      throw FailureFor(errno, path);
    }
  }
  return ParseSettings(content, path);
}

}  // namespace druv
