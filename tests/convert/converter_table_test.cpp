#include <gtest/gtest.h>

#include "convert/converters.h"
#include "kinds/recipe_kinds.h"

namespace druv {
namespace {

// The converters' table and their setups stand in different files, where no static_assert
// can compare them: each setup must be the one of its entry's sort file.
TEST(Converters, EachSetupIsThatOfItsEntrysSortFile) {
  for (const ConverterEntry& converter : kConverters) {
    const RecipeKind& kind = KindOf(converter.file);
    SCOPED_TRACE(converter.name);
    EXPECT_EQ(kind.sort_file, converter.setup->sort_file);
    EXPECT_EQ(kind.output_file, converter.setup->output_file);
    EXPECT_EQ(kind.box_row, converter.setup->row);
    EXPECT_EQ(kind.box_label, converter.setup->label);
  }
}

}  // namespace
}  // namespace druv
