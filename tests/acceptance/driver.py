"""Drives the real program from outside its process: widgets through the
accessibility bus (AT-SPI), the pointer, keyboard and window manager through
the X server."""

import subprocess
import time

import pyatspi  # noqa: re-exported for STATE_ constants

DEFAULT_TIMEOUT = 20.0


class Timeout(AssertionError):
    pass


def wait_for(condition, what, timeout=DEFAULT_TIMEOUT, interval=0.05):
    """Polls `condition` until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # the accessibility tree changes under us
            last_error = error
        time.sleep(interval)
    raise Timeout(f"timed out waiting for {what}" + (f" (last error: {last_error})" if last_error else ""))


def run(*command, check=True):
    return subprocess.run(command, check=check, capture_output=True, text=True).stdout


def safe(getter, default=None):
    try:
        return getter()
    except Exception:
        return default


def walk(node, max_depth=40):
    """Every accessible below `node`, depth first."""
    stack = [(node, 0)]
    while stack:
        current, depth = stack.pop()
        if current is None:
            continue
        yield current
        if depth >= max_depth:
            continue
        count = safe(lambda: current.childCount, 0)
        role = safe(current.getRoleName, "")
        if role in ("tree", "tree table", "table"):
            continue  # cells are searched with cells(), not by walking
        for index in reversed(range(count)):
            stack.append((safe(lambda: current.getChildAtIndex(index)), depth + 1))


class App:
    """The program as the accessibility bus shows it."""

    def __init__(self, process, name="velmora-manager"):
        self.process = process
        self.name = name
        self.node = wait_for(self._find_application, "the program on the accessibility bus")

    def _find_application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = safe(lambda: desktop.getChildAtIndex(index))
            if app is not None and safe(lambda: app.name) == self.name and safe(lambda: app.get_process_id(), self.process.pid) == self.process.pid:
                return app
        return None

    def windows(self):
        return [safe(lambda: self.node.getChildAtIndex(i)) for i in range(safe(lambda: self.node.childCount, 0))]

    def window(self, title, timeout=DEFAULT_TIMEOUT):
        """The showing window named `title`, or whose name passes `title` when it is a function."""
        matches = title if callable(title) else lambda name: name == title
        def find():
            for window in self.windows():
                if window is not None and matches(safe(lambda: window.name)) and self.showing(window):
                    return window
            return None
        return wait_for(find, f"window '{title}'", timeout)

    def window_gone(self, title, timeout=DEFAULT_TIMEOUT):
        matches = title if callable(title) else lambda name: name == title
        def gone():
            return all(not matches(safe(lambda: w.name)) or not self.showing(w) for w in self.windows() if w is not None)
        wait_for(gone, f"window '{title}' to close", timeout)

    @staticmethod
    def showing(node):
        states = safe(lambda: node.getState())
        return states is not None and states.contains(pyatspi.STATE_SHOWING)

    def find(self, role, name=None, within=None, timeout=DEFAULT_TIMEOUT, predicate=None):
        """The first showing accessible of `role` whose name is `name` (or passes `predicate`)."""
        def search():
            roots = [within] if within is not None else [w for w in self.windows() if w is not None]
            for root in roots:
                for node in walk(root):
                    if safe(node.getRoleName) != role:
                        continue
                    node_name = safe(lambda: node.name, "")
                    if name is not None and node_name != name:
                        continue
                    if predicate is not None and not predicate(node_name):
                        continue
                    if self.showing(node):
                        return node
            return None
        return wait_for(search, f"{role} '{name or predicate}'", timeout)

    def press(self, name, within=None):
        button = self.find("push button", name, within)
        action = button.queryAction()
        for index in range(action.nActions):
            if action.getName(index) in ("press", "Press", "click"):
                action.doAction(index)
                return
        action.doAction(0)


def cells(tree):
    """The cells of a list view, row by row, as (row, column, accessible)."""
    table = tree.queryTable()
    for row in range(table.nRows):
        for column in range(table.nColumns):
            yield row, column, table.getAccessibleAt(row, column)


def cell_text(tree, row, column):
    return safe(lambda: tree.queryTable().getAccessibleAt(row, column).name)


def row_count(tree):
    return safe(lambda: tree.queryTable().nRows, 0)


def find_row(tree, column, text):
    table = tree.queryTable()
    for row in range(table.nRows):
        if safe(lambda: table.getAccessibleAt(row, column).name) == text:
            return row
    return None


def centre(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


# --- the X server: real pointer and keyboard input, the window manager ---

def click(x, y, double=False):
    run("xdotool", "mousemove", "--sync", str(x), str(y))
    run("xdotool", "click", "--repeat", "2" if double else "1", "--delay", "80", "1")


def key(*keys):
    run("xdotool", "key", "--delay", "60", *keys)


def type_text(text):
    run("xdotool", "type", "--delay", "20", text)


def screenshot(path):
    run("import", "-window", "root", path)
