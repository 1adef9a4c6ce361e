// How fast the viewer shows its first picture of the demo, against the bare
// Qt OpenGL window (orvane-bench-bare-window): both run as whole processes,
// in turn, under one Xvfb. Each writes "first-frame NANOSECONDS"
// (CLOCK_MONOTONIC) on standard error right after its first swap; the time
// from just before the launch to that line is the figure, the time to the
// process's exit the second one. Medians over the runs, and their ratios.
//
//   orvane-bench-start [--runs N] [--display :N] [VIEWER BARE DEMO_FOLDER]
//
// Without paths it takes the programs and the demo from the build folder it
// sits in; without --display it starts an Xvfb of its own (1280x1024x24).
// The environment passes on to both programs, so LD_DEBUG and the like work.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct run_result_t {
  double first_ms = -1;  // launch to the first picture
  double exit_ms = -1;   // launch to the end of the process
};

// Reads from fd until the line "first-frame N" arrives or the deadline
// passes; the rest of the output is kept for a failure's message.
bool read_first_frame(int fd, long long deadline, long long& first_ns, std::string& output) {
  std::string pending;
  while (now_ns() < deadline) {
    pollfd p = {fd, POLLIN, 0};
    const int wait_ms = static_cast<int>(std::max(1LL, (deadline - now_ns()) / 1000000));
    if (poll(&p, 1, wait_ms) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    pending.append(buf, static_cast<size_t>(n));
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      long long ns = 0;
      if (std::sscanf(line.c_str(), "first-frame %lld", &ns) == 1) {
        first_ns = ns;
        return true;
      }
      output += line + "\n";
    }
  }
  return false;
}

// One launch of argv with extra environment entries; false when it showed no
// first picture within 20 s.
bool run_once(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
              run_result_t& out) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& x : extra_env) replaced |= x.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) env_strings.push_back(entry);
  }
  env_strings.insert(env_strings.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> envp, args;
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (std::string& s : argv_copy) args.push_back(s.data());
  args.push_back(nullptr);

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  const long long start = now_ns();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (rc != 0) {
    std::fprintf(stderr, "bench-start: cannot run %s: %s\n", args[0], std::strerror(rc));
    close(pipe_fds[0]);
    return false;
  }
  long long first = 0;
  std::string output;
  const bool shown = read_first_frame(pipe_fds[0], start + 20000000000LL, first, output);
  if (!shown) kill(pid, SIGKILL);
  // Drain what else it writes, so it never blocks on a full pipe.
  char buf[4096];
  while (read(pipe_fds[0], buf, sizeof buf) > 0) {
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const long long end = now_ns();
  if (!shown) {
    std::fprintf(stderr, "bench-start: %s showed no picture\n%s", args[0], output.c_str());
    return false;
  }
  out.first_ms = (first - start) / 1e6;
  out.exit_ms = (end - start) / 1e6;
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Starts Xvfb on a free display; its name (":N"), or empty.
std::string start_xvfb(pid_t& pid) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  const std::string fd_text = std::to_string(fds[1]);
  std::vector<std::string> argv = {"Xvfb", "-displayfd", fd_text, "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp", "-noreset"};
  std::vector<char*> args;
  for (std::string& s : argv) args.push_back(s.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string number;
  char c;
  while (rc == 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (rc != 0 || number.empty()) return "";
  return ":" + number;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  std::string display;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--display" && i + 1 < argc) display = argv[++i];
    else paths.push_back(a);
  }
  const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
  if (paths.empty())
    paths = {(here.parent_path() / "bin" / "orvane").string(), (here / "orvane-bench-bare-window").string(),
             (here.parent_path() / "demo").string()};
  if (paths.size() != 3) {
    std::fprintf(stderr, "usage: orvane-bench-start [--runs N] [--display :N] [VIEWER BARE DEMO_FOLDER]\n");
    return 2;
  }
  const std::string& demo = paths[2];

  pid_t xvfb = 0;
  if (display.empty()) display = start_xvfb(xvfb);
  if (display.empty()) {
    std::fprintf(stderr, "bench-start: no Xvfb\n");
    return 2;
  }
  // A settings folder and a runtime folder of the run's own, the same for both.
  char scratch_template[] = "/tmp/orvane-bench-start-XXXXXX";
  const char* scratch = mkdtemp(scratch_template);
  if (!scratch) return 2;
  const std::vector<std::string> common = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                                           std::string("XDG_CONFIG_HOME=") + scratch,
                                           std::string("XDG_RUNTIME_DIR=") + scratch};
  std::vector<std::string> viewer_env = common;
  viewer_env.push_back("ORVANE_QUIT_AFTER_FIRST_FRAME=1");
  const std::vector<std::string> viewer = {paths[0], demo + "/demo.mdx", demo + "/demo.tga", demo + "/demo.pak"};
  const std::vector<std::string> bare = {paths[1]};

  // One warm-up each fills the page cache; then the two alternate.
  run_result_t r;
  bool ok = run_once(bare, common, r) && run_once(viewer, viewer_env, r);
  std::vector<double> viewer_first, viewer_exit, bare_first, bare_exit;
  for (int i = 0; ok && i < runs; ++i) {
    ok = run_once(bare, common, r);
    bare_first.push_back(r.first_ms);
    bare_exit.push_back(r.exit_ms);
    ok = ok && run_once(viewer, viewer_env, r);
    viewer_first.push_back(r.first_ms);
    viewer_exit.push_back(r.exit_ms);
  }
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  std::filesystem::remove_all(scratch);
  if (!ok) return 1;

  const double vf = median(viewer_first), bf = median(bare_first);
  const double ve = median(viewer_exit), be = median(bare_exit);
  std::printf("%d runs each, medians (min-max)\n", runs);
  std::printf("first picture: viewer %.0f ms (%.0f-%.0f), bare window %.0f ms (%.0f-%.0f), ratio %.2fx\n", vf,
              *std::min_element(viewer_first.begin(), viewer_first.end()),
              *std::max_element(viewer_first.begin(), viewer_first.end()), bf,
              *std::min_element(bare_first.begin(), bare_first.end()),
              *std::max_element(bare_first.begin(), bare_first.end()), bf > 0 ? vf / bf : 0.0);
  // Neighbouring runs see the same load: the median of their ratios.
  std::vector<double> paired;
  for (size_t i = 0; i < viewer_first.size(); ++i) paired.push_back(viewer_first[i] / bare_first[i]);
  std::printf("first picture, median of the paired ratios: %.2fx\n", median(paired));
  std::printf("process exit:  viewer %.0f ms, bare window %.0f ms, ratio %.2fx\n", ve, be, be > 0 ? ve / be : 0.0);
  return 0;
}
