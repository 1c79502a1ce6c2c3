#!/usr/bin/env python3
"""Compiles the Windows resource script with windres and reads the result
back: one icon group of 32, 64, 128 and 256 pixels at 32 bits, the version
record and the manifest, both with the project's version, and the manifest's
request for the common controls.
Usage: resources_test.py WINDRES tarnwick.rc VERSION WORK_DIR"""

import os
import re
import subprocess
import sys


def main():
    windres, script, version, work = sys.argv[1:5]
    numbers = version.split(".")
    os.makedirs(work, exist_ok=True)
    res = os.path.join(work, "tarnwick.res")
    folder = os.path.dirname(os.path.abspath(script))
    # Windows headers are not needed; the host's C preprocessor serves.
    for output, form in ((res, "res"), (os.path.join(work, "tarnwick.o"), "coff")):
        subprocess.run([windres, "--preprocessor=cpp", "-i", os.path.basename(script), "-O", form, "-o", output],
                       cwd=folder, check=True)
    text = subprocess.run([windres, "-i", res, "-O", "rc"], stdout=subprocess.PIPE, text=True, check=True).stdout
    failures = []
    group = re.search(r"RT_GROUP_ICON \*/.*?BEGIN(.*?)END", text, re.S)
    entries = re.findall(r'"\\(\d{3})\\(\d{3})\\000\\000", 1, 32,', group.group(1)) if group else []
    sides = [int(w, 8) or 256 for w, h in entries]
    if sides != [32, 64, 128, 256]:
        failures.append(f"icon group holds {sides}")
    for needed in ['VALUE "ProductName", "Tarnwick"', 'VALUE "FileDescription", "Tarnwick"',
                   f'VALUE "ProductVersion", "{version}"', f'VALUE "FileVersion", "{version}"',
                   f"FILEVERSION {', '.join(numbers)}, 0", f"PRODUCTVERSION {', '.join(numbers)}, 0"]:
        if needed not in text:
            failures.append("version record lacks " + needed)
    manifest = re.search(r"1 24 /\* RT_MANIFEST \*/.*?BEGIN(.*?)END", text, re.S)
    if not manifest or not re.search(r'Microsoft\.Windows\.Common-Controls"" version=""6\.0\.0\.0', manifest.group(1)):
        failures.append("no manifest asking for common controls 6.0.0.0")
    if not manifest or f'name=""Tarnwick"" version=""{version}.0""' not in manifest.group(1):
        failures.append(f"the manifest does not name Tarnwick {version}.0")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
