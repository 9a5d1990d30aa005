#pragma once

// Runs the sort phase over an input held in memory, in a scratch folder, and hands back
// what it left: the fault, the line count, the eight sort files and the screen.

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/layout.h"
#include "settings/settings.h"
#include "sorter/sort_files.h"
#include "sorter/sort_phase.h"
#include "test_support.h"
#include "textfile/line_reader.h"

namespace druv::testing {

/// Lines joined, each followed by CR LF: a block as a sort file holds it.
inline std::string Crlf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    out.append(line);
    out.append("\r\n");
  }
  return out;
}

/// The bytes that close every sort file at the end of the input.
constexpr std::string_view kClosing = "\r\r\n";

struct SortRun {
  std::optional<RecipeFault> fault;
  int64_t lines = 0;
  std::array<std::string, kSortFileCount> files;  // by SortFileId
  Screen screen;

  const std::string& File(SortFileId id) const { return files[static_cast<int>(id)]; }
  /// Every sort file but `id` holds at most the closing line.
  bool OthersEmpty(SortFileId id) const {
    for (int i = 0; i < kSortFileCount; ++i) {
      if (i != static_cast<int>(id) && !files[i].empty() && files[i] != kClosing) return false;
    }
    return true;
  }
};

/// How RunSort reads the input and what it watches, where a test needs more than the default.
struct SortRunSetup {
  size_t read_buffer = size_t{1} << 20;  // the line reader's buffer
  /// Sees every frame presented, with the count of lines read by then.
  std::function<void(const Screen&, int64_t lines)> on_present;
};

/// Sorts `input` as the run sequence would: screen cleared in 15 on 1, labels drawn, the
/// closing lines written after a complete run, the files closed.
inline SortRun RunSort(const std::string& input, const CaseSettings& settings = {},
                       SortOptions options = {}, const SortRunSetup& setup = {}) {
  ScratchDir dir;
  ChangeDir here(dir.path());
  WriteFileBytes("MAIL.TXT", input);
  FakeDevice device;
  Console console(device);
  console.screen().SetColour(15, 1);
  console.screen().ClearScreen();
  ProgressTracks tracks;
  tracks.DrawLabels(console.screen());
  LineReader reader(setup.read_buffer, ReadMode::kAhead);  // as the program reads its input
  reader.Open("MAIL.TXT");
  SortFiles files;
  files.CreateAll();
  SortRun run;
  {
    SortPhase phase(console, reader, files, tracks, settings, options);
    if (setup.on_present) {
      device.on_present = [&](const Screen& screen) {
        setup.on_present(screen, phase.line_count());
      };
    }
    run.fault = phase.Run();
    run.lines = phase.line_count();
  }
  if (!run.fault) files.WriteClosingLines();
  files.CloseAll();
  for (int i = 0; i < kSortFileCount; ++i) {
    run.files[i] = ReadFileBytes(std::string(kSortFileNames[i]));
  }
  run.screen = console.screen();
  return run;
}

/// `count` lines "line 1", "line 2", ... each followed by CR LF.
inline std::string NumberedLines(int count, std::string_view stem = "line ") {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    out.append(stem);
    out.append(std::to_string(i));
    out.append("\r\n");
  }
  return out;
}

}  // namespace druv::testing
