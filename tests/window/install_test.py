#!/usr/bin/env python3
"""Installs the build into a staging folder and checks the installed files:
the binary, the desktop entry and the hicolor icons.
Usage: install_test.py CMAKE BUILD_DIR STAGING_DIR"""

import configparser
import os
import shutil
import subprocess
import sys

APP_ID = "org.tarnwick.Tarnwick"


def main():
    cmake, build, staging = sys.argv[1:4]
    shutil.rmtree(staging, ignore_errors=True)
    subprocess.run([cmake, "--install", build, "--prefix", staging], check=True, stdout=subprocess.DEVNULL)
    failures = []
    binary = os.path.join(staging, "bin", "tarnwick")
    if not os.access(binary, os.X_OK):
        failures.append("no executable bin/tarnwick")
    for size in (32, 128, 256, 512):
        icon = os.path.join(staging, "share", "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png")
        if not os.path.isfile(icon):
            failures.append("missing " + icon)
    entry_path = os.path.join(staging, "share", "applications", APP_ID + ".desktop")
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    if not entry.read(entry_path, encoding="utf-8"):
        failures.append("missing " + entry_path)
    else:
        section = entry["Desktop Entry"]
        expected = {"Type": "Application", "Name": "Tarnwick", "Comment": "Generates Document for Mule Applications",
                    "Exec": "tarnwick", "Icon": APP_ID, "StartupWMClass": APP_ID}
        for key, value in expected.items():
            if section.get(key) != value:
                failures.append(f"desktop entry {key}={section.get(key)}")
    leftovers = [p for p in os.listdir(os.path.join(staging, "bin"))] if os.path.isdir(
        os.path.join(staging, "bin")) else []
    if leftovers != ["tarnwick"]:
        failures.append(f"bin holds {leftovers}")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
