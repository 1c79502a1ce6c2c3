#!/usr/bin/python3
"""Times the window's start under Xvfb: from launching the executable to its
window being mapped, to the first frame with anything drawn in it, and to the
page's card being painted (the Generate button's blue), polling the screen
through Xlib every few milliseconds. Also reports any run in which the
window showed a white area before the card.

Each run starts the program twice on a fresh home folder: first with no
data or cache folder (the first start), then again on the folder the first
start left (every later start). Medians over the runs.

    first_paint.py [--app build/tarnwick [--app OTHER]] [--runs 7] [--env NAME=VALUE]
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "window"))
import screen  # noqa: E402
from window_test import Display  # noqa: E402



def start_bus(work):
    """A session bus for the runs, as a desktop session has one. The
    services it starts (the accessibility bus among them) keep their files
    in the work folder too."""
    env = dict(os.environ, HOME=work, XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
               XDG_CACHE_HOME=os.path.join(work, "cache"), XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                            "--address=unix:dir=" + work], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
    address = bus.stdout.readline().decode().strip()
    if not address:
        raise SystemExit("dbus-daemon gave no address")
    return bus, address


def one_start(app, display, home, bus_address, extra_env):
    env = display.env()
    env.update(extra_env)
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
               DBUS_SESSION_BUS_ADDRESS=bus_address, NO_AT_BRIDGE="1")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    view = screen.Screen(display.name)
    launched = time.monotonic()
    process = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        start = screen.watch_start(view, "Tarnwick", launched, lambda: process.poll() is None)
    except RuntimeError as error:
        raise SystemExit("%s: %s" % (app, error))
    finally:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=10)
        # The next start must not find this window still on the screen.
        deadline = time.monotonic() + 10
        while view.mapped_window("Tarnwick") is not None and time.monotonic() < deadline:
            time.sleep(0.01)
        view.close()
    return {"mapped": start.mapped, "drawn": start.drawn, "card": start.card}, start.white is not None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", action="append", metavar="PROGRAM",
                        help="the program to start (default build/tarnwick); given several times, the "
                             "programs take turns within every run, so that they share the machine's load")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="an environment variable for the program, to compare settings")
    options = parser.parse_args()
    apps = options.app or [os.path.join(HERE, "..", "build", "tarnwick")]
    extra_env = dict(item.split("=", 1) for item in options.env)
    work = tempfile.mkdtemp(prefix="tarnwick-first-paint-")
    display = Display()
    bus, address = start_bus(work)
    starts = ("first start", "later start")
    results = {(app, start): [] for app in apps for start in starts}
    whites = {key: 0 for key in results}
    try:
        for run in range(options.runs):
            for app in apps:
                home = os.path.join(work, "home-%d-%d" % (run, apps.index(app)))
                os.makedirs(home)
                for start in starts:
                    times, white = one_start(app, display, home, address, extra_env)
                    results[(app, start)].append(times)
                    whites[(app, start)] += white
                    print("run %d, %s, %s: %s%s" % (run + 1, app, start, ", ".join(
                        "%s %.3f s" % item for item in times.items()), ", WHITE AREA SEEN" if white else ""),
                        flush=True)
    finally:
        bus.terminate()
        bus.wait(timeout=10)
        display.close()
        shutil.rmtree(work, ignore_errors=True)
    print()
    print("| program | start | runs | window mapped s | first drawn s | card painted s | runs showing white |")
    print("|---|---|---:|---:|---:|---:|---:|")
    for (app, start), runs in results.items():
        medians = [statistics.median(t[key] for t in runs) for key in ("mapped", "drawn", "card")]
        print("| %s | %s | %d | %.3f | %.3f | %.3f | %d |" % (app, start, len(runs), *medians,
                                                            whites[(app, start)]))


if __name__ == "__main__":
    main()
