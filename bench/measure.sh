#!/usr/bin/env bash
# Builds the release binaries and measures, under Xvfb with no window manager, each figure beside
# its anchor:
#   - start-up, by bench/startup_timing.py: exec to window mapped, exec to first paint and the
#     resident set, as the X server and /proc see them, the program (app/varnoq) and the bare Qt
#     window (bench/bare_window.cpp) by turns, RUNS runs each (default 30); against the bare
#     window with its Latin label, with a Chinese label and with no label at all; with the fonts
#     as installed and, where fonts-noto-cjk is installed, once more without it;
#   - CPU time used over 10 s idle, by the program and the bare window;
#   - how late a 30-second test ends against 30.2 s after Start (the release of the button),
#     idle and with the other core busy, and the CPU time the running test used; TESTS runs
#     each (default 3);
#   - the window benchmarks (bench/bench_windows.cpp): one answer with its repaint, and opening
#     the results window over 20,000 answers with the memory it takes and gives back.
# Takes about 12 minutes on 2 cores. Not part of CI (scripts/check-startup.sh is). Figures go to
# build/release/measurements.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target varnoq bare_window window_timing time_up bench_windows

export RUNS="${RUNS:-30}" TESTS="${TESTS:-3}"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset QT_QPA_PLATFORM
script="$(mktemp)"
without_noto="$(mktemp)"
trap 'rm -f "$script" "$without_noto"' EXIT
# fontconfig as installed, less Noto CJK: the machine as it is with WenQuanYi Micro Hei alone.
cat >"$without_noto" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include>/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><glob>/usr/share/fonts/opentype/noto/*</glob></rejectfont></selectfont>
</fontconfig>
XML
export WITHOUT_NOTO="$without_noto"
cat >"$script" <<'PY'
import os, subprocess, sys, time

bench = "build/release/bench"
program = "build/release/app/varnoq"
runs, tests = int(os.environ["RUNS"]), int(os.environ["TESTS"])
ticks = os.sysconf("SC_CLK_TCK")
lines = []

def say(text):
    print(text, flush=True)
    lines.append(text)

def cpu_ms(pid):
    # utime and stime, fields 14 and 15 of /proc/<pid>/stat, after the command in parentheses.
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / ticks

say(f"machine: {os.cpu_count()} cores, "
    + next(l.split(':', 1)[1].strip() for l in open('/proc/cpuinfo') if l.startswith('model name'))
    + f", {os.uname().release}, display Xvfb {os.environ.get('DISPLAY')}, "
    + "load average before: " + open("/proc/loadavg").read().split()[0])

noto = os.path.isdir("/usr/share/fonts/opentype/noto")
font_setups = [("fonts as installed" + (", with Noto CJK" if noto else ""), None)]
if noto:
    font_setups.append(("without Noto CJK, WenQuanYi Micro Hei alone", os.environ["WITHOUT_NOTO"]))
anchors = (("its Latin label", None), ("a Chinese label", "时间结束！"), ("no label", ""))
for font_label, config in font_setups:
    env = dict(os.environ)
    if config:
        env["FONTCONFIG_FILE"] = config
    for anchor_label, text in anchors:
        command = [sys.executable, "bench/startup_timing.py", "--watcher", f"{bench}/window_timing",
                   "--bare", f"{bench}/bare_window", "--program", program, "--runs", str(runs),
                   "--settle-ms", "2000"]
        if text is not None:
            command += ["--bare-text", text]
        out = subprocess.run(command, env=env, capture_output=True, text=True, check=True).stdout
        say(f"start-up, {font_label}; the bare window with {anchor_label}:")
        for line in out.splitlines():
            say("  " + line)

for name, command in (("program", [program]), ("bare window", [f"{bench}/bare_window"])):
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2)
    before = cpu_ms(process.pid)
    time.sleep(10)
    say(f"CPU over 10 s idle, {name}: {cpu_ms(process.pid) - before:.0f} ms")
    process.kill()
    process.wait()

def time_up():
    out = subprocess.run([f"{bench}/time_up", "30"], capture_output=True, text=True, check=True).stdout
    values = dict(line.split(" ", 1) for line in out.splitlines())
    return float(values["late_ms"]), float(values["cpu_ms"]), float(values["click_ms"])

for label, busy in (("idle", False), ("other core busy", True)):
    spinner = None
    if busy:
        spinner = subprocess.Popen(["taskset", "-c", "1", sys.executable, "-c", "while True: pass"])
    samples = [time_up() for _ in range(tests)]
    if spinner:
        spinner.kill()
        spinner.wait()
    say(f"30 s test, {label}: ends late by " + ", ".join(f"{s[0]:.1f}" for s in samples)
        + f" ms (max {max(s[0] for s in samples):.1f}; target {'20' if busy else '10'} ms); "
        f"CPU during the test " + ", ".join(f"{s[1]:.0f}" for s in samples) + " ms; "
        f"timed from the press instead of the release: late by "
        + ", ".join(f"{s[0] + s[2]:.1f}" for s in samples) + " ms")

out = subprocess.run([f"{bench}/bench_windows", "--benchmark_filter=submitAnswer|openResultsWindow20000/20000"],
                     capture_output=True, text=True, check=True).stdout
for line in out.splitlines():
    if "_median" in line or "_mean" in line:
        say("benchmark " + " ".join(line.split()))

with open("build/release/measurements.txt", "w") as f:
    f.write("\n".join(lines) + "\n")
PY
# A session bus of its own, as on a desktop; an X server that does not reset whenever its last
# client goes, so that the next program always finds it.
dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" python3 "$script"
