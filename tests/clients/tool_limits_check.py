#!/usr/bin/python3
"""tarnwick-generate under the limits a shell can set, on a synthetic project
of scale 100, which is too large for both limits below (the sample project
fits under them).

- A file-size limit of 100 KiB (ulimit -f 100): the DOCX document reaches it.
  The run must answer with exit status 1 and "File too large (os error 27)",
  not die of the signal.
- Address-space limits (ulimit -v) from a few megabytes up to one the run
  fits under: every run that starts at all must answer with exit status 1
  and "out of memory", or succeed with the documents of a run without a
  limit, byte for byte; never die (std::bad_alloc ends a process with 134)
  and never succeed with other documents.

    tool_limits_check.py GENERATE MAKE_PROJECT WORK_FOLDER
"""

import os
import shutil
import subprocess
import sys

DOCUMENTS = ["mule_documentation.docx", "mule_documentation.md", "mule_documentation.json",
             "mule_documentation.html"]


def run_limited(limit, generate, *args):
    """Runs generate with args under the ulimit option `limit` ("-f 100")."""
    script = 'ulimit %s && exec "$0" "$@"' % limit
    return subprocess.run(["/bin/sh", "-c", script, generate, *args], capture_output=True, text=True)


def documents(folder):
    result = {}
    for name in DOCUMENTS:
        with open(os.path.join(folder, name), "rb") as f:
            result[name] = f.read()
    return result


def main():
    generate, make_project, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    project = os.path.join(work, "project")
    subprocess.run([sys.executable, make_project, project, "--scale", "100"], check=True, stdout=subprocess.DEVNULL)
    failures = []

    free = subprocess.run([generate, project], capture_output=True, text=True)
    if free.returncode != 0:
        print("FAIL: the run without a limit answered %d: %s" % (free.returncode, free.stderr))
        return 1
    expected = documents(project)

    sized = run_limited("-f 100", generate, project)
    print("ulimit -f 100: exit %d, %r" % (sized.returncode, sized.stderr))
    if sized.returncode != 1 or sized.stderr != "File too large (os error 27)\n":
        failures.append("under ulimit -f 100 the run answered %d with %r" % (sized.returncode, sized.stderr))

    short, complete = 0, False
    for kilobytes in range(2000, 400000, 1000):
        # Too small for the program to start at all: not the program's to answer.
        if run_limited("-v %d" % kilobytes, generate).returncode != 2:
            continue
        run = run_limited("-v %d" % kilobytes, generate, project)
        if run.returncode == 1 and run.stderr == "out of memory\n":
            short += 1
            continue
        if run.returncode == 0:
            if documents(project) != expected:
                failures.append("under ulimit -v %d the run succeeded with other documents" % kilobytes)
            print("ulimit -v: %d runs answered out of memory, the run fits under %d KiB" % (short, kilobytes))
            complete = True
            break
        failures.append("under ulimit -v %d the run answered %d with %r" % (kilobytes, run.returncode, run.stderr))
        break
    if not complete and not failures:
        failures.append("no address-space limit let the run succeed")
    if short == 0:
        failures.append("no address-space limit made the run short of memory")

    shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
