#include <array>

#include "convert/converters.h"
#include "convert/meal_master_converter.h"

namespace druv {

// Both Meal-Master converters append to MM2QBOUT: the program never empties it.
constexpr ConverterSetup kMealMaster62Setup = {"IMPORT.MMF",
                                               "MM2QBOUT",
                                               LineWriter::Mode::kAppend,
                                               "MealMaster Recipes 6.2 & ABOVE",
                                               7,
                                               StartUpOrder::kSettingsFilesLabel};

namespace {

constexpr std::string_view kHeader62 =
    "----- Recipe in Meal-Master v6.2 and above Importable Format from DRUV 4.1";

constexpr std::array<LineRule<MealMasterConverter>, 5> kRules = {{
    {Match::kWhole, kHeader62, &MealMasterConverter::Header},
    {Match::kBegins, kMealMasterTitleMarker, &MealMasterConverter::Title},
    {Match::kBegins, kMealMasterCategoryMarker, &MealMasterConverter::Categories},
    {Match::kWhole, kMealMasterDashLine79, &MealMasterConverter::Closing},
    {Match::kWhole, kMealMasterDashLine77, &MealMasterConverter::Closing},
}};

}  // namespace

void ConvertMealMaster62AndAbove(Screen& screen) {
  RunConverter(screen, kMealMaster62Setup, kRules);
}

}  // namespace druv
