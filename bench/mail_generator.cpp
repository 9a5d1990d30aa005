#include "mail_generator.h"

#include <array>
#include <vector>

namespace druv::bench {
namespace {

// One recipe of every kind, as mail carries them; Meal-Master in both of its shapes.
const std::vector<std::string_view> kRecipes[] = {
    {"------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------", "",
     "     Title: Old-Fashioned Chicken Soup", "Categories: Soups Poultry", "  Servings: 6", "",
     "      1 ea Chicken, 3 lb, cut up", "      2 qt Water",
     "  Simmer the chicken in the water for two hours.", "",
     "-------------------------------------------------------------------------------"},
    {"---------- Recipe via Meal-Master (tm) v8.02", "", "      Title: Beef Stew",
     " Categories: Main dish, Beef", "   Servings:  4", "      2 lb Stewing beef, cubed", "",
     "-----"},
    {"-Begin Recipe Export- QuikBook version 0.96 Beta A", "title: buttermilk pancakes",
     "keywords: BREAKFAST, QUICK", "2 cups flour", "", "-End Recipe Export-"},
    {"    *****************************************************************",
     "    ***** CHICKEN-FRIED STEAK                                  *****",
     "    *****************************************************************", "",
     "    Categories: MAIN DISH       BEEF", "    4  Cube steaks", "",
     "    *** Recipe Via Compu-Chef ***"},
    {"MRS: MASTER RECIPE SYSTEM", "TITLE:     apple-pie (old style)",
     "KEYWORDS:  dessert pie apples", "6 Apples, sliced", "", "--- MRS"},
    {"=====< RECIPE EXTRACTED FROM VITTLES >=====", "", "Exported by Vittles", "",
     "    RECIPE NAME: chicken pot-pie (easy)", "KEY INGREDIENTS: Chicken, Peas",
     "2 cups cooked chicken", "", "--- Vittles"},
    {"---Start", "   chicken-and-rice (quick)", "1 cup rice", "", "---End"},
    {"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%", "%%%%%  beef stew (crock-pot)  %%%%%",
     "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%", "2 lb beef", "", "--- Stevens"},
};

// What a message says around its recipe: chatter, quoting in both styles, blank lines.
constexpr std::string_view kChatter[] = {
    "Hi everybody, I tried the soup last night and it was great, thanks for posting it.",
    "> JS> Does anyone know how long to roast a 12 lb turkey?",
    "> About 4 hours at 325 F, baste it every half hour or so.",
    "I'd add some sage to the stuffing as well.",
    "",
    ":: quoted from the FOOD echo",
    "Here is one my grandmother used to make every Sunday.",
    " BK> Does anyone have a good chicken soup?",
    "We had it with fresh bread and a green salad.",
    "",
    "Let me know how it turns out!",
};

constexpr std::string_view kHeader[] = {
    "Msg  : 123 of 456",
    "From : John Smith                 1:123/456       Sun 12 Jan 97 10:12",
    "To   : All",
    "Subj : Recipes for the swap",
    "",
};

constexpr std::string_view kFooter[] = {
    "",
    "Enjoy!  John",
    "--- Blue Wave/DOS v2.30",
    " * Origin: Kitchen Table BBS (1:123/456)",
    "SEEN-BY: 1/123 456 789",
};

struct Message {
  std::string text;
  int64_t lines = 0;

  void Add(std::string_view line) {
    text.append(line);
    text.append("\r\n");
    ++lines;
  }
};

/// Message `index`: headers, 3 to 11 lines of chatter (7 on average), one recipe, and the
/// tear and origin lines. About 24 lines and 710 bytes a recipe: a recipe echo's density.
void BuildMessage(int64_t index, Message* message) {
  message->text.clear();
  message->lines = 0;
  for (std::string_view line : kHeader) message->Add(line);
  const int chatter = 3 + static_cast<int>(index * 5 % 9);
  for (int i = 0; i < chatter; ++i) {
    message->Add(kChatter[static_cast<size_t>(index * 3 + i * 7) % std::size(kChatter)]);
  }
  for (std::string_view line : kRecipes[index % std::size(kRecipes)]) message->Add(line);
  for (std::string_view line : kFooter) message->Add(line);
}

}  // namespace

MailCounts GenerateMail(int64_t bytes, const std::function<void(std::string_view)>& sink) {
  MailCounts counts;
  Message message;
  for (int64_t index = 0; counts.bytes < bytes; ++index) {
    BuildMessage(index, &message);
    sink(message.text);
    counts.bytes += static_cast<int64_t>(message.text.size());
    counts.lines += message.lines;
    ++counts.recipes;
  }
  return counts;
}

std::string MailSample(int64_t bytes) {
  std::string text;
  GenerateMail(bytes, [&text](std::string_view message) { text.append(message); });
  return text;
}

}  // namespace druv::bench
