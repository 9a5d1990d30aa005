#include "convert/json_record_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "convert/conversion_jobs.h"
#include "convert/free_form_ingredients.h"
#include "convert/meal_master_ingredients.h"
#include "convert/record_batch.h"
#include "test_support.h"
#include "textfile/file_failure.h"

namespace druv {
namespace {

using testing::FileSizeLimit;
using testing::ReadFileBytes;
using testing::ScratchDir;

// Fills `record` as recipe number `n` of a varied lot: Meal-Master and free-form bodies,
// UTF-8 and code page 437 text, escapes, two keyword lists, records with no start, and
// now and then one larger than a batch of the threads.
void FillRecipe(int n, Record* record) {
  record->Clear();
  record->SetSource(n % 2 ? "MEALMAST" : "OTHER", n % 2 ? ReadMealMasterBody : ReadFreeFormBody);
  if (n % 7 != 3) record->Add(Record::Role::kText, "mail before it");
  if (n % 11 != 5) record->AddStart(10 * n);
  record->AddTitle(CaseStyle::kCapWords, "soup \"number\" " + std::to_string(n));
  record->BeginKeywords();
  record->AddKeyword("Soups");
  record->AddKeyword(n % 3 ? "caf\xC3\xA9" : "caf\x82");  // UTF-8, or é in code page 437
  if (n % 13 == 0) {
    record->BeginKeywords();
    record->AddKeyword("second list");
  }
  record->Add(Record::Role::kLayout, "");
  record->Add(Record::Role::kText, "Servings: 4");
  record->Add(Record::Role::kText, "");
  record->Add(Record::Role::kText, "      1 c  Flour                              2 ts Salt");
  record->Add(Record::Role::kText, "    1/2 lb Butter\tsoft");
  record->Add(Record::Role::kText, "");
  const int paragraphs = n % 97 == 0 ? 400 : 1 + n % 4;
  for (int i = 0; i < paragraphs; ++i) {
    record->Add(Record::Role::kText, "Stir well \\ and bake " + std::string(200, 'x'));
    record->Add(Record::Role::kText, "");
  }
}

// What `write` leaves in RECIPES.JSON after the records of FillRecipe from 0 to `count`,
// given as converters give them, and the failure it told, if any.
struct Outcome {
  std::string file;
  std::string failure;
};
// With `made_runs`, runs of that many records alternate with runs whose objects are made
// elsewhere, as the conversion workers make them, a block of a few at a time.
Outcome WriteRecipes(int count, bool on_threads, bool close = true, int made_runs = 0) {
  ScratchDir dir;
  const std::string path = dir.File("RECIPES.JSON");
  Outcome outcome;
  {
    JsonRecordWriter writer("MAIL.TXT", {"MAIL.TXT"});
    JsonObjects maker = writer.ObjectMaker();
    Record record;
    MadeBlock made;
    std::string_view made_sort_file;  // of the objects in `made`
    constexpr int64_t kLinesBefore = 7;
    const auto hand_over_made = [&] {
      writer.WriteMade(made, made_sort_file, kLinesBefore);
      made.Clear();
    };
    try {
      writer.Open(path, on_threads);
      for (int n = 0; n < count; ++n) {
        FillRecipe(n, &record);
        if (made_runs == 0 || (n / made_runs) % 2 == 0) {
          if (!made.empty()) hand_over_made();
          writer.Write(record);
          continue;
        }
        // One sort file only, as a worker converts.
        if (!made.empty() && record.sort_file() != made_sort_file) hand_over_made();
        made_sort_file = record.sort_file();
        maker.MakeBody(record, &made.objects);
        made.object_lines.push_back(record.start_line() == 0 ? MadeBlock::kNoLine
                                                             : record.start_line() - kLinesBefore);
        if (made.objects.ends.size() == 37) hand_over_made();
      }
      if (!made.empty()) hand_over_made();
      if (close) writer.Close();
    } catch (const FileFailure& failure) {
      outcome.failure = failure.message;
    }
  }
  outcome.file = ReadFileBytes(path);
  return outcome;
}

TEST(JsonRecordWriter, OnThreadsWritesTheSameBytes) {
  // Enough records for many batches, and several larger than one.
  constexpr int kRecords = 3000;
  const Outcome alone = WriteRecipes(kRecords, false);
  ASSERT_EQ("", alone.failure);
  ASSERT_GT(alone.file.size(), 8 * JsonRecordWriter::kBatchBytes * JsonRecordWriter::kBatches);
  EXPECT_TRUE(alone.file == WriteRecipes(kRecords, true).file);
  // No record, and one.
  for (int count : {0, 1}) {
    EXPECT_EQ(WriteRecipes(count, false).file, WriteRecipes(count, true).file) << count;
  }
  EXPECT_EQ("[]\n", WriteRecipes(0, true).file);
}

TEST(JsonRecordWriter, ObjectsMadeElsewhereGoAmongTheRecordsInOrder) {
  // Runs of records and of objects made elsewhere, with their origins added, give the file
  // that the records alone give, with threads and without, over many batches of each.
  constexpr int kRecords = 3000;
  const Outcome alone = WriteRecipes(kRecords, false);
  for (const int runs : {1, 5, 400, kRecords}) {
    EXPECT_TRUE(alone.file == WriteRecipes(kRecords, true, true, runs).file) << runs;
    EXPECT_TRUE(alone.file == WriteRecipes(kRecords, false, true, runs).file) << runs;
  }
  const Outcome open = WriteRecipes(kRecords, false, /*close=*/false);
  EXPECT_TRUE(open.file == WriteRecipes(kRecords, true, /*close=*/false, 400).file);
  // A switch at every record, many times over: where the one kind of batch gives way to
  // the other, a maker could once take the next batch before it was handed over, and the
  // records put in it were never written.
  const Outcome few = WriteRecipes(200, false);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(few.file == WriteRecipes(200, true, true, 1).file) << i;
}

TEST(JsonRecordWriter, RecordsGivenAreWrittenWhenTheRunStopsWithoutClosing) {
  // A run stopped by a signal or another file's failure leaves the array open, with every
  // record handed over written whole.
  const Outcome alone = WriteRecipes(500, false, /*close=*/false);
  EXPECT_EQ(alone.file, WriteRecipes(500, true, /*close=*/false).file);
  EXPECT_TRUE(alone.file.ends_with("}"));
}

TEST(JsonRecordWriter, AFullDiskOnThreadsIsToldAndLeavesWhatItLeavesAlone) {
  for (rlim_t limit : {rlim_t{1}, rlim_t{300'000}, rlim_t{2'000'000}}) {
    Outcome alone, threads, made;
    {
      const FileSizeLimit full(limit);
      alone = WriteRecipes(3000, false);
      threads = WriteRecipes(3000, true);
      made = WriteRecipes(3000, true, true, 400);
    }
    EXPECT_EQ("Disk full", made.failure) << limit;
    EXPECT_TRUE(alone.file == made.file) << limit;
    EXPECT_EQ("Disk full", alone.failure) << limit;
    EXPECT_EQ("Disk full", threads.failure) << limit;
    // The same writes meet the same limit: whole objects, cut back alike.
    EXPECT_TRUE(alone.file == threads.file) << limit;
    EXPECT_TRUE(threads.file == "[" || threads.file.ends_with("}")) << limit;
  }
}

TEST(RecordBatch, GivesBackEachRecordAsItWas) {
  RecordBatch batch;
  Record record;
  for (int n : {0, 3, 5, 13, 26}) {
    FillRecipe(n, &record);
    batch.Add(record);
  }
  Record copy;
  RecordBatch::Scratch scratch;
  for (size_t i = 0; i < batch.size(); ++i) {
    FillRecipe(std::vector<int>{0, 3, 5, 13, 26}[i], &record);
    batch.Get(i, &copy, &scratch);
    EXPECT_EQ(record.all_text(), copy.all_text());
    ASSERT_EQ(record.lines().size(), copy.lines().size());
    for (size_t j = 0; j < record.lines().size(); ++j) {
      EXPECT_EQ(record.lines()[j].role, copy.lines()[j].role);
      EXPECT_EQ(record.text(record.lines()[j]), copy.text(copy.lines()[j]));
    }
    ASSERT_EQ(record.all_keywords().size(), copy.all_keywords().size());
    for (const Record::Line& line : copy.lines()) {
      if (line.role != Record::Role::kKeywords) continue;
      for (Record::Span keyword : copy.keywords(line)) EXPECT_NE("", copy.text(keyword));
    }
    EXPECT_EQ(record.body_begin(), copy.body_begin());
    EXPECT_EQ(record.start_line(), copy.start_line());
    EXPECT_EQ(record.sort_file(), copy.sort_file());
    EXPECT_EQ(record.body_reader(), copy.body_reader());
    EXPECT_EQ(record.title(), copy.title());
  }
}

}  // namespace
}  // namespace druv
