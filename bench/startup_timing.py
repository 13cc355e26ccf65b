#!/usr/bin/env python3
"""Start-up of a program against a bare Qt window, timed by turns on the current X display.

Each run starts one program under window_timing, which times from just before the exec to the
map of the first window and to its first painted pixels as the X server sees them, and reads the
resident set after a settle time. The two programs take turns (ABBA, so that neither always
follows the other), after a few discarded warm-up runs that fill the page cache. Medians decide.

With --instruction-runs N it also counts, under callgrind, the instructions each program carries
out from its exec until it stands idle after its first paint, N times each (the count is the same
to a few parts in ten thousand from run to run, whatever else the machine does).

As a check, exit status 1 when the program's median count exceeds the bare window's by more than
--max-instruction-ratio, its main thread's median time on a processor by the first paint exceeds
the bare window's by more than --max-cpu-ratio, its median map time exceeds the bare window's by
more than --max-map-ratio, or its median resident set is more than --max-memory-mb megabytes above
the bare window's. The instruction count and the memory are what load does not move; time on a
processor moves with the state of the caches and the processor's clock, and the wall-clock times
with every other program on the machine, so those gates are for a machine kept quiet.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile


FIGURES = (("map_ms", "exec to window mapped, ms"),
           ("paint_ms", "exec to first paint, ms"),
           ("cpu_ms", "main thread on a processor by then, ms"),
           ("wait_ms", "main thread waiting for a processor by then, ms"),
           ("rss_mb", "resident set after the settle time, MB"))


def run_once(watcher, command, settle_ms):
    result = subprocess.run([watcher, "--settle-ms", str(settle_ms), *command],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    if result.returncode != 0:
        sys.exit(f"startup_timing: {command[0]}: {result.stderr.strip()}")
    fields = result.stdout.split()
    values = {name: float(value) for name, value in zip(fields[0::2], fields[1::2])}
    values["rss_mb"] = values.pop("rss_kb") / 1024
    return values


def instructions_once(watcher, command, settle_ms):
    """Instructions from exec until idle after the first paint, as callgrind counts them."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        result = subprocess.run([watcher, "--settle-ms", str(settle_ms), "--timeout-ms", "120000",
                                 "valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                                 *command],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                timeout=300)
        if result.returncode != 0:
            sys.exit(f"startup_timing: {command[0]} under callgrind: {result.stderr.strip()}")
        with open(out, encoding="utf-8") as counts:
            for line in counts:
                if line.startswith("totals:"):
                    return int(line.split()[1])
    sys.exit(f"startup_timing: no instruction count for {command[0]}")


def describe(samples):
    return (f"median {statistics.median(samples):.1f} "
            f"(quartiles {statistics.quantiles(samples, n=4)[0]:.1f}–"
            f"{statistics.quantiles(samples, n=4)[2]:.1f}, "
            f"min {min(samples):.1f}, max {max(samples):.1f})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--watcher", required=True, help="the window_timing program")
    parser.add_argument("--bare", required=True, help="the bare Qt window program")
    parser.add_argument("--bare-text", help="the text of its label (empty: no label)")
    parser.add_argument("--program", required=True, help="the program measured against it")
    parser.add_argument("--runs", type=int, default=30, help="runs of each program")
    parser.add_argument("--warm-up", type=int, default=2, help="discarded runs of each first")
    parser.add_argument("--settle-ms", type=int, default=500,
                        help="time after the first paint before the resident set is read")
    parser.add_argument("--instruction-runs", type=int, default=0,
                        help="runs of each program under callgrind, counting instructions")
    parser.add_argument("--max-instruction-ratio", type=float)
    parser.add_argument("--max-cpu-ratio", type=float)
    parser.add_argument("--max-map-ratio", type=float)
    parser.add_argument("--max-memory-mb", type=float)
    args = parser.parse_args()

    commands = {"bare": [args.bare] + ([] if args.bare_text is None else [args.bare_text]),
                "program": [args.program]}
    for _ in range(args.warm_up):
        for command in commands.values():
            run_once(args.watcher, command, 0)
    samples = {"bare": [], "program": []}
    for turn in range(args.runs):
        order = ("bare", "program") if turn % 2 == 0 else ("program", "bare")
        for key in order:
            samples[key].append(run_once(args.watcher, commands[key], args.settle_ms))

    medians = {}
    for key, runs in samples.items():
        print(f"{key}: {' '.join(repr(a) if not a else os.path.basename(a) for a in commands[key])}, "
              f"{len(runs)} runs, settle time {args.settle_ms} ms")
        medians[key] = {}
        for name, label in FIGURES:
            values = [run[name] for run in runs]
            medians[key][name] = statistics.median(values)
            print(f"  {label + ':':50} {describe(values)}")
    map_ratio = medians["program"]["map_ms"] / medians["bare"]["map_ms"]
    paint_ratio = medians["program"]["paint_ms"] / medians["bare"]["paint_ms"]
    cpu_ratio = medians["program"]["cpu_ms"] / medians["bare"]["cpu_ms"]
    memory_difference = medians["program"]["rss_mb"] - medians["bare"]["rss_mb"]
    print(f"ratio of medians: map {map_ratio:.2f}, first paint {paint_ratio:.2f}, "
          f"processor time to the first paint {cpu_ratio:.2f}; "
          f"resident set {memory_difference:+.1f} MB")

    failures = []
    if args.instruction_runs:
        counts = {key: [] for key in commands}
        for turn in range(args.instruction_runs):
            for key, command in commands.items():
                # Long enough after the first paint for the program to have nothing left to do.
                counts[key].append(instructions_once(args.watcher, command, 1000))
        for key, values in counts.items():
            print(f"{key}: instructions from exec until idle after the first paint, "
                  f"{len(values)} runs: median {statistics.median(values):,} "
                  f"(min {min(values):,}, max {max(values):,})")
        instruction_ratio = (statistics.median(counts["program"]) /
                             statistics.median(counts["bare"]))
        print(f"ratio of medians: instructions {instruction_ratio:.3f}")
        if args.max_instruction_ratio is not None and instruction_ratio > args.max_instruction_ratio:
            failures.append(f"carries out {instruction_ratio:.3f} × the bare window's instructions "
                            f"up to its first paint (at most {args.max_instruction_ratio})")
    if args.max_cpu_ratio is not None and cpu_ratio > args.max_cpu_ratio:
        failures.append(f"runs {cpu_ratio:.2f} × the bare window's processor time to its first "
                        f"paint (at most {args.max_cpu_ratio})")
    if args.max_map_ratio is not None and map_ratio > args.max_map_ratio:
        failures.append(f"maps in {map_ratio:.2f} × the bare window's time "
                        f"(at most {args.max_map_ratio})")
    if args.max_memory_mb is not None and memory_difference > args.max_memory_mb:
        failures.append(f"holds {memory_difference:.1f} MB more than the bare window "
                        f"(at most {args.max_memory_mb})")
    for failure in failures:
        print(f"startup_timing: FAIL the program {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
