#pragma once

#include <array>
#include <string_view>

#include "console/screen.h"
#include "convert/converter_frame.h"
#include "convert/record.h"
#include "kinds/recipe_kinds.h"

namespace druv {

/// One converter of the conversion phase: reads its sort file, writes its output file of
/// QuikBook export records and shows its label and count in the box. It loads DRUV.CFG
/// itself and closes its files when it returns. Throws FileFailure.
using ConverterFunction = void (*)(Screen& screen);
/// The same, handing each record to `also` as well.
using ConverterAlsoFunction = void (*)(Screen& screen, RecordWriter& also);

struct ConverterEntry {
  SortFileId file;  // the sort file it reads, whose row of kRecipeKinds names the rest
  std::string_view name;
  ConverterFunction run;
  const ConverterSetup* setup;  // its files, label and row: SetupFor(file, ...)
  ConverterAlsoFunction run_also;

  constexpr std::string_view output_file() const { return KindOf(file).output_file; }
  /// Keeps what the output file holds (MM2QBOUT).
  constexpr bool appends() const { return KindOf(file).output_appends; }
};

void ConvertCompuChef(Screen& screen);
void ConvertMealMaster62AndAbove(Screen& screen);
void ConvertMealMasterBefore62(Screen& screen);
void ConvertMrs(Screen& screen);
void ConvertOther(Screen& screen);
void ConvertStevens(Screen& screen);
void ConvertVittles(Screen& screen);
void ConvertCompuChef(Screen& screen, RecordWriter& also);
void ConvertMealMaster62AndAbove(Screen& screen, RecordWriter& also);
void ConvertMealMasterBefore62(Screen& screen, RecordWriter& also);
void ConvertMrs(Screen& screen, RecordWriter& also);
void ConvertOther(Screen& screen, RecordWriter& also);
void ConvertStevens(Screen& screen, RecordWriter& also);
void ConvertVittles(Screen& screen, RecordWriter& also);

// Each converter's setup, defined beside it.
extern const ConverterSetup kCompuChefSetup;
extern const ConverterSetup kMealMaster62Setup;
extern const ConverterSetup kMealMasterBefore62Setup;
extern const ConverterSetup kMrsSetup;
extern const ConverterSetup kOtherSetup;
extern const ConverterSetup kStevensSetup;
extern const ConverterSetup kVittlesSetup;

/// The converters in the order the run calls them: that of their rows in the box.
constexpr std::array<ConverterEntry, kConverterCount> kConverters = {{
    {SortFileId::kCompChef, "CompuChef", ConvertCompuChef, &kCompuChefSetup, ConvertCompuChef},
    {SortFileId::kImportMmf, "Meal-Master 6.2 and above", ConvertMealMaster62AndAbove,
     &kMealMaster62Setup, ConvertMealMaster62AndAbove},
    {SortFileId::kMealMast, "Meal-Master before 6.2", ConvertMealMasterBefore62,
     &kMealMasterBefore62Setup, ConvertMealMasterBefore62},
    {SortFileId::kMrsMast, "MRS", ConvertMrs, &kMrsSetup, ConvertMrs},
    {SortFileId::kOther, "Other", ConvertOther, &kOtherSetup, ConvertOther},
    {SortFileId::kStevens, "Stevens", ConvertStevens, &kStevensSetup, ConvertStevens},
    {SortFileId::kVittles, "Vittles", ConvertVittles, &kVittlesSetup, ConvertVittles},
}};

constexpr bool ConvertersFollowTheKinds() {
  for (size_t i = 0; i < kConverters.size(); ++i) {
    if (kConverters[i].file != kConvertedFiles[i]) return false;
  }
  return true;
}
static_assert(ConvertersFollowTheKinds(),
              "kConverters needs one entry for each row of kRecipeKinds that has an output file, "
              "in the order of their box rows");

}  // namespace druv
