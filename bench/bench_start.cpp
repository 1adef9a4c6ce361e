// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the viewer shows its first picture of the demo, against two
// others drawing in a window of the same size under the same Xvfb: the bare
// Qt OpenGL window (orvane-bench-bare-window, the floor a Qt program starts
// from) and F3D showing the demo's mesh with its skin. All run as whole
// processes, in turn, one of each per round, so that all see the same load.
//
// The moment timed is the same in all three: the return of the first buffer
// swap, when the picture has been handed to the X server. The viewer (under
// ORVANE_QUIT_AFTER_FIRST_FRAME) and the bare window write
// "first-frame NANOSECONDS" (CLOCK_MONOTONIC) on standard error right then;
// F3D gets the same line from orvane-bench-swap-probe.so, preloaded into it,
// which wraps glXSwapBuffers. F3D's first swap already shows the mesh
// (VTK draws it in its first, smaller window, then again at the size asked
// for): taking the first is the figure most in F3D's favour. The time from
// just before the launch to that line is the figure; for the viewer and the
// bare window, which then quit, the time to the process's exit is a second
// one (F3D is killed once it has drawn), and the processor time each took
// a third.
//
// F3D's mesh is the demo's, as this build writes it: `orvane-tool md2` of the
// demo model (its first frame), turned into OBJ by assimp, with the demo's
// skin as PNG named by the material. Without f3d or assimp (tools/setup.sh
// --bench) the F3D pair is left out.
//
//   orvane-bench-start [--runs N] [--display :N] [VIEWER BARE DEMO_FOLDER]
//
// Without paths it takes the programs and the demo from the build folder it
// sits in (orvane-tool beside the viewer); without --display it starts an
// Xvfb of its own (1280x1024x24). The environment passes on to the programs,
// so LD_DEBUG and the like work. Medians over the runs, their ratios, and the
// median of the ratios of each round's pair (neighbouring runs see the same
// load, so that one varies least on a busy machine).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The size of the viewer's window and of the bare window.
constexpr const char* WINDOW_SIZE = "690,550";

long long now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// One program as the benchmark runs it, and its figures.
struct program_t {
  program_t(const char* name, std::vector<std::string> argv, std::vector<std::string> env, bool kill_when_shown)
      : name(name), argv(std::move(argv)), env(std::move(env)), kill_when_shown(kill_when_shown) {}
  const char* name;
  std::vector<std::string> argv;
  std::vector<std::string> env;  // added to (or replacing) the benchmark's own
  bool kill_when_shown;          // it does not quit by itself
  std::vector<double> first_ms;  // launch to the first picture
  std::vector<double> exit_ms;   // launch to the end of the process
  std::vector<double> cpu_ms;    // processor time, user and system, to the end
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

// The benchmark's environment with extra's entries added or put in place.
std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& x : extra) replaced |= x.compare(0, name.size(), name) == 0;
    if (!replaced) out.push_back(entry);
  }
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// One launch; false when it showed no first picture within 20 s.
bool run_once(program_t& p) {
  std::vector<std::string> env_strings = environment_with(p.env), argv_copy = p.argv;
  std::vector<char*> envp = pointers(env_strings), args = pointers(argv_copy);

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  const long long start = now_ns();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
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
  if (!shown || p.kill_when_shown) kill(pid, SIGKILL);
  // Drain what else it writes, so it never blocks on a full pipe.
  char buf[4096];
  while (read(pipe_fds[0], buf, sizeof buf) > 0) {
  }
  close(pipe_fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const long long end = now_ns();
  if (!shown) {
    std::fprintf(stderr, "bench-start: %s showed no picture\n%s", p.name, output.c_str());
    return false;
  }
  p.first_ms.push_back((first - start) / 1e6);
  p.exit_ms.push_back((end - start) / 1e6);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  p.cpu_ms.push_back(ms(usage.ru_utime) + ms(usage.ru_stime));
  return true;
}

// Runs argv to its end with its output thrown away; true on status 0.
bool run_quietly(std::vector<std::string> argv) {
  std::vector<char*> args = pointers(argv);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// The demo's mesh and skin as F3D reads them, written into folder: its OBJ
// file, or empty (with why) when a step fails.
std::string write_f3d_mesh(const std::string& tool, const std::string& demo, const std::string& folder,
                           std::string& why) {
  const std::string md2 = folder + "/demo.md2", obj = folder + "/demo.obj", png = folder + "/demo.png";
  if (!run_quietly({tool, "md2", demo + "/demo.mdx", md2}) ||
      !run_quietly({tool, "tga", "convert", demo + "/demo.tga", png})) {
    why = tool + " could not write the demo as MD2 and PNG";
    return "";
  }
  // assimp writes demo.mtl beside the OBJ, its map_Kd the skin name inside
  // the model; the material is pointed at the real skin.
  if (!run_quietly({"assimp", "export", md2, obj})) {
    why = "assimp could not turn the MD2 into OBJ";
    return "";
  }
  std::ifstream in(folder + "/demo.mtl");
  std::string material, line;
  bool named = false;
  while (std::getline(in, line)) {
    if (line.rfind("map_Kd ", 0) == 0) {
      line = "map_Kd demo.png";
      named = true;
    }
    material += line + "\n";
  }
  if (!named) material += "map_Kd demo.png\n";
  std::ofstream(folder + "/demo.mtl", std::ios::trunc) << material;
  return obj;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The median of a's runs over b's, each run over the one of its round.
double paired_ratio(const program_t& a, const program_t& b) {
  std::vector<double> ratios;
  for (size_t i = 0; i < a.first_ms.size() && i < b.first_ms.size(); ++i)
    ratios.push_back(a.first_ms[i] / b.first_ms[i]);
  return median(ratios);
}

void print_first(const program_t& p) {
  std::printf("  %-12s %6.1f ms (%.0f-%.0f)\n", p.name, median(p.first_ms),
              *std::min_element(p.first_ms.begin(), p.first_ms.end()),
              *std::max_element(p.first_ms.begin(), p.first_ms.end()));
}

void print_ratio(const program_t& a, const program_t& b, const char* goal) {
  const double mb = median(b.first_ms);
  std::printf("  %s / %s: %.2fx of the medians, %.2fx the median of the paired ratios (goal %s)\n", a.name, b.name,
              mb > 0 ? median(a.first_ms) / mb : 0.0, paired_ratio(a, b), goal);
}

// Starts Xvfb on a free display; its name (":N"), or empty.
std::string start_xvfb(pid_t& pid) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  const std::string fd_text = std::to_string(fds[1]);
  std::vector<std::string> argv = {"Xvfb", "-displayfd", fd_text, "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp", "-noreset"};
  std::vector<char*> args = pointers(argv);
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
  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  if (paths.empty())
    paths = {(here.parent_path() / "bin" / "orvane").string(), (here / "orvane-bench-bare-window").string(),
             (here.parent_path() / "demo").string()};
  if (paths.size() != 3) {
    std::fprintf(stderr, "usage: orvane-bench-start [--runs N] [--display :N] [VIEWER BARE DEMO_FOLDER]\n");
    return 2;
  }
  const std::string& demo = paths[2];
  const std::string tool = (fs::path(paths[0]).parent_path() / "orvane-tool").string();
  const std::string probe = (here / "orvane-bench-swap-probe.so").string();

  // A settings folder and a runtime folder of the run's own, the same for all.
  char scratch_template[] = "/tmp/orvane-bench-start-XXXXXX";
  const char* scratch = mkdtemp(scratch_template);
  if (!scratch) return 2;
  std::vector<program_t> programs;
  programs.emplace_back("bare window", std::vector<std::string>{paths[1]}, std::vector<std::string>{}, false);
  programs.emplace_back("viewer",
                        std::vector<std::string>{paths[0], demo + "/demo.mdx", demo + "/demo.tga", demo + "/demo.pak"},
                        std::vector<std::string>{"ORVANE_QUIT_AFTER_FIRST_FRAME=1"}, false);
  std::string no_f3d;
  if (!on_path("f3d") || !on_path("assimp")) no_f3d = "f3d or assimp is missing (tools/setup.sh --bench)";
  else if (access(probe.c_str(), R_OK) != 0) no_f3d = "build orvane-bench-swap-probe first";
  std::string mesh;
  if (no_f3d.empty()) mesh = write_f3d_mesh(tool, demo, scratch, no_f3d);
  // --dry-run: no configuration file of the user's.
  if (!mesh.empty())
    programs.emplace_back("F3D", std::vector<std::string>{"f3d", "--dry-run", "--resolution", WINDOW_SIZE, mesh},
                          std::vector<std::string>{"LD_PRELOAD=" + probe}, true);

  pid_t xvfb = 0;
  if (display.empty()) display = start_xvfb(xvfb);
  if (display.empty()) {
    std::fprintf(stderr, "bench-start: no Xvfb\n");
    fs::remove_all(scratch);
    return 2;
  }
  for (program_t& p : programs) {
    for (const std::string& e : {"DISPLAY=" + display, std::string("QT_QPA_PLATFORM=xcb"),
                                 std::string("XDG_CONFIG_HOME=") + scratch, std::string("XDG_RUNTIME_DIR=") + scratch})
      p.env.push_back(e);
  }

  // One warm-up each fills the page cache; then they take turns.
  bool ok = true;
  for (program_t& p : programs) ok = ok && run_once(p);
  for (program_t& p : programs) p.first_ms.clear(), p.exit_ms.clear(), p.cpu_ms.clear();
  for (int i = 0; ok && i < runs; ++i)
    for (program_t& p : programs) ok = ok && run_once(p);
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  fs::remove_all(scratch);
  if (!ok) return 1;

  const program_t &bare = programs[0], &viewer = programs[1];
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf("%d rounds, medians (min-max); load average %.2f %.2f %.2f on %ld cores\n", runs, load[0], load[1],
              load[2], sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("first picture:\n");
  for (const program_t& p : programs) print_first(p);
  print_ratio(viewer, bare, "at most 1.25x");
  if (programs.size() > 2) print_ratio(viewer, programs[2], "at most 0.50x");
  else std::printf("  F3D left out: %s\n", no_f3d.c_str());
  std::printf("process exit: viewer %.1f ms, bare window %.1f ms, ratio %.2fx\n", median(viewer.exit_ms),
              median(bare.exit_ms), median(bare.exit_ms) > 0 ? median(viewer.exit_ms) / median(bare.exit_ms) : 0.0);
  // Less swayed by the machine's other work than the times above.
  std::printf("processor time (user + system):");
  for (const program_t& p : programs) std::printf(" %s %.1f ms%s", p.name, median(p.cpu_ms), &p == &programs.back() ? "" : ",");
  std::printf("\n");
  return 0;
}
