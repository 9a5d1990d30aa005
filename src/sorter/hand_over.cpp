/*
 * Routes a matched start line to one collector by a switch on the kind of start, and passes that
 * collector's result back unchanged.
 */
#include "sorter/hand_over.h"

#include <string_view>

#include "sorter/input_reader.h"
#include "sorter/meal_master_collector.h"
#include "sorter/quikbook_collector.h"

namespace druv {

CollectResult HandOver(const StartMatch& match, CollectContext& ctx) {
  switch (match.start) {
    case RecipeStart::kNone:
      return CollectResult::Done();
    case RecipeStart::kMealMasterHeader:
      return CollectMealMasterHeader(ctx, match.marker_column);
    case RecipeStart::kMealMasterDashes:
      return CollectMealMasterDashes(ctx);
    case RecipeStart::kMealMasterMmmmm:
      return CollectMealMasterMmmmm(ctx);
    case RecipeStart::kQuikBookLowerCase: {
      std::string_view line = ctx.input.current();
      // `line` stays readable while the new text is built, since StartRewrite clears a second
      // buffer, not the one a rewritten current line stands in. CommitRewrite then makes the
      // result current, so it must precede the collector.
      AppendStandardQuikBookStart(line, &ctx.input.StartRewrite());
      ctx.input.CommitRewrite();
      return CollectQuikBook(ctx);
    }
    case RecipeStart::kQuikBook:
      return CollectQuikBook(ctx);
    case RecipeStart::kCompuChefShifted:
      // No collector runs here; the fault carries the number of the start line itself.
      return CollectResult::Fault(ErrorScreenId::kCompuChef, ctx.input.line_no());
    // Each of kPlainStarts, whose rows collector.cpp asserts.
    case RecipeStart::kCompuChef:
    case RecipeStart::kMrs:
    case RecipeStart::kVittles:
    case RecipeStart::kOther:
    case RecipeStart::kStevens:
      // PlainCollectorFor aborts on a start without a table row, so a case added to this group
      // needs one.
      return CollectPlain(PlainCollectorFor(match.start), ctx);
  }
  // Every start has its case above, and -Wswitch asks for the case of a new one.
  return CollectResult::Done();
}

}  // namespace druv
