#!/usr/bin/env python3
"""Window tests: start the real executable under Xvfb and drive it with real
X input events (xdotool), reading the page's state through the shell's test
probe (TARNWICK_TEST_PROBE_DIR) and the window's geometry from the X server.

Usage: window_test.py CASE --app BIN --close-helper BIN --artifacts DIR
"""

import argparse
import ctypes
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import screen

HERE = os.path.dirname(os.path.abspath(__file__))

# The texts the page shows, kept once for every test of the page.
with open(os.path.join(HERE, "page_texts.json"), encoding="utf-8") as texts_file:
    TEXTS = json.load(texts_file)
SUCCESS_LINES = TEXTS["success_lines"]
WORKING = TEXTS["working_status"]
OUTPUTS = ["mule_documentation.docx", "mule_documentation.md",
           "mule_documentation.json", "mule_documentation.html"]

MULE_XML = """<?xml version="1.0" encoding="UTF-8"?>
<mule xmlns="http://www.mulesoft.org/schema/mule/core"
      xmlns:http="http://www.mulesoft.org/schema/mule/http"
      xmlns:doc="http://www.mulesoft.org/schema/mule/documentation">
  <http:listener-config name="orders-listener-config">
    <http:listener-connection host="0.0.0.0" port="8081"/>
  </http:listener-config>
  <flow name="orders-api">
    <http:listener config-ref="orders-listener-config" path="/orders" doc:name="Listener"/>
    <set-variable variableName="orderId" value="#[attributes.queryParams.id]" doc:name="Order id"/>
    <flow-ref name="load-order" doc:name="Load order"/>
  </flow>
  <sub-flow name="load-order">
    <logger level="INFO" message="loading order" doc:name="Logger"/>
  </sub-flow>
</mule>
"""


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(predicate, what, timeout=20.0, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


class Display:
    """An Xvfb server on a display number it picks itself."""

    def __init__(self, width=1920, height=1080):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        check(number.strip(), "Xvfb did not report a display")
        self.name = ":" + number.decode().strip()
        self.width, self.height = width, height

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def x(display, *args, check_rc=True):
    done = subprocess.run(list(args), env=display.env(), capture_output=True, text=True, timeout=30)
    if check_rc and done.returncode != 0:
        raise Failure(f"{args[0]} failed: {done.stderr.strip()}")
    return done.stdout


class App:
    """One run of the executable with its own data folders and probe folder.
    With `accessible`, the window offers its accessible tree on its session
    bus, whose address is then in `bus_address`."""

    def __init__(self, options, display, home, accessible=False):
        self.options = options
        self.display = display
        self.probe_dir = tempfile.mkdtemp(prefix="probe-", dir=home)
        env = display.env()
        env.update(home_folders(home))
        env["TARNWICK_TEST_PROBE_DIR"] = self.probe_dir
        command = ["dbus-run-session", "--", options.app]
        bus_file = os.path.join(self.probe_dir, "bus")
        if accessible:
            command[2:] = ["sh", "-c", 'printf %s "$DBUS_SESSION_BUS_ADDRESS" > "$0.part" && mv "$0.part" "$0"'
                           ' && exec "$1"', bus_file, options.app]
        else:
            env["NO_AT_BRIDGE"] = "1"
        self.stderr_path = os.path.join(self.probe_dir, "stderr.txt")
        self.stderr = open(self.stderr_path, "wb")
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=self.stderr,
                                        start_new_session=True)
        if accessible:
            wait_for(lambda: os.path.exists(bus_file), "the session bus's address")
            with open(bus_file, encoding="utf-8") as f:
                self.bus_address = f.read()
        self.window = wait_for(self._find_window, "the window \"Tarnwick\"")
        wait_for(lambda: self.probe("location.href + ' ' + document.readyState + ' ' +"
                                    " !!document.getElementById('result')") ==
                 "tarnwick://localhost/index.html complete true", "the page to load")

    def _find_window(self):
        check(self.process.poll() is None, "the executable ended early: " + self.read_stderr())
        out = x(self.display, "xdotool", "search", "--onlyvisible", "--name", "^Tarnwick$", check_rc=False)
        ids = out.split()
        return ids[0] if ids else None

    def read_stderr(self):
        self.stderr.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def probe(self, script, timeout=10.0):
        """Runs `script` in the page and returns its JSON value."""
        reply = os.path.join(self.probe_dir, "reply.json")
        if os.path.exists(reply):
            os.unlink(reply)
        staging = os.path.join(self.probe_dir, "request.part")
        with open(staging, "w", encoding="utf-8") as f:
            f.write(script)
        os.rename(staging, os.path.join(self.probe_dir, "request.js"))
        wait_for(lambda: os.path.exists(reply), "the probe's reply", timeout=timeout, interval=0.05)
        with open(reply, encoding="utf-8") as f:
            answer = json.load(f)
        os.unlink(reply)
        if "error" in answer:
            raise Failure("probe script failed: " + answer["error"])
        return answer["value"]

    def centre_of(self, selector):
        """The centre of an element, in window coordinates (the web view fills the window)."""
        box = self.probe(
            "(() => { const r = document.querySelector(%s).getBoundingClientRect();"
            " return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()"
            % json.dumps(selector))
        return box

    def click(self, selector, button=1):
        cx, cy = self.centre_of(selector)
        x(self.display, "xdotool", "mousemove", "--window", self.window, str(cx), str(cy))
        time.sleep(0.1)
        x(self.display, "xdotool", "click", str(button))
        time.sleep(0.2)

    def type_text(self, text):
        x(self.display, "xdotool", "type", "--delay", "10", text)
        time.sleep(0.2)

    def key(self, *keys):
        x(self.display, "xdotool", "key", *keys)
        time.sleep(0.2)

    def state(self, timeout=10.0):
        """The page's state; `timeout` covers a command that keeps the window busy."""
        return self.probe(
            "({ href: location.href,"
            "   path: document.getElementById('path').value,"
            "   result: document.getElementById('result').textContent,"
            "   button: document.getElementById('generateBtn').textContent,"
            "   disabled: document.getElementById('generateBtn').disabled,"
            "   theme: document.body.className,"
            "   active: Array.from(document.querySelectorAll('.theme-dot.active')).map(d => d.className) })",
            timeout=timeout)

    def browses(self):
        """How many times the page's browseFolder has finished, with the
        picker's answer taken into the field or left out. Counting starts at
        the first call, which wraps the page's function."""
        return self.probe(
            "(() => { if (window.__browses === undefined) { const browse = window.browseFolder;"
            " window.__browses = 0;"
            " window.browseFolder = () => browse().finally(() => { window.__browses += 1; }); }"
            " return window.__browses; })()")

    def wait_for_browse(self, done, what):
        """Waits until browseFolder has finished once more than `done` times."""
        wait_for(lambda: self.browses() > done, "the page to take the picker's answer " + what, timeout=10)

    def close_window(self):
        subprocess.run([self.options.close_helper, self.window], env=self.display.env(), check=True)
        try:
            return self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after its window was closed")

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.stderr.close()
        # Whatever the executable wrote goes into the test's log.
        with open(self.stderr_path, "rb") as f:
            written = f.read().decode(errors="replace")
        if written:
            sys.stderr.write("standard error of the executable:\n" + written)
            sys.stderr.flush()


def generate_with_field(app, text):
    """Types `text` into the path field and presses Generate Documentation; returns the final state."""
    app.click("#path")
    app.key("ctrl+a", "BackSpace")
    if text:
        app.type_text(text)
    # Typed keys reach the page in their own time on a loaded machine: poll.
    wait_for(lambda: app.state()["path"] == text, "the path field to hold the typed text", timeout=15)
    app.click("#generateBtn")

    def finished():
        state = app.state()
        return state if not state["disabled"] and state["result"] != WORKING else None

    return wait_for(finished, "the generation to finish", timeout=60)


def make_project(root):
    project = os.path.join(root, "orders project")
    os.makedirs(os.path.join(project, "src", "main", "mule"))
    with open(os.path.join(project, "src", "main", "mule", "orders.xml"), "w", encoding="utf-8") as f:
        f.write(MULE_XML)
    return project


# ---- cases -----------------------------------------------------------------

def case_geometry(options, display, home):
    app = App(options, display, home)
    try:
        info = x(display, "xwininfo", "-id", app.window)
        values = {key: int(value) for key, value in
                  re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)",
                             info, re.M)}
        check(values.get("Width") == 1200 and values.get("Height") == 760,
              f"the window opens at {values.get('Width')}x{values.get('Height')}, not 1200x760")
        expected_x, expected_y = (display.width - 1200) // 2, (display.height - 760) // 2
        check(values.get("Absolute upper-left X") == expected_x and
              values.get("Absolute upper-left Y") == expected_y,
              f"the window is not centred: {values}")
        hints = x(display, "xprop", "-id", app.window, "WM_NORMAL_HINTS")
        check(re.search(r"minimum size: 800 by 500", hints), "minimum size hint missing: " + hints)
        check("maximum size" not in hints, "the window has a maximum size: " + hints)
        properties = x(display, "xprop", "-id", app.window, "_NET_WM_NAME", "WM_WINDOW_ROLE", "_NET_WM_ICON")
        check('_NET_WM_NAME(UTF8_STRING) = "Tarnwick"' in properties, "wrong title: " + properties)
        check('WM_WINDOW_ROLE(STRING) = "main"' in properties, "the window is not labelled main")
        check(re.search(r"Icon \(32 x 32\)", properties), "no 32x32 window icon: " + properties[:300])
        viewport = app.probe("[innerWidth, innerHeight, document.title]")
        check(viewport == [1200, 760, "Tarnwick"], f"the page sees {viewport}")
        state = app.state()
        check(state["href"] == "tarnwick://localhost/index.html", "start page: " + state["href"])
        check(state["result"] == TEXTS["ready"], "first status: " + state["result"])
        os.makedirs(options.artifacts, exist_ok=True)
        shot = os.path.join(options.artifacts, "window.png")
        crop = f"1200x760+{expected_x}+{expected_y}"

        def painted():
            # The page has been painted once the window's area is no longer black.
            x(display, "import", "-window", "root", shot)
            mean = x(display, "convert", shot, "-crop", crop, "+repage", "-format", "%[fx:mean]", "info:")
            return float(mean) > 0.02

        wait_for(painted, "the page to be painted", timeout=20, interval=0.5)

        def inner_size():
            info = x(display, "xwininfo", "-id", app.window)
            return [int(v) for v in re.findall(r"^\s*(?:Width|Height):\s+(\d+)", info, re.M)]

        # Resizing works, but never below the minimum inner size.
        for request, expected in (((1000, 600), [1000, 600]), ((400, 300), [800, 500]), ((700, 900), [800, 900])):
            x(display, "xdotool", "windowsize", app.window, str(request[0]), str(request[1]))
            wait_for(lambda: inner_size() == expected and app.probe("[innerWidth, innerHeight]") == expected,
                     f"the window to settle at {expected} after asking for {request}", timeout=10)
        check(app.close_window() == 0, "closing the window did not end the program cleanly")
    finally:
        app.stop()


def case_generate(options, display, home):
    project = make_project(home)
    app = App(options, display, home)
    try:
        state = generate_with_field(app, project)
        expected = "\n".join(SUCCESS_LINES + [project + "/mule_documentation.docx"])
        check(state["result"] == expected, "status after success:\n" + state["result"])
        check(state["button"] == TEXTS["generate_label"], "button label: " + state["button"])
        for name in OUTPUTS:
            path = os.path.join(project, name)
            check(os.path.isfile(path) and os.path.getsize(path) > 0, name + " was not written")
        check(state["path"] == project, "the field lost its text")
        os.makedirs(options.artifacts, exist_ok=True)
        time.sleep(1.0)  # let the web view paint the outcome
        x(display, "import", "-window", "root", os.path.join(options.artifacts, "window-success.png"))
    finally:
        app.stop()


def case_failures(options, display, home):
    empty = os.path.join(home, "empty project")
    os.makedirs(empty)
    app = App(options, display, home)
    try:
        state = generate_with_field(app, empty)
        check(state["result"] == TEXTS["failure_prefix"] + "No XML files found", "empty folder:\n" + state["result"])
        check(os.listdir(empty) == [], "documents were written for an empty folder")
        # A field of blanks is not empty: it is sent unchanged and answered.
        state = generate_with_field(app, "   ")
        check(state["result"] == TEXTS["failure_prefix"] + "No XML files found", "blank field:\n" + state["result"])
        app.click("#path")
        app.key("ctrl+a", "BackSpace")
        app.click("#generateBtn")
        state = wait_for(lambda: (lambda s: s if s["result"] == TEXTS["empty_path"] else None)(
            app.state()), "the empty-field message", timeout=10)
        check(state["button"] == TEXTS["generate_label"] and not state["disabled"], "the button changed")
    finally:
        app.stop()


def case_theme_restart(options, display, home):
    app = App(options, display, home)
    try:
        state = app.state()
        check(state["theme"] == "ocean" and state["active"] == ["theme-dot ocean-dot active"],
              f"first start: {state['theme']} {state['active']}")
        app.click(".purple-dot")
        state = wait_for(lambda: (lambda s: s if s["theme"] == "purple" else None)(app.state()),
                         "the click on the purple theme to take effect", timeout=15)
        check(state["active"] == ["theme-dot purple-dot active"], f"after the click: {state['active']}")
        check(app.close_window() == 0, "closing the window did not end the program cleanly")
    finally:
        app.stop()
    check_theme_after_restart(options, display, home, "purple")


def check_theme_after_restart(options, display, home, theme):
    """Starts the program again: it shows the theme chosen in the run before."""
    app = App(options, display, home)
    try:
        state = app.state()
        check((state["theme"], state["active"]) == (theme, [f"theme-dot {theme}-dot active"]),
              f"after the restart: {state['theme']} {state['active']}")
        check(app.probe("localStorage.getItem('mule_doc_theme')") == theme, "the stored theme")
    finally:
        app.stop()


def case_context_menu(options, display, home):
    app = App(options, display, home)
    try:
        # Listening on the window sees each event after the page's own handler.
        app.probe("window.__menus = []; window.addEventListener('contextmenu', e =>"
                  " window.__menus.push([e.target.id || e.target.className || e.target.tagName,"
                  " e.defaultPrevented])); true")
        def visible_windows():
            return x(display, "xdotool", "search", "--onlyvisible", "--classname", "org.tarnwick.Tarnwick",
                     check_rc=False).split()

        check(len(visible_windows()) == 1, "more than one window before any right click")
        # The field comes last: with no window manager, the web view may lose
        # the next right click after its menu has been closed with Escape.
        for selector in (".subtitle", ".status-box", "#generateBtn", "#path"):
            app.click(selector, button=3)
            if selector == "#path":
                # The web view's own menu opens as a window of its own.
                wait_for(lambda: len(visible_windows()) > 1, "the web view's context menu")
                app.key("Escape")
                wait_for(lambda: len(visible_windows()) == 1, "the context menu to close")
            else:
                time.sleep(0.5)
                check(len(visible_windows()) == 1, "a menu opened on " + selector)
        menus = app.probe("window.__menus")
        check(menus == [["subtitle", True], ["status-box", True], ["generateBtn", True], ["path", False]],
              f"context menus: {menus}")
    finally:
        app.stop()


def case_navigation_and_drop(options, display, home):
    app = App(options, display, home)
    try:
        app.click("#path")
        app.type_text("/kept/text")
        before = app.state()
        check(before["path"] == "/kept/text", "typing into the field failed")
        windows_before = x(display, "xdotool", "search", "--onlyvisible", "--name", ".").split()
        app.probe("location.href = 'https://example.com/'; true")
        app.probe("window.location.assign('file:///etc/hostname'); true")
        app.probe("window.location.assign('tarnwick://localhost/other.html'); true")
        opened = app.probe("window.open('https://example.com/') === null")
        check(opened, "window.open gave a window")
        time.sleep(1.5)
        check(app.state() == before, f"the page changed after navigation attempts: {app.state()}")
        windows_after = x(display, "xdotool", "search", "--onlyvisible", "--name", ".").split()
        check(sorted(windows_after) == sorted(windows_before), "a new window opened")

        # A real drag and drop from another program onto the path field.
        dropped = os.path.join(home, "dropped project")
        os.makedirs(dropped)
        marker = os.path.join(home, "drop-marker")
        source = subprocess.Popen([sys.executable, os.path.join(HERE, "drag_source.py"),
                                   "file://" + dropped.replace(" ", "%20"), marker],
                                  env=display.env(), stdout=subprocess.DEVNULL)

        def source_window():
            check(source.poll() is None, f"the drag source ended early with exit status {source.returncode}"
                                         " (its standard error is in the log)")
            return x(display, "xdotool", "search", "--onlyvisible", "--name", "^drag source$",
                     check_rc=False).split()

        try:
            wait_for(source_window, "the drag source window")
            time.sleep(0.5)
            fx, fy = app.centre_of("#path")
            info = x(display, "xwininfo", "-id", app.window)
            wx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
            wy = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
            x(display, "xdotool", "mousemove", "80", "60")
            time.sleep(0.2)
            x(display, "xdotool", "mousedown", "1")
            for step in range(1, 11):
                x(display, "xdotool", "mousemove", str(80 + step * 6), str(60 + step * 6))
                time.sleep(0.05)
            for step in range(1, 11):
                px = 140 + (wx + fx - 140) * step // 10
                py = 120 + (wy + fy - 120) * step // 10
                x(display, "xdotool", "mousemove", str(px), str(py))
                time.sleep(0.05)
            time.sleep(0.5)
            x(display, "xdotool", "mouseup", "1")
            wait_for(lambda: os.path.exists(marker), "the drop to reach the window", timeout=10)
            time.sleep(1.0)
        finally:
            source.terminate()
            source.wait(timeout=10)
        after = app.state()
        check(after == before, f"the drop changed the page: {after}")
    finally:
        app.stop()


def case_folder_picker(options, display, home):
    chosen = os.path.join(home, "picked project")
    os.makedirs(chosen)
    app = App(options, display, home)

    def dialog_windows():
        return x(display, "xdotool", "search", "--onlyvisible", "--name", "^Select Folder$", check_rc=False).split()

    try:
        before = app.state()
        done = app.browses()
        app.click(".browse-btn")
        wait_for(dialog_windows, "the folder picker")
        app.key("Escape")
        wait_for(lambda: not dialog_windows(), "the cancelled picker to close")
        app.wait_for_browse(done, "after Escape")
        check(app.state() == before, f"cancelling the picker changed the page: {app.state()}")

        app.click(".browse-btn")
        wait_for(dialog_windows, "the folder picker")
        app.key("alt+Home")
        app.type_text(chosen)
        app.key("Return")
        wait_for(lambda: not dialog_windows(), "the picker to close")
        state = wait_for(lambda: (lambda s: s if s["path"] else None)(app.state()), "the chosen path")
        check(state["path"] == chosen, "the field holds %r" % state["path"])
        check(state["result"] == before["result"], "the status changed")
    finally:
        app.stop()


def case_folder_picker_undecodable(options, display, home):
    """A folder whose name is not valid UTF-8, chosen in the picker, reaches
    the field under its display name, which names no folder: the answer is
    that no XML file was found, and no documents are written, neither for the
    folder nor for the folder that the picker opened at."""
    # Each folder holds a flow file; the odd one is the parent's only folder.
    parent = os.path.join(home, "orders project")
    odd = os.path.join(os.fsencode(parent), b"caf\xe9 project")
    os.makedirs(odd)
    for folder in (os.fsencode(parent), odd):
        with open(os.path.join(folder, b"orders.xml"), "w", encoding="utf-8") as f:
            f.write(MULE_XML)
    before = {folder: sorted(os.listdir(folder)) for folder in (os.fsencode(parent), odd)}
    app = App(options, display, home)
    view = screen.Screen(display.name)
    try:
        app.click("#path")
        app.type_text(parent)
        wait_for(lambda: app.state()["path"] == parent, "the path field to hold the typed path", timeout=15)
        app.click(".browse-btn")
        # The picker opens at the folder in the field; Down selects the odd
        # folder once the picker has listed it.
        dialog = wait_for(lambda: x(display, "xdotool", "search", "--onlyvisible", "--name", "^Select Folder$",
                                    check_rc=False).split(), "the folder picker")[0]
        info = x(display, "xwininfo", "-id", dialog)
        dx, dy, width, height = (int(re.search(r"^\s*%s:\s+(-?\d+)" % key, info, re.M).group(1))
                                 for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

        def selected_rows():
            return view.grab(dx, dy, width, height).count(lambda r, g, b: (r, g, b) == (0x35, 0x84, 0xe4))

        check(selected_rows() < 50, "the picker shows a selection before any key")

        def select_the_folder():
            x(display, "xdotool", "key", "Down")
            return selected_rows() > 500

        wait_for(select_the_folder, "the folder to be selected in the picker", timeout=20, interval=0.3)
        x(display, "xdotool", "key", "alt+s")
        wait_for(lambda: not x(display, "xdotool", "search", "--onlyvisible", "--name", "^Select Folder$",
                               check_rc=False).split(), "the picker to close")
        shown = parent + "/caf\ufffd project"
        state = wait_for(lambda: (lambda s: s if s["path"] != parent else None)(app.state()),
                         "the field to change from the folder that the picker opened at")
        check(state["path"] == shown, "the field holds %r, not %r" % (state["path"], shown))
        app.click("#generateBtn")
        state = wait_for(lambda: (lambda s: s if s["result"].startswith(TEXTS["failure_prefix"]) else None)(
            app.state()), "the generation to fail")
        check(state["result"] == TEXTS["failure_prefix"] + "No XML files found", "the answer:\n" + state["result"])
        after = {folder: sorted(os.listdir(folder)) for folder in (os.fsencode(parent), odd)}
        check(after == before, "documents were written: %r" % after)
    finally:
        view.close()
        app.stop()


def case_bridge(options, display, home):
    """Calls that the page never makes are answered by the shell or the command, never by a crash."""
    app = App(options, display, home)
    try:
        app.probe("""window.__answers = {};
            const record = (key, promise) => promise.then(
                v => { window.__answers[key] = ['resolved', v]; },
                e => { window.__answers[key] = ['rejected', e]; });
            const bridge = window.__TARNWICK__;
            record('plugin', bridge.invoke('plugin:fs|read_file', { path: '/etc/hostname' }));
            record('case', bridge.invoke('Generate_Document', { projectPath: '/tmp' }));
            record('missing', bridge.invoke('generate_document', {}));
            record('type', bridge.invoke('generate_document', { projectPath: 7 }));
            record('raw', window.webkit.messageHandlers.tarnwick.postMessage({ kind: 'fs.readTextFile' }));
            record('files', bridge.dialog.open({ directory: false, multiple: true }));
            record('odd options', bridge.dialog.open({ directory: 'yes', multiple: 0 }));
            record('odd kind', window.webkit.messageHandlers.tarnwick.postMessage({ kind: 7 }));
            true""")
        answers = wait_for(lambda: (lambda a: a if len(a) == 8 else None)(app.probe("window.__answers")),
                           "the answers to the bridge calls")
        expected = {
            "plugin": ["rejected", "plugin fs|read_file not found"],
            "case": ["rejected", "command Generate_Document not found"],
            "missing": ["rejected", "invalid args `projectPath` for command `generate_document`: "
                                    "command generate_document missing required key projectPath"],
            "type": ["rejected", "invalid args `projectPath` for command `generate_document`: "
                                 "invalid type: integer `7`, expected a string"],
            "raw": ["resolved", {"ok": False, "value": "not allowed"}],
            "files": ["rejected", "only the selection of a single folder is offered"],
            "odd options": ["rejected", "only the selection of a single folder is offered"],
            "odd kind": ["resolved", {"ok": False, "value": "not allowed"}],
        }
        check(answers == expected, f"bridge answers: {answers}")
        # The page is served from memory exactly as dist/index.html stands.
        app.probe("fetch(location.href).then(r => r.text()).then(t => { window.__served = t; }); true")
        served = wait_for(lambda: app.probe("window.__served === undefined ? null : window.__served"),
                          "the served page")
        with open(os.path.join(HERE, "..", "..", "dist", "index.html"), encoding="utf-8") as f:
            check(served == f.read(), "the served page differs from dist/index.html")
        check(x(display, "xdotool", "search", "--onlyvisible", "--name", "^Select Folder$",
                check_rc=False).split() == [], "a picker opened for a request the page never makes")
    finally:
        app.stop()


def case_no_display(options, display, home):
    del display
    for drop, value in ((("DISPLAY", "WAYLAND_DISPLAY"), None), (("WAYLAND_DISPLAY",), ":987")):
        env = dict(os.environ)
        for name in drop:
            env.pop(name, None)
        if value:
            env["DISPLAY"] = value
        env["XDG_DATA_HOME"] = os.path.join(home, "data")
        done = subprocess.run([options.app], env=env, capture_output=True, timeout=30)
        check(done.returncode == 101, f"exit status {done.returncode}, expected 101")
        err = done.stderr.decode()
        check(done.stdout == b"", "output on standard output: %r" % done.stdout)
        check(re.fullmatch(r"error running app: \S.*\n", err), "standard error: %r" % err)


CASES = {
    "geometry": case_geometry,
    "generate": case_generate,
    "failures": case_failures,
    "theme_restart": case_theme_restart,
    "context_menu": case_context_menu,
    "navigation_and_drop": case_navigation_and_drop,
    "folder_picker": case_folder_picker,
    "folder_picker_undecodable": case_folder_picker_undecodable,
    "bridge": case_bridge,
    "no_display": case_no_display,
}


PR_SET_CHILD_SUBREAPER = 36


def adopt_orphans():
    """Makes this process the parent of every orphan among its descendants
    (the executable's web processes outlive it for a moment), so that
    end_descendants can wait for them."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def descendants():
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as f:
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
    found, frontier = set(), {os.getpid()}
    while frontier:
        frontier = {pid for pid, parent in parents.items() if parent in frontier} - found
        found |= frontier
    return found


def end_descendants(timeout=20.0):
    """Waits until every process this test started has ended, since the web
    processes still write their caches while they exit; kills what is left
    after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    killed = False
    while True:
        try:
            while os.waitpid(-1, os.WNOHANG)[0]:
                pass
        except ChildProcessError:
            pass
        left = descendants()
        if not left:
            return
        if time.monotonic() > deadline:
            if killed:
                print("processes left running:", sorted(left), file=sys.stderr)
                return
            print("killing processes left running:", sorted(left), file=sys.stderr)
            for pid in left:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            killed, deadline = True, time.monotonic() + 5
        time.sleep(0.1)


def home_folders(home):
    """HOME, the XDG folders and TMPDIR, all inside `home` (created), so that
    a program started with them writes nothing to the user's home folder or
    to /tmp."""
    env = {"HOME": home}
    for name, folder in (("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"), ("XDG_CONFIG_HOME", "config"),
                         ("XDG_STATE_HOME", "state"), ("XDG_RUNTIME_DIR", "runtime"), ("TMPDIR", "tmp")):
        env[name] = os.path.join(home, folder)
        os.makedirs(env[name], mode=0o700, exist_ok=True)
    return env


def run_case(cases, options, home_below=None, without_display=()):
    """The whole run of a window test program: the case named on the command
    line, given the `options` (paths, each required), runs on an Xvfb
    display of its own (none for the cases in `without_display`) with a
    fresh home folder, below the folder `home_below(options)` when given,
    else a temporary one. Every program the test starts uses that home too;
    it is removed at the end, once every process the test started has ended.
    Returns the exit status."""
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(cases))
    for option in options:
        parser.add_argument(option, required=True, type=os.path.abspath)
    chosen = parser.parse_args()
    parent = None
    if home_below:
        parent = home_below(chosen)
        os.makedirs(parent, exist_ok=True)
    # A short path by default: the accessibility bridge's socket lies below the home.
    home = tempfile.mkdtemp(prefix="tarnwick-%s-" % chosen.case, dir=parent)
    os.environ.update(home_folders(home))
    adopt_orphans()
    display = None
    try:
        display = None if chosen.case in without_display else Display()
        cases[chosen.case](chosen, display, home)
    except Failure as failure:
        print("FAILED:", failure)
        return 1
    except FileNotFoundError as missing:
        print("FAILED: not found:", missing.filename)
        return 1
    finally:
        if display:
            display.close()
        end_descendants()
        shutil.rmtree(home, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(run_case(CASES, ("--app", "--close-helper", "--artifacts"), without_display=("no_display",)))
