#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/screen.h"
#include "convert/converter_frame.h"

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
  // Nearly every line fails at the first byte, and most of the others (markers that begin
  // with blanks) at the marker's last one: both are compared before the rest is.
  if (line[0] != marker.front() || line[marker.size() - 1] != marker.back()) return false;
  return line.substr(0, marker.size()) == marker;
}

/// The rules that may match a line, by its first byte, in the order of the rules: only
/// these are compared with it. Most lines of a recipe begin with a byte that no marker
/// begins with, and the others with the first byte of one or two markers.
template <typename Converter, size_t N>
class RulesByFirstByte {
 public:
  explicit RulesByFirstByte(const std::array<LineRule<Converter>, N>& rules) {
    for (const LineRule<Converter>& rule : rules) {
      if (rule.marker.empty()) {  // it may match any line, the empty one too
        for (Candidates& list : by_byte_) list.Add(&rule);
        empty_line_.Add(&rule);
      } else {
        by_byte_[static_cast<unsigned char>(rule.marker[0])].Add(&rule);
      }
    }
  }
  /// The first rule that matches `line`, or null.
  /// Inline: it runs once for nearly every line.
  [[gnu::always_inline]] const LineRule<Converter>* Find(std::string_view line) const {
    const Candidates& list =
        line.empty() ? empty_line_ : by_byte_[static_cast<unsigned char>(line[0])];
    for (size_t i = 0; i < list.size; ++i) {
      if (Matches(list.rules[i]->match, list.rules[i]->marker, line)) return list.rules[i];
    }
    return nullptr;
  }

 private:
  struct Candidates {
    std::array<const LineRule<Converter>*, N> rules{};
    size_t size = 0;
    void Add(const LineRule<Converter>* rule) { rules[size++] = rule; }
  };
  std::array<Candidates, 256> by_byte_{};
  Candidates empty_line_;
};

/// The frame's main loop: each line of the sort file goes to the first rule that matches,
/// or is stored unchanged when none does. Returns when the sort file has no line left;
/// what was stored since the last FlushRecord is not written.
template <typename Converter, size_t N>
void RunLineRules(ConverterFrame& frame, Converter& converter,
                  const std::array<LineRule<Converter>, N>& rules) {
  const RulesByFirstByte<Converter, N> candidates(rules);
  std::string_view line;
  const LineRule<Converter>* chosen = nullptr;
  // The lines no rule claims are stored as they stand, most of them a run at a time.
  while (frame.ReadClaimedLine(
      [&](std::string_view plain) {
        chosen = candidates.Find(plain);
        return chosen == nullptr;
      },
      &line)) {
    if ((converter.*chosen->action)(line) == Outcome::kSortFileEnded) return;
  }
}

/// A whole converter run: start-up, the main loop over `rules`, and the closing of its
/// files. `Converter` is built on the frame and keeps its own flags. Each record goes to
/// `also` too, when given. Throws FileFailure.
template <typename Converter, size_t N>
void RunConverter(Screen& screen, const ConverterSetup& setup,
                  const std::array<LineRule<Converter>, N>& rules, RecordWriter* also = nullptr) {
  ConverterFrame frame(screen, setup, also);
  Converter converter(frame);
  RunLineRules(frame, converter, rules);
  frame.Close();
}

}  // namespace druv
