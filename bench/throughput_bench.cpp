// Throughput of headless runs on two large generated mail files: "recipes", where
// nearly every line belongs to a recipe, and "mail", where a batch of recipes stands
// among 300 lines of chatter and quoting. For each: one warm-up, then five timed runs of
// the sort phase and of the conversion phase apart (min/max/avg in ms and MB/s of
// input), and for scale a one-pass line scan of the same file in Python where python3
// is installed.
//
//   druv_bench [megabytes]      (default 100)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One round of mail: a little chatter, quoted lines and one recipe of every kind.
const char* const kRound[] = {
    "From: Ann Baker",
    "Subj: Recipes for the swap",
    "",
    "Hi all, here is this week's batch. Thanks to Bob for the soup!",
    "> BK> Does anyone have a good chicken soup?",
    ":: quoted from the FOOD echo",
    "------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------",
    "",
    "     Title: Old-Fashioned Chicken Soup",
    "Categories: Soups Poultry",
    "  Servings: 6",
    "",
    "      1 ea Chicken, 3 lb, cut up",
    "      2 qt Water",
    "  Simmer the chicken in the water for two hours.",
    "",
    "-------------------------------------------------------------------------------",
    "---------- Recipe via Meal-Master (tm) v8.02",
    "",
    "      Title: Beef Stew",
    " Categories: Main dish, Beef",
    "   Servings:  4",
    "      2 lb Stewing beef, cubed",
    "",
    "-----",
    "-Begin Recipe Export- QuikBook version 0.96 Beta A",
    "title: buttermilk pancakes",
    "keywords: BREAKFAST, QUICK",
    "2 cups flour",
    "",
    "-End Recipe Export-",
    "    *****************************************************************",
    "    ***** CHICKEN-FRIED STEAK                                  *****",
    "    *****************************************************************",
    "",
    "    Categories: MAIN DISH       BEEF",
    "    4  Cube steaks",
    "",
    "    *** Recipe Via Compu-Chef ***",
    "MRS: MASTER RECIPE SYSTEM",
    "TITLE:     apple-pie (old style)",
    "KEYWORDS:  dessert pie apples",
    "6 Apples, sliced",
    "",
    "--- MRS",
    "=====< RECIPE EXTRACTED FROM VITTLES >=====",
    "",
    "Exported by Vittles",
    "",
    "    RECIPE NAME: chicken pot-pie (easy)",
    "KEY INGREDIENTS: Chicken, Peas",
    "2 cups cooked chicken",
    "",
    "--- Vittles",
    "---Start",
    "   chicken-and-rice (quick)",
    "1 cup rice",
    "",
    "---End",
    "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%",
    "%%%%%  beef stew (crock-pot)  %%%%%",
    "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%",
    "2 lb beef",
    "",
    "--- Stevens",
    "Enjoy!  Ann",
    "--- GEcho 1.00",
    " * Origin: The Recipe Box BBS (1:234/567)",
};

// Mail around the recipes: chatter, quoting, headers and tear lines.
const char* const kChatter[] = {
    "Hi everybody, I tried the soup last night and it was great, thanks for posting it.",
    "> JS> Does anyone know how long to roast a 12 lb turkey?",
    "> About 4 hours at 325 F, baste it every half hour or so.",
    "I'd add some sage to the stuffing as well.",
    "",
    "--- Blue Wave/DOS v2.30",
    " * Origin: Kitchen Table BBS (1:123/456)",
    "SEEN-BY: 1/123 456 789",
    "Msg  : 123 of 456",
    "From : John Smith                 1:123/456       Sun 12 Jan 97 10:12",
    "Subj : Re: Turkey",
};

/// Writes about `bytes` of mail: rounds of `chatter_lines` lines of chatter, then one
/// recipe of every kind.
void Generate(const std::string& path, long long bytes, int chatter_lines) {
  std::string round;
  constexpr size_t kChatterKinds = std::size(kChatter);
  for (int i = 0; i < chatter_lines; ++i) {
    (round += kChatter[(static_cast<size_t>(i) * 7) % kChatterKinds]) += "\r\n";
  }
  for (const char* line : kRound) (round += line) += "\r\n";
  std::ofstream out(path, std::ios::binary);
  for (long long written = 0; written < bytes; written += static_cast<long long>(round.size())) {
    out << round;
  }
}

struct PhaseTimes {
  double sort = -1;     // from the answer to the first key wait
  double convert = -1;  // from that key to the second key wait
};

/// Reads from `fd` until `lines` line feeds have come; false when the pipe ends first.
bool ReadLines(int fd, int lines) {
  char chunk[4096];
  while (lines > 0) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) return false;
    lines -= static_cast<int>(std::count(chunk, chunk + got, '\n'));
  }
  return true;
}

/// One headless run of druv in `dir` on MAIL.TXT, timing each phase by the screen dump
/// that the program writes at each key wait (25 lines).
PhaseTimes TimeRun(const std::string& dir) {
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  posix_spawn_file_actions_addclose(&actions, to_child[1]);
  posix_spawn_file_actions_addclose(&actions, from_child[0]);
  std::string binary = DRUV_BINARY;
  char* args[] = {binary.data(), nullptr};
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::filesystem::remove("MM2QBOUT");  // it grows with every run
  pid_t pid;
  const bool started = posix_spawn(&pid, args[0], &actions, nullptr, args, environ) == 0;
  std::filesystem::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  close(to_child[0]);
  close(from_child[1]);
  PhaseTimes times;
  if (started) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point from) {
      return std::chrono::duration<double>(Clock::now() - from).count();
    };
    auto start = Clock::now();
    if (write(to_child[1], "MAIL.TXT\n", 9) == 9 && ReadLines(from_child[0], 25)) {
      times.sort = seconds(start);
      start = Clock::now();
      if (write(to_child[1], "x", 1) == 1 && ReadLines(from_child[0], 25)) {
        times.convert = seconds(start);
      }
    }
    close(to_child[1]);  // the last key wait passes at the end of input
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) times = {};
  } else {
    close(to_child[1]);
  }
  close(from_child[0]);
  return times;
}

/// Runs `argv` in `dir`; returns seconds taken, or -1 when it fails.
double TimeCommand(const std::vector<std::string>& argv, const std::string& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int status = 0;
  const bool started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  std::filesystem::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return -1;
  waitpid(pid, &status, 0);
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return seconds;
}

void Report(const char* what, std::vector<double> seconds, double megabytes) {
  std::sort(seconds.begin(), seconds.end());
  double sum = 0;
  for (double s : seconds) sum += s;
  double avg = sum / static_cast<double>(seconds.size());
  std::printf("  %-30s min %7.1f ms  max %7.1f ms  avg %7.1f ms  (%.0f MB/s)\n", what,
              seconds.front() * 1e3, seconds.back() * 1e3, avg * 1e3, megabytes / avg);
}

/// Benchmarks one mix; false when druv failed on it.
bool BenchMix(const char* name, int chatter_lines, long long megabytes) {
  std::string dir = (std::filesystem::temp_directory_path() / "druv-bench").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Generate(dir + "/MAIL.TXT", megabytes * 1000 * 1000, chatter_lines);
  std::ofstream(dir + "/DRUV.CFG") << "0,1,0\r\n";
  const double size_mb = static_cast<double>(std::filesystem::file_size(dir + "/MAIL.TXT")) / 1e6;
  std::printf("%s: %.1f MB\n", name, size_mb);

  if (TimeRun(dir).sort < 0) {  // the warm-up, which also fills the page cache
    std::fprintf(stderr, "druv failed on the generated input\n");
    return false;
  }
  std::vector<double> sorts, converts;
  for (int i = 0; i < 5; ++i) {
    PhaseTimes times = TimeRun(dir);
    if (times.convert < 0) return false;
    sorts.push_back(times.sort);
    converts.push_back(times.convert);
  }
  Report("druv sort phase", sorts, size_mb);
  Report("druv conversion phase", converts, size_mb);

  const std::vector<std::string> python = {
      "python3", "-c", "import sys\nfor line in open(sys.argv[1], 'rb'): pass", "MAIL.TXT"};
  std::vector<double> scans;
  for (int i = 0; i < 3; ++i) {
    double s = TimeCommand(python, dir);
    if (s < 0) break;
    scans.push_back(s);
  }
  if (!scans.empty()) Report("python3 line scan (for scale)", scans, size_mb);
  std::filesystem::remove_all(dir);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long long megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
  if (megabytes <= 0) {
    std::fprintf(stderr, "usage: druv_bench [megabytes]\n");
    return 2;
  }
  bool ok = BenchMix("mail (recipes among 300 lines of chatter)", 300, megabytes);
  ok = BenchMix("recipes (nearly every line in a recipe)", 0, megabytes) && ok;
  return ok ? 0 : 1;
}
