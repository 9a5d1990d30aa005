/*
 * Converts a Meal-Master sort file by handing its line rules to RunConverter, which calls the
 * MealMasterConverter action of the first rule that matches each line and stores unmatched lines
 * unchanged.
 */
#include <array>

#include "convert/converters.h"
#include "convert/meal_master_converter.h"
#include "convert/meal_master_ingredients.h"

namespace druv {

// Both Meal-Master converters append to MM2QBOUT: the program never empties it.
constexpr ConverterSetup kMealMaster62Setup =
    SetupFor(SortFileId::kImportMmf, StartUpOrder::kSettingsFilesLabel, ReadMealMasterBody);

namespace {

constexpr std::string_view kHeader62 = kMealMasterHeader62;

// Both dash rules must share Closing: ConvertStretch knows a record's end by the rule's action, so
// either line can bound a worker's stretch.
constexpr std::array<LineRule<MealMasterConverter>, 5> kRules = {{
    {Match::kWhole, kHeader62, &MealMasterConverter::Header},
    {Match::kBegins, kMealMasterTitleMarker, &MealMasterConverter::Title},
    {Match::kBegins, kMealMasterCategoryMarker, &MealMasterConverter::Categories},
    {Match::kWhole, kDashLine79, &MealMasterConverter::Closing},
    {Match::kWhole, kDashLine77, &MealMasterConverter::Closing},
}};

}  // namespace

void ConvertMealMaster62AndAbove(Screen& screen) {
  RunConverter(screen, kMealMaster62Setup, kRules, &MealMasterConverter::Closing);
}

void ConvertMealMaster62AndAbove(Screen& screen, RecordWriter& also) {
  // When `also` has no json_writer(), even a large sort file is converted on the calling thread.
  RunConverter(screen, kMealMaster62Setup, kRules, &MealMasterConverter::Closing, &also);
}

}  // namespace druv
