#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/screen.h"
#include "convert/conversion_jobs.h"
#include "convert/converter_frame.h"
#include "convert/json_record_writer.h"
#include "textfile/file_failure.h"
#include "textfile/stop_flag.h"

namespace druv {

/// How a rule's marker is compared with a line; always exact, letter case included.
enum class Match {
  kBegins,  // the line's first characters, as many as the marker has
  kWhole,   // the whole line, its length too
};

/// What a rule's action leaves behind.
enum class Outcome {
  kGoOn,           // read the next line
  kSortFileEnded,  // a read inside the rule found nothing left: the converter ends
};

/// One line rule of a converter: when a line matches, the action handles it.
template <typename Converter>
struct LineRule {
  Match match;
  std::string_view marker;
  Outcome (Converter::*action)(std::string_view line);
};

constexpr bool Matches(Match match, std::string_view marker, std::string_view line) {
  if (marker.empty()) return match == Match::kBegins || line.empty();
  if (line.size() < marker.size() || (match == Match::kWhole && line.size() != marker.size())) {
    return false;
  }
  // The lines RulesByFirstByte brings here have the marker's first byte, and the one after
  // its lead; most of the others fail at the marker's last byte, compared before the rest.
  if (line[marker.size() - 1] != marker.back()) return false;
  return line.substr(0, marker.size()) == marker;
}

/// The rules that may match a line, in the order of the rules: only these are compared
/// with it. They are found by two of the line's bytes: its first, and the one after the
/// lead, the run of that first byte that every marker beginning with it opens with (the
/// blanks of "    ***** " and "    Categories: ", the dashes of "---Start" and "---End").
/// Most lines of a recipe fail at one of these bytes, the body lines that begin with as
/// many blanks as a marker too.
template <typename Converter, size_t N>
class RulesByFirstByte {
 public:
  explicit RulesByFirstByte(const std::array<LineRule<Converter>, N>& rules) {
    for (const LineRule<Converter>& rule : rules) {
      if (rule.marker.empty()) {  // it may match any line: every line is compared with all
        CompareWithAll(rules);
        return;
      }
    }
    for (const LineRule<Converter>& rule : rules) {
      uint8_t& group = group_by_first_byte_[Byte(rule.marker, 0)];
      if (group == kNone) {
        group = ++groups_used_;
        groups_[group].lead = LeadOf(rule.marker);
      } else {
        groups_[group].lead = std::min(groups_[group].lead, LeadOf(rule.marker));
      }
    }
    for (const LineRule<Converter>& rule : rules) {
      Group& group = groups_[group_by_first_byte_[Byte(rule.marker, 0)]];
      uint8_t& list = group.list_by_byte_at_lead[Byte(rule.marker, group.lead)];
      if (list == kNone) list = ++lists_used_;
      lists_[list].Add(&rule);
    }
  }
  /// The first rule that matches `line`, or null.
  /// Inline, and small enough for the caller to take in: it runs once for nearly every line.
  [[gnu::always_inline]] const LineRule<Converter>* Find(std::string_view line) const {
    const uint8_t list = ListFor(line);
    if (list == kNone) return nullptr;
    const Candidates& candidates = lists_[list];
    if (candidates.size == 1) {  // as most are: compared here, without the call
      const LineRule<Converter>* rule = candidates.rules[0];
      return Matches(rule->match, rule->marker, line) ? rule : nullptr;
    }
    return candidates.FirstMatch(line);
  }

 private:
  static_assert(N < 255, "rule and group numbers are bytes");
  static constexpr uint8_t kNone = 0;  // no group, no list: no rule may match

  struct Candidates {
    std::array<const LineRule<Converter>*, N> rules{};
    size_t size = 0;
    void Add(const LineRule<Converter>* rule) { rules[size++] = rule; }
    [[gnu::noinline]] const LineRule<Converter>* FirstMatch(std::string_view line) const {
      for (size_t i = 0; i < size; ++i) {
        if (Matches(rules[i]->match, rules[i]->marker, line)) return rules[i];
      }
      return nullptr;
    }
  };
  // The rules whose markers begin with one byte.
  struct Group {
    size_t lead = 0;  // bytes every marker of the group opens with alike; below each one's size
    std::array<uint8_t, 256> list_by_byte_at_lead{};  // index in lists_
  };

  [[gnu::always_inline]] uint8_t ListFor(std::string_view line) const {
    if (line.empty()) return empty_line_list_;
    const uint8_t group_index = group_by_first_byte_[Byte(line, 0)];
    if (group_index == kNone) return kNone;
    const Group& group = groups_[group_index];
    if (line.size() <= group.lead) return kNone;  // shorter than every marker of the group
    return group.list_by_byte_at_lead[Byte(line, group.lead)];
  }

  static unsigned char Byte(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]);
  }
  // The run of its first byte a marker opens with, short of its last byte.
  static size_t LeadOf(std::string_view marker) {
    size_t run = 1;
    while (run < marker.size() && marker[run] == marker[0]) ++run;
    return std::min(run, marker.size() - 1);
  }
  // With an empty marker among the rules, there is no byte to sort by: every line goes to
  // one list of all the rules, which Matches tells apart.
  void CompareWithAll(const std::array<LineRule<Converter>, N>& rules) {
    group_by_first_byte_.fill(1);
    groups_[1].lead = 0;
    groups_[1].list_by_byte_at_lead.fill(1);
    for (const LineRule<Converter>& rule : rules) lists_[1].Add(&rule);
    empty_line_list_ = 1;
  }

  std::array<uint8_t, 256> group_by_first_byte_{};  // index in groups_
  std::array<Group, N + 1> groups_{};               // [0] unused
  std::array<Candidates, N + 1> lists_{};           // [0] stays empty
  uint8_t groups_used_ = 0;
  uint8_t lists_used_ = 0;
  uint8_t empty_line_list_ = kNone;  // only an empty marker matches an empty line
};

/// The frame's main loop: each line of the sort file goes to the first rule that matches,
/// or is stored unchanged when none does. Returns when the sort file has no line left, or
/// after the action of a line that `may_end(rule, line)`, asked before the action, let
/// end the loop and `ends()`, asked after it, does end. What was stored since the last
/// FlushRecord is not written.
template <typename Converter, size_t N, typename MayEnd, typename Ends>
void RunLineRules(ConverterFrame& frame, Converter& converter,
                  const RulesByFirstByte<Converter, N>& candidates, MayEnd may_end, Ends ends) {
  std::string_view line;
  const LineRule<Converter>* chosen = nullptr;
  // The lines no rule claims are stored as they stand, most of them a run at a time.
  while (frame.ReadClaimedLine(
      [&](std::string_view plain) {
        chosen = candidates.Find(plain);
        return chosen == nullptr;
      },
      &line)) {
    const bool may = may_end(*chosen, line);
    if ((converter.*chosen->action)(line) == Outcome::kSortFileEnded) return;
    if (may && ends()) return;
  }
}

/// The main loop over the whole sort file.
template <typename Converter, size_t N>
void RunLineRules(ConverterFrame& frame, Converter& converter,
                  const std::array<LineRule<Converter>, N>& rules) {
  const RulesByFirstByte<Converter, N> candidates(rules);
  RunLineRules(
      frame, converter, candidates,
      [](const LineRule<Converter>&, std::string_view) { return false; }, [] { return false; });
}

/// The action of a converter's rules that ends a record.
template <typename Converter>
using RecordEnd = Outcome (Converter::*)(std::string_view line);

/// Converts the stretch of the sort file that `job` gives a worker's `frame`. A stretch
/// begins after a line that `ends_record` takes (or at the file's start) and ends after
/// one, where the converter and the frame are left at rest, as fresh ones are: from there
/// on a converter run over the whole file makes what the next stretch makes. A stretch is
/// known by the start of the line it begins after; it ends after the first such line at
/// or past `to` that leaves it at rest.
template <typename Converter, size_t N>
void ConvertStretch(ConverterFrame& frame, ConversionJob& job,
                    const RulesByFirstByte<Converter, N>& candidates,
                    RecordEnd<Converter> ends_record) {
  constexpr uint64_t kNone = ConversionJob::kNone;
  frame.StartJob(job);
  // Where a line that ends a record starts, when it is at or past `from`.
  const auto end_line_at = [&](const LineRule<Converter>* rule, std::string_view line,
                               uint64_t from) -> std::optional<uint64_t> {
    if (rule == nullptr || rule->action != ends_record) return std::nullopt;
    const std::optional<uint64_t> at = frame.StartOf(line);
    if (!at || *at < from) return std::nullopt;
    return at;
  };
  if (job.from() == 0) {
    job.Begin(0);
  } else if (job.begins_at_from()) {
    // `from` is where a line stands that a stretch before stopped after: read past it.
    std::string_view line;
    const bool there = frame.ReadLine(&line);
    job.Begin(there ? job.from() : kNone);
    if (!there) return job.Finish(kNone, 0);
    frame.BeginAfterLineReadLast();
  } else {
    uint64_t begin = kNone;
    std::string_view line;
    while (frame.ReadLine(&line)) {
      if (job.cancelled()) throw ConversionJob::Cancelled{};
      const std::optional<uint64_t> at = end_line_at(candidates.Find(line), line, job.from());
      if (!at) continue;
      if (job.to() == kNone || *at < job.to()) begin = *at;
      break;
    }
    job.Begin(begin);
    if (begin == kNone) return job.Finish(kNone, 0);
    frame.BeginAfterLineReadLast();
  }
  Converter converter(frame);
  uint64_t stop = kNone;
  int64_t lines = 0;  // of the stretch, up to and with the line at `stop`
  std::optional<uint64_t>
      end_line;  // where the line being acted on starts, when it may end the stretch
  int64_t lines_before = 0;
  RunLineRules(
      frame, converter, candidates,
      [&](const LineRule<Converter>& rule, std::string_view line) {
        if (job.to() == kNone) return false;
        end_line = end_line_at(&rule, line, job.to());
        lines_before = frame.lines_read();
        return end_line.has_value();
      },
      [&] {
        // Only where the action read no further line and left everything at rest.
        if (frame.lines_read() != lines_before || !converter.AtRest() || !frame.AtRest()) {
          return false;
        }
        stop = *end_line;
        lines = frame.lines_read();
        return true;
      });
  job.Finish(stop, lines);
}

/// Writes a block's pieces to the output file, then its objects to RECIPES.JSON. Should the
/// output file fail, RECIPES.JSON gets the objects of the records before the one it failed
/// at, as when each record goes to both as it is made.
inline void WritePiecesAndObjects(ConverterFrame& frame, MadeBlock& block,
                                  std::string_view sort_file, int64_t lines_before,
                                  JsonRecordWriter& json) {
  size_t given = 0;
  try {
    frame.WritePieces(block.pieces, &given);
  } catch (const FileFailure&) {
    try {
      json.WriteMade(block, sort_file, lines_before, given);
    } catch (...) {
      // The output file's failure is the one told, as it would have come first.
    }
    throw;
  }
  json.WriteMade(block, sort_file, lines_before);
}

/// Converts the whole sort file of `frame` on worker threads, a stretch at a time, and
/// writes what they make to the output file in order, and with `json` each record's
/// object to RECIPES.JSON. False when no thread could be had.
template <typename Converter, size_t N>
bool RunLineRulesOnWorkers(ConverterFrame& frame, const ConverterSetup& setup,
                           const std::array<LineRule<Converter>, N>& rules,
                           RecordEnd<Converter> ends_record, JsonRecordWriter* json) {
  // Each worker keeps its frame, and the room it grew, from one stretch to the next.
  std::array<std::optional<ConverterFrame>, ConversionJobs::kWorkers> frames;
  std::array<std::optional<JsonObjects>, ConversionJobs::kWorkers> objects;
  const RulesByFirstByte<Converter, N> candidates(rules);
  ConversionJobs jobs(
      frame.sort_file_size(),
      [&](ConversionJob& job, size_t worker) {
        if (!frames[worker]) {
          if (json != nullptr) objects[worker].emplace(json->ObjectMaker());
          frames[worker].emplace(setup, frame.settings(),
                                 objects[worker] ? &*objects[worker] : nullptr);
        }
        ConvertStretch(*frames[worker], job, candidates, ends_record);
      },
      json != nullptr);
  if (!jobs.started()) return false;
  jobs.Run(
      [&](MadeBlock& block, int64_t lines_before) {
        CheckForStop();  // heard between two blocks, as between two runs of lines alone
        if (json == nullptr) {
          frame.WritePieces(block.pieces);
        } else {
          WritePiecesAndObjects(frame, block, setup.sort_file, lines_before, *json);
        }
        frame.PresentWhileWaiting();  // the box moves while a large sort file converts
      },
      [&] {
        CheckForStop();
        frame.PresentWhileWaiting();
      });
  return true;
}

/// A whole converter run: start-up, the main loop over `rules`, and the closing of its
/// files. `Converter` is built on the frame and keeps its own flags. Each record goes to
/// `also` too, when given. With `ends_record`, the action that ends a record, a large
/// sort file is converted on worker threads, the output file getting the same pieces;
/// with `also` only when it is RECIPES.JSON's writer, whose objects the workers then make
/// too. Throws FileFailure.
template <typename Converter, size_t N>
void RunConverter(Screen& screen, const ConverterSetup& setup,
                  const std::array<LineRule<Converter>, N>& rules, RecordEnd<Converter> ends_record,
                  RecordWriter* also = nullptr) {
  ConverterFrame frame(screen, setup, also);
  JsonRecordWriter* const json = also != nullptr ? also->json_writer() : nullptr;
  const bool on_workers = ends_record != nullptr && (also == nullptr || json != nullptr) &&
                          ConversionJobs::WorthIt(frame.sort_file_size(), json != nullptr) &&
                          RunLineRulesOnWorkers(frame, setup, rules, ends_record, json);
  if (!on_workers) {
    Converter converter(frame);
    RunLineRules(frame, converter, rules);
  }
  frame.Close();
}

/// The same, on the calling thread alone.
template <typename Converter, size_t N>
void RunConverter(Screen& screen, const ConverterSetup& setup,
                  const std::array<LineRule<Converter>, N>& rules, RecordWriter* also = nullptr) {
  const RecordEnd<Converter> none = nullptr;
  RunConverter(screen, setup, rules, none, also);
}

}  // namespace druv
