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
#include <vector>

#include "console/console.h"
#include "console/layout.h"
#include "settings/settings.h"
#include "sorter/rejects_file.h"
#include "sorter/sort_files.h"
#include "sorter/sort_notes.h"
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
  SortNotes notes;
  std::string rejects;  // REJECTS.TXT, when recipes were set aside there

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
  reader.Open("MAIL.TXT", options.line_ends);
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

/// Sorts `inputs` as files MAIL1.TXT, MAIL2.TXT, ... read in turn, as the run sequence
/// reads the files named on its command line; with `keep_going`, faulty recipes are set
/// aside in REJECTS.TXT. `read_buffer` is the line reader's buffer.
inline SortRun RunSortFiles(const std::vector<std::string>& inputs, SortOptions options = {},
                            bool keep_going = false, const CaseSettings& settings = {},
                            size_t read_buffer = size_t{1} << 20) {
  ScratchDir dir;
  ChangeDir here(dir.path());
  std::vector<std::string> names;
  for (size_t i = 0; i < inputs.size(); ++i) {
    names.push_back("MAIL" + std::to_string(i + 1) + ".TXT");
    WriteFileBytes(names.back(), inputs[i]);
  }
  FakeDevice device;
  Console console(device);
  console.screen().SetColour(15, 1);
  console.screen().ClearScreen();
  ProgressTracks tracks;
  tracks.DrawLabels(console.screen());
  LineReader reader(read_buffer, ReadMode::kAhead);
  reader.Open(names[0], options.line_ends);
  SortFiles files;
  files.CreateAll();
  RejectsFile rejects;
  if (keep_going) rejects.Create();
  options.following_files.assign(names.begin() + 1, names.end());
  SortRun run;
  {
    SortPhase phase(console, reader, files, tracks, settings, options,
                    keep_going ? &rejects : nullptr);
    run.fault = phase.Run();
    run.lines = phase.line_count();
    run.notes = phase.notes();
  }
  if (!run.fault) files.WriteClosingLines();
  files.CloseAll();
  if (keep_going) rejects.Close();
  for (int i = 0; i < kSortFileCount; ++i) {
    run.files[i] = ReadFileBytes(std::string(kSortFileNames[i]));
  }
  if (keep_going) run.rejects = ReadFileBytes(std::string(kRejectsFileName));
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
