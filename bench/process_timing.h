#pragma once

#include <string>
#include <vector>

namespace druv::bench {

/// What one run of a command cost.
struct RunCost {
  bool ok = false;       // it started and exited with status 0
  double seconds = 0;    // from the start to the end of the process
  long max_rss_kib = 0;  // its peak resident memory (wait4's ru_maxrss)
};

/// One whole headless druv run, with its two phases told apart by the screen dumps it
/// writes at its key waits.
struct DruvRun {
  RunCost cost;
  double sort_seconds = 0;     // from the start to the first dump (the wait between phases)
  double convert_seconds = 0;  // from there to the second dump (the wait before the exit)
};

/// Runs `binary` with `options` in `dir` on the input `input_name`: standard input gives the
/// name and two key bytes, the screen dumps are read and dropped.
DruvRun RunDruv(const std::string& binary, const std::vector<std::string>& options,
                const std::string& dir, const std::string& input_name);

/// The copy floor in `dir`: `cat IN > A && cat A > B`, with IN `input_name`.
RunCost RunCopyFloor(const std::string& dir, const std::string& input_name);

/// Runs `argv` (found in PATH) in `dir`, standard input empty, standard output dropped.
RunCost RunCommand(const std::vector<std::string>& argv, const std::string& dir);

/// What `argv` writes to standard output (up to 1 MiB), standard input empty; empty when
/// it cannot be started.
std::string CommandOutput(const std::vector<std::string>& argv);

}  // namespace druv::bench
