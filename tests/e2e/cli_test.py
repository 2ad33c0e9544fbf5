"""Real-window test of the program started with a file: `build/tabulo FILE`
opens the file at start (a UTF-8 file here, so the window shows its
characters and names the encoding), and a missing file gives the open
command's message over an empty window that goes on working."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

BUILD = os.environ["TABULO_BUILD"]
OUT = os.environ["TABULO_E2E_OUT"]
TITLE = "Kavlor Tabulo V1.2"


def wait_for(predicate, timeout=20.0, what="condition"):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def children(node):
    try:
        count = node.get_child_count()
    except Exception:
        return []
    found = []
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            child = None
        if child is not None:
            found.append(child)
    return found


def walk(node, depth=0):
    yield node
    if depth < 40:
        for child in children(node):
            yield from walk(child, depth + 1)


def find(root, predicate):
    for node in walk(root):
        try:
            if predicate(node):
                return node
        except Exception:
            continue
    return None


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except Exception:
        return False


class StartedWithAFile(unittest.TestCase):
    def setUp(self):
        # The file lives in a folder of its own, named relative to the folder
        # the program starts in.
        self.work = tempfile.mkdtemp(prefix="tabulo-cli-")
        self.log = open(os.path.join(OUT, "tabulo-cli.log"), "a")
        self.proc = None

    def tearDown(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(5)
        self.log.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def start(self, *args):
        env = dict(os.environ)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_ENABLE_HIGHDPI_SCALING"] = "0"
        self.proc = subprocess.Popen([os.path.join(BUILD, "tabulo"), *args], cwd=self.work,
                                     env=env, stdout=self.log, stderr=self.log)
        self.app = wait_for(self.find_app, what="Tabulo on the accessibility bus")

    def find_app(self):
        for app in children(Atspi.get_desktop(0)):
            try:
                if app.get_process_id() == self.proc.pid:
                    return app
            except Exception:
                continue
        return None

    def window(self, predicate, what):
        return wait_for(
            lambda: next((w for w in children(self.app) if showing(w) and predicate(w)), None),
            what=what)

    def status(self, main, panel):
        label = find(main, lambda n: n.get_description() == "Status %d" % panel)
        return label.get_name() if label is not None else None

    def cell(self, main, row, column):
        grid = find(main, lambda n: n.get_role_name() == "table" and n.get_name() == "Tabelle")
        if grid is None:
            return None
        try:
            return Atspi.Table.get_accessible_at(grid, row, column).get_name()
        except Exception:
            return None

    def screenshot(self, name):
        subprocess.run(["import", "-window", "root", os.path.join(OUT, name)], check=False)

    def test_utf8_file_named_at_start(self):
        path = os.path.join(self.work, "Städte.csv")
        data = "\ufeffKöln;Straße;€ 5;\r\n東京;😀;Ærø;\r\n".encode("utf-8")
        with open(path, "wb") as f:
            f.write(data)
        self.start("Städte.csv")
        main = self.window(lambda w: w.get_name() == TITLE + " - " + path,
                           "the main window captioned with the file")
        wait_for(lambda: self.status(main, 0) == "Ungespeichert", what="status Ungespeichert")
        self.assertEqual(self.status(main, 1), "UTF-8")
        # Row 0 is the first record; column 0 the ID.
        wait_for(lambda: self.cell(main, 0, 1) == "Köln", what="the first value shown")
        self.assertEqual(self.cell(main, 0, 2), "Straße")
        self.assertEqual(self.cell(main, 1, 1), "東京")
        self.assertEqual(self.cell(main, 1, 3), "Ærø")
        self.screenshot("cli-utf8.png")
        self.assertIsNone(self.proc.poll())
        with open(path, "rb") as f:
            self.assertEqual(f.read(), data, "opening changes nothing")

    def test_missing_file_named_at_start(self):
        self.start("fehlt.csv")
        missing = os.path.join(self.work, "fehlt.csv")
        box = self.window(lambda w: w.get_name() != TITLE and w.get_name() != "",
                          "the error message")
        text = wait_for(lambda: find(box, lambda n: "wurde nicht gefunden" in (n.get_name() or "")),
                        what="the message text")
        self.assertEqual(text.get_name(), 'Die Datei "%s" wurde nicht gefunden.' % missing)
        self.screenshot("cli-missing.png")
        wid = wait_for(lambda: subprocess.run(["xdotool", "search", "--name", box.get_name()],
                                              capture_output=True, text=True).stdout.split(),
                       what="the message window")[-1]
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=True)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], check=True)
        main = self.window(lambda w: w.get_name() == TITLE, "the empty main window")
        wait_for(lambda: not showing(box), what="the message to close")
        self.assertEqual(self.cell(main, 0, 1), None)
        self.assertEqual(self.status(main, 1), "")
        time.sleep(0.5)
        self.assertIsNone(self.proc.poll(), "the program goes on")


if __name__ == "__main__":
    unittest.main(verbosity=2)
