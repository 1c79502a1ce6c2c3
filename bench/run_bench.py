#!/usr/bin/python3
"""Times tarnwick-generate against three floors over the very same files.

For each scale a synthetic project is generated (make_project.py), then, in
turn and several times over, four whole processes run on its XML files:

    cat          every XML file to /dev/null (reading alone)
    xmlwf -n     expat's bare parse with namespaces, no tree
    xmllint      libxml2's parse and tree (--noout)
    generate     tarnwick-generate: read, describe, write all four documents

It prints, per scale, input and output bytes, the median wall time of each
command, the medians of the per-round ratios generate/xmlwf and
generate/xmllint, and the peak resident memory of tarnwick-generate, then the
growth from the second-largest to the largest scale and the memory bound.

    run_bench.py [--generate PATH] [--scales 10,100,1000] [--runs 7] [--work DIR]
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


def run(argv):
    """Runs one process with its output thrown away; returns its wall time in
    seconds and its peak resident memory in bytes."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        process = subprocess.Popen(argv, stdout=null, stderr=null)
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


def bench_scale(generate, folder, scale, runs, seed):
    shutil.rmtree(folder, ignore_errors=True)
    files = make_project.make_project(folder, scale, seed)
    input_bytes = sum(os.path.getsize(f) for f in files)
    commands = {
        "cat": ["cat"] + files,
        "xmlwf": ["xmlwf", "-n"] + files,
        "xmllint": ["xmllint", "--noout"] + files,
        "generate": [generate, folder],
    }
    times = {name: [] for name in commands}
    peak = 0
    for round_index in range(runs + 1):  # the first round warms the caches and is not counted
        for name, argv in commands.items():
            wall, rss = run(argv)
            if round_index == 0:
                continue
            times[name].append(wall)
            if name == "generate":
                peak = max(peak, rss)
    output_bytes = sum(os.path.getsize(os.path.join(folder, d)) for d in DOCUMENTS)
    ratio = lambda other: statistics.median(g / o for g, o in zip(times["generate"], times[other]))
    return {
        "scale": scale,
        "files": len(files),
        "input": input_bytes,
        "output": output_bytes,
        "median": {name: statistics.median(values) for name, values in times.items()},
        "spread": {name: (min(values), max(values)) for name, values in times.items()},
        "vs_xmlwf": ratio("xmlwf"),
        "vs_xmllint": ratio("xmllint"),
        "peak": peak,
    }


def mib(n):
    return n / (1024 * 1024)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--generate", default=os.path.join(here, "..", "build", "tools", "tarnwick-generate"))
    parser.add_argument("--scales", default="10,100,1000")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--work", help="folder for the generated projects (default: a temporary folder)")
    args = parser.parse_args()

    generate = os.path.abspath(args.generate)
    if not os.access(generate, os.X_OK):
        raise SystemExit("no tarnwick-generate at %s (build first, or give --generate)" % generate)
    scales = [int(s) for s in args.scales.split(",")]
    work = args.work or tempfile.mkdtemp(prefix="tarnwick-bench-")

    print("machine: %s" % machine())
    print("floors: %s" % "; ".join(tool_versions()))
    print("runs: %d counted per command and scale after one warm-up round, commands in turn" % args.runs)
    print()
    print("| scale | XML files | input MiB | output MiB | cat s | xmlwf -n s | xmllint s | generate s "
          "| generate/xmlwf | generate/xmllint | peak RSS MiB |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    results = []
    try:
        for scale in scales:
            r = bench_scale(generate, os.path.join(work, "scale-%d" % scale), scale, args.runs, args.seed)
            results.append(r)
            m = r["median"]
            print("| %d | %d | %.2f | %.2f | %.4f | %.4f | %.4f | %.4f | %.2f | %.2f | %.1f |" % (
                r["scale"], r["files"], mib(r["input"]), mib(r["output"]), m["cat"], m["xmlwf"], m["xmllint"],
                m["generate"], r["vs_xmlwf"], r["vs_xmllint"], mib(r["peak"])), flush=True)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)

    print()
    print("spread of generate (min to max wall s): " + ", ".join(
        "scale %d: %.4f to %.4f" % ((r["scale"],) + r["spread"]["generate"]) for r in results))
    if len(results) >= 2:
        small, large = results[-2], results[-1]
        print("growth %d -> %d: input x%.2f, generate time x%.2f (linear allows x%.2f)" % (
            small["scale"], large["scale"], large["input"] / small["input"],
            large["median"]["generate"] / small["median"]["generate"], 1.1 * large["input"] / small["input"]))
    last = results[-1]
    bound = 4 * last["output"] + 64 * 1024 * 1024
    print("memory at scale %d: peak %.1f MiB, bound 4 x output + 64 MiB = %.1f MiB: %s" % (
        last["scale"], mib(last["peak"]), mib(bound), "within" if last["peak"] < bound else "ABOVE"))
    print("time at scale %d: generate/xmlwf %.2f (goal at most 2.50): %s" % (
        last["scale"], last["vs_xmlwf"], "met" if last["vs_xmlwf"] <= 2.5 else "NOT met"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
