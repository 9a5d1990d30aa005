#include "console/terminal_kind.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

namespace druv {
namespace {

using testing::ScratchDir;
using testing::WriteFileBytes;

// A compiled terminfo entry: the header, the names, no flags, one number, and eleven
// string offsets of which the last, "cup", is present or not.
std::string Entry(int magic, bool with_cup) {
  std::string entry;
  auto put_short = [&](int n) {
    entry += static_cast<char>(n & 0xFF);
    entry += static_cast<char>((n >> 8) & 0xFF);
  };
  const std::string names = "toy|a toy terminal";  // 18 bytes and its NUL: odd, so a pad
  put_short(magic);
  put_short(static_cast<int>(names.size()) + 1);
  put_short(0);   // flags
  put_short(1);   // numbers
  put_short(11);  // strings
  put_short(4);   // string table bytes
  entry += names + '\0';
  entry += '\0';  // pad to an even byte
  put_short(80);
  if (magic == 01036) put_short(0);  // numbers of 32 bits
  for (int i = 0; i < 10; ++i) put_short(0xFFFF);
  put_short(with_cup ? 0 : 0xFFFF);
  entry += std::string("\x1b[H", 3) + '\0';
  return entry;
}

TEST(Terminfo, CursorAddressingIsFoundInBothFormats) {
  for (int magic : {0432, 01036}) {
    EXPECT_TRUE(TerminfoHasCursorAddressing(Entry(magic, true))) << magic;
    EXPECT_FALSE(TerminfoHasCursorAddressing(Entry(magic, false))) << magic;
  }
  EXPECT_FALSE(TerminfoHasCursorAddressing(""));
  EXPECT_FALSE(TerminfoHasCursorAddressing(Entry(0432, true).substr(0, 30)));  // cut short
  EXPECT_FALSE(TerminfoHasCursorAddressing(std::string(64, 'x')));             // not an entry
}

TEST(Terminfo, ATerminalTypeIsLookedUpAndJudged) {
  ScratchDir dir;
  mkdir(dir.File("t").c_str(), 0755);
  WriteFileBytes(dir.File("t/typewriter"), Entry(0432, false));
  WriteFileBytes(dir.File("t/toyterm"), Entry(0432, true));
  setenv("TERMINFO", dir.path().c_str(), 1);
  EXPECT_FALSE(CanPlaceCursor("typewriter"));
  EXPECT_TRUE(CanPlaceCursor("toyterm"));
  EXPECT_FALSE(CanPlaceCursor("dumb"));
  EXPECT_TRUE(CanPlaceCursor("no-such-terminal-type"));  // unknown: as most are
  EXPECT_TRUE(CanPlaceCursor(nullptr));
  EXPECT_TRUE(CanPlaceCursor(""));
  EXPECT_EQ("", ReadTerminfoEntry("../t/typewriter"));  // never outside the folders
  unsetenv("TERMINFO");
}

TEST(LocaleIsUtf8, FollowsTheLocaleVariables) {
  const char* saved = std::getenv("LC_ALL");
  std::string before = saved != nullptr ? saved : "";
  setenv("LC_ALL", "C", 1);
  EXPECT_FALSE(LocaleIsUtf8());
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_TRUE(LocaleIsUtf8());
  if (saved != nullptr) {
    setenv("LC_ALL", before.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace
}  // namespace druv
