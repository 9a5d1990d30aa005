/*
 * Answers two questions about the terminal: whether the locale's character set is UTF-8, and
 * whether the terminal type can place the cursor. For the second, the type's compiled terminfo
 * entry is looked up folder by folder and its bytes are parsed here directly. No state is kept
 * between calls, so each lookup reads the environment and the files afresh.
 */
#include "console/terminal_kind.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace druv {
namespace {

constexpr int kLegacyMagic = 0432;     // numbers of 16 bits
constexpr int kExtendedMagic = 01036;  // numbers of 32 bits
constexpr int kHeaderBytes = 12;
constexpr int kCursorAddressIndex = 10;  // "cup" among the string capabilities

// Joins two bytes, low byte first and unsigned, so a stored -1 comes back as 0xFFFF. The caller
// must make sure that at + 1 lies within the entry.
int ShortAt(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The folders terminfo entries are looked up in, first match wins.
std::vector<std::string> TerminfoFolders() {
  std::vector<std::string> folders;
  if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own != '\0') {
    folders.push_back(own);
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folders.push_back(std::string(home) + "/.terminfo");
  }
  if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs != nullptr) {
    std::stringstream list(dirs);
    for (std::string folder; std::getline(list, folder, ':');) {
      if (!folder.empty()) folders.push_back(folder);
    }
  }
  for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    folders.push_back(system);
  }
  return folders;
}

}  // namespace

bool LocaleIsUtf8() {
  locale_t chosen = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (chosen == static_cast<locale_t>(nullptr)) return false;  // not installed: "C" applies
  const char* codeset = nl_langinfo_l(CODESET, chosen);
  bool utf8 =
      codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
  // The codeset string can belong to the locale object, so it is compared before this call frees
  // it.
  freelocale(chosen);
  return utf8;
}

std::string ReadTerminfoEntry(const std::string& term) {
  // A name that could leave the folder is no terminal type.
  if (term.empty() || term[0] == '.' || term.find('/') != std::string::npos) return {};
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(term[0]));
  for (const std::string& folder : TerminfoFolders()) {
    // The subfolder is the first character or its hex code: xterm is tried as x/xterm, then as
    // 78/xterm.
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      std::string entry = ReadWholeFile(folder + "/" + sub + "/" + term);
      if (!entry.empty()) return entry;
    }
  }
  return {};
}

bool TerminfoHasCursorAddressing(const std::string& entry) {
  if (entry.size() < kHeaderBytes) return false;
  const int magic = ShortAt(entry, 0);
  if (magic != kLegacyMagic && magic != kExtendedMagic) return false;
  const size_t names = static_cast<size_t>(ShortAt(entry, 2));
  const size_t bools = static_cast<size_t>(ShortAt(entry, 4));
  const size_t numbers = static_cast<size_t>(ShortAt(entry, 6));
  const size_t strings = static_cast<size_t>(ShortAt(entry, 8));
  if (strings <= kCursorAddressIndex) return false;
  // With 15 name bytes, 38 flags and 15 numbers of 16 bits, 12 + 15 + 38 = 65 is padded to 66, the
  // numbers end at 96, and the offset of "cup" stands at 116.
  size_t at = kHeaderBytes + names + bools;
  at += at % 2;  // the numbers start on an even byte
  at += numbers * (magic == kExtendedMagic ? 4 : 2);
  at += 2 * kCursorAddressIndex;
  // The counts come from the file itself, so a truncated entry or an oversized count must be
  // caught before the read.
  if (at + 2 > entry.size()) return false;
  const int offset = ShortAt(entry, at);
  return offset != 0xFFFF && offset != 0xFFFE;  // absent, cancelled
}

bool CanPlaceCursor(const char* term) {
  if (term == nullptr || *term == '\0') return true;
  if (std::strcmp(term, "dumb") == 0) return false;
  std::string entry = ReadTerminfoEntry(term);
  // An unreadable or empty entry counts as not found, hence as able; one that is found but
  // malformed counts as unable.
  return entry.empty() || TerminfoHasCursorAddressing(entry);
}

}  // namespace druv
