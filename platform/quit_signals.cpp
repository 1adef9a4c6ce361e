// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP end the message loop like the Quit command. The
// handler only notes the signal and writes one byte to a pipe; the loop reads
// it and quits, so the window saves its settings and the scratch folder goes
// as on any other exit.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/app.h"

namespace {

// Shared with the handler, which can reach nothing else.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_signal = 0;

extern "C" void on_quit_signal(int sig) {
  const int saved = errno;
  g_signal = sig;
  const char byte = 1;
  // A full pipe already holds a quit that the loop has not read.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void app_quit_on_signals() {
  if (g_pipe[0] < 0) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // Parented to the application, it goes with the toolkit.
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
      char bytes[16];
      while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
      }
      // The shell's convention for a program ended by a signal. Returning it
      // from main rather than raising the signal again lets the static
      // destructors run, the scratch folder's among them.
      if (g_signal) app_quit(128 + g_signal);
    });
  }
  struct sigaction action = {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  // A second signal of the same kind ends a program that no longer answers.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

bool app_quit_requested() { return g_signal != 0; }
