"""Real-window tests of Tabulo: the real binary under Xvfb, driven like a
person would through the keyboard (xdotool) and observed through the
accessibility tree (AT-SPI)."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from fractions import Fraction

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

BUILD = os.environ["TABULO_BUILD"]
OUT = os.environ["TABULO_E2E_OUT"]
HERE = os.path.dirname(os.path.abspath(__file__))


def wait_for(predicate, timeout=15.0, what="condition"):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + (what() if callable(what) else what))


def children(node):
    try:
        count = node.get_child_count()
    except Exception:
        return []
    result = []
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            child = None
        if child is not None:
            result.append(child)
    return result


def app_of_process(pid):
    """The accessible application of process `pid`, or None while it is not there."""
    for app in children(Atspi.get_desktop(0)):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(node, depth=0, max_depth=40):
    yield node
    if depth < max_depth:
        for child in children(node):
            yield from walk(child, depth + 1, max_depth)


def find(root, role=None, name=None, predicate=None):
    for node in walk(root):
        try:
            if role is not None and node.get_role_name() != role:
                continue
            if name is not None and node.get_name() != name:
                continue
            if predicate is not None and not predicate(node):
                continue
            return node
        except Exception:
            continue
    return None


def find_all(root, role):
    out = []
    for node in walk(root):
        try:
            if node.get_role_name() == role:
                out.append(node)
        except Exception:
            pass
    return out


def text_of(node):
    try:
        if "Text" in node.get_interfaces():
            return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
    except Exception:
        pass
    return node.get_name()


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)


def key(*keys):
    """Presses keys; X delivers them in order, so a caller waits only for
    what a key makes appear before it presses a key meant for that."""
    for k in keys:
        xdo("key", "--clearmodifiers", k)


def type_text(text):
    xdo("type", "--delay", "20", text)


def screenshot(name):
    path = os.path.join(OUT, name)
    subprocess.run(["import", "-window", "root", path], check=False)
    return path


def has_state(node, state):
    try:
        return node.get_state_set().contains(state)
    except Exception:
        return False


def lighten(rgb, percent):
    """A colour lightened by a percentage of its distance to white, each
    channel rounded to nearest with ties to even."""
    p = min(percent, 100)
    return tuple(x + round(Fraction((255 - x) * p, 100)) for x in rgb)


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


class Shot:
    """One screenshot of the whole screen, read pixel by pixel."""

    def __init__(self):
        r = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                           capture_output=True, check=True)
        self.ppm = r.stdout
        # "P6 width height 255" and one blank, then the pixels (whose first
        # bytes may look like blanks themselves).
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", self.ppm)
        if header is None:
            raise AssertionError("unexpected screenshot format")
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self.pixels = memoryview(self.ppm)[header.end():]
        if len(self.pixels) != self.width * self.height * 3:
            raise AssertionError("screenshot of %d bytes for %dx%d pixels" %
                                 (len(self.pixels), self.width, self.height))

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def save(self, name):
        path = os.path.join(OUT, name)
        subprocess.run(["convert", "ppm:-", path], input=self.ppm, check=False)
        return path


# The theme's colours on the standard scheme, worked out from the system
# colours as a person would read them off the screen.
BTN_FACE = hex_rgb("#ECE9D8")
HIGHLIGHT = hex_rgb("#316AC5")
ICON_COLUMN = lighten(BTN_FACE, 16)
MENU = lighten(BTN_FACE, 86)
SELECTION = lighten(HIGHLIGHT, 68)
SEPARATOR_LINE = lighten(hex_rgb("#ACA899"), 25)


def names_in(root):
    """Every accessible name and text under `root`, blanks at the ends
    stripped (a person does not see them)."""
    found = set()
    for node in walk(root):
        for text in (node.get_name(), text_of(node)):
            if text:
                found.add(text.strip())
    return found


def settle(check, name, timeout=10.0):
    """Takes screenshots until `check(shot)` passes, keeps the last one as
    the artefact `name` and returns it; after `timeout` seconds the last
    failure stands."""
    end = time.time() + timeout
    while True:
        shot = Shot()
        try:
            check(shot)
        except AssertionError:
            if time.time() > end:
                shot.save(name)
                raise
            time.sleep(0.1)
            continue
        shot.save(name)
        return shot


class TabuloSession:
    """One running Tabulo in its own program directory."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="tabulo-e2e-")
        shutil.copy2(os.path.join(BUILD, "tabulo"), self.dir)
        shutil.copytree(os.path.join(BUILD, "help"), os.path.join(self.dir, "help"))
        os.mkdir(os.path.join(self.dir, "database"))
        # Left over from an earlier run; the start must clear it.
        with open(os.path.join(self.dir, "database", "database.DB"), "wb") as f:
            f.write(b"old work table")
        env = dict(os.environ)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_ENABLE_HIGHDPI_SCALING"] = "0"
        self.log = open(os.path.join(OUT, "tabulo.log"), "a")
        self.log_start = self.log.tell()
        self.proc = subprocess.Popen([os.path.join(self.dir, "tabulo")], cwd=self.dir, env=env,
                                     stdout=self.log, stderr=self.log)
        self.app = wait_for(self._find_app, 20, "Tabulo on the accessibility bus")
        self.main = wait_for(lambda: self.top_level("Kavlor Tabulo V1.2"), 20, "the main window")
        self.focus_main()

    def focus_main(self):
        """Gives the main window the keyboard focus (there is no window
        manager to hand it back after a dialog closes)."""
        wid = wait_for(lambda: self._window_id("Kavlor Tabulo"), 10, "the X window")
        xdo("windowfocus", "--sync", wid)
        wait_for(lambda: has_state(self.main, Atspi.StateType.ACTIVE), 10, "the main window active")

    def path(self, name):
        return os.path.join(self.dir, name)

    def _find_app(self):
        if self.proc.poll() is not None:
            self.log.flush()
            with open(self.log.name) as f:
                f.seek(self.log_start)
                output = f.read()
            raise AssertionError("Tabulo ended at start (exit code %s):\n%s" %
                                 (self.proc.returncode, output))
        return app_of_process(self.proc.pid)

    def _window_id(self, title):
        r = subprocess.run(["xdotool", "search", "--name", title], capture_output=True, text=True)
        ids = r.stdout.split()
        return ids[-1] if ids else None

    def top_level(self, name):
        """A showing top-level window of the program whose title is `name`."""
        for window in children(self.app):
            try:
                if window.get_name() == name and window.get_state_set().contains(
                        Atspi.StateType.SHOWING):
                    return window
            except Exception:
                continue
        return None

    def window(self, name, timeout=10):
        """The top-level window `name`, once it takes the keyboard."""
        return wait_for(lambda: self._active(self.top_level(name)), timeout, "window " + name)

    def dialog(self, timeout=10):
        """The window the program shows besides the main window (a dialog,
        whatever its title), once it takes the keyboard."""
        return wait_for(lambda: self._active(self._showing_dialog()), timeout, "a dialog")

    @staticmethod
    def _active(window):
        if window is None or not has_state(window, Atspi.StateType.ACTIVE):
            return None
        if find(window, predicate=lambda n: has_state(n, Atspi.StateType.FOCUSED)) is None:
            return None
        return window

    def popup(self, name):
        """The open popup menu of the menu-bar item `name`, or None."""
        item = find(self.main, role="menu item", name=name)
        for child in children(item) if item is not None else []:
            if child.get_role_name() == "popup menu" and has_state(child,
                                                                   Atspi.StateType.SHOWING):
                return child
        return None

    def open_menu(self, name):
        """Opens the menu `name` by its Alt key; returns the popup."""
        key("alt+" + name[0].lower())
        return wait_for(lambda: self.popup(name), 10, "menu " + name)

    def menu_command(self, name, letter):
        self.open_menu(name)
        key(letter)

    def _showing_dialog(self):
        main_name = self.main.get_name()
        for window in children(self.app):
            try:
                if window.get_name() != main_name and window.get_state_set().contains(
                        Atspi.StateType.SHOWING):
                    return window
            except Exception:
                continue
        return None

    def no_dialog(self, timeout=10):
        wait_for(lambda: self._showing_dialog() is None, timeout, "the dialog to close")

    def answer_file_dialog(self, path):
        """Types `path` into the file dialog that is open and confirms it."""
        self.dialog()
        key("ctrl+a")
        type_text(path)
        key("Return")
        self.no_dialog()
        self.focus_main()

    def caption(self):
        return self.main.get_name()

    def grid_point(self, row, column):
        """Screen point of a grid cell: row 0 is the title row, column 0 the
        ID column (after the indicator column); columns are 100 pixels wide
        after an open."""
        grid = find(self.main, role="table", name="Tabelle")
        ext = grid.get_extents(Atspi.CoordType.SCREEN)
        row_height = 18
        return ext.x + 12 + column * 101 + 50, ext.y + row * row_height + row_height // 2

    def click(self, point):
        xdo("mousemove", "--sync", str(point[0]), str(point[1]))
        xdo("click", "1")

    def wait_status(self, text):
        wait_for(lambda: self.status_text() == text, 10, "status " + repr(text))

    def wait_file(self, path):
        # Files are written under another name and renamed: once the name
        # is there, so is the whole content.
        wait_for(lambda: os.path.exists(path), 10, "file " + path)
        with open(path, "rb") as f:
            return f.read()

    def status_text(self):
        label = find(self.main, predicate=lambda n: n.get_description() == "Status 0")
        return label.get_name() if label is not None else None

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class MainWindowTest(unittest.TestCase):
    def setUp(self):
        self.s = TabuloSession()

    def tearDown(self):
        self.s.close()

    def test_menus_and_about_dialog(self):
        s = self.s
        for menu in ("Datei", "Optionen", "Hilfe"):
            self.assertIsNotNone(find(s.main, name=menu), menu)
        self.assertIsNotNone(find(s.main, name="Datei öffnen"))
        self.assertIsNotNone(find(s.main, name="Programm beenden"))
        screenshot("main-window.png")
        self.assertEqual(os.listdir(s.path("database")), [])

        self.check_open_menu()
        self.check_hot_tool_button()


        s.menu_command("Hilfe", "b")
        about = s.window("About")
        program_dir = s.dir + "/"
        wait_for(lambda: find(about, name=program_dir), 5, "program directory in the about box")
        texts = names_in(about)
        for text in ("About", "Über", "Kavlor Tabulo V1.2", "Ihr aktueller Programmpfad:",
                     program_dir, "OK"):
            self.assertIn(text, texts)
        self.assertTrue(any(t.startswith("Der universelle Editor für CSV Dateien!") for t in texts),
                        texts)
        self.assertNotIn("Platzhalter", texts)
        screenshot("about.png")
        key("Return")
        wait_for(lambda: s.top_level("About") is None, 5, "about box to close")

        s.focus_main()
        s.menu_command("Datei", "b")
        wait_for(lambda: s.proc.poll() is not None, 10, "the program to end")
        self.assertEqual(s.proc.returncode, 0)

    def check_open_menu(self):
        """The "Datei" menu as the theme draws it: 23-pixel items and a
        4-pixel separator as wide as the menu, the icon column, the
        selection bar and the separator's line."""
        s = self.s
        popup = s.open_menu("Datei")
        key("Down")
        wait_for(lambda: has_state(find(popup, role="menu item", name="Speichern"),
                                   Atspi.StateType.FOCUSED), 10, "Speichern selected")
        menu = popup.get_extents(Atspi.CoordType.SCREEN)
        items = []
        for child in children(popup):
            e = child.get_extents(Atspi.CoordType.SCREEN)
            role = child.get_role_name()
            items.append((role, child.get_name() if role == "menu item" else "", e))
        self.assertEqual([(role, name, e.height) for role, name, e in items],
                         [("menu item", "Öffnen", 23), ("menu item", "Speichern", 23),
                          ("menu item", "Speichern als...", 23), ("menu item", "HTML Export", 23),
                          ("separator", "", 4), ("menu item", "Programm beenden", 23)])
        for _, name, e in items:
            # One-pixel frame and two-pixel margin around items of one width.
            self.assertEqual((e.x, e.width), (menu.x + 3, menu.width - 6), name)

        def looks_right(shot):
            for role, name, e in items:
                x, y, w, h = e.x, e.y, e.width, e.height
                px = shot.pixel
                if role == "separator":
                    for row in range(4):
                        self.assertEqual(px(x + 1, y + row), ICON_COLUMN, "separator icon column")
                        self.assertEqual(px(x + 23, y + row), ICON_COLUMN, "separator icon column")
                        self.assertEqual(px(x + 30, y + row), MENU, "separator before its line")
                        self.assertEqual(px(x + 31, y + row), SEPARATOR_LINE if row == 2 else MENU,
                                         "separator row %d" % row)
                        self.assertEqual(px(x + w - 1, y + row),
                                         SEPARATOR_LINE if row == 2 else MENU,
                                         "separator row %d at the right edge" % row)
                elif name == "Speichern":
                    # The bar: a frame in the highlight colour from the
                    # item's second row to its last, filled lighter.
                    for point in ((x, y + h // 2), (x + w - 1, y + h // 2), (x + w // 2, y + 1),
                                  (x + w // 2, y + h - 1)):
                        self.assertEqual(px(*point), HIGHLIGHT, "selection frame at %s" % (point,))
                    for point in ((x + 1, y + 2), (x + w - 2, y + h - 2), (x + w - 2, y + 2)):
                        self.assertEqual(px(*point), SELECTION, "selection fill at %s" % (point,))
                    self.assertEqual(px(x + w // 2, y), MENU, "row above the selection")
                else:
                    for point in ((x + 1, y + 1), (x + 23, y + h - 1)):
                        self.assertEqual(px(*point), ICON_COLUMN, "%s icon column" % name)
                    for point in ((x + 24, y + 1), (x + w - 1, y + h - 1)):
                        self.assertEqual(px(*point), MENU, "%s background" % name)

        settle(looks_right, "menu-open.png")
        key("Escape", "Escape")
        wait_for(lambda: s.popup("Datei") is None, 10, "the menu to close")

    def check_hot_tool_button(self):
        """A tool button under the mouse: a one-pixel frame in the highlight
        colour below the bar's top row, filled with the lighter selection
        colour; the bar around it in the lightened face colour."""
        s = self.s
        button = find(s.main, role="push button", name="Datei speichern")
        e = button.get_extents(Atspi.CoordType.SCREEN)
        bar = lighten(BTN_FACE, 16)

        def cold(shot):
            self.assertEqual(shot.pixel(e.x, e.y + e.height // 2), bar)
            self.assertEqual(shot.pixel(e.x + 1, e.y + 2), bar)

        settle(cold, "toolbutton-cold.png")
        xdo("mousemove", "--sync", str(e.x + e.width // 2), str(e.y + e.height // 2))

        def hot(shot):
            x, y, w, h = e.x, e.y, e.width, e.height
            self.assertEqual(shot.pixel(x + w // 2, y), bar, "the row above the frame")
            for point in ((x, y + 1), (x + w - 1, y + 1), (x, y + h - 1), (x + w - 1, y + h - 1),
                          (x, y + h // 2), (x + w - 1, y + h // 2)):
                self.assertEqual(shot.pixel(*point), HIGHLIGHT, "frame at %s" % (point,))
            for point in ((x + 1, y + 2), (x + w - 2, y + 2), (x + 1, y + h - 2)):
                self.assertEqual(shot.pixel(*point), SELECTION, "fill at %s" % (point,))
            self.assertEqual(shot.pixel(x - 1, y + h // 2), bar, "left of the button")

        settle(hot, "toolbutton-hot.png")
        xdo("mousemove", "--sync", "0", "0")
        settle(cold, "toolbutton-left.png")
        s.focus_main()


class DocumentTest(unittest.TestCase):
    def setUp(self):
        self.s = TabuloSession()

    def tearDown(self):
        self.s.close()

    def open(self, name, content):
        s = self.s
        path = s.path(name)
        with open(path, "wb") as f:
            f.write(content)
        s.menu_command("Datei", "f")
        s.answer_file_dialog(path)
        wait_for(lambda: s.caption() == "Kavlor Tabulo V1.2 - " + path, 10, "the caption")
        s.wait_status("Ungespeichert")
        return path

    def test_open_edit_save_sort_save_as_and_html(self):
        s = self.s
        path = self.open("kunden.csv", "b;2\r\nä;1\r\n".encode("cp1252"))
        screenshot("opened.png")

        s.click(s.grid_point(1, 1))
        type_text("X")
        s.wait_status("Bearbeiten")
        screenshot("editing.png")
        key("Down")
        s.wait_status("Gespeichert")
        s.menu_command("Datei", "s")
        s.wait_status("")
        wait_for(lambda: read_bytes(path) == b"X;2;\r\n\xe4;1;\r\n", 10,
                 lambda: "the saved file, not %r" % read_bytes(path))

        # A click on the title of Feld1 orders by it and shows its title bold
        # in red; Save as writes that order.
        s.click(s.grid_point(0, 1))
        settle(self.title_marked(1, 2), "sorted.png")
        s.menu_command("Datei", "a")
        s.answer_file_dialog(s.path("sortiert.csv"))
        self.assertEqual(s.wait_file(s.path("sortiert.csv")), b"\xe4;1;\r\nX;2;\r\n")
        self.assertEqual(read_bytes(path), b"X;2;\r\n\xe4;1;\r\n")

        s.menu_command("Datei", "h")
        s.answer_file_dialog(s.path("seite.html"))
        page = s.wait_file(s.path("seite.html"))
        self.assertIn(b"<title>Kavlor Tabulo V1.2- HTML Export</title>", page)
        self.assertLess(page.index(b"<td>\xe4</td>"), page.index(b"<td>X</td>"))
        screenshot("exported.png")

    def title_marked(self, marked, plain):
        """A check that the title of grid column `marked` is red and bold
        and that of column `plain` black and regular."""
        s = self.s

        def reddish(p):
            return p[0] - max(p[1], p[2]) > 60

        def blackish(p):
            return max(p) < 140 and p[0] - max(p[1], p[2]) < 30

        def ink(shot, column, colour_test):
            x0, y0 = s.grid_point(0, column)
            xs = [x for x in range(x0 - 48, x0 + 48) for y in range(y0 - 7, y0 + 8)
                  if colour_test(shot.pixel(x, y))]
            return len(xs), (max(xs) - min(xs) + 1 if xs else 0)

        def check(shot):
            red_pixels, red_width = ink(shot, marked, reddish)
            black_pixels, black_width = ink(shot, plain, blackish)
            self.assertGreater(red_pixels, 20, "red title")
            self.assertEqual(ink(shot, marked, blackish)[0], 0, "black ink in the marked title")
            self.assertEqual(ink(shot, plain, reddish)[0], 0, "red in a plain title")
            self.assertGreater(black_pixels, 20, "black title")
            # Bold: "Feld1" wider and heavier than "Feld2" beside it.
            self.assertGreater(red_width, black_width, "bold is wider")
            self.assertGreater(red_pixels, black_pixels * 1.2, "bold is heavier")
            # Red itself where the strokes are solid, not a red-tinged grey.
            self.assertGreater(ink(shot, marked, lambda p: p[0] > 200 and max(p[1:]) < 90)[0], 5,
                               "clear red")

        return check

    def test_settings_choose_tab_as_delimiter(self):
        s = self.s
        s.menu_command("Optionen", "e")
        dialog = s.dialog()
        self.assertEqual(dialog.get_name(), "Einstellungen")
        texts = names_in(dialog)
        for text in ("Einstellungen", "Aktuell benutzes Trennzeichen:", "Feld Delimiter",
                     "Speichern", "Abbrechen", ";", "keiner"):
            self.assertIn(text, texts)
        screenshot("settings.png")
        for _ in range(4):  # ";" "|" "," "." "Tab"
            key("Down")
        key("Return")
        s.no_dialog()
        ini = s.wait_file(s.path("Tabulo.ini"))
        self.assertIn(b"Delimiter2=4", ini)
        s.focus_main()
        self.open("tab.txt", b"a\tb\r\n")
        self.assertEqual(s.status_text(), "Ungespeichert")

    def test_close_question_while_editing(self):
        s = self.s
        self.open("a.csv", b"a;b\r\n")
        s.click(s.grid_point(1, 1))
        type_text("Y")
        s.wait_status("Bearbeiten")
        s.menu_command("Datei", "b")
        box = s.dialog()
        texts = names_in(box)
        self.assertIn("Nicht Gespeichert? Programm beenden?", texts)
        self.assertIn("Ja", texts)
        self.assertIn("Nein", texts)
        screenshot("close-question.png")
        key("alt+n")
        s.no_dialog()
        # The program goes on: its window takes the keyboard again and the
        # record is still being edited.
        s.focus_main()
        self.assertEqual(s.status_text(), "Bearbeiten")
        key("Escape")
        s.wait_status("Gespeichert")
        self.assertIsNone(s.proc.poll())
        s.menu_command("Datei", "b")
        wait_for(lambda: s.proc.poll() is not None, 10, "the program to end")


if __name__ == "__main__":
    Atspi.init() if hasattr(Atspi, "init") else None
    unittest.main(argv=[sys.argv[0], "-v"])
