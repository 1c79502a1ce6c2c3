#!/usr/bin/python3
"""tarnwick-dump tells on standard error why each XML file was left out, one
line per file: its path, as the file system gives it, and the reason. The
model on standard output is the one of the files that were read, and
tarnwick-generate, the product, prints nothing about the files it left out.

    dump_rejections_check.py DUMP GENERATE WORK_FOLDER
"""

import json
import os
import shutil
import subprocess
import sys

MULE = b'<mule xmlns="urn:core">%s</mule>'

# name, content (None for what the case makes itself), the line expected after "PATH: ".
CASES = [
    (b"broken.xml", b'<mule>\n  <flow name="x"></mule>', b"not well-formed (mismatched tag) at line 2, column 20"),
    (b"unbound.xml", b"<mule><p:flow/></mule>", b"not well-formed (unbound prefix) at line 1, column 7"),
    (b"empty.xml", b"", b"not well-formed (no element found) at line 1, column 1"),
    (b"caf\xe9.xml", b"<mule>\n\n<flow>", b"not well-formed (no element found) at line 3, column 7"),
    (b"doctype.xml", b"<!DOCTYPE mule>\n" + MULE % b"", b"a document type declaration at line 1, column 15"),
    (b"deep.xml", b"<a>\n" + b"<e>" * 256, b"elements nested deeper than 256 levels at line 2, column 766"),
    (b"latin1.xml", b'<mule><flow name="caf\xe9"/></mule>', b"not valid UTF-8"),
    (b"gone.xml", None, b"cannot be read: No such file or directory (os error 2)"),
    (b"schemas.xml", None, b"not a regular file"),
    (b"huge.xml", None, b"larger than 2147483647 bytes"),
]


def make_project(project):
    os.makedirs(project)
    with open(os.path.join(project, b"good.xml"), "wb") as f:
        f.write(MULE % b'<flow name="kept"/>')
    for name, content, _ in CASES:
        if content is not None:
            with open(os.path.join(project, name), "wb") as f:
                f.write(content)
    os.symlink(b"missing.xml", os.path.join(project, b"gone.xml"))
    os.mkdir(os.path.join(project, b"schemas.xml"))
    with open(os.path.join(project, b"huge.xml"), "wb") as f:
        f.truncate(2**31)  # sparse: it takes no room


def faults(dump, generate, project):
    """What is wrong with the two programs' answers over `project`."""
    failures = []

    run = subprocess.run([dump, project], capture_output=True)
    if run.returncode != 0:
        failures.append("tarnwick-dump answered %d: %r" % (run.returncode, run.stderr))
    # The walk's order is the file system's, so the lines are compared as a set.
    told = run.stderr.split(b"\n")
    if told[-1] != b"":
        failures.append("standard error does not end with a line end: %r" % run.stderr)
    told = told[:-1]
    expected = [os.path.join(project, name) + b": " + line for name, _, line in CASES]
    for line in sorted(set(expected) - set(told)):
        failures.append("missing on standard error: %r" % line)
    for line in sorted(set(told) - set(expected)):
        failures.append("unexpected on standard error: %r" % line)
    if len(told) != len(set(told)):
        failures.append("a file was told of more than once: %r" % told)
    try:
        flows = [flow["name"] for flow in json.loads(run.stdout)["flows"]]
        if flows != ["kept"]:
            failures.append("the dumped model holds the flows %r" % flows)
    except (ValueError, KeyError, TypeError) as error:
        failures.append("standard output is not the model: %s" % error)

    product = subprocess.run([generate, project], capture_output=True)
    docx = os.path.join(project, b"mule_documentation.docx")
    if product.returncode != 0 or product.stdout != docx + b"\n" or product.stderr != b"":
        failures.append("tarnwick-generate answered %d with %r on standard output and %r on standard error"
                        % (product.returncode, product.stdout, product.stderr))
    return failures


if __name__ == "__main__":
    work = os.fsencode(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    make_project(os.path.join(work, b"project"))
    try:
        found = faults(sys.argv[1], sys.argv[2], os.path.join(work, b"project"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("".join("FAIL: %s\n" % failure for failure in found), end="")
    sys.exit(1 if found else 0)
