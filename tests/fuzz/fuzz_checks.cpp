#include "fuzz_checks.h"

#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../textfile/line_model.h"
#include "console/console.h"
#include "console/layout.h"
#include "convert/conversion_jobs.h"
#include "convert/converters.h"
#include "convert/export_record.h"
#include "convert/json_record_writer.h"
#include "convert/json_text.h"
#include "settings/settings.h"
#include "sorter/collector.h"
#include "sorter/meal_master_collector.h"
#include "sorter/rejects_file.h"
#include "sorter/sort_files.h"
#include "sorter/sort_jobs.h"
#include "sorter/sort_phase.h"
#include "sortfile/origin_log.h"
#include "textfile/file_failure.h"
#include "textfile/line_reader.h"
#include "textfile/line_text.h"

namespace druv::fuzz {
namespace {

/// Shows nothing and has no keys: the phases never wait here.
class NullDevice : public Device {
 public:
  void Present(const Screen&, bool) override {}
  std::optional<Key> PollKey() override { return std::nullopt; }
  std::optional<Key> WaitKey(const Screen&) override { return std::nullopt; }
  void PlayTone(int, double) override {}
  void Finish(const Screen&) override {}
};

// What the first byte's bits 2-4 choose for DRUV.CFG: every rule's rows, an incomplete
// group and a bad value.
constexpr std::array<std::string_view, 8> kSettingsFiles = {"0,0,0",     "1,1,0", "1,1,1", "1,0,1",
                                                            "0,1,0\r\n", "1,2,0", "0,1",   "1,x,0"};
constexpr std::string_view kEarlierRecords = "records of an earlier run\r\n";
constexpr std::string_view kClosing = "\r\r\n";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The lines a sort file holds, split as its writer joined them: each line is followed by
// CR LF, so a CR LF ends a line, also right after an LF, as the converters read it. But a
// line of the mail may hold LF CR LF, which its sort file cannot tell from a line that
// ends in LF and the next: `lf_cr_lf_is_text` splits such a file the other way, where a
// CR right after an LF is text (the last CR LF ends a line all the same).
std::vector<std::string> SplitLines(std::string_view bytes, bool lf_cr_lf_is_text) {
  std::vector<std::string> lines;
  if (bytes.empty()) return lines;
  std::string line;
  const std::string_view body = bytes.substr(0, bytes.size() - 2);
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n' &&
        (!lf_cr_lf_is_text || line.empty() || line.back() != '\n')) {
      lines.push_back(line);
      line.clear();
      ++i;
    } else {
      line += body[i];
    }
  }
  lines.push_back(line);
  return lines;
}

// A line that holds LF CR LF reads back from its sort file as two: the bytes are those of
// a line that ends in LF and the next one, which is far the likelier of the two.
bool MayHoldLineFeedReturnLineFeed(std::string_view mail, bool lf_ends_lines) {
  return !lf_ends_lines && testing::ModelText(mail).find("\n\r\n") != std::string::npos;
}

bool BeginsWithAny(std::string_view line, std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    if (BeginsWith(line, text)) return true;
  }
  return false;
}

/// How the blocks of one sort file begin and end.
struct BlockShape {
  SortFileId file;
  Track track;
  bool (*starts)(std::string_view first);
  bool (*ends)(std::string_view line);
  bool blank_before_end;  // the line before the end line is one blank
  bool empty_after_end;   // an empty line follows the end line
};

// clang-format off
const BlockShape kShapes[] = {
    {SortFileId::kQuikBook, Track::kQuikBook,
     [](std::string_view l) { return BeginsWithAny(l, {"-Begin", " -Begin"}); },
     [](std::string_view l) { return BeginsWith(l, "-End"); }, true, false},
    {SortFileId::kCompChef, Track::kCompuChef,
     [](std::string_view l) { return BeginsWith(l, "    **********"); },
     [](std::string_view l) { return BeginsWith(l, "    *** Recipe "); }, true, true},
    {SortFileId::kMealMast, Track::kMealMaster,
     [](std::string_view l) { return l == kMealMasterHeader614 || l == kMealMasterHeader615; },
     [](std::string_view l) { return l == kDashLine77 || l == kDashLine79; }, false, false},
    {SortFileId::kMrsMast, Track::kMrs,
     [](std::string_view l) { return BeginsWith(l, "MRS: MASTER "); },
     [](std::string_view l) { return BeginsWithAny(l, {"--- ", " --- "}); }, true, false},
    {SortFileId::kVittles, Track::kVittles,
     [](std::string_view l) { return BeginsWith(l, "=====< RECIPE "); },
     [](std::string_view l) { return BeginsWith(l, "--- "); }, true, false},
    {SortFileId::kOther, Track::kOther,
     [](std::string_view l) { return BeginsWith(l, "---Start"); },
     [](std::string_view l) { return BeginsWith(l, "---End"); }, true, false},
    {SortFileId::kStevens, Track::kStevens,
     [](std::string_view l) { return BeginsWith(l, "%%%%%%%%%%%%"); },
     [](std::string_view l) { return BeginsWith(l, "--- "); }, true, false},
    {SortFileId::kImportMmf, Track::kMealMaster,
     [](std::string_view l) { return l == kMealMasterHeader62; },
     [](std::string_view l) { return l == kDashLine79; }, false, false},
};
// clang-format on

// Counts the whole blocks of a sort file, or explains where it is not made of them.
std::optional<int64_t> CountBlocks(const BlockShape& shape, std::string_view bytes,
                                   bool lf_cr_lf_is_text, std::string* error) {
  const std::string name(kSortFileNames[static_cast<int>(shape.file)]);
  const std::vector<std::string> lines = SplitLines(bytes, lf_cr_lf_is_text);
  int64_t blocks = 0;
  for (size_t i = 0; i < lines.size();) {
    if (!shape.starts(lines[i])) {
      *error = name + ": line " + std::to_string(i + 1) + " begins no block";
      return std::nullopt;
    }
    size_t end = i + 1;
    while (end < lines.size() && !shape.ends(lines[end])) ++end;
    if (end == lines.size()) {
      *error = name + ": the block at line " + std::to_string(i + 1) + " has no end line";
      return std::nullopt;
    }
    if (end - i > kMaxRecipeLines + 1 || (shape.blank_before_end && lines[end - 1] != " ")) {
      *error = name + ": the block at line " + std::to_string(i + 1) + " is malformed";
      return std::nullopt;
    }
    i = end + 1;
    if (shape.empty_after_end) {
      if (i >= lines.size() || !lines[i].empty()) {
        *error = name + ": no empty line after the block ending at " + std::to_string(end + 1);
        return std::nullopt;
      }
      ++i;
    }
    ++blocks;
  }
  return blocks;
}

// Every sort file whole blocks (then the closing line, for a run that reached the end of
// its input), and with the counts of the tracks when they are known. With `ambiguous`, a
// file may be split either way SplitLines knows.
std::string CheckSortFiles(bool closed, const ProgressTracks* tracks, bool ambiguous) {
  std::array<int64_t, kTrackCount> counted{};
  bool every_file_counted = true;
  for (const BlockShape& shape : kShapes) {
    std::string bytes = ReadAll(std::string(kSortFileNames[static_cast<int>(shape.file)]));
    if (closed) {
      if (!std::string_view(bytes).ends_with(kClosing)) {
        return std::string(kSortFileNames[static_cast<int>(shape.file)]) + ": no closing line";
      }
      bytes.resize(bytes.size() - kClosing.size());
    }
    std::string error;
    std::optional<int64_t> blocks = CountBlocks(shape, bytes, false, &error);
    if (!blocks && ambiguous) blocks = CountBlocks(shape, bytes, true, &error);
    // A line that holds LF CR LF right before its own line end gives bytes that neither
    // reading splits back into blocks: such a file's blocks cannot be told apart.
    if (!blocks && ambiguous) {
      every_file_counted = false;
      continue;
    }
    if (!blocks) return error;
    counted[static_cast<int>(shape.track)] += *blocks;
  }
  if (tracks == nullptr || !every_file_counted) return "";
  for (const TrackLook& look : TrackLooks()) {
    if (counted[static_cast<int>(look.track)] != tracks->Count(look.track)) {
      return std::string(look.label) + ": the summary counts " +
             std::to_string(tracks->Count(look.track)) + ", the sort files hold " +
             std::to_string(counted[static_cast<int>(look.track)]);
    }
  }
  return "";
}

// The count a converter shows at columns 22-25 of its row; 0 when none is shown.
int64_t ShownCount(const Screen& screen, int row) {
  const std::string cells = screen.RowBytes(row).substr(21, 4);
  int64_t count = 0;
  for (char c : cells) {
    if (c >= '0' && c <= '9') count = count * 10 + (c - '0');
  }
  return count;
}

// The recipes the sort phase counted on each track.
using TrackCounts = std::array<int64_t, kTrackCount>;

// Every output file whole records, as many as its row counts at least; with `sorted`,
// the rows count as many records as the sort phase counted recipes of their kind.
std::string CheckOutputs(const Screen& screen, const std::optional<TrackCounts>& sorted) {
  struct Output {
    std::string_view file;
    std::array<int, 2> rows;  // 0 = unused
    Track track;
  };
  constexpr Output kOutputs[] = {
      {"CC2QBOUT", {5, 0}, Track::kCompuChef}, {"MM2QBOUT", {7, 9}, Track::kMealMaster},
      {"MR2QBOUT", {11, 0}, Track::kMrs},      {"OT2QBOUT", {13, 0}, Track::kOther},
      {"SS2QBOUT", {15, 0}, Track::kStevens},  {"VT2QBOUT", {17, 0}, Track::kVittles}};
  const std::string end_line = std::string(kExportEndLine) + "\r\n";
  for (const Output& output : kOutputs) {
    const std::string name(output.file);
    std::string bytes = ReadAll(name);
    if (output.file == "MM2QBOUT") {
      if (!std::string_view(bytes).starts_with(kEarlierRecords))
        return name + ": earlier records lost";
      bytes.erase(0, kEarlierRecords.size());
    }
    int64_t shown = 0;
    for (int row : output.rows) shown += row > 0 ? ShownCount(screen, row) : 0;
    if (!bytes.empty() && !std::string_view(bytes).ends_with(end_line)) {
      return name + ": ends inside a record";
    }
    int64_t end_lines = 0;
    for (size_t at = bytes.find(end_line); at != std::string::npos;
         at = bytes.find(end_line, at + 1)) {
      if (at == 0 || bytes.compare(at - 2, 2, "\r\n") == 0) ++end_lines;
    }
    if ((shown == 0) != bytes.empty() || shown > end_lines) {
      return name + ": " + std::to_string(shown) + " records shown, " + std::to_string(end_lines) +
             " end lines in the file";
    }
    if (sorted && shown != (*sorted)[static_cast<int>(output.track)]) {
      return name + ": " + std::to_string(shown) + " records shown, " +
             std::to_string((*sorted)[static_cast<int>(output.track)]) + " recipes sorted";
    }
  }
  return "";
}

// What converting the sort files made: the output files with RECIPES.JSON, the box and
// the failure that stopped it.
struct Conversion {
  std::vector<std::string> files;
  std::vector<std::string> rows;
  std::string failure;
};

// Converts the sort files once more, from the state the run began in, on one thread or on
// the workers in `stretch_bytes` stretches; no origins, so that both ways name the same.
Conversion ConvertAgain(bool json, bool on_workers, uint64_t stretch_bytes) {
  WriteAll("MM2QBOUT", kEarlierRecords);
  ConversionJobs::Use(on_workers ? ConversionStretches{.bytes = stretch_bytes, .read_buffer = 53}
                                 : ConversionStretches{.on_workers = false});
  Screen screen;
  screen.SetColour(15, 1);
  screen.ClearScreen();
  DrawBox(screen, 4, 18, 20, 61);
  Conversion made;
  {
    JsonRecordWriter json_writer("MAIL.TXT", {"MAIL.TXT"});
    try {
      if (json) json_writer.Open("RECIPES.JSON", /*on_threads=*/on_workers);
      for (const ConverterEntry& converter : kConverters) {
        if (json) {
          converter.run_also(screen, json_writer);
        } else {
          converter.run(screen);
        }
      }
      if (json) json_writer.Close();
    } catch (const FileFailure& failed) {
      made.failure = failed.Report();
    }
  }
  ConversionJobs::Use({});
  for (const ConverterEntry& converter : kConverters) {
    made.files.push_back(ReadAll(std::string(converter.output_file())));
  }
  if (json) made.files.push_back(ReadAll(std::string(kJsonFileName)));
  for (int row = 1; row <= Screen::kRows; ++row) made.rows.push_back(screen.RowBytes(row));
  return made;
}

// The conversion on the workers, in stretches of a few bytes that seldom meet, makes what
// one thread makes.
std::string CheckConversionOnWorkers(bool json, uint64_t stretch_bytes) {
  const Conversion alone = ConvertAgain(json, false, stretch_bytes);
  const Conversion on_workers = ConvertAgain(json, true, stretch_bytes);
  if (alone.failure != on_workers.failure) return "on the workers the conversion fails otherwise";
  for (size_t i = 0; i < alone.files.size(); ++i) {
    if (alone.files[i] != on_workers.files[i]) {
      return std::string(i < kConverters.size() ? kConverters[i].output_file() : kJsonFileName) +
             " differs when converted on the workers";
    }
  }
  if (alone.rows != on_workers.rows) return "the box differs when converted on the workers";
  return "";
}

}  // namespace

// RECIPES.JSON as a reader needs it: an array, strict UTF-8, and no control byte but the
// line feeds between its objects.
std::string CheckJson(std::string_view json) {
  if (!json.starts_with("[") || !json.ends_with("]\n")) return "RECIPES.JSON is no array";
  if (!IsUtf8(json)) return "RECIPES.JSON is not UTF-8";
  for (size_t i = 0; i < json.size(); ++i) {
    const auto c = static_cast<unsigned char>(json[i]);
    const bool c1 = c == 0xC2 && i + 1 < json.size() &&
                    static_cast<unsigned char>(json[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(json[i + 1]) < 0xA0;
    if ((c < 0x20 && c != '\n') || c == 0x7F || c1) return "RECIPES.JSON holds a raw control byte";
  }
  return "";
}

std::string CheckBothPhases(std::string_view data) {
  const unsigned char choice = data.empty() ? 0 : static_cast<unsigned char>(data[0]);
  if (!data.empty()) data.remove_prefix(1);
  WriteAll("MAIL.TXT", data);
  const bool ambiguous = MayHoldLineFeedReturnLineFeed(data, (choice & 1) != 0);
  WriteAll("DRUV.CFG", kSettingsFiles[(choice >> 2) & 7]);
  WriteAll("MM2QBOUT", kEarlierRecords);

  NullDevice device;
  Console console(device);
  Screen& screen = console.screen();
  screen.SetColour(15, 1);
  screen.ClearScreen();
  std::optional<TrackCounts> sorted;
  // With --json the sort phase notes where each recipe starts.
  const bool json = (choice & 0x40) != 0;
  OriginLog origins;
  if (json && !origins.Open()) return "no scratch file for the origins";
  {
    LineReader input;
    input.Open("MAIL.TXT", (choice & 1) != 0 ? LineEnds::kAny : LineEnds::kCarriageReturn);
    SortFiles files;
    files.CreateAll();
    ProgressTracks tracks;
    tracks.DrawLabels(screen);
    CaseSettings settings;
    try {
      settings = LoadSettings();
    } catch (const FileFailure&) {
      return "";  // the run ends before the first line is read
    }
    // With -k a faulty recipe is set aside and its lines are read again.
    const bool keep_going = (choice & 0x20) != 0;
    // On worker threads, in stretches of a few bytes, as a large file is sorted.
    SortJobs::Use((choice & 0x80) != 0 ? SortStretches{.bytes = 1 + data.size() % 61,
                                                       .least_file_bytes = 0,
                                                       .read_buffer = 97,
                                                       .most_held = 500,
                                                       .most_past = 300}
                                       : SortStretches{});
    RejectsFile rejects;
    if (keep_going) rejects.Create();
    std::optional<RecipeFault> fault;
    try {
      SortPhase phase(console, input, files, tracks, settings,
                      SortOptions{.mmmmm_form = (choice & 2) != 0}, keep_going ? &rejects : nullptr,
                      json ? &origins : nullptr);
      fault = phase.Run();
    } catch (const FileFailure&) {  // no line at all
      files.CloseAll();
      return CheckSortFiles(false, nullptr, ambiguous);
    }
    if (keep_going) rejects.Close();
    if (fault && keep_going) return "a recipe fault ended a run with -k";
    if (fault) {
      files.CloseAll();
      return CheckSortFiles(false, nullptr, ambiguous);
    }
    tracks.ShowSummary(screen, 0);
    files.WriteClosingLines();
    files.CloseAll();
    if (std::string error = CheckSortFiles(true, &tracks, ambiguous); !error.empty()) {
      return error;
    }
    if (!ambiguous) {
      sorted.emplace();
      for (const TrackLook& look : TrackLooks()) {
        (*sorted)[static_cast<int>(look.track)] = tracks.Count(look.track);
      }
    }
  }
  screen.ClearScreen();
  DrawBox(screen, 4, 18, 20, 61);
  // With --json every record goes to RECIPES.JSON too; the import files stay the same.
  origins.FinishNoting();
  JsonRecordWriter json_writer("MAIL.TXT", {"MAIL.TXT"}, &origins);
  if (json) json_writer.Open("RECIPES.JSON");
  for (const ConverterEntry& converter : kConverters) {
    if (json) {
      converter.run_also(screen, json_writer);
    } else {
      converter.run(screen);
    }
  }
  if (json) {
    json_writer.Close();
    const std::string written = ReadAll("RECIPES.JSON");
    if (std::string error = CheckJson(written); !error.empty()) return error;
    // Each recipe sorted is one record, so each record finds the input line it came from.
    if (sorted && written.find(R"("isBasedOn":"MAIL.TXT (sort file )") != std::string::npos) {
      return "a record of RECIPES.JSON without its input line";
    }
  }
  if (std::string error = CheckOutputs(screen, sorted); !error.empty()) return error;
  // The same high bit converts the sort files on the workers too, again in tiny stretches.
  if ((choice & 0x80) != 0) return CheckConversionOnWorkers(json, 1 + data.size() % 83);
  return "";
}

std::string CheckLineReader(std::string_view data) {
  WriteAll("LINES.TXT", data);
  for (LineEnds ends :
       {LineEnds::kCarriageReturn, LineEnds::kAny, LineEnds::kCarriageReturnLineFeed}) {
    const std::vector<std::string> want = testing::ReferenceLines(data, ends);
    const bool want_lf_only = testing::ReferenceLineFeedsOnly(data);
    for (size_t buffer_size = 1; buffer_size <= data.size() + 1; ++buffer_size) {
      const std::string where = " (buffer " + std::to_string(buffer_size) +
                                (ends == LineEnds::kAny                      ? ", LF ends lines)"
                                 : ends == LineEnds::kCarriageReturnLineFeed ? ", CR LF)"
                                                                             : ")");
      LineReader reader(buffer_size);
      reader.Open("LINES.TXT", ends);
      std::string_view line;
      for (size_t i = 0; i < want.size(); ++i) {
        if (!reader.Next(&line) || line != want[i]) return "line " + std::to_string(i + 1) + where;
      }
      if (reader.Next(&line)) return "a line too many" + where;
      if (reader.LineFeedsOnly() != want_lf_only) return "LineFeedsOnly" + where;
      // By heads of 3 bytes, every other line made whole, the rest passed over.
      reader.Open("LINES.TXT", ends);
      for (size_t i = 0; i < want.size(); ++i) {
        if (!reader.NextHead(&line, 3)) return "head of line " + std::to_string(i + 1) + where;
        if (i % 2 == 0) reader.TakeRest(&line);
        const bool ok = i % 2 == 0 ? line == want[i]
                                   : want[i].starts_with(line) &&
                                         line.size() >= std::min<size_t>(3, want[i].size());
        if (!ok) return "head of line " + std::to_string(i + 1) + where;
      }
      if (reader.NextHead(&line, 3)) return "a head too many" + where;
      if (reader.LineFeedsOnly() != want_lf_only) return "LineFeedsOnly by heads" + where;
    }
  }
  return "";
}

}  // namespace druv::fuzz
