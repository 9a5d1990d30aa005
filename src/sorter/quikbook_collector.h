#pragma once

#include "sorter/collector.h"

namespace druv {

/// Collects a recipe already in QuikBook export form into QUIKBOOK, bringing title and
/// keywords lines into the chosen letter case and the end line into its standard form.
CollectResult CollectQuikBook(CollectContext& ctx);

}  // namespace druv
