#include "convert/converter_frame.h"

#include <string>

#include "console/progress_presenter.h"
#include "textfile/file_failure.h"

namespace druv {
namespace {

constexpr int kLabelColumn = 28;
constexpr int kCountColumn = 22;
constexpr std::string_view kCountFormat = "####";
constexpr int kLabelForeground = 15;  // bright white
constexpr int kLabelBackground = 1;   // blue

}  // namespace

ConverterFrame::ConverterFrame(Screen& screen, const ConverterSetup& setup, RecordWriter* also)
    : screen_(&screen), setup_(setup), also_(also), lines_to_present_(kLinesBetweenPresents) {
  record_.SetSource(setup_.sort_file, setup_.read_body);
  switch (setup_.order) {
    case StartUpOrder::kSettingsFilesLabel:
      LoadSettingsStep();
      OpenFilesStep();
      ShowLabelStep();
      break;
    case StartUpOrder::kSettingsLabelFiles:
      LoadSettingsStep();
      ShowLabelStep();
      OpenFilesStep();
      break;
    case StartUpOrder::kFilesLabelSettings:
      OpenFilesStep();
      ShowLabelStep();
      LoadSettingsStep();
      break;
  }
}

ConverterFrame::ConverterFrame(const ConverterSetup& setup, const CaseSettings& settings,
                               JsonObjects* objects)
    : screen_(nullptr),
      setup_(setup),
      settings_(settings),
      sort_file_(ConversionJobs::stretches().read_buffer),  // smaller than the file's own
      also_(nullptr),
      objects_(objects),
      lines_to_present_(kLinesBetweenPresents) {}

void ConverterFrame::StartJob(ConversionJob& job) {
  job_ = &job;
  record_.Clear();
  record_.SetSource(setup_.sort_file, setup_.read_body);
  line_no_ = line_base_ = 0;
  read_again_ = false;
  converted_ = shown_ = 0;
  lines_to_present_ = kLinesBetweenPresents;
  // A job that looks for where it begins reads the two bytes before `from` too, to tell
  // the CR LF before a line there (see StartOf).
  const uint64_t at = job.begins_at_from() || job.from() < 2 ? job.from() : job.from() - 2;
  sort_file_.OpenAt(std::string(setup_.sort_file), LineEnds::kCarriageReturnLineFeed, at);
}

void ConverterFrame::LoadSettingsStep() {
  settings_ = LoadSettings();
}

void ConverterFrame::OpenFilesStep() {
  // The sort files hold each line followed by CR LF, also a line that ends in an LF.
  sort_file_.Open(std::string(setup_.sort_file), LineEnds::kCarriageReturnLineFeed);
  output_.Open(std::string(setup_.output_file), setup_.output_mode);
}

void ConverterFrame::ShowLabelStep() {
  screen_->SetColour(kLabelForeground, kLabelBackground);
  screen_->Locate(setup_.row, kLabelColumn);
  screen_->WriteLine(setup_.label);
  PresentProgress();  // the label shows as the converter starts
}

bool ConverterFrame::ReadLineOfRecipe(std::string_view* line, RecipeEndTest ends) {
  if (!ReadLine(line)) return false;
  if (ends == nullptr || !ends(*line)) return true;
  read_again_ = true;
  return false;
}

bool ConverterFrame::DropLines(int count, RecipeEndTest ends) {
  std::string_view dropped;
  for (int i = 0; i < count; ++i) {
    if (!ReadLineOfRecipe(&dropped, ends)) return read_again_;
  }
  return true;
}

template <typename Write>
void ConverterFrame::WriteThenShowCount(Write write) {
  // The count shown is of the records in the file: one the writer still holds is not
  // counted yet, so a full disk never leaves a record counted that the file lacks.
  try {
    write();
  } catch (const FileFailure&) {
    ShowCount();
    throw;
  }
  ShowCount();
}

void ConverterFrame::FlushRecord() {
  ++converted_;
  if (job_ != nullptr) {
    WriteImportRecord(record_, job_->block());
    if (objects_ != nullptr) {
      objects_->MakeBody(record_, &job_->objects());
      const int64_t start = record_.start_line();
      job_->NoteObjectLine(start == 0 ? MadeBlock::kNoLine : start - line_base_);
    }
    record_.Clear();
    job_->BlockMayBeFull();
    return;
  }
  WriteThenShowCount([&] { output_.Write(record_); });
  if (also_ != nullptr) {
    also_->Write(record_);
    record_.SetSource(setup_.sort_file, setup_.read_body);
  }
  record_.Clear();
}

void ConverterFrame::WritePieces(PieceBlock& block, size_t* given) {
  WriteThenShowCount([&] { output_.WritePieces(block, given); });
}

void ConverterFrame::Close() {
  sort_file_.Close();
  WriteThenShowCount([&] { output_.Close(); });
}

void ConverterFrame::PresentCount() {
  lines_to_present_ = kLinesBetweenPresents;
  if (screen_ == nullptr) return;
  ShowCount();
  PresentProgress();
}

void ConverterFrame::ShowCount() {
  const int64_t written = static_cast<int64_t>(output_.records_written());
  if (written == shown_) return;
  shown_ = written;
  screen_->Locate(setup_.row, kCountColumn);
  screen_->WriteNumberFormatted(kCountFormat, shown_);
}

}  // namespace druv
