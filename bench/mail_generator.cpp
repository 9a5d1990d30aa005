/*
 * Builds mail text from fixed tables of headers, chatter, recipes and closing lines, and counts
 * what it builds as it goes. GenerateMail runs a message index up from 0: one of the two builders
 * fills a reused Message with the lines for that index, the finished text goes to the sink, and
 * its counts join the totals. Choices are made from the index by remainders, with no clock or
 * random source, so a longer text begins with the whole of a shorter one of the same shape.
 * MailSample is the same run collected in a string.
 */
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

// These lines open the messages of both mixes unchanged, so messages differ only in their bodies.
// The empty last line sets the headers off from the chatter.
constexpr std::string_view kHeader[] = {
    "Msg  : 123 of 456",
    "From : John Smith                 1:123/456       Sun 12 Jan 97 10:12",
    "To   : All",
    "Subj : Recipes for the swap",
    "",
};

// The empty first line keeps the closing lines apart from the recipe in an echo message. In a
// dense message the builder has just added an empty line of its own, so two stand there.
constexpr std::string_view kFooter[] = {
    "",
    "Enjoy!  John",
    "--- Blue Wave/DOS v2.30",
    " * Origin: Kitchen Table BBS (1:123/456)",
    "SEEN-BY: 1/123 456 789",
};

// Recipe swaps: longer recipes, as a recipe file or a swap message carries them.
const std::vector<std::string_view> kDenseRecipes[] = {
    // Meal-Master header form, 6.15, with a section, a rule line and a line of equals signs.
    {"------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------",
     "",
     "     Title: Grandmother's Apple Pie with Crumb Topping",
     "Categories: Desserts, Pies, Fruits",
     "  Servings: 8",
     "",
     "      6 ea Tart apples, peeled, cored and sliced thin",
     "    3/4 c  Sugar",
     "      2 tb Flour",
     "      1 ts Cinnamon",
     "    1/4 ts Nutmeg, freshly grated",
     "      1 tb Lemon juice",
     "      1 ea Pie crust, 9 inch, unbaked",
     "------------------------TOPPING------------------------",
     "    1/2 c  Flour",
     "    1/2 c  Brown sugar, packed",
     "    1/4 c  Butter, cold",
     "  ~----------------------------------------------------------------------------",
     "  Heat the oven to 400 F. Toss the apples with the sugar, flour, cinnamon,",
     "  nutmeg and lemon juice, and heap them in the crust.",
     "",
     "  Rub the butter into the flour and brown sugar until crumbly and scatter",
     "  it over the apples. Bake 45 to 50 minutes, until the juice bubbles.",
     "",
     "==============================================================================",
     "  From the kitchen of Mary Ellen, posted to the COOKING echo.",
     "",
     "-------------------------------------------------------------------------------"},
    // Meal-Master header form, 6.14.
    {"------------- Recipe Extracted from Meal-Master (tm) v6.14 ------------------",
     "",
     "     Title: Split Pea Soup with Ham",
     "Categories: Soups, Pork, Legumes",
     "  Servings: 6",
     "",
     "      1 lb Split peas, green, rinsed",
     "      2 qt Water",
     "      1 ea Ham bone",
     "      2 ea Onions, chopped",
     "      2 ea Carrots, diced",
     "      2 ea Celery ribs, diced",
     "      1 ea Bay leaf",
     "        -  Salt and pepper to taste",
     "",
     "  Put everything into a large pot and bring it to a boil. Skim, lower the",
     "  heat and simmer, covered, for two hours, stirring now and then.",
     "",
     "  Take out the bone, cut off the meat and put it back into the soup. Season",
     "  and serve with rye bread.",
     "",
     "-----------------------------------------------------------------------------"},
    // Meal-Master header form naming 6.20: sorted with the later versions.
    {"------------- Recipe Extracted from Meal-Master (tm) v6.20 --------------------",
     "",
     "     Title: Chicken Enchiladas Verdes",
     "Categories: Mexican, Poultry, Main dish",
     "  Servings: 4",
     "",
     "      2 c  Chicken, cooked and shredded",
     "      8 ea Corn tortillas",
     "      2 c  Salsa verde",
     "      1 c  Monterey jack cheese, grated",
     "    1/2 c  Sour cream",
     "      1 ea Onion, minced",
     "------------------------GARNISH------------------------",
     "      2 tb Cilantro, chopped",
     "      1 ea Lime, in wedges",
     "",
     "  Warm the tortillas so they bend. Fill each with chicken, onion and a little",
     "  cheese, roll up and lay seam side down in a greased baking dish.",
     "",
     "  Pour the salsa over, top with the rest of the cheese and bake at 350 F for",
     "  20 minutes. Garnish and serve with the sour cream.",
     "",
     "-------------------------------------------------------------------------------"},
    // Meal-Master dash form, with sections of both lengths.
    {"---------- Recipe via Meal-Master (tm) v8.02",
     "",
     "      Title: Beef and Barley Stew",
     " Categories: Main dish, Beef, Soups",
     "      Yield: 6 servings",
     "",
     "      2 lb Stewing beef, cubed",
     "      2 tb Oil",
     "      1 ea Onion, chopped",
     "      2 ea Garlic cloves, minced",
     "    1/2 c  Pearl barley",
     "      6 c  Beef stock",
     "----- VEGETABLES -----",
     "      3 ea Carrots, sliced",
     "      2 ea Potatoes, cubed",
     "      1 c  Peas, frozen",
     "------------------------------DUMPLINGS------------------------------",
     "      1 c  Flour",
     "      2 ts Baking powder",
     "    1/2 c  Milk",
     "",
     "  Brown the beef in the oil in batches; add the onion and garlic and cook",
     "  until soft. Add the barley and the stock, cover and simmer 1 1/2 hours.",
     "",
     "  Add the carrots and potatoes and cook 30 minutes more, then the peas.",
     "  Stir the dumpling dough together and drop it by spoonfuls onto the stew;",
     "  cover and cook 15 minutes without lifting the lid.",
     "",
     "-----"},
    // Meal-Master MMMMM form, with a section: mail lines unless --mmmmm sorts it.
    {"MMMMM----- Recipe via Meal-Master (tm) v8.05",
     "",
     "      Title: Lemon Poppy Seed Muffins",
     " Categories: Breads, Muffins",
     "      Yield: 12 muffins",
     "",
     "      2 c  Flour",
     "    3/4 c  Sugar",
     "      2 tb Poppy seeds",
     "      1 tb Baking powder",
     "      2 ea Eggs",
     "      1 c  Milk",
     "    1/2 c  Butter, melted",
     "MMMMM-----------------------GLAZE----------------------------",
     "    1/2 c  Powdered sugar",
     "      2 tb Lemon juice",
     "",
     "  Mix the dry things, then stir in the eggs, milk and butter just until wet.",
     "  Fill greased muffin cups and bake at 400 F for 18 minutes. Stir the glaze",
     "  together and spoon it over the warm muffins.",
     "",
     "MMMMM"},
    {"-Begin Recipe Export- QuikBook version 0.96 Beta A",
     "title: buttermilk pancakes with blueberries",
     "keywords: BREAKFAST, QUICK, FRUIT",
     "keywords: Pancakes, Griddle",
     "2 cups flour",
     "2 tablespoons sugar",
     "1 teaspoon baking soda",
     "1 teaspoon salt",
     "2 cups buttermilk",
     "2 eggs",
     "1/4 cup butter, melted",
     "1 cup blueberries",
     "",
     "Whisk the dry things together. Beat the buttermilk, eggs and butter and stir",
     "them in until just mixed; a few lumps are fine. Fold in the berries.",
     "",
     "Pour 1/4 cup at a time onto a hot greased griddle and turn when bubbles",
     "come up and the edges look dry.",
     "",
     "-End Recipe Export-"},
    {"    *****************************************************************",
     "    ***** CHICKEN-FRIED STEAK WITH CREAM GRAVY                 *****",
     "    *****************************************************************",
     "",
     "    Categories: MAIN DISH       BEEF            SOUTHERN",
     "",
     "    4  Cube steaks",
     "    1  cup flour",
     "    1  teaspoon salt",
     "    1/2  teaspoon pepper",
     "    2  eggs",
     "    1/2  cup milk",
     "    1/2  cup shortening",
     "",
     "    Gravy:",
     "    2  tablespoons flour",
     "    1 1/2  cups milk",
     "",
     "    Beat the eggs with the milk. Dip the steaks in the flour, the egg and the",
     "    flour again, and fry in hot shortening until brown on both sides.",
     "",
     "    Pour off all but two tablespoons of fat, stir in the flour, then the milk,",
     "    and cook until thick. Serve the gravy over the steaks.",
     "",
     "    *** Recipe Via Compu-Chef ***"},
    {"MRS: MASTER RECIPE SYSTEM", "TITLE:     apple-pie (old style)",
     "KEYWORDS:  dessert pie apples", "KEYWORDS:  baking fruit", "", "6 Apples, sliced",
     "1 cup Sugar", "2 tablespoons Flour", "1 teaspoon Cinnamon", "1 Double pie crust", "",
     "Mix the apples with the sugar, flour and cinnamon. Fill the bottom crust,",
     "cover with the top one, seal the edges and cut slits in the top.",
     "Bake at 425 F for 40 to 45 minutes.", "", "--- MRS"},
    {"=====< RECIPE EXTRACTED FROM VITTLES >=====", "", "Exported by Vittles", "",
     "    RECIPE NAME: chicken pot-pie (easy)", "KEY INGREDIENTS: Chicken, Peas, Carrots", "",
     "2 cups cooked chicken, diced", "1 cup peas", "1 cup carrots, diced",
     "1 can cream of chicken soup", "1/2 cup milk", "1 pie crust", "",
     "Stir the chicken, vegetables, soup and milk together in a pie dish and lay",
     "the crust over the top. Cut a few slits and bake at 400 F for 30 minutes.", "",
     "--- Vittles"},
    {"---Start", "   chicken-and-rice (quick)", "1 cup rice", "2 cups chicken broth",
     "2 chicken breasts, cubed", "1 onion, chopped", "1 cup frozen peas", "",
     "Brown the chicken and onion, add the rice and broth, cover and simmer for",
     "20 minutes. Stir in the peas and let it stand five minutes.", "", "---End"},
    {"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%", "%%%%%  beef stew (crock-pot)  %%%%%",
     "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%", "2 lb beef, cubed", "4 potatoes, quartered",
     "4 carrots, sliced", "1 onion, chopped", "1 can tomato soup", "1 cup water", "",
     "Put everything into the crock-pot and cook on low for 8 to 10 hours.", "", "--- Stevens"},
};
// A zero-based position in kDenseRecipes: 0 to 2 are the header forms, 3 is the dash form, 4 the
// MMMMM form. It has to move with the table: an entry inserted before it would leave the wrong
// recipe out of the counts.
constexpr size_t kMmmmmRecipe = 4;  // its lines are mail lines to a run without options

// Two of the entries are quoted lines, one in each style: a bare "> " and one with initials before
// the sign.
constexpr std::string_view kDenseChatter[] = {
    "Here are a few more from my files, as promised.",
    "> Anyone have a good pot pie? The kids won't eat peas, though.",
    "These all came from the swap last month.",
    " MK> Could you post your crock-pot recipes?",
};

// Four shares no factor with the 11 entries of kDenseRecipes, so over 11 messages each kind stands
// once in each of the four places. With a table of 12, a kind would keep to one place.
constexpr int kRecipesPerDenseMessage = 4;

// The message being built, with its counts kept beside the text so that nobody has to parse the
// text to learn them. Lines must go in through Add or AddRecipe, or the counts no longer match the
// text.
struct Message {
  std::string text;
  // Goes after each line, the last one included. It views a string literal, so it stays valid for
  // as long as the message does.
  std::string_view line_end = "\r\n";
  int64_t lines = 0;
  // Only recipes that were added as sorted count here and in recipe_lines; the others show in the
  // text and in the line count alone.
  int64_t recipes = 0;
  int64_t recipe_lines = 0;

  // Readies the same object for the next message. line_end is left alone, because GenerateMail
  // sets it once, before its loop.
  void Clear() {
    text.clear();
    lines = recipes = recipe_lines = 0;
  }
  // An empty `line` still adds a line end and counts as a line, which is how the blank lines of
  // the tables come out.
  void Add(std::string_view line) {
    text.append(line);
    text.append(line_end);
    ++lines;
  }
  // Appends a whole recipe; `sorted` tells whether a run without options would sort it, and
  // changes the counts but not the text.
  void AddRecipe(const std::vector<std::string_view>& recipe, bool sorted) {
    for (std::string_view line : recipe) Add(line);
    // The lines are already in the text and counted by now. The MMMMM recipe thus raises `lines`
    // by its 22 and leaves the two recipe counts as they were.
    if (!sorted) return;
    ++recipes;
    // The table entry's size takes in its start line, end line and inner blank lines, but not the
    // blank line a builder adds after it.
    recipe_lines += static_cast<int64_t>(recipe.size());
  }
};

/// Echo message `index`: headers, 3 to 11 lines of chatter (7 on average), one recipe, and
/// the tear and origin lines. About 24 lines and 710 bytes a recipe: a recipe echo's density.
void BuildEchoMessage(int64_t index, Message* message) {
  // Message 0 comes to 24 lines: 5 headers, 3 of chatter, the 11 of the first recipe and 5 closing
  // lines. Only the 11 go into recipe_lines.
  for (std::string_view line : kHeader) message->Add(line);
  // The remainder runs through 0, 5, 1, 6, 2, 7, 3, 8, 4 and starts again, so the chatter is 3, 8,
  // 4, 9, 5, 10, 6, 11, 7 lines long. Neighbouring messages differ in length, and nine in a row
  // average exactly 7.
  const int chatter = 3 + static_cast<int>(index * 5 % 9);
  for (int i = 0; i < chatter; ++i) {
    // Steps of 7 through 11 entries repeat none before the 11th line, the most a message has, so
    // no entry comes twice in one message. Message 0 takes entries 0, 7 and 3; message 1 starts at
    // entry 3.
    message->Add(kChatter[static_cast<size_t>(index * 3 + i * 7) % std::size(kChatter)]);
  }
  // `true` holds for the whole of kRecipes, as it has no MMMMM form; the recipe count of echo mail
  // therefore equals its number of messages. No blank line is put before the recipe, so it may
  // follow straight on a line of chatter.
  message->AddRecipe(kRecipes[index % std::size(kRecipes)], true);
  for (std::string_view line : kFooter) message->Add(line);
}

/// Dense message `index`: headers, one or two lines of chatter, four recipes (the kinds in
/// turn) each followed by a blank line, and the tear and origin lines.
void BuildDenseMessage(int64_t index, Message* message) {
  for (std::string_view line : kHeader) message->Add(line);
  message->Add(kDenseChatter[static_cast<size_t>(index) % std::size(kDenseChatter)]);
  // Odd messages add the next entry as well, wrapping at the end of the table: message 1 takes
  // entries 1 and 2, message 3 takes 3 and 0.
  if (index % 2)
    message->Add(kDenseChatter[static_cast<size_t>(index + 1) % std::size(kDenseChatter)]);
  message->Add("");
  for (int i = 0; i < kRecipesPerDenseMessage; ++i) {
    // Numbers the recipes straight through all messages, then wraps at 11. Message 0 holds kinds 0
    // to 3, message 1 holds 4 to 7, message 2 holds 8, 9, 10 and 0, and message 3 goes on with 1.
    const size_t kind =
        static_cast<size_t>(index * kRecipesPerDenseMessage + i) % std::size(kDenseRecipes);
    // The MMMMM recipe is written like the rest but not counted as sorted, so message 1, with
    // kinds 4 to 7, counts three recipes and not four.
    message->AddRecipe(kDenseRecipes[kind], kind != kMmmmmRecipe);
    // Added outside AddRecipe, so that it counts as a line of mail and not of the recipe.
    message->Add("");
  }
  for (std::string_view line : kFooter) message->Add(line);
}

}  // namespace

// Returns the counts of the text handed over, which usually runs past `bytes`, as messages are
// never cut. The sink returns nothing, so a caller that writes to a file must check its stream
// afterwards, as Generate does.
MailCounts GenerateMail(int64_t bytes, const std::function<void(std::string_view)>& sink,
                        MailShape shape) {
  MailCounts counts;
  Message message;
  message.line_end = shape.lf_only ? "\n" : "\r\n";
  // The size is tested before each message, so the one that reaches `bytes` is the last. With
  // `bytes` of zero or less the sink is not called and all counts stay 0.
  for (int64_t index = 0; counts.bytes < bytes; ++index) {
    message.Clear();
    if (shape.mix == MailMix::kEcho) {
      BuildEchoMessage(index, &message);
    } else {
      BuildDenseMessage(index, &message);
    }
    // The sink gets a view of a buffer that the next round clears and refills, so it must copy or
    // write the text before it returns.
    sink(message.text);
    // Counts the line ends too. EnsureMailFile compares this total with the size of the file on
    // disk, so a sink that writes the file must not translate line ends.
    counts.bytes += static_cast<int64_t>(message.text.size());
    counts.lines += message.lines;
    counts.recipes += message.recipes;
    counts.recipe_lines += message.recipe_lines;
  }
  return counts;
}

// Holds the whole text in memory, ending with a complete message, so the string may be longer than
// `bytes`.
std::string MailSample(int64_t bytes, MailShape shape) {
  std::string text;
  // The returned counts are dropped; a caller that needs them calls GenerateMail itself.
  GenerateMail(
      bytes, [&text](std::string_view message) { text.append(message); }, shape);
  return text;
}

}  // namespace druv::bench
