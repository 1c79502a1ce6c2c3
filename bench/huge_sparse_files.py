#!/usr/bin/python3
"""Checks that files too large for the parser cost neither time nor memory.

A project is built whose folder holds, beside one small configuration file,
sparse files that report gigabytes but take no room on disk: huge.xml (3 GiB),
huger.xml (8 GiB) and a script resource huge.groovy (3 GiB) that the small
file's script step names, all refused by their size before a byte is read;
and largest.xml, 2 GiB - 1 byte of NUL bytes, the largest file the parser
takes, which is read piece by piece and refused at its first byte.
tarnwick-generate runs over it once; the run must stay within a fraction of
a second and a few megabytes, as it would without them.

It prints the wall time and the peak resident memory of the run and fails
(exit status 1) when either exceeds its bound, or when the documents are not
what the small file alone gives.

    huge_sparse_files.py [--generate PATH] [--max-seconds 1] [--max-megabytes 64]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

GIB = 1 << 30

SMALL_FILE = """<mule xmlns="http://www.mulesoft.org/schema/mule/core">
  <flow name="small">
    <logger/>
    <script engine="groovy" resource="huge.groovy"/>
  </flow>
</mule>
"""


def sparse(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.truncate(size)
    if os.stat(path).st_blocks * 512 > 1 << 20:
        raise SystemExit("%s is not sparse on this file system" % path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--generate", default="build/tools/tarnwick-generate")
    parser.add_argument("--max-seconds", type=float, default=1.0)
    parser.add_argument("--max-megabytes", type=float, default=64.0)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="tarnwick-sparse-") as project:
        mule = os.path.join(project, "src", "main", "mule")
        os.makedirs(mule)
        with open(os.path.join(mule, "small.xml"), "w") as f:
            f.write(SMALL_FILE)
        sparse(os.path.join(mule, "huge.xml"), 3 * GIB)
        sparse(os.path.join(mule, "huger.xml"), 8 * GIB)
        sparse(os.path.join(mule, "largest.xml"), 2 * GIB - 1)
        sparse(os.path.join(project, "src", "main", "resources", "huge.groovy"), 3 * GIB)

        start = time.perf_counter()
        process = subprocess.Popen([args.generate, project], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        answer = process.stdout.read().decode("utf-8", "replace")
        error = process.stderr.read().decode("utf-8", "replace")
        megabytes = usage.ru_maxrss / 1024

        print("wall time      %.3f s   (bound %.1f s)" % (wall, args.max_seconds))
        print("peak memory    %.1f MB  (bound %.0f MB)" % (megabytes, args.max_megabytes))
        failures = []
        if os.waitstatus_to_exitcode(status) != 0:
            failures.append("tarnwick-generate failed: %s" % error.strip())
        elif answer != os.path.join(project, "mule_documentation.docx") + "\n":
            failures.append("unexpected answer: %r" % answer)
        else:
            with open(os.path.join(project, "mule_documentation.md"), encoding="utf-8") as f:
                markdown = f.read()
            if "small" not in markdown or "Script File:\nhuge.groovy" not in markdown:
                failures.append("the small file's flow is missing from the Markdown document")
            if "Script Content:" in markdown:
                failures.append("the 3 GiB script resource was read")
        if wall > args.max_seconds:
            failures.append("took %.3f s" % wall)
        if megabytes > args.max_megabytes:
            failures.append("took %.1f MB" % megabytes)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
