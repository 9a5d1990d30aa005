/*
 * Runs the shared MealMasterConverter actions over the kMealMast sort file, choosing them by a
 * table of line rules, and has ReadMealMasterBody read each record's body.
 */
#include <array>

#include "convert/converters.h"
#include "convert/meal_master_converter.h"
#include "convert/meal_master_ingredients.h"

namespace druv {

// Appends after the 6.2-and-above records of the same run.
constexpr ConverterSetup kMealMasterBefore62Setup =
    SetupFor(SortFileId::kMealMast, StartUpOrder::kSettingsFilesLabel, ReadMealMasterBody);

namespace {

constexpr std::string_view kHeader615 = kMealMasterHeader615;
constexpr std::string_view kHeader614 = kMealMasterHeader614;

// Header reads the line after the header itself, so that line meets no rule here. It stops at the
// lines EndsRecipe accepts, so the two Closing rules must name the same two dash lines.
constexpr std::array<LineRule<MealMasterConverter>, 6> kRules = {{
    {Match::kWhole, kHeader615, &MealMasterConverter::Header},
    {Match::kWhole, kHeader614, &MealMasterConverter::Header},
    {Match::kBegins, kMealMasterTitleMarker, &MealMasterConverter::Title},
    {Match::kBegins, kMealMasterCategoryMarker, &MealMasterConverter::Categories},
    {Match::kWhole, kDashLine79, &MealMasterConverter::Closing},
    {Match::kWhole, kDashLine77, &MealMasterConverter::Closing},
}};

}  // namespace

void ConvertMealMasterBefore62(Screen& screen) {
  RunConverter(screen, kMealMasterBefore62Setup, kRules, &MealMasterConverter::Closing);
}

void ConvertMealMasterBefore62(Screen& screen, RecordWriter& also) {
  RunConverter(screen, kMealMasterBefore62Setup, kRules, &MealMasterConverter::Closing, &also);
}

}  // namespace druv
