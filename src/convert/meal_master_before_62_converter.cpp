#include <array>

#include "convert/converters.h"
#include "convert/meal_master_converter.h"

namespace druv {

// Appends after the 6.2-and-above records of the same run.
constexpr ConverterSetup kMealMasterBefore62Setup = {"MEALMAST",
                                                     "MM2QBOUT",
                                                     LineWriter::Mode::kAppend,
                                                     "MealMaster Recipes LESS than 6.2",
                                                     9,
                                                     StartUpOrder::kSettingsFilesLabel};

namespace {

constexpr std::string_view kHeader615 =
    "------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------";
constexpr std::string_view kHeader614 =
    "------------- Recipe Extracted from Meal-Master (tm) v6.14 ------------------";

constexpr std::array<LineRule<MealMasterConverter>, 6> kRules = {{
    {Match::kWhole, kHeader615, &MealMasterConverter::Header},
    {Match::kWhole, kHeader614, &MealMasterConverter::Header},
    {Match::kBegins, kMealMasterTitleMarker, &MealMasterConverter::Title},
    {Match::kBegins, kMealMasterCategoryMarker, &MealMasterConverter::Categories},
    {Match::kWhole, kMealMasterDashLine79, &MealMasterConverter::Closing},
    {Match::kWhole, kMealMasterDashLine77, &MealMasterConverter::Closing},
}};

}  // namespace

void ConvertMealMasterBefore62(Screen& screen) {
  RunConverter(screen, kMealMasterBefore62Setup, kRules);
}

}  // namespace druv
