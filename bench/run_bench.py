#!/usr/bin/python3
"""Times tarnwick-generate against its floors over the very same files.

Two workloads: synthetic projects (make_project.py, only Mule XML files, at
several scales) and trees of the shape of real project folders
(make_project.py --shape real: many projects side by side, the Mule
configurations among other XML files, about two other files per XML file).
For each, in turn and several times over, whole processes run over its files:

    cat          every XML file to /dev/null (reading alone)
    find         find . -name '*.xml' -print0 | xargs -0 xmlwf -n: the walk
                 and expat's bare parse, the floor of walking and parsing
    xmlwf -n     expat's bare parse with namespaces, no tree, given the list
    xmllint      libxml2's parse and tree (--noout), given the list
    write        writing files of the four documents' sizes from memory
                 (bench/write_floor.cpp), the floor of writing the output
    generate     tarnwick-generate: walk, read, describe, write all four documents

The job's floor is the find floor plus the write floor, taken round by round:
generation is measured against their sum. With --baseline, an earlier build of
tarnwick-generate runs in the same rounds, for the ratio of the two.

It prints, per workload and scale, the files and bytes in and out, the median
wall time of each command, the medians of the per-round ratios of generate to
the find floor, to xmlwf and to xmllint, and the peak resident memory of
tarnwick-generate; then the growth from the second-largest to the largest
synthetic scale and the memory bound.

    run_bench.py [--generate PATH] [--baseline PATH] [--write-floor PATH]
                 [--scales 10,100,1000] [--real-scales 13000] [--runs 7] [--work DIR]
"""

import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_project  # noqa: E402

DOCUMENTS = ["mule_documentation.docx", "mule_documentation.md", "mule_documentation.json",
             "mule_documentation.html"]


def run(argv, folder):
    """Runs one process in `folder` with its output thrown away; returns its
    wall time in seconds and its peak resident memory in bytes. What the
    command before it wrote is flushed to the disk first, untimed, so that no
    command pays for the writing of another."""
    os.sync()
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        process = subprocess.Popen(argv, stdout=null, stderr=null, cwd=folder)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise SystemExit("%s failed with status %d" % (argv[0], process.returncode))
    return wall, usage.ru_maxrss * 1024


def machine():
    model = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    memory = ""
    try:
        with open("/proc/meminfo") as f:
            memory = ", %.0f GiB memory" % (int(f.readline().split()[1]) / 1024 / 1024)
    except (OSError, ValueError, IndexError):
        pass
    return "%s, %d logical CPUs%s, %s %s" % (model, os.cpu_count() or 0, memory, platform.system(),
                                             platform.release())


def tool_versions():
    versions = []
    for argv in (["xmlwf", "-v"], ["xmllint", "--version"]):
        try:
            out = subprocess.run(argv, capture_output=True, text=True)
            versions.append((out.stdout + out.stderr).strip().splitlines()[0])
        except (OSError, IndexError):
            versions.append(argv[0] + " (version unknown)")
    return versions


FIND_FLOOR = "find . -name '*.xml' -print0 | xargs -0 xmlwf -n"


def count_entries(folder):
    """Every entry below `folder`, as a walk that enters every folder sees them."""
    return sum(len(dirs) + len(files) for _, dirs, files in os.walk(folder))


def bench_workload(generate, baseline, write_floor, folder, shape, scale, runs, seed):
    shutil.rmtree(folder, ignore_errors=True)
    if shape == "real":
        files = make_project.make_real_tree(folder, scale, seed)
    else:
        files = make_project.make_project(folder, scale, seed)
    input_bytes = sum(os.path.getsize(f) for f in files)
    entries = count_entries(folder)
    # The floors run in the folder on relative paths, which keeps the argument
    # list of a large tree short.
    names = [os.path.relpath(f, folder) for f in files]
    # One generation first, for the sizes of the documents the write floor writes.
    run([generate, folder], folder)
    floor_folder = folder + "-write-floor"
    os.makedirs(floor_folder, exist_ok=True)
    sizes = ["%s=%d" % (os.path.join(floor_folder, d), os.path.getsize(os.path.join(folder, d))) for d in DOCUMENTS]
    commands = {
        "cat": ["cat"] + names,
        "find": ["sh", "-c", FIND_FLOOR],
        "xmlwf": ["xmlwf", "-n"] + names,
        "xmllint": ["xmllint", "--noout"] + names,
        "write": [write_floor] + sizes,
        "generate": [generate, folder],
    }
    if baseline:
        commands["baseline"] = [baseline, folder]
    times = {name: [] for name in commands}
    peak = 0
    baseline_peak = 0
    for round_index in range(runs + 1):  # the first round warms the caches and is not counted
        for name, argv in commands.items():
            wall, rss = run(argv, folder)
            if round_index == 0:
                continue
            times[name].append(wall)
            if name == "generate":
                peak = max(peak, rss)
            elif name == "baseline":
                baseline_peak = max(baseline_peak, rss)
    output_bytes = sum(os.path.getsize(os.path.join(folder, d)) for d in DOCUMENTS)
    shutil.rmtree(floor_folder, ignore_errors=True)
    ratio = lambda other: statistics.median(g / o for g, o in zip(times["generate"], times[other]))
    floor = [f + w for f, w in zip(times["find"], times["write"])]
    return {
        "shape": shape,
        "scale": scale,
        "files": len(files),
        "entries": entries,
        "input": input_bytes,
        "output": output_bytes,
        "median": {name: statistics.median(values) for name, values in times.items()},
        "spread": {name: (min(values), max(values)) for name, values in times.items()},
        "vs_find": ratio("find"),
        "floor": statistics.median(floor),
        "vs_floor": statistics.median(g / f for g, f in zip(times["generate"], floor)),
        # The round whose floor ran fastest is the one the machine's load
        # reached least: its ratio is the fairest on a shared machine.
        "quietest": min(zip(floor, times["generate"])),
        "vs_xmlwf": ratio("xmlwf"),
        "vs_xmllint": ratio("xmllint"),
        "peak": peak,
        "vs_baseline": ratio("baseline") if baseline else None,
        "baseline_peak": baseline_peak,
    }


def mib(n):
    return n / (1024 * 1024)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--generate", default=os.path.join(here, "..", "build", "tools", "tarnwick-generate"))
    parser.add_argument("--baseline", help="an earlier tarnwick-generate, timed in the same rounds")
    parser.add_argument("--write-floor", default=os.path.join(here, "..", "build", "bench", "tarnwick_write_floor"))
    parser.add_argument("--scales", default="10,100,1000", help="synthetic scales; empty for none")
    parser.add_argument("--real-scales", default="13000",
                        help="real-shaped trees, by their number of XML files; empty for none")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--work", help="folder for the generated projects (default: a temporary folder)")
    args = parser.parse_args()

    generate = os.path.abspath(args.generate)
    if not os.access(generate, os.X_OK):
        raise SystemExit("no tarnwick-generate at %s (build first, or give --generate)" % generate)
    baseline = os.path.abspath(args.baseline) if args.baseline else None
    write_floor = os.path.abspath(args.write_floor)
    if not os.access(write_floor, os.X_OK):
        raise SystemExit("no tarnwick_write_floor at %s (build first, or give --write-floor)" % write_floor)
    workloads = [("synthetic", int(s)) for s in args.scales.split(",") if s] + \
                [("real", int(s)) for s in args.real_scales.split(",") if s]
    work = args.work or tempfile.mkdtemp(prefix="tarnwick-bench-")

    print("machine: %s; load average at the start: %s" % (machine(), " ".join("%.2f" % v for v in os.getloadavg())))
    print("floors: %s" % "; ".join(tool_versions()))
    print("runs: %d counted per command and workload after one warm-up round, commands in turn" % args.runs)
    print("find floor: %s; write floor: the documents' sizes written from memory; floor = find + write" % FIND_FLOOR)
    print()
    print("| workload | scale | XML files | entries | input MiB | output MiB | cat s | find floor s | xmlwf -n s "
          "| xmllint s | write s | floor s | generate s | generate/floor | generate/find | generate/xmlwf | generate/xmllint "
          "| peak RSS MiB |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    results = []
    try:
        for shape, scale in workloads:
            r = bench_workload(generate, baseline, write_floor, os.path.join(work, "%s-%d" % (shape, scale)), shape, scale, args.runs,
                               args.seed)
            results.append(r)
            m = r["median"]
            print("| %s | %d | %d | %d | %.2f | %.2f | %.4f | %.4f | %.4f | %.4f | %.4f | %.4f | %.4f | %.2f | %.2f "
                  "| %.2f | %.2f | %.1f |"
                  % (r["shape"], r["scale"], r["files"], r["entries"], mib(r["input"]), mib(r["output"]), m["cat"],
                     m["find"], m["xmlwf"], m["xmllint"], m["write"], r["floor"], m["generate"], r["vs_floor"],
                     r["vs_find"], r["vs_xmlwf"], r["vs_xmllint"], mib(r["peak"])), flush=True)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)

    if baseline:
        print()
        print("| workload | scale | baseline s | generate s | generate/baseline | baseline peak RSS MiB | peak RSS MiB |")
        print("|---|---:|---:|---:|---:|---:|---:|")
        for r in results:
            print("| %s | %d | %.4f | %.4f | %.2f | %.1f | %.1f |" % (
                r["shape"], r["scale"], r["median"]["baseline"], r["median"]["generate"], r["vs_baseline"],
                mib(r["baseline_peak"]), mib(r["peak"])))
    print()
    print("load average at the end: %s" % " ".join("%.2f" % v for v in os.getloadavg()))
    print("spread of generate (min to max wall s): " + ", ".join(
        "%s %d: %.4f to %.4f" % ((r["shape"], r["scale"]) + r["spread"]["generate"]) for r in results))
    synthetic = [r for r in results if r["shape"] == "synthetic"]
    if len(synthetic) >= 2:
        small, large = synthetic[-2], synthetic[-1]
        print("growth %d -> %d: input x%.2f, generate time x%.2f (linear allows x%.2f)" % (
            small["scale"], large["scale"], large["input"] / small["input"],
            large["median"]["generate"] / small["median"]["generate"], 1.1 * large["input"] / small["input"]))
    for r in results:
        bound = 4 * r["output"] + 64 * 1024 * 1024
        print("memory, %s %d: peak %.1f MiB, bound 4 x output + 64 MiB = %.1f MiB: %s" % (
            r["shape"], r["scale"], mib(r["peak"]), mib(bound), "within" if r["peak"] < bound else "ABOVE"))
    for r in results:
        floor, generate_time = r["quietest"]
        print("quietest round, %s %d: floor %.4f s, generate %.4f s, generate/floor %.2f" % (
            r["shape"], r["scale"], floor, generate_time, generate_time / floor))
    for r in results:
        if r["shape"] == "real" or r is synthetic[-1]:
            print("time, %s %d: generate/(find + write) %.2f (goal at most 2.0, aim 1.5): %s" % (
                r["shape"], r["scale"], r["vs_floor"], "met" if r["vs_floor"] <= 2.0 else "NOT met"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
