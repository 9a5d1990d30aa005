// The origins noted by the sort phase come back to the conversion phase in the order of
// each sort file, and a record the log cannot place gets no origin rather than another's.
#include "sortfile/origin_log.h"

#include <gtest/gtest.h>

#include <optional>

namespace druv {
namespace {

std::optional<std::pair<size_t, int64_t>> Found(OriginLog& log, std::string_view sort_file,
                                                int64_t line) {
  const std::optional<InputPlace> place = log.Find(sort_file, line);
  if (!place) return std::nullopt;
  return std::pair{place->file, place->line};
}

using Place = std::optional<std::pair<size_t, int64_t>>;

TEST(OriginLog, GivesEachSortFileItsOwnEntriesInOrder) {
  OriginLog log;
  ASSERT_TRUE(log.Open());
  // Blocks of 5 lines to OTHER, with VITTLES's between them; many, so the
  // entries pass through the scratch file and not only its buffer.
  constexpr int kBlocks = 1000;
  for (int i = 0; i < kBlocks; ++i) {
    log.NoteBlock(SortFileId::kOther, {static_cast<size_t>(i % 3), 10 * i + 1}, 5);
    log.NoteBlock(SortFileId::kVittles, {2, 7 * i + 2}, 4);
  }
  log.FinishNoting();
  for (int i = 0; i < kBlocks; ++i) {
    EXPECT_EQ((Place{{i % 3, 10 * i + 1}}), Found(log, "OTHER", 5 * i + 1)) << i;
  }
  EXPECT_EQ(Place(), Found(log, "OTHER", 5 * kBlocks + 1));  // none left
  EXPECT_EQ((Place{{2, 2}}), Found(log, "VITTLES", 1));
  EXPECT_EQ(Place(), Found(log, "STEVENS", 1));  // nothing was sorted there
  EXPECT_EQ(Place(), Found(log, "NO SUCH FILE", 1));
}

TEST(OriginLog, ARecordThatStartsWhereNoBlockDoesGetsNone) {
  OriginLog log;
  ASSERT_TRUE(log.Open());
  log.NoteBlock(SortFileId::kMrsMast, {0, 3}, 4);   // sort-file lines 1-4
  log.NoteBlock(SortFileId::kMrsMast, {1, 9}, 4);   // 5-8
  log.NoteBlock(SortFileId::kMrsMast, {1, 20}, 4);  // 9-12
  log.FinishNoting();
  EXPECT_EQ(Place(), Found(log, "MRS-MAST", 3));          // within the first block: none of its own
  EXPECT_EQ((Place{{1, 9}}), Found(log, "MRS-MAST", 5));  // the first block made no record
  EXPECT_EQ(Place(), Found(log, "MRS-MAST", 7));
  EXPECT_EQ((Place{{1, 20}}), Found(log, "MRS-MAST", 9));
}

TEST(OriginLog, AnUnopenedLogKnowsNothing) {
  OriginLog log;
  log.NoteBlock(SortFileId::kOther, {0, 1}, 5);
  log.FinishNoting();
  EXPECT_EQ(Place(), Found(log, "OTHER", 1));
}

}  // namespace
}  // namespace druv
