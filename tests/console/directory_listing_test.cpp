/*
 * Checks how a directory listing is laid out, first one entry at a time and then on a whole
 * Screen. An entry's width is a multiple of 18, so four short ones take 72 of the 80 columns and a
 * fifth starts a new row. The path stands above the entries and the free bytes below them. The
 * last test reads a real directory instead of a fixed list.
 */
#include "console/directory_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "test_support.h"

namespace druv {
namespace {

using testing::RowSlice;

TEST(DirectoryEntry, Formats) {
  struct {
    std::string name;
    bool is_directory;
    // A short name takes 8 places, the dot and extension 4, and the last 6 are blank or hold
    // "<DIR> ". A name of exactly 18 characters grows to 36, as a blank must follow it.
    std::string shown;
  } cases[] = {
      {"IMPORT.MMF", false, "IMPORT  .MMF      "},
      {"SAMPLES", true, "SAMPLES     <DIR> "},
      {"QUIKBOOK", false, "QUIKBOOK          "},
      {"a.b", false, "a       .b        "},
      {"MRS-MAST", false, "MRS-MAST          "},
      // Not of the 8.3 form: in full, padded to a multiple of 18, never without a blank.
      {"recipes.backup", false, "recipes.backup    "},
      {"long_folder_name", true, "long_folder_name <DIR>              "},
      {"ABCDEFGHI", false, "ABCDEFGHI         "},
      {".profile", false, ".profile          "},
      {"a.b.c", false, "a.b.c             "},
      {"NOTES.", false, "NOTES.            "},
      {"EXACTLY18CHARS.TXT", false, "EXACTLY18CHARS.TXT                  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.shown, FormatDirectoryEntry({c.name, c.is_directory})) << c.name;
  }
}

TEST(DirectoryListing, FourEntriesToALineThenFreeBytes) {
  Screen screen;
  std::vector<DirectoryEntry> entries = {
      {"COMPCHEF", false}, {"IMPORT.MMF", false}, {"MAIL.TXT", false},
      {"OLD", true},       {"OTHER", false},
  };
  WriteDirectoryListing(screen, "/home/cook/mail", entries, 123456789012);
  EXPECT_EQ("/home/cook/mail", screen.RowText(1));
  EXPECT_EQ("COMPCHEF          IMPORT  .MMF      MAIL    .TXT      OLD         <DIR> ",
            RowSlice(screen, 2, 1, 72));
  EXPECT_EQ("OTHER", screen.RowText(3));
  EXPECT_EQ(" 123456789012 Bytes free", screen.RowText(4));
  EXPECT_EQ(5, screen.cursor().row);
  EXPECT_EQ(1, screen.cursor().col);
}

TEST(DirectoryListing, NamesShowAsTypedOneGlyphACharacter) {
  Screen screen;
  // "Müsli.txt" is 10 bytes but 9 characters; padding counted in bytes would pull the next entry
  // one column to the left.
  WriteDirectoryListing(screen, "/home/j\xC3\xBCrg",
                        {{"M\xC3\xBCsli.txt", false}, {"\xE2\x82\xAC.TXT", false}, {"Z", false}},
                        0);
  EXPECT_EQ("/home/j\x81rg", screen.RowBytes(1).substr(0, 10));
  // Laid out by characters: "Müsli.txt" has the 8.3 form.
  EXPECT_EQ("M\x81sli   .txt      ?       .TXT      Z", RowSlice(screen, 2, 1, 37));
}

TEST(DirectoryListing, EntryWiderThanARowStartsFreshAndWraps) {
  Screen screen;
  // 85 characters are padded to 90: 80 fill row 3, then 5 and 5 blanks open row 4, so B lands in
  // column 11.
  std::string long_name(85, 'n');
  WriteDirectoryListing(screen, "/x", {{"A", false}, {long_name, false}, {"B", false}}, 0);
  EXPECT_EQ("A", screen.RowText(2));
  EXPECT_EQ(std::string(80, 'n'), screen.RowText(3));
  EXPECT_EQ("nnnnn     B", screen.RowText(4));  // the name's padding, then the next entry
  EXPECT_EQ(" 0 Bytes free", screen.RowText(5));
}

TEST(DirectoryListing, ListsTheCurrentDirectorySorted) {
  testing::ScratchDir dir;
  // The expected order ignores case and puts README before readme, so the file system must keep
  // those two names apart.
  for (const char* name : {"b.txt", "A.TXT", ".hidden", "readme", "README"}) {
    testing::WriteFileBytes(dir.File(name), "");
  }
  ASSERT_EQ(0, mkdir(dir.File("Sub").c_str(), 0755));
  ASSERT_EQ(0, symlink("Sub", dir.File("link").c_str()));
  testing::ChangeDir here(dir.path());

  Screen screen;
  ListDirectory(screen);
  EXPECT_EQ(std::filesystem::current_path().string(), screen.RowText(1));
  EXPECT_EQ(".hidden           A       .TXT      b       .txt      link        <DIR> ",
            RowSlice(screen, 2, 1, 72));
  EXPECT_EQ("README            readme            Sub         <DIR>", screen.RowText(3));
  // The amount of free space depends on the machine, so only the two ends of the row are compared.
  std::string free_line = screen.RowText(4);
  EXPECT_EQ(' ', free_line.front());
  EXPECT_EQ("Bytes free", free_line.substr(free_line.size() - 10));
}

}  // namespace
}  // namespace druv
