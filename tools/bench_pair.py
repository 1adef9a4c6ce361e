#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Times two commands side by side, as whole processes:
#   bench_pair.py RUNS NAME GOAL-TIME-RATIO GOAL-KIB -- OURS... -- THEIRS...
# Runs both in turn RUNS times after one untimed run each; prints the medians
# of wall time, processor time (user + system, which the machine's other
# work disturbs less) and peak memory, and the ratios. The peak memory goes
# through a scratch file in $WORK. Shared by the bench-*.sh scripts.
import os, shutil, statistics, subprocess, sys, time
runs, name, goal, goal_kb = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
rest = sys.argv[6:]
split = rest.index("--")
cmds = [rest[:split], rest[split + 1:]]
rss = os.path.join(os.environ["WORK"], "rss")
def timed(cmd):
    # The command alone, so that a wrapper's own start is in neither figure;
    # the processor time is the child's from wait4.
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, close_fds=False)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"bench: {' '.join(cmd)} failed: {p.stderr.read().decode()}")
    return wall * 1000, (usage.ru_utime + usage.ru_stime) * 1000
def peak(cmd):
    # Spawned without a copy of this process (posix_spawn), whose size would
    # count as the child's peak; /usr/bin/time reports the peak itself. A run
    # of its own, as the wrapper's start would otherwise count in the time.
    p = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rss] + cmd, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, close_fds=False)
    p.wait()
    with open(rss) as f:
        return int(f.read().split()[-1])
def once(cmd):
    return timed(cmd) + (peak(cmd),)
figures = [[], []]
for c in cmds:
    once(c)
for _ in range(runs):
    for k, c in enumerate(cmds):
        figures[k].append(once(c))
med = [[statistics.median(f[i] for f in figures[k]) for i in range(3)] for k in range(2)]
print(name)
for k, c in enumerate(cmds):
    label = " ".join([os.path.basename(c[0])] + c[1:])
    print(f"  {label:<34} {med[k][0]:8.2f} ms wall {med[k][1]:8.2f} ms cpu {med[k][2]:7.0f} KiB peak")
line = f"  ratios: wall {med[0][0] / med[1][0]:.2f}x, cpu {med[0][1] / max(med[1][1], 0.001):.2f}x (goal at most {goal}x)"
if goal_kb:
    line += f"; peak {med[0][2] / 1024:.1f} MiB (goal at most {goal_kb / 1024:.0f} MiB)"
print(line)
# Instructions run, the one figure a busy machine does not move: once each
# under callgrind, when valgrind is there.
def instructions(cmd):
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + cmd,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for text in run.stderr.splitlines():
        if "I   refs:" in text:
            return int(text.split(":")[1].replace(",", ""))
    return None
if shutil.which("valgrind"):
    counts = [instructions(c) for c in cmds]
    if None not in counts:
        print(f"  instructions: {counts[0] / 1e6:.1f} M against {counts[1] / 1e6:.1f} M, {counts[0] / counts[1]:.2f}x")
