"""Real-window checks of what a screen-reader user and a German user get
from Tabulo: the accessibility tree of the main window and its dialogs
(window roles, a name for every control that takes the focus, the grid as a
table of every record), and Qt's own texts in German in the file dialogs,
their missing-file message and the context menus of edit fields."""
import os
import sys
import time
import unittest

from gi.repository import GLib

from e2e_test import (Atspi, TabuloSession, children, find, has_state, key, screenshot, type_text,
                      wait_for, xdo)

CAPTION = "Kavlor Tabulo V1.2"
WINDOW_ROLES = {"frame", "dialog", "window", "alert"}

# Texts of Qt's file dialog, its message box and the edit-field menu as Qt
# writes them in English ("OK", "Name", "Computer" are German as well).
ENGLISH = {
    "Look in:", "File name:", "Files of type:", "Open", "Save", "Save As", "Cancel", "Back",
    "Forward", "Parent Directory", "Create New Folder", "List View", "Detail View", "Size", "Type",
    "Kind", "Date Modified", "My Computer", "Undo", "Redo", "Cut", "Copy", "Paste", "Delete",
    "Select All", "File not found.", "Please verify the correct file name was given.", "Rename",
    "Show hidden files", "New Folder", "Sidebar", "Files", "Directory", "File Folder", "Folder",
}


def plain(text):
    return (text or "").replace("&", "").strip()


def tree(node):
    """`node` and everything below it, except the cells of tables: a table
    is read through its table interface, as screen readers do."""
    yield node
    if node.get_role_name() in ("table", "tree", "tree table"):
        return
    for child in children(node):
        yield from tree(child)


def describe(node):
    try:
        parent = node.get_parent()
        where = "%s %r" % (parent.get_role_name(), parent.get_name()) if parent else "?"
        return "%s in %s" % (node.get_role_name(), where)
    except Exception:
        return node.get_role_name()


def tree_problems(window, role, name):
    """What a screen-reader user would stumble over in `window`."""
    problems = []
    if window.get_role_name() != role:
        problems.append("window %r has the role %r, not %r" % (name, window.get_role_name(), role))
    if window.get_name() != name:
        problems.append("window is named %r, not %r" % (window.get_name(), name))
    for node in tree(window):
        if node is window:
            continue
        node_role, node_name = node.get_role_name(), node.get_name()
        if node_role in WINDOW_ROLES:
            problems.append("%s is announced as a window" % describe(node))
        if has_state(node, Atspi.StateType.FOCUSABLE) and not node_name:
            problems.append("%s takes the focus but has no name" % describe(node))
        if node_role == "push button" and not node_name:
            problems.append("%s is an unnamed button" % describe(node))
    return problems


def texts_in(root):
    """Every name and text shown in `root` (a dialog or menu)."""
    out = []
    for node in tree(root):
        out.append(node.get_name())
        if node.get_role_name() in ("table", "tree", "tree table"):
            try:
                for c in range(Atspi.Table.get_n_columns(node)):
                    header = Atspi.Table.get_column_header(node, c)
                    if header is not None:
                        out.append(header.get_name())
            except Exception:
                pass
        try:
            if node.get_text() is not None:
                out.append(Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node)))
        except Exception:
            pass
    lines = []
    for t in out:
        lines.extend((t or "").split("\n"))
    return [t for t in lines if t.strip()]


def english_in(texts):
    return [t for t in texts if plain(t) in ENGLISH]


class FocusEvents:
    """Focus events of the accessibility bus, as a screen reader gets them:
    (role, name, parent's name, the object) of what got the focus."""

    def __init__(self):
        self.events = []
        self.listener = Atspi.EventListener.new(self._got)
        self.listener.register("object:state-changed:focused")

    def _got(self, event):
        if event.detail1 == 1:
            try:
                source = event.source
                self.events.append((source.get_role_name(), source.get_name(),
                                    source.get_parent().get_name(), source))
            except Exception:
                pass

    def wait(self, predicate, what, timeout=10):
        context = GLib.MainContext.default()
        end = time.time() + timeout
        while time.time() < end:
            while context.iteration(False):
                pass
            for e in self.events:
                if predicate(e):
                    return e
            time.sleep(0.05)
        raise AssertionError("no focus event for %s; got %r" % (what, [e[:3] for e in self.events]))

    def close(self):
        self.listener.deregister("object:state-changed:focused")


class Session(TabuloSession):
    def open_file(self, name, content):
        path = self.path(name)
        with open(path, "wb") as f:
            f.write(content)
        self.menu_command("Datei", "f")
        self.answer_file_dialog(path)
        wait_for(lambda: self.caption() == CAPTION + " - " + path, 20, "the caption")
        return path

    def focus_window(self, title):
        wid = wait_for(lambda: self._window_id(title), 10, "the X window " + title)
        xdo("windowfocus", "--sync", wid)

    def grid(self):
        return find(self.main, role="table")

    def click_cell(self, row, column):
        """Clicks the grid's cell where the table interface says it is."""
        cell = Atspi.Table.get_accessible_at(self.grid(), row, column)
        ext = cell.get_extents(Atspi.CoordType.SCREEN)
        if ext.width <= 0 or ext.height <= 0:
            raise AssertionError("cell %d,%d is not in view" % (row, column))
        self.click((ext.x + ext.width // 2, ext.y + ext.height // 2))

    def top_levels(self):
        out = []
        for window in children(self.app):
            if has_state(window, Atspi.StateType.SHOWING):
                out.append(window)
        return out

    def new_top_level(self, known, what, timeout=10):
        """A showing top-level window of the program that is not in `known`."""
        def found():
            for window in self.top_levels():
                if all(window != k for k in known):
                    return window
            return None
        return wait_for(found, timeout, what)

    def context_menu(self):
        """Opens the context menu of the focused control with the menu key;
        returns the names of its items and closes it. A popup menu is no
        child of the application: it is found, as screen readers find it,
        by the focus moving onto its first item."""
        events = FocusEvents()
        try:
            key("Menu")
            key("Down")
            item = events.wait(lambda e: e[0] == "menu item", "an item of the context menu")[3]
        finally:
            events.close()
        menu = item.get_parent()
        items = [n.get_name() for n in children(menu) if n.get_role_name() == "menu item"]
        key("Escape")
        wait_for(lambda: not has_state(menu, Atspi.StateType.SHOWING), 10, "the menu to close")
        return items


RECORDS = 60  # more than the grid shows at once


class AccessibilityTreeTest(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.s = Session()

    def tearDown(self):
        self.s.close()

    def test_main_window_grid_and_dialogs(self):
        s = self.s
        self.assertEqual(tree_problems(s.main, "frame", CAPTION), [])

        lines = ["r%02d;a%02d;b%02d" % (i, i, i) for i in range(1, RECORDS + 1)]
        path = s.open_file("liste.csv", ("\r\n".join(lines) + "\r\n").encode("cp1252"))
        self.assertEqual(tree_problems(s.main, "frame", CAPTION + " - " + path), [])

        # The grid: a table of every record, the titles as column headers,
        # any cell readable by row and column.
        grid = s.grid()
        self.assertIsNotNone(grid, "no table in the main window")
        self.assertEqual(grid.get_name(), "Tabelle")
        self.assertEqual(Atspi.Table.get_n_rows(grid), RECORDS)
        self.assertEqual(Atspi.Table.get_n_columns(grid), 4)
        for column, title in enumerate(["ID", "Feld1", "Feld2", "Feld3"]):
            self.assertEqual(Atspi.Table.get_column_header(grid, column).get_name(), title)
        for row in (0, RECORDS // 2, RECORDS - 1):
            cell = Atspi.Table.get_accessible_at(grid, row, 2)
            self.assertEqual(cell.get_name(), "a%02d" % (row + 1))
            self.assertEqual(Atspi.Table.get_row_at_index(grid, cell.get_index_in_parent()), row)
            self.assertEqual(Atspi.Table.get_column_at_index(grid, cell.get_index_in_parent()), 2)

        # Moving the current cell moves the screen reader's focus with it.
        # After the open the last record is in view: a click on its cell.
        events = FocusEvents()
        try:
            s.click_cell(RECORDS - 1, 2)
            last = "a%02d" % RECORDS
            events.wait(lambda e: e[:3] == ("table cell", last, "Tabelle"), "the clicked cell")
            key("Up")
            before = "a%02d" % (RECORDS - 1)
            events.wait(lambda e: e[:3] == ("table cell", before, "Tabelle"), "the cell above")
            key("ctrl+Home")
            events.wait(lambda e: e[:3] == ("table cell", "a01", "Tabelle"), "the first record")
        finally:
            events.close()

        s.menu_command("Optionen", "e")
        dialog = s.dialog()
        screenshot("a11y-settings.png")
        self.assertEqual(tree_problems(dialog, "dialog", "Einstellungen"), [])
        combos = [n for n in tree(dialog) if n.get_role_name() == "combo box"]
        self.assertEqual([c.get_name() for c in combos],
                         ["Aktuell benutzes Trennzeichen", "Feld Delimiter"])
        for combo in combos:
            edit = find(combo, role="text")
            self.assertIsNotNone(edit, "no edit field in " + combo.get_name())
            self.assertEqual(edit.get_name(), combo.get_name())
        key("Escape")
        s.no_dialog()
        s.focus_main()

        s.menu_command("Hilfe", "b")
        about = s.window("About")
        self.assertEqual(tree_problems(about, "dialog", "About"), [])
        key("Return")
        s.no_dialog()


class GermanDialogsTest(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.s = Session()

    def tearDown(self):
        self.s.close()

    def check_file_dialog(self, letter, shot):
        s = self.s
        s.menu_command("Datei", letter)
        dialog = s.dialog()
        wait_for(lambda: find(dialog, role="push button", name="Abbrechen")
                 or find(dialog, role="push button", name="Cancel"), 10, "the dialog's buttons")
        screenshot(shot)
        texts = texts_in(dialog) + [dialog.get_name()]
        self.assertEqual(english_in(texts), [], texts)
        self.assertIn("Abbrechen", texts)
        return dialog

    def test_file_dialogs_their_messages_and_edit_menus_speak_german(self):
        s = self.s
        dialog = self.check_file_dialog("f", "a11y-open-dialog.png")
        # The file name field has the focus: its context menu.
        wait_for(lambda: find(dialog, role="text",
                              predicate=lambda n: has_state(n, Atspi.StateType.FOCUSED)),
                 10, "the file name field focused")
        items = s.context_menu()
        self.assertTrue(items, "the context menu has no items")
        self.assertEqual(english_in(items), [], items)

        # A name that does not exist: Qt's own message.
        known = s.top_levels()
        type_text("fehlt.csv")
        key("Return")
        box = s.new_top_level(known, "the missing-file message")
        wait_for(lambda: any("fehlt.csv" in t for t in texts_in(box)), 10, "the message text")
        screenshot("a11y-missing-file.png")
        message = texts_in(box)
        self.assertEqual(english_in(message), [], message)
        self.assertTrue(any("fehlt.csv" in t for t in message), message)
        key("Return")
        wait_for(lambda: all(w != box for w in s.top_levels()), 10, "the message to close")
        # Without a window manager the keyboard does not return by itself.
        s.focus_window(dialog.get_name())
        key("Escape")
        s.no_dialog()
        s.focus_main()

        # Save as and HTML export, with a document loaded.
        s.open_file("kurz.csv", b"eins;zwei\r\n")
        for letter, shot in (("a", "a11y-save-as-dialog.png"), ("h", "a11y-export-dialog.png")):
            self.check_file_dialog(letter, shot)
            key("Escape")
            s.no_dialog()
            s.focus_main()

        # The grid's cell editor, which a screen reader announces by the
        # title of its column.
        events = FocusEvents()
        try:
            s.click_cell(0, 1)
            key("F2")
            events.wait(lambda e: e[:2] == ("text", "Feld1"), "the cell editor")
        finally:
            events.close()
        items = s.context_menu()
        self.assertTrue(items, "the editor's context menu has no items")
        self.assertEqual(english_in(items), [], items)


if __name__ == "__main__":
    Atspi.init() if hasattr(Atspi, "init") else None
    unittest.main(argv=[sys.argv[0], "-v"])
