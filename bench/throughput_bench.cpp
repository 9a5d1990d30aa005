// Throughput of a whole headless run on a large generated mail file: one warm-up, then
// five timed runs, min/max/avg in ms and MB/s. For scale it also times a one-pass line
// scan of the same file in Python, where python3 is installed.
//
//   druv_bench [megabytes]      (default 100)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One round of mail: chatter, quoted lines and one recipe of every kind.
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

void Generate(const std::string& path, long long bytes) {
  std::string round;
  for (const char* line : kRound) (round += line) += "\r\n";
  std::ofstream out(path, std::ios::binary);
  for (long long written = 0; written < bytes; written += static_cast<long long>(round.size())) {
    out << round;
  }
}

/// Runs `argv` in `dir` with standard input from `stdin_path`; returns seconds taken.
double TimeCommand(const std::vector<std::string>& argv, const std::string& dir,
                   const std::string& stdin_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int status = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::filesystem::current_path(previous);
    return -1;
  }
  waitpid(pid, &status, 0);
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::filesystem::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return seconds;
}

void Report(const char* what, std::vector<double> seconds, double megabytes) {
  std::sort(seconds.begin(), seconds.end());
  double sum = 0;
  for (double s : seconds) sum += s;
  double avg = sum / static_cast<double>(seconds.size());
  std::printf("%-28s min %8.1f ms  max %8.1f ms  avg %8.1f ms  (%.0f MB/s)\n", what,
              seconds.front() * 1e3, seconds.back() * 1e3, avg * 1e3, megabytes / avg);
}

}  // namespace

int main(int argc, char** argv) {
  long long megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
  std::string dir = (std::filesystem::temp_directory_path() / "druv-bench").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Generate(dir + "/MAIL.TXT", megabytes * 1000 * 1000);
  std::ofstream(dir + "/DRUV.CFG") << "0,1,0\r\n";
  std::ofstream(dir + "/answers") << "MAIL.TXT\nxy";
  double size_mb = static_cast<double>(std::filesystem::file_size(dir + "/MAIL.TXT")) / 1e6;
  std::printf("input: %.1f MB of generated mail\n", size_mb);

  const std::vector<std::string> druv = {DRUV_BINARY};
  if (TimeCommand(druv, dir, dir + "/answers") < 0) {
    std::fprintf(stderr, "druv failed on the generated input\n");
    return 1;
  }
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    std::filesystem::remove(dir + "/MM2QBOUT");  // it grows with every run
    runs.push_back(TimeCommand(druv, dir, dir + "/answers"));
  }
  Report("druv, sort and convert", runs, size_mb);

  const std::vector<std::string> python = {
      "python3", "-c", "import sys\nfor line in open(sys.argv[1], 'rb'): pass", "MAIL.TXT"};
  std::vector<double> scans;
  for (int i = 0; i < 3; ++i) {
    double s = TimeCommand(python, dir, "/dev/null");
    if (s < 0) break;
    scans.push_back(s);
  }
  if (!scans.empty()) Report("python3 line scan (reference)", scans, size_mb);
  std::filesystem::remove_all(dir);
  return 0;
}
