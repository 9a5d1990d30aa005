#pragma once

#include <array>
#include <string_view>

#include "console/screen.h"
#include "convert/converter_frame.h"

namespace druv {

/// One converter of the conversion phase: reads its sort file, writes its output file of
/// QuikBook export records and shows its label and count in the box. It loads DRUV.CFG
/// itself and closes its files when it returns. Throws FileFailure.
using ConverterFunction = void (*)(Screen& screen);

struct ConverterEntry {
  std::string_view name;
  ConverterFunction run;
  const ConverterSetup* setup;  // its files, label and row

  std::string_view output_file() const { return setup->output_file; }
  /// Keeps what the output file holds (MM2QBOUT).
  bool appends() const { return setup->output_mode == LineWriter::Mode::kAppend; }
};

void ConvertCompuChef(Screen& screen);
void ConvertMealMaster62AndAbove(Screen& screen);
void ConvertMealMasterBefore62(Screen& screen);
void ConvertMrs(Screen& screen);
void ConvertOther(Screen& screen);
void ConvertStevens(Screen& screen);
void ConvertVittles(Screen& screen);

// Each converter's setup, defined beside it.
extern const ConverterSetup kCompuChefSetup;
extern const ConverterSetup kMealMaster62Setup;
extern const ConverterSetup kMealMasterBefore62Setup;
extern const ConverterSetup kMrsSetup;
extern const ConverterSetup kOtherSetup;
extern const ConverterSetup kStevensSetup;
extern const ConverterSetup kVittlesSetup;

/// The seven converters in the order the run calls them.
constexpr std::array<ConverterEntry, 7> kConverters = {{
    {"CompuChef", ConvertCompuChef, &kCompuChefSetup},
    {"Meal-Master 6.2 and above", ConvertMealMaster62AndAbove, &kMealMaster62Setup},
    {"Meal-Master before 6.2", ConvertMealMasterBefore62, &kMealMasterBefore62Setup},
    {"MRS", ConvertMrs, &kMrsSetup},
    {"Other", ConvertOther, &kOtherSetup},
    {"Stevens", ConvertStevens, &kStevensSetup},
    {"Vittles", ConvertVittles, &kVittlesSetup},
}};

}  // namespace druv
