"""Real-window tests of the program started with a file: `build/tabulo FILE`
opens the file at start (a UTF-8 file here, so the window shows its
characters and names the encoding), and a missing file gives the open
command's message over an empty window that goes on working. And the
program installed into a temporary prefix: its files in place, started from
there it reads its settings from, and keeps its work table in, a temporary
HOME, and the about box says so."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from e2e_test import Atspi, app_of_process, children, find, wait_for, walk, xdo

BUILD = os.environ["TABULO_BUILD"]
OUT = os.environ["TABULO_E2E_OUT"]
TITLE = "Kavlor Tabulo V1.2"


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except Exception:
        return False


def names_in(root):
    found = set()
    for node in walk(root):
        try:
            name = node.get_name()
        except Exception:
            continue
        if name:
            found.add(name.strip())
    return found


class TabuloWindow(unittest.TestCase):
    """A Tabulo started by the test in a scratch folder, ended after it."""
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

    def start(self, *args, program=None, home=None):
        env = dict(os.environ)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_ENABLE_HIGHDPI_SCALING"] = "0"
        if home is not None:
            env["HOME"] = home
            env.pop("XDG_CONFIG_HOME", None)
            env.pop("XDG_CACHE_HOME", None)
        self.proc = subprocess.Popen([program or os.path.join(BUILD, "tabulo"), *args],
                                     cwd=self.work, env=env, stdout=self.log, stderr=self.log)
        self.app = wait_for(lambda: app_of_process(self.proc.pid), timeout=20.0,
                            what="Tabulo on the accessibility bus")

    def window(self, predicate, what):
        return wait_for(
            lambda: next((w for w in children(self.app) if showing(w) and predicate(w)), None),
            what=what)

    def status(self, main, panel):
        label = find(main, predicate=lambda n: n.get_description() == "Status %d" % panel)
        return label.get_name() if label is not None else None

    def cell(self, main, row, column):
        grid = find(main, predicate=lambda n: n.get_role_name() == "table" and n.get_name() == "Tabelle")
        if grid is None:
            return None
        try:
            return Atspi.Table.get_accessible_at(grid, row, column).get_name()
        except Exception:
            return None

    def screenshot(self, name):
        subprocess.run(["import", "-window", "root", os.path.join(OUT, name)], check=False)



class StartedWithAFile(TabuloWindow):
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
        text = wait_for(lambda: find(box, predicate=lambda n: "wurde nicht gefunden" in (n.get_name() or "")),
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


class InstalledProgram(TabuloWindow):
    def setUp(self):
        super().setUp()
        self.prefix = tempfile.mkdtemp(prefix="tabulo-prefix-")
        self.home = tempfile.mkdtemp(prefix="tabulo-home-")

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.prefix, ignore_errors=True)
        shutil.rmtree(self.home, ignore_errors=True)

    def test_install_and_start_from_the_prefix(self):
        subprocess.run(["cmake", "--install", BUILD, "--prefix", self.prefix], check=True,
                       stdout=self.log, stderr=self.log)
        share = os.path.join(self.prefix, "share")
        for part in ("bin/tabulo", "share/tabulo/help/help.html",
                     "share/applications/de.kavlor.Tabulo.desktop",
                     "share/icons/hicolor/scalable/apps/de.kavlor.Tabulo.svg",
                     "share/icons/hicolor/48x48/apps/de.kavlor.Tabulo.png",
                     "share/metainfo/de.kavlor.Tabulo.metainfo.xml"):
            self.assertTrue(os.path.isfile(os.path.join(self.prefix, part)), part)
        check = subprocess.run(["appstreamcli", "validate", "--no-net", os.path.join(
            share, "metainfo/de.kavlor.Tabulo.metainfo.xml")], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        with open(os.path.join(share, "applications/de.kavlor.Tabulo.desktop"),
                  encoding="utf-8") as f:
            entry = f.read().splitlines()
        for line in ("Exec=tabulo %f", "MimeType=text/csv;text/tab-separated-values;",
                     "Comment=Der universelle Editor für CSV Dateien", "Icon=de.kavlor.Tabulo"):
            self.assertIn(line, entry)

        # The settings in the user's configuration folder choose "Tab".
        config = os.path.join(self.home, ".config", "Tabulo")
        os.makedirs(config)
        with open(os.path.join(config, "Tabulo.ini"), "wb") as f:
            f.write(b"[Settings]\r\nDelimiter2=4\r\nFelddelimiter=0\r\n")
        cache = os.path.join(self.home, ".cache", "Tabulo")
        os.makedirs(os.path.join(cache, "database"))
        with open(os.path.join(cache, "database", "stale.DB"), "wb") as f:
            f.write(b"left from an earlier run")
        path = os.path.join(self.work, "tab.tsv")
        with open(path, "wb") as f:
            f.write(b"a\tb;c\td\r\n")
        program = os.path.join(self.prefix, "bin", "tabulo")
        self.start("tab.tsv", program=program, home=self.home)
        main = self.window(lambda w: w.get_name() == TITLE + " - " + path, "the main window")
        wait_for(lambda: self.cell(main, 0, 2) == "b;c", what="the file split at tabs")
        self.assertEqual(self.cell(main, 0, 3), "d")
        # The work table lives in the cache folder, emptied at start; nothing
        # is written beside the installed program.
        self.assertEqual(sorted(os.listdir(os.path.join(self.prefix, "bin"))), ["tabulo"])
        self.assertFalse(os.path.exists(os.path.join(cache, "database", "stale.DB")))
        self.assertTrue(os.listdir(os.path.join(cache, "database")))

        wid = wait_for(lambda: subprocess.run(["xdotool", "search", "--name", "Kavlor Tabulo"],
                                              capture_output=True, text=True).stdout.split(),
                       what="the X window")[-1]
        xdo("windowfocus", "--sync", wid)
        wait_for(lambda: main.get_state_set().contains(Atspi.StateType.ACTIVE),
                 what="the main window active")
        xdo("key", "--clearmodifiers", "alt+h")
        time.sleep(0.5)
        xdo("key", "--clearmodifiers", "b")
        about = self.window(lambda w: w.get_name() == "About", "the about box")
        wait_for(lambda: os.path.join(config, "Tabulo.ini") in names_in(about),
                 what="the settings file in the about box")
        texts = names_in(about)
        self.assertIn(os.path.join(cache, "database") + "/", texts)
        self.assertIn(os.path.join(self.prefix, "bin") + "/", texts)
        self.screenshot("installed-about.png")
        xdo("key", "--clearmodifiers", "Return")
        self.assertIsNone(self.proc.poll())


if __name__ == "__main__":
    unittest.main(verbosity=2)
