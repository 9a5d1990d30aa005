#include "process_timing.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace druv::bench {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Starts `argv` in `dir` with `in_fd` and `out_fd` as its standard input and output.
/// Every descriptor of ours is close-on-exec, so the child holds only these two. Returns
/// -1 when fork fails; a child that cannot exec exits 127.
pid_t Start(const std::vector<std::string>& argv, const std::string& dir, int in_fd, int out_fd) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0 || dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0) _exit(127);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

/// Waits for `pid`; fills everything of `cost` but the time.
void Reap(pid_t pid, RunCost* cost) {
  int status = 0;
  rusage usage{};
  cost->ok = pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) &&
             WEXITSTATUS(status) == 0;
  cost->max_rss_kib = usage.ru_maxrss;
}

int OpenDevNull(int flags) {
  return open("/dev/null", flags | O_CLOEXEC);
}

/// Runs `argv` to its end with the given standard input and output.
RunCost RunTo(const std::vector<std::string>& argv, const std::string& dir, int in_fd, int out_fd) {
  RunCost cost;
  Reap(Start(argv, dir, in_fd, out_fd), &cost);
  return cost;
}

/// `cat from > to` in `dir`, as a shell would run it.
RunCost CatInto(const std::string& from, const std::string& dir, const std::string& to, int in_fd) {
  const int out = open((dir + "/" + to).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return {};
  RunCost cost = RunTo({"cat", from}, dir, in_fd, out);
  close(out);
  return cost;
}

}  // namespace

DruvRun RunDruv(const std::string& binary, const std::vector<std::string>& options,
                const std::string& dir, const std::string& input_name) {
  DruvRun run;
  int to_child[2], from_child[2];
  if (pipe2(to_child, O_CLOEXEC) != 0) return run;
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return run;
  }
  // The whole of standard input is in the pipe before the start: the answer and one byte
  // for each key wait. It fits in the pipe's buffer.
  const std::string answers = input_name + "\n  ";
  const bool written =
      write(to_child[1], answers.data(), answers.size()) == static_cast<ssize_t>(answers.size());
  close(to_child[1]);

  const Clock::time_point start = Clock::now();
  std::vector<std::string> argv = {binary};
  argv.insert(argv.end(), options.begin(), options.end());
  const pid_t pid = written ? Start(argv, dir, to_child[0], from_child[1]) : -1;
  close(to_child[0]);
  close(from_child[1]);
  // Each dump is 25 lines: the first ends the sort phase, the second the conversion phase.
  char chunk[4096];
  long lines = 0;
  Clock::time_point sorted = start, converted = start;
  for (ssize_t got; (got = read(from_child[0], chunk, sizeof chunk)) > 0;) {
    const long before = lines;
    lines += std::count(chunk, chunk + got, '\n');
    if (before < 25 && lines >= 25) sorted = Clock::now();
    if (before < 50 && lines >= 50) converted = Clock::now();
  }
  close(from_child[0]);
  Reap(pid, &run.cost);
  run.cost.seconds = SecondsSince(start);
  run.cost.ok = run.cost.ok && lines >= 50;
  run.sort_seconds = std::chrono::duration<double>(sorted - start).count();
  run.convert_seconds = std::chrono::duration<double>(converted - sorted).count();
  return run;
}

RunCost RunCopyFloor(const std::string& dir, const std::string& input_name) {
  const int none = OpenDevNull(O_RDONLY);
  const Clock::time_point start = Clock::now();
  RunCost cost = CatInto(input_name, dir, "A", none);
  if (cost.ok) cost = CatInto("A", dir, "B", none);
  cost.seconds = SecondsSince(start);
  close(none);
  return cost;
}

RunCost RunCommand(const std::vector<std::string>& argv, const std::string& dir) {
  const int none_in = OpenDevNull(O_RDONLY);
  const int none_out = OpenDevNull(O_WRONLY);
  const Clock::time_point start = Clock::now();
  RunCost cost = RunTo(argv, dir, none_in, none_out);
  cost.seconds = SecondsSince(start);
  close(none_in);
  close(none_out);
  return cost;
}

std::string CommandOutput(const std::vector<std::string>& argv) {
  std::string output;
  int from_child[2];
  if (pipe2(from_child, O_CLOEXEC) != 0) return output;
  const int none = OpenDevNull(O_RDONLY);
  const pid_t pid = Start(argv, ".", none, from_child[1]);
  close(none);
  close(from_child[1]);
  char chunk[4096];
  for (ssize_t got;
       output.size() < (1 << 20) && (got = read(from_child[0], chunk, sizeof chunk)) > 0;) {
    output.append(chunk, static_cast<size_t>(got));
  }
  close(from_child[0]);
  RunCost cost;
  Reap(pid, &cost);
  return output;
}

}  // namespace druv::bench
