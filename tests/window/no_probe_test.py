#!/usr/bin/env python3
"""The installed program carries no test probe: installs the build into a
staging folder and looks through the installed bin/tarnwick for the probe's
texts, which the window tests' build of the program does carry.
Usage: no_probe_test.py CMAKE BUILD_DIR STAGING_DIR PROBED_BINARY"""

import os
import shutil
import subprocess
import sys

# The folder variable the probe reads and the files it exchanges there.
PROBE_TEXTS = [b"TARNWICK_TEST_PROBE_DIR", b"request.js", b"reply.json"]


def texts_in(path):
    with open(path, "rb") as f:
        content = f.read()
    return [text.decode() for text in PROBE_TEXTS if text in content]


def main():
    cmake, build, staging, probed = sys.argv[1:5]
    shutil.rmtree(staging, ignore_errors=True)
    try:
        subprocess.run([cmake, "--install", build, "--prefix", staging], check=True, stdout=subprocess.DEVNULL)
        failures = []
        found = texts_in(probed)
        if found != [text.decode() for text in PROBE_TEXTS]:
            failures.append(f"the probed build carries only {found} of the probe's texts")
        found = texts_in(os.path.join(staging, "bin", "tarnwick"))
        if found:
            failures.append(f"the installed bin/tarnwick carries the probe's texts {found}")
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
