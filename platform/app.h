// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application: start-up of the toolkit, the message loop with its idle
// target, and quit.
class Widget;

// Initialises the toolkit (on-screen use). Returns false when no display can be had.
bool app_init(int& argc, char** argv);
// Runs the message loop until app_quit; whenever the queue is empty the idle
// target gets an idle event. Returns the status given to app_quit.
int app_run();
void app_quit(int status = 0);
// From now on SIGTERM, SIGINT and SIGHUP quit the message loop the normal way
// with the status 128 + the signal's number; a second signal of the same kind
// ends the program at once. Call after app_init.
void app_quit_on_signals();
// True once such a signal has arrived: work that runs outside the message
// loop (a recording) polls it and stops early.
bool app_quit_requested();
// Ends the toolkit made by app_init, while the program's globals still
// stand; left to the end of the process, its teardown crashes.
void app_shutdown();
// Handles every event waiting (painting included) and returns; no idle event.
void app_process_events();
// The one widget that receives idle events; null for none.
void app_set_idle_target(Widget* target);
Widget* app_idle_target();
// While a modal dialog, message box or popup menu is open (these nest), the
// idle target gets no idle events.
void app_enter_modal();
void app_leave_modal();
bool app_in_modal();
