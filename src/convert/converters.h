#pragma once

#include <array>
#include <string_view>

#include "console/screen.h"
#include "convert/converter_frame.h"
#include "convert/record.h"

namespace druv {

/// One converter of the conversion phase: reads its sort file, writes its output file of
/// QuikBook export records and shows its label and count in the box. It loads DRUV.CFG
/// itself and closes its files when it returns. Throws FileFailure.
using ConverterFunction = void (*)(Screen& screen);
/// The same, handing each record to `also` as well.
using ConverterAlsoFunction = void (*)(Screen& screen, RecordWriter& also);

struct ConverterEntry {
  std::string_view name;
  ConverterFunction run;
  const ConverterSetup* setup;  // its files, label and row
  ConverterAlsoFunction run_also;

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

/// The seven converters in the order the run calls them.
constexpr std::array<ConverterEntry, 7> kConverters = {{
    {"CompuChef", ConvertCompuChef, &kCompuChefSetup, ConvertCompuChef},
    {"Meal-Master 6.2 and above", ConvertMealMaster62AndAbove, &kMealMaster62Setup,
     ConvertMealMaster62AndAbove},
    {"Meal-Master before 6.2", ConvertMealMasterBefore62, &kMealMasterBefore62Setup,
     ConvertMealMasterBefore62},
    {"MRS", ConvertMrs, &kMrsSetup, ConvertMrs},
    {"Other", ConvertOther, &kOtherSetup, ConvertOther},
    {"Stevens", ConvertStevens, &kStevensSetup, ConvertStevens},
    {"Vittles", ConvertVittles, &kVittlesSetup, ConvertVittles},
}};

}  // namespace druv
