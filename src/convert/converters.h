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
  std::string_view output_file;  // the file it writes
  bool appends;                  // keeps what the output file holds (MM2QBOUT)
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
    {"CompuChef", ConvertCompuChef, "CC2QBOUT", false},
    {"Meal-Master 6.2 and above", ConvertMealMaster62AndAbove, "MM2QBOUT", true},
    {"Meal-Master before 6.2", ConvertMealMasterBefore62, "MM2QBOUT", true},
    {"MRS", ConvertMrs, "MR2QBOUT", false},
    {"Other", ConvertOther, "OT2QBOUT", false},
    {"Stevens", ConvertStevens, "SS2QBOUT", false},
    {"Vittles", ConvertVittles, "VT2QBOUT", false},
}};

}  // namespace druv
