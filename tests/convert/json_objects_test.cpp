#include "convert/json_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/free_form_ingredients.h"
#include "textfile/line_text.h"

namespace druv {
namespace {

// The object JsonObjects makes of a record with `keywords` as its list and `line` as a
// direction, in one piece.
std::string ObjectOf(const std::vector<std::string>& keywords, const std::string& line) {
  const std::vector<std::string> names = {"MAIL.TXT"};
  JsonObjects objects("MAIL.TXT", names);
  Record record;
  record.SetSource("OTHER", nullptr);
  record.AddStart(1);
  record.AddTitle(CaseStyle::kCapWords, "Soup");
  record.BeginKeywords();
  for (const std::string& keyword : keywords) record.AddKeyword(keyword);
  record.Add(Record::Role::kText, line);
  PieceBlock out;
  objects.Make(record, InputPlace{0, 5}, true, &out);
  return std::string(out.bytes.bytes());
}

// The keywords go in as a list and joined; the joined string is made of the keywords as
// the list has them written, which must be what escaping the joined text gives, in either
// reading of the record's bytes and whatever stands at a keyword's ends.
TEST(JsonObjects, JoinedKeywordsAreTheJoinedTextEscaped) {
  const std::vector<std::vector<std::string>> kLists = {
      {"Soups", "caf\xC3\xA9", "\xE2\x82\xAC"},           // UTF-8, a sequence at each end
      {"caf\x82", "\xC2", "\xC2\x85x"},                   // code page 437, 0xC2 at the end
      {"x\xC2\x85", "\xC2\x9F", "y"},                     // UTF-8 C1 controls, escaped
      {" say \"hi\" ", "a\\b", "\x01\x1F\x7F", "\t"},     // escapes at the ends, blanks trimmed
      {"", "  ", "soup", "", "stew"},                     // empty keywords are left out
      {std::string(300, '"'), std::string(100, '\x01')},  // the most room a keyword takes
      {},
  };
  for (const std::vector<std::string>& list : kLists) {
    for (const std::string& line : {std::string("Stir."), std::string("\xB0 hot \x9C")}) {
      const std::string object = ObjectOf(list, line);
      Record record;  // for the record's text, to tell how its bytes read
      record.BeginKeywords();
      for (const std::string& keyword : list) record.AddKeyword(keyword);
      record.Add(Record::Role::kText, line);
      const bool utf8 = IsUtf8(std::string("Soup\r\n") + std::string(record.all_text()));
      std::string category = R"("recipeCategory":[)";
      std::string joined;
      for (const std::string& keyword : list) {
        const std::string_view text = TrimBlanks(keyword);
        if (text.empty()) continue;
        if (!joined.empty()) {
          category += ",";
          joined += ", ";
        }
        category += "\"";
        AppendJsonText(text, utf8, &category);
        category += "\"";
        joined += text;
      }
      std::string want = category + R"(],"keywords":")";
      AppendJsonText(joined, utf8, &want);
      want += R"(",)";
      EXPECT_NE(std::string::npos, object.find(want)) << object;
    }
  }
}

// Entries that need no escape are copied as they stand, told by one look at all of them:
// one that needs an escape, wherever it stands, has every entry escaped as it must be.
TEST(JsonObjects, IngredientsAreEscapedWhereOneNeedsIt) {
  const std::vector<std::string> kPlain = {"1 cup rice", "2 cups broth", "1 onion, chopped"};
  for (size_t at = 0; at <= kPlain.size(); ++at) {
    for (const std::string odd : {"1 \"big\" egg", "1 tb a\\b", "1 c tab\there", "1 c caf\x82"}) {
      std::vector<std::string> entries = kPlain;
      if (at < entries.size()) entries[at] = odd;
      Record record;
      record.SetSource("OTHER", ReadFreeFormBody);
      record.AddStart(1);
      record.AddTitle(CaseStyle::kCapWords, "Soup");
      for (const std::string& entry : entries) record.Add(Record::Role::kText, entry);
      const std::vector<std::string> names = {"MAIL.TXT"};
      JsonObjects objects("MAIL.TXT", names);
      PieceBlock out;
      objects.Make(record, InputPlace{0, 5}, true, &out);
      std::string want = R"("recipeIngredient":[)";
      for (size_t i = 0; i < entries.size(); ++i) {
        want += i == 0 ? "\"" : ",\"";
        AppendJsonText(entries[i], IsUtf8(record.all_text()), &want);
        want += "\"";
      }
      want += "]";
      EXPECT_NE(std::string::npos, out.bytes.bytes().find(want)) << out.bytes.bytes();
    }
  }
}

}  // namespace
}  // namespace druv
