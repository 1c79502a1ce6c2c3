"""Shared by the DOCX client checks: runs the sample writer into a fresh folder."""
import os
import subprocess
import sys
import tempfile


def write_sample(sample_program, folder, name="mule_documentation.docx"):
    path = os.path.join(folder, name)
    subprocess.run([sample_program, path], check=True)
    return path


def main(check):
    """Runs `check(docx_path, folder)` on a freshly written sample; exit 1 on a failed check."""
    if len(sys.argv) != 2:
        print("usage: %s SAMPLE_PROGRAM" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    with tempfile.TemporaryDirectory(prefix="tarnwick-docx-") as folder:
        try:
            check(sys.argv[1], write_sample(sys.argv[1], folder), folder)
        except AssertionError as failure:
            print("FAILED:", failure, file=sys.stderr)
            sys.exit(1)
    print("1 passed, 0 failed")
