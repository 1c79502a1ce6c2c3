#!/usr/bin/env python3
"""Window tests of input: clicks and keys made while a generation runs, the
keyboard's way through the page, and what the theme dots tell a screen
reader. They drive the real executable under Xvfb with xdotool and read the
page through the test probe, the project folder through inotify and the
window's accessible tree through AT-SPI.

Every file they make, the home folder of the program included, lies in one
temporary folder, removed at the end.

Usage: window_input_test.py CASE --app BIN --close-helper BIN --make-project SCRIPT
"""

import ctypes
import itertools
import os
import struct
import subprocess
import sys
import time

from window_test import TEXTS, App, Failure, check, check_theme_after_restart, make_project, run_case, wait_for, x

# make_project.py's scale for a generation of a few seconds (at least two on
# this project's machines).
LARGE_SCALE = 5000

SUCCESS = "\n".join(TEXTS["success_lines"])
NO_XML = TEXTS["failure_prefix"] + "No XML files found"

# The page's controls in the page's order, as the focus script names them.
CONTROLS = ["ocean-dot", "purple-dot", "emerald-dot", "midnight-dot", "glass-dot", "path", "browse-btn",
            "generateBtn"]

# Which control has the keyboard focus ("nothing" for none), and whether
# the page has it at all.
FOCUS = """(() => {
  const a = document.activeElement;
  const name = !a || a === document.body ? "nothing"
             : a.id || (a.classList.contains("theme-dot") ? a.classList[1] : a.className);
  return [name, document.hasFocus()];
})()"""

# Records every press, click and key that reaches the page, before the
# page's own handlers see it.
INPUT_LOG = """window.__input = [];
for (const type of ["mousedown", "click", "keydown"]) {
  window.addEventListener(type, function (event) {
    const t = event.target;
    const name = t.id || (t.classList.contains("theme-dot") ? t.classList[1] : t.tagName.toLowerCase());
    window.__input.push(type === "keydown" ? [type, name, event.key] : [type, name]);
  }, true);
}
true"""


def settle(read, expected, what, timeout=15.0):
    """Waits until read() gives `expected`; the failure tells the last value."""
    seen = []

    def matches():
        seen[:] = [read()]
        return seen[0] == expected

    try:
        wait_for(matches, what, timeout=timeout)
    except Failure:
        raise Failure(f"{what}: still {seen[0]!r} instead of {expected!r}") from None


def press(app, key, focus):
    """Presses a key and waits for the focus to reach `focus` within the page."""
    x(app.display, "xdotool", "key", key)
    settle(lambda: app.probe(FOCUS), [focus, True], f"the focus after {key}")


def type_into_field(app, text, before):
    x(app.display, "xdotool", "type", "--delay", "10", text)
    settle(lambda: app.state()["path"], before + text, "the field after typing")


def set_field(app, text):
    app.click("#path")
    x(app.display, "xdotool", "key", "ctrl+a", "BackSpace")
    if text:
        x(app.display, "xdotool", "type", "--delay", "10", text)
    settle(lambda: app.state()["path"], text, "the field")


def outcome(app, expected, timeout=60.0):
    """Waits for the page to show `expected` (a prefix of it, for a success)
    with the button enabled again."""
    seen = {}

    def finished():
        # The window answers no probe while the command runs.
        seen.update(app.state(timeout=timeout))
        return not seen["disabled"] and seen["result"].startswith(expected)

    try:
        wait_for(finished, "the generation's outcome", timeout=timeout)
    except Failure:
        raise Failure(f"the generation did not end with {expected[:40]!r}: the page shows {seen}") from None
    return seen


# ---- input made while a generation runs -------------------------------------

IN_OPEN, IN_CLOSE_WRITE, IN_Q_OVERFLOW = 0x20, 0x08, 0x4000
IN_NONBLOCK, IN_CLOEXEC = 0o4000, 0o2000000


class FolderEvents:
    """The inotify events of one folder: the folder and its entries opened,
    and its files closed after writing, read without blocking."""

    def __init__(self, folder):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(IN_NONBLOCK | IN_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        if libc.inotify_add_watch(self.fd, os.fsencode(folder), IN_OPEN | IN_CLOSE_WRITE) < 0:
            raise OSError(ctypes.get_errno(), "inotify_add_watch " + folder)
        self.events = []

    def count(self, mask, name):
        """How many events of `mask` have come for the entry `name` ("" for the folder itself)."""
        while True:
            try:
                data = os.read(self.fd, 1 << 16)
            except BlockingIOError:
                break
            at = 0
            while at < len(data):
                _, kind, _, length = struct.unpack_from("iIII", data, at)
                check(not kind & IN_Q_OVERFLOW, "inotify dropped events")
                self.events.append((kind, data[at + 16:at + 16 + length].rstrip(b"\0").decode(errors="replace")))
                at += 16 + length
        return sum(1 for kind, entry in self.events if kind & mask and entry == name)

    def close(self):
        os.close(self.fd)


def case_queued_input(options, display, home):
    """Three clicks (one triple click) and Enter made while a generation runs
    start nothing: the documents are written once, and the page sees none
    of them. A key and a click made after the answer work at once."""
    project = os.path.join(home, "large project")
    subprocess.run([sys.executable, options.make_project, project, "--scale", str(LARGE_SCALE)], check=True,
                   stdout=subprocess.DEVNULL)
    docx = "mule_documentation.docx"
    app = App(options, display, home)
    events = FolderEvents(project)
    try:
        # After a first generation the button stands where it stands again
        # after the next one: clicks made there while the next one runs
        # would reach it once it is enabled.
        set_field(app, make_project(home))
        app.click("#generateBtn")
        outcome(app, SUCCESS)
        set_field(app, project)
        app.probe(INPUT_LOG)
        cx, cy = app.centre_of("#generateBtn")
        x(display, "xdotool", "mousemove", "--window", app.window, str(cx), str(cy))
        x(display, "xdotool", "click", "1")
        # The command's first step is the walk, which opens the folder.
        wait_for(lambda: events.count(IN_OPEN, "") > 0, "the generation to open the project folder", timeout=30,
                 interval=0.005)
        started = time.monotonic()
        x(display, "xdotool", "click", "--repeat", "3", "--delay", "80", "1")
        x(display, "xdotool", "key", "Return")
        check(events.count(IN_CLOSE_WRITE, docx) == 0,
              "the generation had ended before the clicks and Enter were made: the project is too small")
        state = outcome(app, SUCCESS, timeout=120)
        print(f"the generation took about {time.monotonic() - started:.1f} s")
        check(state["result"] == SUCCESS + "\n" + project + "/" + docx, "the answer:\n" + state["result"])

        # A key pressed now reaches the page after whatever waited before it.
        x(display, "xdotool", "key", "m")
        log = wait_for(lambda: (lambda log: log if ["keydown", "m"] in [e[::2] for e in log] else None)(
            app.probe("window.__input")), "the key pressed after the answer to reach the page", timeout=60)
        check(log == [["mousedown", "generateBtn"], ["click", "generateBtn"], log[-1]] and log[-1][::2] == [
            "keydown", "m"], f"the page saw more than the one click and the key after the answer: {log}")
        app.click(".purple-dot")
        settle(lambda: app.state()["theme"], "purple", "the theme after a click made after the answer")
        check(events.count(IN_CLOSE_WRITE, docx) == 1,
              f"{docx} was written {events.count(IN_CLOSE_WRITE, docx)} times")
        check(not app.state()["disabled"], "another generation runs")
    finally:
        events.close()
        app.stop()


# ---- the keyboard ------------------------------------------------------------

def case_keyboard(options, display, home):
    """At start the field has the focus and Enter generates; after every
    generation the focus is back on Generate Documentation, Tab and
    Shift+Tab go round the page's controls and never leave the page, and
    typed text lands in the field."""
    project = make_project(home)
    empty = os.path.join(home, "empty project")
    os.makedirs(empty)
    app = App(options, display, home)
    try:
        # The pointer rests on the header, away from every control.
        x(display, "xdotool", "mousemove", "--window", app.window, "300", "120")
        settle(lambda: app.probe(FOCUS), ["path", True], "the focus at start")
        type_into_field(app, project, "")
        x(display, "xdotool", "key", "Return")
        outcome(app, SUCCESS)
        settle(lambda: app.probe(FOCUS), ["generateBtn", True], "the focus after the generation")

        # Round the page both ways, from Generate Documentation back to it.
        for name in CONTROLS:
            press(app, "Tab", name)
        for name in reversed(["generateBtn"] + CONTROLS[:-1]):
            press(app, "shift+Tab", name)
        # With the focus on nothing (a click beside the controls), Tab starts
        # at the first control and Shift+Tab at the last.
        for key, name in (("Tab", CONTROLS[0]), ("shift+Tab", CONTROLS[-1])):
            app.click(".status-box")
            settle(lambda: app.probe(FOCUS), ["nothing", True], "the focus after a click on the status box")
            press(app, key, name)

        # (the field, how the generation starts from the field, the outcome)
        starts = [
            (empty, ["Return"], NO_XML),
            (project, ["Tab", "Tab", "space"], SUCCESS),
            (project, ["click"], SUCCESS),
            (empty, ["Tab", "Tab", "Return"], NO_XML),
        ]
        for text, keys, expected in starts:
            set_field(app, text)
            app.probe("document.getElementById('result').textContent = ''; true")
            for key in keys:
                if key == "click":
                    app.click("#generateBtn")
                else:
                    x(display, "xdotool", "key", key)
            outcome(app, expected)
            settle(lambda: app.probe(FOCUS), ["generateBtn", True], f"the focus after {' '.join(keys)}")
            for name in CONTROLS[:CONTROLS.index("path") + 1]:
                press(app, "Tab", name)
            type_into_field(app, "/typed", text)
    finally:
        app.stop()


def case_keyboard_themes(options, display, home):
    """The theme dots are reached with Tab and Shift+Tab and chosen with
    Enter and Space; the theme is stored and kept over a restart."""
    app = App(options, display, home)
    try:
        settle(lambda: app.probe(FOCUS), ["path", True], "the focus at start")
        # (keys that move the focus, the dot they reach, the key that chooses it)
        choices = [
            (["shift+Tab"], "glass-dot", "Return"),
            (["shift+Tab"], "midnight-dot", "space"),
            (["shift+Tab", "shift+Tab"], "purple-dot", "Return"),
            (["shift+Tab"], "ocean-dot", "space"),
            (["Tab", "Tab"], "emerald-dot", "Return"),
            ([], "emerald-dot", "space"),
        ]
        for moves, dot, key in choices:
            for move in moves:
                x(display, "xdotool", "key", move)
            settle(lambda: app.probe(FOCUS), [dot, True], "the focus after " + " ".join(moves))
            x(display, "xdotool", "key", key)
            theme = dot[:-len("-dot")]
            settle(lambda: (lambda s: [s["theme"], s["active"]])(app.state()),
                   [theme, [f"theme-dot {dot} active"]], f"the theme after {key} on {dot}")
            check(app.probe("localStorage.getItem('mule_doc_theme')") == theme, "the stored theme")
            check(app.probe(FOCUS) == [dot, True], f"{key} moved the focus away from {dot}")
        # Leaving the dots leaves the theme; the keys typed nothing anywhere.
        for name in ("midnight-dot", "glass-dot", "path"):
            press(app, "Tab", name)
        type_into_field(app, "abc", "")
        state = app.state()
        check((state["theme"], state["result"]) == ("emerald", TEXTS["ready"]), f"the page changed: {state}")
        check(app.close_window() == 0, "closing the window did not end the program cleanly")
    finally:
        app.stop()
    check_theme_after_restart(options, display, home, "emerald")


# ---- what a screen reader is told ----------------------------------------------

def accessible_buttons(app_name):
    """(name, description) of every push button of the application's
    accessible tree, in the tree's order."""
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    found = []

    def walk(node):
        if node is None:
            return
        if node.get_role() == Atspi.Role.PUSH_BUTTON:
            found.append([node.get_name(), node.get_description()])
        for index in range(node.get_child_count()):
            walk(node.get_child_at_index(index))

    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is not None and application.get_name() == app_name:
            walk(application)
    return found


def case_accessible_names(options, display, home):
    """Each theme dot is a button named after its theme, with that name as
    its description and its tooltip."""
    themes = ["Ocean", "Purple", "Emerald", "Midnight", "Glass"]
    app = App(options, display, home, accessible=True)
    try:
        # AT-SPI finds the accessibility bus through the program's session bus.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = app.bus_address
        expected = [[t + " theme", t + " theme"] for t in themes] + [["Browse", ""], [TEXTS["generate_label"], ""]]
        settle(lambda: accessible_buttons("org.tarnwick.Tarnwick"), expected, "the page's buttons", timeout=30)

        def windows():
            return x(display, "xdotool", "search", "--onlyvisible", "--classname", "org.tarnwick.Tarnwick",
                     check_rc=False).split()

        main = windows()
        for theme in themes:
            dot = "." + theme.lower() + "-dot"
            cx, cy = app.centre_of(dot)
            shifts = itertools.cycle([0, 1])

            def tooltip_shown():
                # The tooltip opens once the pointer rests after a move over
                # the dot; each try moves it by a pixel and lets it rest.
                x(display, "xdotool", "mousemove", "--window", app.window, str(cx + next(shifts)), str(cy))
                time.sleep(1.0)
                return len(windows()) > len(main)

            wait_for(tooltip_shown, "the tooltip of " + dot, timeout=30, interval=0)
            cx, cy = app.centre_of(".subtitle")
            x(display, "xdotool", "mousemove", "--window", app.window, str(cx), str(cy))
            wait_for(lambda: windows() == main, "the tooltip of " + dot + " to close")
    finally:
        app.stop()


CASES = {
    "queued_input": case_queued_input,
    "keyboard": case_keyboard,
    "keyboard_themes": case_keyboard_themes,
    "accessible_names": case_accessible_names,
}


if __name__ == "__main__":
    sys.exit(run_case(CASES, ("--app", "--close-helper", "--make-project")))
