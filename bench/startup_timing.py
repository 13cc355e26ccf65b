#!/usr/bin/env python3
"""Start-up of a program against a bare Qt window, timed by turns on the current X display.

Each run starts one program under window_timing, which times from just before the exec to the
map of the first window and to its first painted pixels as the X server sees them, and reads the
resident set after a settle time. The two programs take turns (ABBA, so that neither always
follows the other), after a few discarded warm-up runs that fill the page cache. Medians decide.

With --max-cpu-ratio and --max-memory-mb it is a check: exit status 1 when the program's main
thread, by the first paint, has run on a processor for more than that ratio of the bare window's
time (medians), or its median resident set is more than that many megabytes above the bare
window's. Time on a processor is the gate, not the wall clock: other work on the machine stretches
the wall-clock figures (the main thread waits for a processor) but barely moves it. --max-map-ratio
gates the wall-clock map as well, for a machine with nothing else running.
"""
import argparse
import os
import statistics
import subprocess
import sys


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
