#pragma once

#include <array>
#include <string_view>

#include "console/screen.h"

namespace druv {

/// One converter of the conversion phase: reads its sort file, writes its output file of
/// QuikBook export records and shows its label and count in the box. It loads DRUV.CFG
/// itself and closes its files when it returns. Throws FileFailure.
using ConverterFunction = void (*)(Screen& screen);

struct ConverterEntry {
  std::string_view name;
  ConverterFunction run;
};

void ConvertCompuChef(Screen& screen);
void ConvertMealMaster62AndAbove(Screen& screen);
void ConvertMealMasterBefore62(Screen& screen);
void ConvertMrs(Screen& screen);
void ConvertOther(Screen& screen);
void ConvertStevens(Screen& screen);
void ConvertVittles(Screen& screen);

/// The seven converters in the order the run calls them.
constexpr std::array<ConverterEntry, 7> kConverters = {{
    {"CompuChef", ConvertCompuChef},
    {"Meal-Master 6.2 and above", ConvertMealMaster62AndAbove},
    {"Meal-Master before 6.2", ConvertMealMasterBefore62},
    {"MRS", ConvertMrs},
    {"Other", ConvertOther},
    {"Stevens", ConvertStevens},
    {"Vittles", ConvertVittles},
}};

}  // namespace druv
