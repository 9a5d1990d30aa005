/*
 * Checks that RulesByFirstByte::Find picks the same rule as a plain scan of the table from its
 * first entry. FirstInOrder is that scan and serves as the reference; ExpectFindsAsInOrder builds
 * the lookup from a rule array, gives both the same lines and compares the answers. The lines are
 * either derived from the markers themselves by LinesNear or handed in by the test. Answers are
 * compared as addresses, so Find has to return a pointer into the very array its table was built
 * from, and two rules with equal markers still count as different.
 */
#include "convert/line_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "convert/meal_master_converter.h"
#include "sortfile/block_markers.h"
#include "sortfile/fixed_lines.h"

namespace druv {
namespace {

struct Probe {};  // the rules here are only looked up, never acted on
using Rule = LineRule<Probe>;

// What Find must give: the first rule, in the table's order, whose marker matches.
template <size_t N>
const Rule* FirstInOrder(const std::array<Rule, N>& rules, std::string_view line) {
  // The loop variable has to stay a reference: the address returned is that of the array's own
  // element, which callers compare and subtract from rules.data().
  for (const Rule& rule : rules) {
    if (Matches(rule.match, rule.marker, line)) return &rule;
  }
  // No match is null, and Find must say the same for such a line.
  return nullptr;
}

// Lines that come near the markers: each marker, with a tail, cut short at every length,
// with each byte changed in turn, and the run of its first byte alone at every length.
template <size_t N>
std::vector<std::string> LinesNear(const std::array<Rule, N>& rules) {
  // Fixed lines that do not depend on the table: ordinary recipe lines, separators and short odd
  // ones. "\xff" is there because it is negative where char is signed, so a lookup by first byte
  // has to treat it as unsigned.
  std::vector<std::string> lines = {"",
                                    " ",
                                    "x",
                                    "    ",
                                    "    1  cup flour",
                                    "    Combine the flour.",
                                    "     Title",
                                    "-",
                                    "\r",
                                    "\xff",
                                    "------------------------SAUCE------------------------",
                                    "%%%%%  stew  %%%%%",
                                    "---",
                                    "--- x",
                                    " --- x"};
  for (const Rule& rule : rules) {
    const std::string marker(rule.marker);
    // The tail tells the two kinds of match apart: a kBegins rule still fits the longer line,
    // while a kWhole rule no longer does.
    lines.push_back(marker + " tail");
    // Both ends are included, so the cuts run from the empty line to the marker itself. "---End"
    // gives seven lines: "", "-", "--", "---", "---E", "---En" and "---End".
    for (size_t size = 0; size <= marker.size(); ++size) lines.push_back(marker.substr(0, size));
    for (size_t at = 0; at < marker.size(); ++at) {
      // These four bytes occur in the markers themselves, so a changed line often comes close to
      // another rule of the same table instead of matching nothing.
      for (char other : {' ', '*', 'x', '-'}) {
        std::string changed = marker;
        // Putting the same byte back would only give the marker again, which the cuts above have
        // already added.
        if (changed[at] == other) continue;
        changed[at] = other;
        lines.push_back(changed);
        lines.push_back(changed + " tail");
      }
    }
    if (!marker.empty()) {
      // Goes one past the marker's length, so a marker that is itself a run of one byte is tried
      // one short, exact and one too long.
      for (size_t size = 1; size <= marker.size() + 1; ++size) {
        lines.push_back(std::string(size, marker[0]));
      }
    }
  }
  return lines;
}

// The table is built once and asked for each line in turn. Failures do not stop the loop, so one
// run shows every line on which the two lookups differ.
template <size_t N>
void ExpectFindsAsInOrder(const char* name, const std::array<Rule, N>& rules,
                          const std::vector<std::string>& lines) {
  const RulesByFirstByte<Probe, N> table(rules);
  for (const std::string& line : lines) {
    const Rule* want = FirstInOrder(rules, line);
    const Rule* got = table.Find(line);
    // A bare pointer says little in a failure, so the message turns it into the rule's index by
    // subtracting the start of the array; -1 stands for no rule. The subtraction only makes sense
    // while both pointers lie in rules.
    EXPECT_EQ(want, got) << name << ": \"" << line << "\" wants rule "
                         << (want ? want - rules.data() : -1) << ", got "
                         << (got ? got - rules.data() : -1);
  }
}

// Short form for the converters' tables, with lines made from the markers of the table under test.
template <size_t N>
void ExpectFindsAsInOrder(const char* name, const std::array<Rule, N>& rules) {
  ExpectFindsAsInOrder(name, rules, LinesNear(rules));
}

// The markers of each converter's rules, in their order.
constexpr std::array<Rule, 4> kCompuChefRules = {{
    {Match::kBegins, kCompuChefBlock.start, nullptr},
    {Match::kBegins, "    ***** ", nullptr},
    {Match::kBegins, "    Categories: ", nullptr},
    {Match::kBegins, kCompuChefBlock.ends[0], nullptr},
}};
constexpr std::array<Rule, 5> kVittlesRules = {{
    {Match::kBegins, "=====< RECIPE EXT", nullptr},
    {Match::kBegins, "    RECIPE NAME: ", nullptr},
    {Match::kBegins, "KEY INGREDIENTS: ", nullptr},
    {Match::kBegins, kVittlesBlock.ends[0], nullptr},
    {Match::kBegins, kVittlesBlock.start, nullptr},
}};
constexpr std::array<Rule, 6> kMrsRules = {{
    {Match::kBegins, "MRS: MASTER RECIPE SYSTEM", nullptr},
    {Match::kBegins, "TITLE:     ", nullptr},
    {Match::kBegins, "KEYWORDS:  ", nullptr},
    {Match::kBegins, kMrsBlock.ends[0], nullptr},
    {Match::kBegins, kMrsBlock.ends[1], nullptr},
    {Match::kBegins, kMrsBlock.start, nullptr},
}};
// The first two markers share five percent signs and part at the sixth byte, a sign against a
// blank, so no line can match both.
constexpr std::array<Rule, 4> kStevensRules = {{
    {Match::kBegins, "%%%%%%%%%%%%%%%", nullptr},
    {Match::kBegins, "%%%%% ", nullptr},
    {Match::kBegins, kStevensBlock.ends[0], nullptr},
    {Match::kBegins, kStevensBlock.start, nullptr},
}};
// The same start marker appears twice, first as a whole line and last as a beginning. The whole
// form has to come first: "---Start" fits both, and behind the other rule it would never be
// reached.
constexpr std::array<Rule, 3> kOtherRules = {{
    {Match::kWhole, kOtherBlock.start, nullptr},
    {Match::kBegins, kOtherBlock.ends[0], nullptr},
    {Match::kBegins, kOtherBlock.start, nullptr},
}};
// The two dash lines are matched whole, so a longer run of dashes is not taken for the shorter one
// as it would be with kBegins.
constexpr std::array<Rule, 5> kMealMaster62Rules = {{
    {Match::kWhole, kMealMasterHeader62, nullptr},
    {Match::kBegins, kMealMasterTitleMarker, nullptr},
    {Match::kBegins, kMealMasterCategoryMarker, nullptr},
    {Match::kWhole, kDashLine79, nullptr},
    {Match::kWhole, kDashLine77, nullptr},
}};
constexpr std::array<Rule, 6> kMealMasterBefore62Rules = {{
    {Match::kWhole, kMealMasterHeader615, nullptr},
    {Match::kWhole, kMealMasterHeader614, nullptr},
    {Match::kBegins, kMealMasterTitleMarker, nullptr},
    {Match::kBegins, kMealMasterCategoryMarker, nullptr},
    {Match::kWhole, kDashLine79, nullptr},
    {Match::kWhole, kDashLine77, nullptr},
}};

TEST(RulesByFirstByte, EachConverterGetsTheRuleAScanInOrderWouldGive) {
  ExpectFindsAsInOrder("CompuChef", kCompuChefRules);
  ExpectFindsAsInOrder("Vittles", kVittlesRules);
  ExpectFindsAsInOrder("MRS", kMrsRules);
  ExpectFindsAsInOrder("Stevens", kStevensRules);
  ExpectFindsAsInOrder("Other", kOtherRules);
  ExpectFindsAsInOrder("Meal-Master 6.2", kMealMaster62Rules);
  ExpectFindsAsInOrder("Meal-Master before 6.2", kMealMasterBefore62Rules);
}

// The rules that share a lead keep their order: the opening line of asterisks is not taken
// for a title, though both begin "    *****", and a whole "---Start" comes before a longer one.
TEST(RulesByFirstByte, RulesOfOneLeadKeepTheirOrder) {
  const RulesByFirstByte<Probe, 4> compuchef(kCompuChefRules);
  const RulesByFirstByte<Probe, 3> other(kOtherRules);
  EXPECT_EQ(&kCompuChefRules[0], compuchef.Find("    ***************"));
  EXPECT_EQ(&kCompuChefRules[1], compuchef.Find("    ***** Pot Roast *****"));
  // Three asterisks and a blank are too few for rule 1, which wants five, so the line falls
  // through to the end marker in rule 3.
  EXPECT_EQ(&kCompuChefRules[3], compuchef.Find("    *** Recipe ends"));
  EXPECT_EQ(&kCompuChefRules[2], compuchef.Find("    Categories: Beef"));
  // The marker ends in a blank that this line lacks, so a categories line cut right after its
  // colon is no match.
  EXPECT_EQ(nullptr, compuchef.Find("    Categories:"));
  EXPECT_EQ(nullptr, compuchef.Find("    *"));
  EXPECT_EQ(&kOtherRules[0], other.Find("---Start"));
  EXPECT_EQ(&kOtherRules[2], other.Find("---Start here"));
  EXPECT_EQ(&kOtherRules[1], other.Find("---End"));
}

// Every line of up to six bytes over a small alphabet, against tables whose markers share
// leads of different lengths, are the lead alone, are one byte, repeat, or are empty.
TEST(RulesByFirstByte, OddTablesGetTheRuleAScanInOrderWouldGive) {
  std::vector<std::string> lines = {""};
  // The vector is both queue and result: each line gets its four one-byte extensions appended.
  // Lines therefore come in order of length, and the loop can stop at the first one of six bytes.
  // That makes 1 + 4 + 16 + 64 + 256 + 1024 + 4096 = 5461 lines.
  for (size_t from = 0; from < lines.size() && lines[from].size() < 6; ++from) {
    for (char c : {' ', '*', 'C', 'x'}) lines.push_back(lines[from] + c);
  }
  // Rule 4 can never be the answer: its whole line "  ** " begins with "  **", which rule 0 takes
  // first. A lookup that preferred the longer or the whole marker would fail here.
  constexpr std::array<Rule, 7> kMixedLeads = {{
      {Match::kBegins, "  **", nullptr},
      {Match::kWhole, "    ", nullptr},  // the lead alone: the last blank is what it is sorted by
      {Match::kBegins, " C", nullptr},
      {Match::kBegins, "   *", nullptr},
      {Match::kWhole, "  ** ", nullptr},
      {Match::kBegins, "  *", nullptr},
      {Match::kBegins, "    x", nullptr},
  }};
  // A lone "*" gets rule 0, "**" gets rule 1 and "*C" gets rule 2. Of the two equal "x*x" rules
  // the earlier one must win, which only the comparison by address can show.
  constexpr std::array<Rule, 5> kOneByteAndRepeats = {{
      {Match::kWhole, "*", nullptr},
      {Match::kBegins, "**", nullptr},
      {Match::kBegins, "*", nullptr},
      {Match::kBegins, "x*x", nullptr},
      {Match::kBegins, "x*x", nullptr},
  }};
  constexpr std::array<Rule, 3> kEmptyMarker = {{
      {Match::kBegins, "  C", nullptr},
      {Match::kBegins, "", nullptr},
      {Match::kBegins, " ", nullptr},
  }};
  constexpr std::array<Rule, 2> kEmptyWholeMarker = {{
      {Match::kWhole, "", nullptr},
      {Match::kBegins, "C*", nullptr},
  }};
  ExpectFindsAsInOrder("mixed leads", kMixedLeads, lines);
  ExpectFindsAsInOrder("one byte and repeats", kOneByteAndRepeats, lines);
  ExpectFindsAsInOrder("empty marker", kEmptyMarker, lines);
  ExpectFindsAsInOrder("empty whole marker", kEmptyWholeMarker, lines);
}

}  // namespace
}  // namespace druv
