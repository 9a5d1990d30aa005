#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

/// The title of the fault's error screen, which also names it where it is set aside.
constexpr std::string_view FaultTitle(ErrorScreenId screen) {
  switch (screen) {
    case ErrorScreenId::kCompuChef:
      return "-=< ERROR IN COMPUCHEF RECIPE >=-";
    case ErrorScreenId::kMealMasterColumns:
      return "-=< ERROR FOUND IN A MEALMASTER RECIPE >=-";
    case ErrorScreenId::kMealMasterEnd:
      return "-=< ERROR FOUND IN MEALMASTER RECIPE >=-";
    case ErrorScreenId::kMrs:
      return "-=< ERROR IN MRS: TYPE RECIPE >=-";
    case ErrorScreenId::kOther:
      return "-=< ERROR IN OTHER TYPE RECIPE >=-";
    case ErrorScreenId::kQuikBook:
      return "-=< ERROR IN QUICKBOOK RECIPE >=-";
    case ErrorScreenId::kStevens:
      return "-=< ERROR FOUND IN A STEVENS RECIPE >=-";
    case ErrorScreenId::kVittles:
      return "-=< ERROR FOUND IN VITTLES TYPE RECIPE >=-";
  }
  return "";
}

/// A recipe the sort phase cannot collect: which screen to show and the input line it names.
struct RecipeFault {
  ErrorScreenId screen;
  int64_t line;
  size_t file = 0;  // which input file, 0 for the first; `line` is a line of it
  bool operator==(const RecipeFault&) const = default;
};

}  // namespace druv
