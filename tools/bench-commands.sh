#!/usr/bin/env bash
# Times orvane-tool's commands that only read files against the tools a user
# would reach for otherwise, as whole processes, side by side:
#   info      on a real MD2 (Irrlicht's sydney) and on the same model as MDX,
#             against `assimp info` on the MD2; also the peak memory;
#   pak list  of an archive of 65,536 entries, stored in the order listed and
#             shuffled, against `unzip -l` listing a zip of the same names.
# The figures are medians of wall time and peak memory over RUNS runs, taken
# in turn so that both see the same load.
#   tools/bench-commands.sh [BUILD_DIR]     (default: build)
# Needs: tools/fetch-test-data.sh BUILD_DIR/testdata, assimp and unzip
# (tools/setup.sh --bench), and the orvane-tool and orvane-md2-to-mdx targets.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-15}
tool="$build/bin/orvane-tool"
md2_to_mdx="$build/tools/orvane-md2-to-mdx"
sydney="$build/testdata/libirrlicht-doc/usr/share/doc/libirrlicht-dev/media/sydney.md2"

for need in "$tool" "$md2_to_mdx"; do
  [ -x "$need" ] || { echo "bench-commands: build $(basename "$need") first" >&2; exit 2; }
done
[ -f "$sydney" ] || { echo "bench-commands: run tools/fetch-test-data.sh $build/testdata" >&2; exit 2; }
for cmd in assimp unzip python3 /usr/bin/time; do
  command -v "$cmd" >/dev/null || { echo "bench-commands: $cmd is missing (tools/setup.sh --bench)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$sydney" "$work/sydney.md2"
"$md2_to_mdx" "$work/sydney.md2" "$work/sydney.mdx"

# 65,536 empty entries under the same names in a PAK and in a zip, and in a
# PAK that stores them shuffled, which the listing sorts.
python3 - "$work" <<'PY'
import random, struct, sys, zipfile
work = sys.argv[1]
names = [f"models/props/p{i // 256:03d}/item{i % 256:03d}.mdx".encode() for i in range(65536)]
def pak(path, order):
    with open(path, "wb") as f:
        f.write(b"PACK" + struct.pack("<ii", 12, 64 * len(order)))
        for n in order:
            f.write(n.ljust(56, b"\0") + struct.pack("<ii", 12, 0))
pak(f"{work}/big.pak", names)
pak(f"{work}/shuffled.pak", random.Random(7).sample(names, len(names)))
with zipfile.ZipFile(f"{work}/big.zip", "w", zipfile.ZIP_STORED) as z:
    for n in names:
        z.writestr(n.decode(), b"")
PY

# pair NAME GOAL-TIME-RATIO GOAL-KIB -- OURS... -- THEIRS...
# Runs both in turn RUNS times after one untimed run each; prints the medians
# of wall time, processor time (user + system, which the machine's other
# work disturbs less) and peak memory, and the ratios.
pair() {
  work=$work python3 - "$runs" "$@" <<'PY'
import os, shutil, statistics, subprocess, sys, time
runs, name, goal, goal_kb = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
rest = sys.argv[6:]
split = rest.index("--")
cmds = [rest[:split], rest[split + 1:]]
rss = os.path.join(os.environ["work"], "rss")
def timed(cmd):
    # The command alone, so that a wrapper's own start is in neither figure;
    # the processor time is the child's from wait4.
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, close_fds=False)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"bench-commands: {' '.join(cmd)} failed: {p.stderr.read().decode()}")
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
PY
}

cd "$work"
echo "median of $runs runs each; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
pair "info, sydney.md2" 0.5 8192 -- "$tool" info sydney.md2 -- assimp info sydney.md2
pair "info, sydney.mdx (the same model)" 0.5 8192 -- "$tool" info sydney.mdx -- assimp info sydney.md2
pair "pak list, 65,536 entries" 0.2 0 -- "$tool" pak list big.pak -- unzip -l big.zip
pair "pak list, 65,536 entries stored shuffled" 0.2 0 -- "$tool" pak list shuffled.pak -- unzip -l big.zip
