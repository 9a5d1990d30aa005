#pragma once

#include "sorter/collector.h"
#include "sorter/recipe_start.h"

namespace druv {

/// Hands the input's current line, which `match` found between recipes, to the collector
/// of what it starts. A line that starts nothing is done with.
CollectResult HandOver(const StartMatch& match, CollectContext& ctx);

}  // namespace druv
