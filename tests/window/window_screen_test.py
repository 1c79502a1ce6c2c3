#!/usr/bin/env python3
"""Window tests that judge what the screen shows: the working state during a
long generation, the start without a white frame, and a path typed into the
folder picker. They drive the real executable under Xvfb with xdotool, read
the screen through Xlib (screen.py) and the page through the test probe.

Every file they make, the home folder of the program included, lies below
the artifacts folder, and all of it but the screenshots is removed at the
end.

Usage: window_screen_test.py CASE --app BIN --close-helper BIN --artifacts DIR --make-project SCRIPT
"""

import os
import subprocess
import sys
import time

import screen
from window_test import OUTPUTS, TEXTS, App, Failure, check, run_case, wait_for, x

# make_project.py's scale for a generation of a few seconds on a small
# machine; one second at the very least.
LARGE_SCALE = 2500
# A status box is as near as this to a reference (mean channel difference,
# 0 to 255) to show the same text; a different text lies far above it.
SAME_PICTURE = 1.0
# The Generate button may stand a fraction of a pixel off its reference
# while its hover movement runs, so it is told by its white text and its
# blue, each within this share of the reference's; the working label has
# about an eighth more white than the ready one.
SAME_BUTTON = 0.06


def outputs_of(project):
    """The four documents' (size, modification time), None for a missing one."""
    found = []
    for name in OUTPUTS:
        try:
            info = os.stat(os.path.join(project, name))
            found.append((info.st_size, info.st_mtime_ns))
        except FileNotFoundError:
            found.append(None)
    return found


def page_box(app, selector):
    """An element's box (left, top, right, bottom) in the window's pixels."""
    return app.probe(
        "(() => { const r = document.querySelector(%r).getBoundingClientRect();"
        " return [r.left, r.top, r.right, r.bottom].map(Math.round); })()" % selector)


# ---- the working state during a generation ----------------------------------

class Watch:
    """Grabs of the Generate button and the status box, told apart by the
    reference grabs of each state that the page was seen in."""

    def __init__(self, app, view, window):
        self.app, self.view = app, view
        _, wx, wy, _, _ = window
        button, status = page_box(app, "#generateBtn"), page_box(app, ".status-box")
        left, top = min(button[0], status[0]), min(button[1], status[1])
        right, bottom = max(button[2], status[2]), max(button[3], status[3])
        self.area = (wx + left, wy + top, right - left, bottom - top)
        self.boxes = [(b[0] - left, b[1] - top, b[2] - left, b[3] - top) for b in (button, status)]
        self.references = {}

    def grab(self):
        return self.view.grab(*self.area)

    def remember(self, name):
        """Takes the reference of a state once the window has painted it."""
        time.sleep(0.6)
        image = self.grab()
        self.references[name] = (image, image.ink(self.boxes[0]))

    def point_at_button(self):
        """Rests the pointer on the button, wherever the page has it now,
        until its hover look has settled."""
        cx, cy = self.app.centre_of("#generateBtn")
        x(self.app.display, "xdotool", "mousemove", "--window", self.app.window, str(cx), str(cy))

    def name_of(self, image, likely=None):
        button, status = self.boxes
        ink = image.ink(button)
        for name in sorted(self.references, key=lambda name: name != likely):
            reference, reference_ink = self.references[name]
            if (image.distance(reference, status) <= SAME_PICTURE and
                    all(abs(a - b) <= SAME_BUTTON * b for a, b in zip(ink, reference_ink))):
                return name
        return "something else"

    def show(self, label, status, disabled):
        """Puts a state on the page by script, for a reference."""
        self.app.probe("(() => { const b = document.getElementById('generateBtn'); b.disabled = %s;"
                       " b.textContent = %r; document.getElementById('result').textContent = %r;"
                       " return true; })()" % ("true" if disabled else "false", label, status))

    def generation(self, project, artifact):
        """Presses Generate Documentation where the pointer stands and names
        every grab until the four documents have been written anew, each
        with whether the documents were still as before the press once the
        grab was done. Saves the first grab of the working state."""
        before = outputs_of(project)
        seen = []
        start = time.monotonic()
        x(self.app.display, "xdotool", "click", "1")
        while True:
            image = self.grab()
            current = outputs_of(project)
            name = self.name_of(image, seen[-1][0] if seen else None)
            if name == "working" and not any(n == "working" for n, _ in seen):
                image.save_png(artifact)
            seen.append((name, current == before))
            if all(now is not None and now != old for now, old in zip(current, before)):
                break
            check(time.monotonic() - start < 120, "the documents were not written within 120 s")

        def finished():
            state = self.app.state()
            return state if not state["disabled"] and state["result"] != TEXTS["working_status"] else None

        state = wait_for(finished, "the generation to finish", timeout=60)
        return seen, state, time.monotonic() - start


def case_working_state(options, display, home):
    project = os.path.join(home, "large project")
    subprocess.run([sys.executable, options.make_project, project, "--scale", str(LARGE_SCALE)], check=True,
                   stdout=subprocess.DEVNULL)
    os.makedirs(options.artifacts, exist_ok=True)
    app = App(options, display, home)
    view = screen.Screen(display.name)
    try:
        window = wait_for(lambda: view.mapped_window("Tarnwick"), "the mapped window")
        app.click("#path")
        app.type_text(project)
        wait_for(lambda: app.state()["path"] == project, "the path field to hold the typed path", timeout=10)
        watch = Watch(app, view, window)
        watch.point_at_button()
        watch.remember("ready")
        # The working state as the page paints it, set by script.
        watch.show(TEXTS["working_label"], TEXTS["working_status"], True)
        watch.remember("working")
        watch.show(TEXTS["generate_label"], TEXTS["ready"], False)
        time.sleep(0.6)
        check(watch.name_of(watch.grab()) == "ready", "the page did not return to its ready state")

        expected = "\n".join(TEXTS["success_lines"] + [project + "/mule_documentation.docx"])
        for run, before in (("first", "ready"), ("second", "success")):
            seen, state, seconds = watch.generation(
                project, os.path.join(options.artifacts, f"working-state-{run}-generation.png"))
            check(state["result"] == expected, f"{run} generation ended with:\n{state['result']}")
            during = [name for name, unchanged in seen if unchanged]
            print(f"{run} generation: {seconds:.2f} s, {len(seen)} grabs, "
                  f"{len(during)} before the documents changed: {summarise(during)}")
            check("working" in during,
                  f"{run} generation: no grab showed the working state before the documents were written")
            first = during.index("working")
            # Before the working state, only what the window showed before the press.
            check(all(name == before for name in during[:first]),
                  f"{run} generation: before the working state the window showed {summarise(during[:first])}")
            # From then on the working state stays until the documents are written.
            check(all(name == "working" for name in during[first:]),
                  f"{run} generation: the working state did not stay: {summarise(during[first:])}")
            check(len(during) - first >= 3, f"{run} generation: too short to be watched ({seconds:.2f} s)")
            if run == "first":
                # The success moved the button; the second press is made on it.
                watch.point_at_button()
                watch.remember("success")
    finally:
        view.close()
        app.stop()


def summarise(names):
    """["a", "a", "b"] as "2 a, 1 b", in order."""
    parts = []
    for name in names:
        if parts and parts[-1][0] == name:
            parts[-1][1] += 1
        else:
            parts.append([name, 1])
    return ", ".join(f"{count} {name}" for name, count in parts) or "nothing"


# ---- the first frames ---------------------------------------------------------

class WatchedStart(App):
    """A start of the program during which every frame of its window is
    grabbed and looked at, from the moment it is mapped until the page's
    card shows."""

    def _find_window(self):
        view = screen.Screen(self.display.name)
        try:
            # The program was launched just before.
            self.start = screen.watch_start(view, "Tarnwick", time.monotonic(),
                                            lambda: self.process.poll() is None)
        except RuntimeError as error:
            raise Failure("%s: %s" % (error, self.read_stderr()))
        finally:
            view.close()
        return str(self.start.window[0])


def case_first_frame(options, display, home):
    os.makedirs(options.artifacts, exist_ok=True)
    # The first start, with nothing stored yet, and a later one.
    for start in ("first", "later"):
        app = WatchedStart(options, display, home)
        try:
            watched = app.start
            watched.first.save_png(os.path.join(options.artifacts, f"first-frame-{start}-start.png"))
            print(f"{start} start: {watched.grabs} grabs from the mapping to the painted card, "
                  f"mapped at {watched.mapped:.2f} s, card at {watched.card:.2f} s")
            if watched.white:
                number, image = watched.white
                image.save_png(os.path.join(options.artifacts, f"white-frame-{start}-start.png"))
                raise Failure(f"{start} start: grab {number} after the mapping shows white at "
                              f"{image.white_tiles()[:5]}")
        finally:
            app.stop()
        # The next start must not find this window still on the screen.
        view = screen.Screen(display.name)
        try:
            wait_for(lambda: view.mapped_window("Tarnwick") is None, "the window of the ended program to go")
        finally:
            view.close()


# ---- a path typed into the folder picker ------------------------------------

def case_picker_typed_path(options, display, home):
    typed = os.path.join(home, "typed", "mule project")
    named = os.path.join(home, "named project")
    for folder in (typed, named):
        os.makedirs(folder)
    app = App(options, display, home)

    def dialog_open():
        return x(display, "xdotool", "search", "--onlyvisible", "--name", "^Select Folder$", check_rc=False).split()

    def set_field(text):
        app.click("#path")
        app.key("ctrl+a", "BackSpace")
        if text:
            app.type_text(text)
        wait_for(lambda: app.state()["path"] == text, "the path field to hold %r" % text, timeout=10)

    def pick(*keys, typed_text=None):
        """Opens the picker with Browse, presses keys (typing typed_text at
        "TYPE") and returns the field once the page has taken the picker's
        answer."""
        done = app.browses()
        app.click(".browse-btn")
        wait_for(dialog_open, "the folder picker")
        time.sleep(0.3)
        for key in keys:
            if key == "TYPE":
                app.type_text(typed_text)
            else:
                app.key(key)
        pressed = " ".join(keys)
        wait_for(lambda: not dialog_open(), "the picker to close after " + pressed)
        app.wait_for_browse(done, "after " + pressed)
        return app.state()["path"]

    missing = os.path.join(home, "no such folder")
    # (the field before, keys pressed in the picker, the text typed at TYPE,
    # the field after, what that shows). Select at once picks the folder
    # that the picker opened at.
    cases = [
        ("", ["alt+s"], None, home, "with an empty field the picker opens at home"),
        (named, ["alt+s"], None, named, "the picker opens at the folder in the field"),
        (missing, ["alt+s"], None, home, "with a missing folder in the field the picker opens at home"),
        ("", ["ctrl+l", "TYPE", "Return"], typed + "/", typed, "Ctrl+L, a path and Enter pick that folder"),
        ("", ["ctrl+l", "TYPE", "alt+s"], typed, typed, "Ctrl+L, a path and Select pick that folder"),
        (named, ["ctrl+l", "TYPE", "alt+c"], typed + "/", named, "Cancel after typing a path changes nothing"),
    ]
    try:
        for before, keys, text, after, what in cases:
            set_field(before)
            field = pick(*keys, typed_text=text)
            check(field == after, f"not so: {what}; the field holds {field!r}")
        check(app.state()["result"] == TEXTS["ready"], "the picker changed the status")
    finally:
        app.stop()


CASES = {
    "working_state": case_working_state,
    "first_frame": case_first_frame,
    "picker_typed_path": case_picker_typed_path,
}


if __name__ == "__main__":
    # The program's home lies below the artifacts, never in /tmp or $HOME.
    sys.exit(run_case(CASES, ("--app", "--close-helper", "--artifacts", "--make-project"),
                      home_below=lambda options: os.path.join(options.artifacts, "homes")))
