// With keep-going, a recipe that cannot be collected is set aside in REJECTS.TXT and the
// reading goes on after its start line: the sort files are those of a run over the same
// input with that start line made an ordinary mail line.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sort_run.h"
#include "sorter/recipe_fault.h"
#include "sorter/rejects_file.h"

namespace druv {
namespace {

using testing::Crlf;
using testing::RunSortFiles;

using Lines = std::vector<std::string>;

// A mail text built from pieces, knowing the line each faulty recipe starts on.
struct Mail {
  Lines lines;
  struct Start {
    size_t line;
    std::string reason;
  };
  std::vector<Start> set_aside;  // in input order

  void Add(const Lines& piece) { lines.insert(lines.end(), piece.begin(), piece.end()); }
  // A recipe that is set aside: its first line starts it.
  void AddFaulty(const Lines& piece, std::string_view reason) {
    set_aside.push_back({lines.size() + 1, std::string(reason)});
    Add(piece);
  }
  void AddFiller(int count) {
    for (int i = 0; i < count; ++i) lines.push_back("filler " + std::to_string(i));
  }
  std::string Text() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }
  // The same mail with every start line of a recipe set aside made a mail line.
  std::string TextWithStartsAsMail() const {
    Mail plain = *this;
    for (const Start& start : set_aside) plain.lines[start.line - 1] = "just mail";
    return plain.Text();
  }
};

const Lines kGoodOther = {"---Start", "Good Other", "", "---End"};
const Lines kGoodVittles = {"=====< RECIPE Stew >=====", "beef", "", "--- "};
const Lines kGoodMrs = {"MRS: MASTER RECIPE Soup", "water", "", "--- "};
const Lines kGoodQuikBook = {"-Begin Recipe Export- QuikBook", "Title: pie", "Keywords: x", "",
                             "-End Recipe Export-"};
const Lines kGoodDashForm = {"---------- Recipe via Meal-Master (tm) v8.02",
                             "",
                             "      Title: Scones",
                             " Categories: Breads",
                             "      Yield: 6",
                             "",
                             "  2 c flour",
                             "",
                             "-----"};
const Lines kGoodCompuChef = {"    ********** Chili **********", "beans", "",
                              "    *** Recipe ends ***"};
const Lines kGoodStevens = {"%%%%%%%%%%%%", "%%%%%  Title", "body", "", "--- "};
const Lines kGoodHeaderForm = {
    "------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------",
    "     Title: Soup",
    "",
    "  1 ea carrot",
    "",
    "                         -------------"};
const std::string kShiftedCompuChef = "     ********* Bad chili";

// One recipe of each error screen, with good ones between them and inside them.
Mail EveryErrorScreenAmongGoodRecipes() {
  Mail mail;
  mail.Add({"From: a friend", "Some mail first."});
  mail.Add(kGoodOther);
  mail.AddFaulty({kShiftedCompuChef}, FaultTitle(ErrorScreenId::kCompuChef));
  mail.Add(kGoodVittles);
  mail.AddFaulty({"    ********** Beans **********", "beans", "--- tear"},
                 FaultTitle(ErrorScreenId::kCompuChef));
  mail.Add(kGoodMrs);
  mail.AddFaulty({kGoodHeaderForm[0], "     Title: Bad", "xx text in the first columns",
                  "  1 ea onion", "", kGoodHeaderForm.back()},
                 FaultTitle(ErrorScreenId::kMealMasterColumns));
  mail.Add(kGoodQuikBook);
  mail.AddFaulty({kGoodDashForm[0], "", "      Title: Endless"},
                 FaultTitle(ErrorScreenId::kMealMasterEnd));
  mail.AddFiller(50);
  mail.Add(kGoodOther);  // inside the recipe set aside: found when it is read again
  mail.AddFiller(160);
  mail.Add(kGoodDashForm);
  mail.AddFaulty({"MRS: MASTER RECIPE Bad"}, FaultTitle(ErrorScreenId::kMrs));
  mail.AddFiller(3);
  mail.Add(kGoodOther);
  mail.AddFiller(200);
  mail.Add(kGoodCompuChef);
  mail.AddFaulty({"---Start", "Other without its end"}, FaultTitle(ErrorScreenId::kOther));
  mail.Add(kGoodVittles);
  // A faulty recipe inside the one set aside is set aside in its turn.
  mail.AddFaulty({kShiftedCompuChef}, FaultTitle(ErrorScreenId::kCompuChef));
  mail.AddFiller(200);
  mail.Add(kGoodStevens);
  mail.AddFaulty({"-Begin Recipe Export- QuikBook", "Title: endless"},
                 FaultTitle(ErrorScreenId::kQuikBook));
  mail.Add(kGoodMrs);
  mail.AddFiller(200);
  mail.Add(kGoodHeaderForm);
  mail.AddFaulty({"%%%%%%%%%%%%", "%%%%%  Endless"}, FaultTitle(ErrorScreenId::kStevens));
  mail.AddFiller(10);
  mail.Add(kGoodOther);
  mail.AddFiller(200);
  mail.AddFaulty({"=====< RECIPE Bad >=====", "no end"}, FaultTitle(ErrorScreenId::kVittles));
  mail.Add(kGoodQuikBook);
  mail.AddFiller(200);
  mail.Add(kGoodVittles);
  mail.Add({"bye"});
  // Cut off by the end of the file.
  mail.AddFaulty({"---Start", "unfinished"}, "-=< RECIPE CUT OFF BY THE END OF THE FILE >=-");
  return mail;
}

// The ">" lines of REJECTS.TXT.
Lines Headers(const std::string& rejects) {
  Lines headers;
  for (size_t start = 0, end; (end = rejects.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    if (rejects[start] == '>') headers.push_back(rejects.substr(start, end - start));
  }
  return headers;
}

TEST(KeepGoing, SortsAsIfEachStartLineSetAsideWereMail) {
  const Mail mail = EveryErrorScreenAmongGoodRecipes();
  const testing::SortRun kept = RunSortFiles({mail.Text()}, {}, true);
  const testing::SortRun plain = RunSortFiles({mail.TextWithStartsAsMail()});
  ASSERT_FALSE(kept.fault);
  ASSERT_FALSE(plain.fault);
  EXPECT_EQ(plain.files, kept.files);
  EXPECT_EQ(plain.lines, kept.lines);
  for (const std::string& file : kept.files) EXPECT_GT(file.size(), 3u) << "every kind sorted";
  EXPECT_EQ(static_cast<int64_t>(mail.set_aside.size()), kept.notes.set_aside);
  EXPECT_TRUE(kept.notes.cut_off.empty());  // set aside instead
  Lines want;
  for (const Mail::Start& start : mail.set_aside) {
    want.push_back(RejectHeader("MAIL1.TXT", static_cast<int64_t>(start.line), start.reason));
  }
  EXPECT_EQ(want, Headers(kept.rejects));
  EXPECT_EQ(testing::GlyphRows(plain.screen), testing::GlyphRows(kept.screen));
}

// Where the set-aside recipes start, from the ">" lines: (file number from 1, line).
std::vector<std::pair<int, size_t>> SetAsideStarts(const std::string& rejects) {
  std::vector<std::pair<int, size_t>> starts;
  for (const std::string& header : Headers(rejects)) {
    // "> MAILk.TXT, line N: ..."; a quoted line of a recipe begins otherwise.
    if (!header.starts_with("> MAIL")) continue;
    const int file = std::stoi(header.substr(header.find("MAIL") + 4));
    const size_t line = std::stoul(header.substr(header.find(", line ") + 7));
    starts.emplace_back(file, line);
  }
  return starts;
}

// The pieces random mail is made of: recipes whole and broken, loose start and end lines.
const std::vector<Lines> kPieces = {
    kGoodOther,
    kGoodVittles,
    kGoodMrs,
    kGoodQuikBook,
    kGoodDashForm,
    kGoodCompuChef,
    kGoodStevens,
    kGoodHeaderForm,
    {kShiftedCompuChef},
    {"---Start"},
    {"---End"},
    {"--- "},
    {"-End"},
    {"MRS: MASTER RECIPE"},
    {"=====< RECIPE X >====="},
    {"%%%%%%%%%%%%"},
    {"    **********"},
    {"    *** Recipe "},
    {"-Begin"},
    {"-----"},
    {"xx columns"},
    {"> quoted ---Start"},
    {"MMMMM"},
    {""},
};

// Meal-Master start lines alone, and recipes that end only where the next one starts: a
// start line that ends the recipe before it and is then set aside is mail to that one.
const std::vector<Lines> kMealMasterStartPieces = {
    {kGoodHeaderForm[0]},
    {kGoodDashForm[0]},
    {"MMMMM----- Recipe via Meal-Master (tm) v8.05"},
    {"------------- Recipe Extracted from Meal-Master (tm) v6.2 ---------------------"},
    {kGoodHeaderForm[0], "     Title: Five dashes", "", "  1 ea leek", "", "-----", ""},
    {kGoodHeaderForm[0], "     Title: Open", "  2 ea eggs"},
    {"MMMMM----- Recipe via Meal-Master (tm) v8.05", "", "      Title: Stew", " Categories: Main",
     "      Yield: 2", "", "  1 c rice", "", "MMMMM"},
    {"MMMMM----- Recipe via Meal-Master (tm) v8.05", "", "      Title: Open", "  1 c oats"},
    {"----- -"},
};

// Mail of `pieces` and filler put at random into one to three files.
std::vector<Lines> RandomFiles(const std::vector<Lines>& pieces, std::mt19937& random) {
  std::vector<Lines> files(1 + random() % 3);
  const int count = 20 + static_cast<int>(random() % 400);
  for (int i = 0; i < count; ++i) {
    Lines& file = files[random() % files.size()];
    if (random() % 3 == 0) {
      file.push_back("mail " + std::to_string(i));
    } else {
      const Lines& piece = pieces[random() % pieces.size()];
      file.insert(file.end(), piece.begin(), piece.end());
    }
  }
  return files;
}

std::vector<std::string> Texts(const std::vector<Lines>& files) {
  std::vector<std::string> texts;
  for (const Lines& file : files) {
    std::string text;
    for (const std::string& line : file) text += line + "\r\n";
    texts.push_back(text);
  }
  return texts;
}

// Each recipe in REJECTS.TXT is the lines of its file from the start line its ">" line names.
void ExpectEachRejectIsInputAsRead(const std::string& rejects, const std::vector<Lines>& files,
                                   int round) {
  const Lines lines = [&rejects] {
    Lines split;
    for (size_t start = 0, end; (end = rejects.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      split.push_back(rejects.substr(start, end - start));
    }
    return split;
  }();
  const Lines* file = nullptr;
  size_t next = 0;  // the line of `file` the next line of the recipe must be
  for (const std::string& line : lines) {
    const std::vector<std::pair<int, size_t>> start = SetAsideStarts(line + "\r\n");
    if (!start.empty()) {
      file = &files[start[0].first - 1];
      next = start[0].second - 1;
      continue;
    }
    ASSERT_NE(nullptr, file) << "round " << round;
    ASSERT_LT(next, file->size()) << "round " << round;
    EXPECT_EQ((*file)[next], line) << "round " << round;
    ++next;
  }
}

// How the run a keep-going run is held to reads the start lines that run set aside.
enum class StartsAs {
  kMailText,    // each replaced by a line of mail
  kReadAsMail,  // each kept as it is, and read as mail
};

// The keep-going run over random mail sorts as a run over the same mail with each start
// line it set aside made mail, sets them aside in input order, and leaves the same screen.
void CheckTheRuleOnRandomMail(const std::vector<Lines>& pieces, StartsAs starts_as, int rounds) {
  std::mt19937 random(15);
  for (int round = 0; round < rounds; ++round) {
    const bool mmmmm = round % 2 == 1;
    const std::vector<Lines> files = RandomFiles(pieces, random);
    const testing::SortRun kept = RunSortFiles(Texts(files), {.mmmmm_form = mmmmm}, true);
    ASSERT_FALSE(kept.fault);
    const std::vector<std::pair<int, size_t>> starts = SetAsideStarts(kept.rejects);
    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end())) << "round " << round;
    EXPECT_EQ(kept.notes.set_aside, static_cast<int64_t>(starts.size())) << "round " << round;
    ExpectEachRejectIsInputAsRead(kept.rejects, files, round);
    std::vector<Lines> plain_files = files;
    SortOptions plain_options = {.mmmmm_form = mmmmm};
    for (const auto& [file, line] : starts) {
      ASSERT_LE(line, plain_files[file - 1].size());
      if (starts_as == StartsAs::kMailText) {
        plain_files[file - 1][line - 1] = "just mail";
      } else {
        plain_options.lines_read_as_mail.emplace_back(file - 1, static_cast<int64_t>(line));
      }
    }
    const std::vector<std::string> plain_texts = Texts(plain_files);
    const testing::SortRun plain = RunSortFiles(plain_texts, plain_options);
    ASSERT_FALSE(plain.fault) << "round " << round << " file " << plain.fault->file << " line "
                              << plain.fault->line << " screen " << FaultTitle(plain.fault->screen)
                              << "\n"
                              << kept.rejects << "\n----\n"
                              << plain_texts[plain.fault->file];
    EXPECT_TRUE(plain.notes.cut_off.empty()) << "round " << round;
    EXPECT_EQ(plain.files, kept.files) << "round " << round;
    EXPECT_EQ(plain.lines, kept.lines) << "round " << round;
    EXPECT_EQ(testing::GlyphRows(plain.screen), testing::GlyphRows(kept.screen))
        << "round " << round;
  }
}

// Random mail split into files at random lines: the rule holds for every one. The start
// lines set aside are made mail text, as a user would mend them.
TEST(KeepGoing, TheRuleHoldsOnRandomMail) {
  CheckTheRuleOnRandomMail(kPieces, StartsAs::kMailText, 150);
}

// With Meal-Master start lines that end the recipe before them, a start line set aside
// becomes a line of that recipe: the run held to it keeps the line as it is.
TEST(KeepGoing, TheRuleHoldsOnRandomMailWhereStartLinesEndRecipes) {
  std::vector<Lines> pieces = kPieces;
  pieces.insert(pieces.end(), kMealMasterStartPieces.begin(), kMealMasterStartPieces.end());
  CheckTheRuleOnRandomMail(pieces, StartsAs::kReadAsMail, 1000);
}

// A start line that ended the recipe before it and is set aside is mail to that recipe,
// which goes on over its lines: it may end further on, fault and be set aside in its turn,
// or be cut off. Each case names the recipes set aside, in order, each with a line of mail
// that the recipes around it read as they read its start line; a run over the mail with
// those lines in place of the start lines, the start lines put back, gives the same files.
struct SetAsideStart {
  size_t file;  // from 1
  size_t line;
  std::string_view reason;
  std::string twin;  // read alike by the recipe that takes the start line in
};
struct StartAsMailCase {
  std::string_view name;
  bool mmmmm;
  std::vector<Lines> files;
  std::vector<SetAsideStart> set_aside;
  SortFileId file;    // a sort file to look into
  std::string holds;  // and a line it holds (empty: it holds nothing)
};

const std::string kDashStart = kGoodDashForm[0];
const std::string kMmmmmStart = "MMMMM----- Recipe via Meal-Master (tm) v8.05";
const std::string kHeaderStart = kGoodHeaderForm[0];
const std::string_view kCutOff = "-=< RECIPE CUT OFF BY THE END OF THE FILE >=-";
const std::string_view kColumns = FaultTitle(ErrorScreenId::kMealMasterColumns);
const Lines kFiveDashRecipe = {
    kHeaderStart, "     Title: Soup", "", "  1 ea carrot", "", "-----", ""};

Lines Join(std::initializer_list<Lines> pieces) {
  Lines lines;
  for (const Lines& piece : pieces) lines.insert(lines.end(), piece.begin(), piece.end());
  return lines;
}

const StartAsMailCase kStartAsMailCases[] = {
    {"a header-form recipe goes on over a recipe cut off to its own end line",
     false,
     {Join({{"mail"},
            kFiveDashRecipe,
            {kDashStart, "", "      Title: Cut", "  1 c water",
             "                         -------------", "  2 c more"}})},
     {{1, 9, kCutOff, "-- twin dash start"}},
     SortFileId::kMealMast,
     "  1 c water"},
    {"a header-form recipe faults over it: both are set aside, in input order",
     true,
     {Join({kFiveDashRecipe, {kMmmmmStart, "", "      Title: Open", "  1 c oats"}})},
     {{1, 1, kColumns, "twin of the first"}, {1, 8, kCutOff, "MM twin"}},
     SortFileId::kMealMast,
     ""},
    {"the recipe that goes on ends at a second start, set aside too",
     true,
     {Join({{kMmmmmStart, "", "      Title: Chain", " Categories: Test", "      Yield: 1", "",
             "  1 c flour"},
            {kHeaderStart, "xx columns", "  2 c sugar"},
            {kHeaderStart, "yy columns", "  3 c salt", "", "MMMMM", "mail"}})},
     {{1, 8, kColumns, "------------- twin one"}, {1, 11, kColumns, "------------- twin two"}},
     SortFileId::kImportMmf,
     "yy columns"},
    {"three chained: the last cut off, the two before it cut off over it",
     false,
     {Join({kFiveDashRecipe, kFiveDashRecipe, {kDashStart, "", "      Title: Cut", "  1 c x"}})},
     {{1, 1, kCutOff, "twin one"},
      {1, 8, kCutOff, "-- twin two"},
      {1, 15, kCutOff, "-- twin three"}},
     SortFileId::kMealMast,
     ""},
    {"three chained: the middle one faults over the last, the first ends over both",
     true,
     {Join({{kMmmmmStart, "", "      Title: First", " Categories: Test", "      Yield: 1", "",
             "  1 c rice"},
            kFiveDashRecipe,
            {kMmmmmStart, "", "      Title: Cut", "  1 c x"}})},
     {{1, 8, kColumns, "------------- twin"}, {1, 15, kCutOff, "MM twin"}},
     SortFileId::kImportMmf,
     "  1 ea carrot"},
    {"among several files: the end of the first cuts off both, the others are sorted",
     false,
     {Join({{"mail"}, kFiveDashRecipe, {kDashStart, "", "      Title: Cut"}}),
      Join({kFiveDashRecipe, kGoodDashForm}), Join({kGoodHeaderForm, {"mail"}})},
     {{1, 2, kCutOff, "twin one"}, {1, 9, kCutOff, "-- twin two"}},
     SortFileId::kImportMmf,
     "     Title: Scones"},
};

TEST(KeepGoing, AStartLineSetAsideIsMailToTheRecipeItEnded) {
  for (const StartAsMailCase& c : kStartAsMailCases) {
    SCOPED_TRACE(c.name);
    const testing::SortRun kept = RunSortFiles(Texts(c.files), {.mmmmm_form = c.mmmmm}, true);
    ASSERT_FALSE(kept.fault);
    Lines want;
    std::vector<Lines> twinned = c.files;
    for (const SetAsideStart& start : c.set_aside) {
      want.push_back(RejectHeader("MAIL" + std::to_string(start.file) + ".TXT",
                                  static_cast<int64_t>(start.line), start.reason));
      twinned[start.file - 1][start.line - 1] = start.twin;
    }
    EXPECT_EQ(want, Headers(kept.rejects));
    EXPECT_EQ(static_cast<int64_t>(want.size()), kept.notes.set_aside);
    if (c.holds.empty()) {
      EXPECT_EQ(std::string(testing::kClosing), kept.File(c.file));
    } else {
      EXPECT_NE(std::string::npos, kept.File(c.file).find("\r\n" + c.holds + "\r\n"));
    }

    testing::SortRun plain = RunSortFiles(Texts(twinned), {.mmmmm_form = c.mmmmm});
    ASSERT_FALSE(plain.fault);
    EXPECT_TRUE(plain.notes.cut_off.empty());
    for (std::string& file : plain.files) {
      for (const SetAsideStart& start : c.set_aside) {
        const std::string original = c.files[start.file - 1][start.line - 1];
        for (size_t at; (at = file.find(start.twin)) != std::string::npos;) {
          file.replace(at, start.twin.size(), original);
        }
      }
    }
    EXPECT_EQ(plain.files, kept.files);
    EXPECT_EQ(plain.lines, kept.lines);
    EXPECT_EQ(testing::GlyphRows(plain.screen), testing::GlyphRows(kept.screen));
  }
}

TEST(KeepGoing, ARejectHoldsItsLinesUpToTheNextStartOrTheFault) {
  Mail mail;
  mail.Add({"mail"});
  mail.Add({"---Start", "Other without its end"});
  mail.Add(kGoodVittles);
  mail.AddFiller(200);
  mail.Add({"    ********** Beans **********", "beans", "--- tear", "after"});
  mail.Add({"---Start", "cut off"});
  const testing::SortRun run =
      RunSortFiles({"first file\r\n", mail.Text(), "---End\r\n"}, {}, true);
  ASSERT_FALSE(run.fault);
  EXPECT_EQ(3, run.notes.set_aside);
  EXPECT_EQ(
      Crlf({"> MAIL2.TXT, line 2: -=< ERROR IN OTHER TYPE RECIPE >=-", "---Start",
            "Other without its end", "> MAIL2.TXT, line 208: -=< ERROR IN COMPUCHEF RECIPE >=-",
            "    ********** Beans **********", "beans", "--- tear",
            "> MAIL2.TXT, line 212: -=< RECIPE CUT OFF BY THE END OF THE FILE >=-", "---Start",
            "cut off"}),
      run.rejects);
  EXPECT_EQ(Crlf({"=====< RECIPE Stew >=====", "beef", " ", "--- "}) + "\r\r\n",
            run.File(SortFileId::kVittles));
}

TEST(KeepGoing, ARejectMendedSortsWithItsHeaderPassedOver) {
  const testing::SortRun run =
      RunSortFiles({Crlf({"mail", "---Start", "Cake", "flour"})}, {}, true);
  ASSERT_EQ(1, run.notes.set_aside);
  const std::string mended = run.rejects + Crlf({"", "---End"});
  const testing::SortRun again = RunSortFiles({mended});
  EXPECT_EQ(Crlf({"---Start", "Cake", "flour", " ", "---End"}) + "\r\r\n",
            again.File(SortFileId::kOther));
  EXPECT_TRUE(again.notes.cut_off.empty());
}

TEST(KeepGoing, AHeaderLineShowsControlBytesInTheNameAsQuestionMarks) {
  EXPECT_EQ("> A?B.TXT, line 7: why", RejectHeader("A\rB.TXT", 7, "why"));
}

}  // namespace
}  // namespace druv
