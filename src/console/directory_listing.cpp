#include "console/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "console/cp437.h"

namespace druv {

namespace {

constexpr size_t kEntryWidth = 18;
constexpr size_t kBaseWidth = 8;
constexpr size_t kExtensionWidth = 3;

/// Whether `name` has the form of at most 8 name characters, an optional point and at most
/// 3 extension characters. Anything else is listed in full.
bool FitsShortForm(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return !name.empty() && name.size() <= kBaseWidth;
  std::string_view base = name.substr(0, dot);
  std::string_view extension = name.substr(dot + 1);
  return !base.empty() && base.size() <= kBaseWidth && !extension.empty() &&
         extension.size() <= kExtensionWidth && extension.find('.') == std::string_view::npos;
}

/// Case-insensitive order of names, byte order where they differ only in case.
bool NameLess(const DirectoryEntry& a, const DirectoryEntry& b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  auto lower_less = [&](char x, char y) {
    return static_cast<uint8_t>(lower(x)) < static_cast<uint8_t>(lower(y));
  };
  if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                   lower_less)) {
    return true;
  }
  if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(),
                                   lower_less)) {
    return false;
  }
  return a.name < b.name;
}

std::string CurrentPath() {
  std::string buffer(PATH_MAX, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return ".";  // a directory removed under us still lists as "."
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

std::vector<DirectoryEntry> ReadEntries() {
  DIR* dir = opendir(".");
  std::vector<DirectoryEntry> entries;
  // The listing only helps the user pick a name; an unreadable folder lists nothing and
  // the prompt still comes, since a name can be typed without seeing it.
  if (dir == nullptr) return entries;
  while (const dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    // stat follows links, so a link to a directory is listed as one.
    bool is_directory = stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    entries.push_back({std::move(name), is_directory});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), NameLess);
  return entries;
}

uint64_t FreeBytes() {
  struct statvfs info;
  if (statvfs(".", &info) != 0) return 0;
  return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

}  // namespace

std::string FormatDirectoryEntry(const DirectoryEntry& entry) {
  const std::string_view name = entry.name;
  if (!FitsShortForm(name)) {
    std::string text = entry.name;
    if (entry.is_directory) text += " <DIR>";
    // At least one blank, so the next entry never runs into this one.
    size_t width = (text.size() + 1 + kEntryWidth - 1) / kEntryWidth * kEntryWidth;
    text.resize(width, ' ');
    return text;
  }
  size_t dot = name.find('.');
  std::string text(name.substr(0, dot));
  text.resize(kBaseWidth, ' ');
  std::string extension = dot == std::string_view::npos ? "" : std::string(name.substr(dot));
  extension.resize(kExtensionWidth + 1, ' ');
  text += extension;
  text += entry.is_directory ? "<DIR> " : "      ";
  return text;
}

void WriteDirectoryListing(Screen& screen, std::string_view path,
                           const std::vector<DirectoryEntry>& entries, uint64_t free_bytes) {
  screen.WriteLine(ShownText(path));
  for (const DirectoryEntry& entry : entries) {
    // Laid out by the glyphs that show the name, one a character.
    std::string text = FormatDirectoryEntry({ShownText(entry.name), entry.is_directory});
    int col = screen.cursor().col;  // 81 when the row is full
    if (col > 1 && static_cast<size_t>(col - 1) + text.size() > Screen::kCols) screen.WriteLine();
    screen.WriteText(text);  // an entry wider than a row wraps on
  }
  if (screen.cursor().col > 1) screen.WriteLine();
  screen.WriteNumber(static_cast<int64_t>(std::min<uint64_t>(free_bytes, INT64_MAX)));
  screen.WriteText("Bytes free");
  screen.WriteLine();
}

void ListDirectory(Screen& screen) {
  WriteDirectoryListing(screen, CurrentPath(), ReadEntries(), FreeBytes());
}

}  // namespace druv
