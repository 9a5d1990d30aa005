#pragma once

#include <cstdint>

namespace druv {

/// The eight recipe error screens.
enum class ErrorScreenId {
  kCompuChef,
  kMealMasterColumns,
  kMealMasterEnd,
  kMrs,
  kOther,
  kQuikBook,
  kStevens,
  kVittles,
};

/// A recipe the sort phase cannot collect: which screen to show and the input line it names.
struct RecipeFault {
  ErrorScreenId screen;
  int64_t line;
  bool operator==(const RecipeFault&) const = default;
};

}  // namespace druv
