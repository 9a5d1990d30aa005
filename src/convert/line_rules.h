#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/screen.h"
#include "convert/converter_frame.h"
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
  // Nearly every line fails at the first byte, so it is compared before the rest is.
  if (!marker.empty() && (line.empty() || line[0] != marker[0])) return false;
  return match == Match::kWhole ? line == marker : line.starts_with(marker);
}

/// The frame's main loop: each line of the sort file goes to the first rule that matches,
/// or is stored unchanged when none does. Returns when the sort file has no line left;
/// what was stored since the last FlushRecord is not written.
template <typename Converter, size_t N>
void RunLineRules(ConverterFrame& frame, Converter& converter,
                  const std::array<LineRule<Converter>, N>& rules) {
  std::string_view line;
  while (frame.ReadLine(&line)) {
    CheckForStop();  // a sort file may be long; a stop is heard within a line
    const LineRule<Converter>* chosen = nullptr;
    for (const LineRule<Converter>& rule : rules) {
      if (Matches(rule.match, rule.marker, line)) {
        chosen = &rule;
        break;
      }
    }
    if (chosen == nullptr) {
      frame.StoreLine(line);
    } else if ((converter.*chosen->action)(line) == Outcome::kSortFileEnded) {
      return;
    }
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
