"""Real-window test of the "Bearbeiten" menu: find, filter and undo through
the menu and the keys of the real program, observed through the
accessibility tree and the screen."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_test import (ICON_COLUMN, MENU, SEPARATOR_LINE, Atspi, TabuloSession,  # noqa: E402
                      children, find, has_state, key, names_in, read_bytes, screenshot, settle,
                      type_text, wait_for, xdo)

CITIES = ("Köln;Apfel;rot\r\nBonn;Birne;grün\r\nAachen;Äpfel;ROT\r\n"
          "Düren;Kirsche;blau\r\n").encode("cp1252")


class EditMenuTest(unittest.TestCase):
    def setUp(self):
        self.s = TabuloSession()

    def tearDown(self):
        self.s.close()

    def grid(self):
        return find(self.s.main, role="table", name="Tabelle")

    def current(self):
        """(row, column, text) of the grid's current cell as the grid
        reports it: the one selected cell."""
        grid = self.grid()
        selected = []
        for row in range(Atspi.Table.get_n_rows(grid)):
            for column in range(Atspi.Table.get_n_columns(grid)):
                cell = Atspi.Table.get_accessible_at(grid, row, column)
                if cell is not None and has_state(cell, Atspi.StateType.SELECTED):
                    selected.append((row, column, cell.get_name()))
        return selected[0] if len(selected) == 1 else None

    def wait_current(self, expected):
        wait_for(lambda: self.current() == expected, 10,
                 lambda: "current cell %r, not %r" % (expected, self.current()))

    def panel(self, number):
        label = find(self.s.main, predicate=lambda n: n.get_description() == "Status %d" % number)
        if label is None or not has_state(label, Atspi.StateType.SHOWING):
            return None
        return label.get_name()

    def rows(self):
        return Atspi.Table.get_n_rows(self.grid())

    def click_button(self, name):
        button = find(self.s.main, role="push button", name=name)
        e = button.get_extents(Atspi.CoordType.SCREEN)
        xdo("mousemove", "--sync", str(e.x + e.width // 2), str(e.y + e.height // 2))
        xdo("click", "1")

    def test_find_filter_and_undo_through_menu_and_keys(self):
        s = self.s
        path = s.path("orte.csv")
        with open(path, "wb") as f:
            f.write(CITIES)
        s.menu_command("Datei", "f")
        s.answer_file_dialog(path)
        s.wait_status("Ungespeichert")

        # The menu between "Datei" and "Optionen", drawn like "Datei": items
        # of 23 pixels, separators of 4, shortcuts beside the captions.
        bar = [c.get_name() for c in children(find(s.main, role="menu bar"))]
        self.assertEqual(bar[:4], ["Datei", "Bearbeiten", "Optionen", "Hilfe"])
        popup = s.open_menu("Bearbeiten")
        items = [(c.get_role_name(), c.get_name() if c.get_role_name() == "menu item" else "",
                  c.get_extents(Atspi.CoordType.SCREEN), has_state(c, Atspi.StateType.FOCUSED))
                 for c in children(popup)]
        self.assertEqual([(r, n, e.height) for r, n, e, _ in items],
                         [("menu item", "Rückgängig", 23), ("menu item", "Wiederholen", 23),
                          ("separator", "", 4), ("menu item", "Suchen...", 23),
                          ("menu item", "Weitersuchen", 23), ("separator", "", 4),
                          ("menu item", "Filter...", 23), ("menu item", "Filter aufheben", 23)])

        def looks_right(shot):
            px = shot.pixel
            for role, name, e, focused in items:
                x, y, w, h = e.x, e.y, e.width, e.height
                if role == "separator":
                    for row in range(4):
                        self.assertEqual(px(x + 1, y + row), ICON_COLUMN, "separator icon column")
                        self.assertEqual(px(x + 31, y + row), SEPARATOR_LINE if row == 2 else MENU,
                                         "separator row %d" % row)
                elif not focused:
                    for point in ((x + 1, y + 1), (x + 23, y + h - 1)):
                        self.assertEqual(px(*point), ICON_COLUMN, "%s icon column" % name)
                    for point in ((x + 24, y + 1), (x + w - 1, y + h - 1)):
                        self.assertEqual(px(*point), MENU, "%s background" % name)
                    # Some ink: the caption (and the icon in the icon column).
                    ink = [px(xx, y + h // 2) for xx in range(x + 24, x + 120)]
                    self.assertTrue(any(max(p) < 200 for p in ink), "%s caption" % name)

        settle(looks_right, "edit-menu.png")
        key("Escape", "Escape")
        wait_for(lambda: s.popup("Bearbeiten") is None, 10, "the menu to close")
        s.focus_main()

        # Ctrl+F: the find dialog; "Weitersuchen" goes to the first "rot".
        key("ctrl+f")
        dialog = s.window("Suchen")
        texts = names_in(dialog)
        for text in ("Suchen nach:", "Spalte:", "Nur ganze Zelle", "Groß-/Kleinschreibung beachten",
                     "Weitersuchen", "Schließen", "Alle Spalten"):
            self.assertIn(text, texts)
        type_text("rot")
        key("Return")
        self.wait_current((0, 3, "rot"))
        screenshot("find-dialog.png")
        key("Escape")
        s.no_dialog()
        s.focus_main()
        # F3 goes on: "ROT" (case ignored), then round to the first again.
        key("F3")
        self.wait_current((2, 3, "ROT"))
        key("F3")
        self.wait_current((0, 3, "rot"))
        s.wait_status("Suche am Anfang fortgesetzt")

        # Filter through the menu: only the two "rot" records, counted in
        # the status bar.
        s.menu_command("Bearbeiten", "f")
        s.window("Filter")
        type_text("rot")
        key("Return")
        s.no_dialog()
        s.focus_main()
        wait_for(lambda: self.panel(2) == "Filter: 2 von 4 Datensätzen", 10,
                 lambda: "the filter's status, not %r" % self.panel(2))
        self.assertEqual(self.rows(), 2)
        screenshot("filtered.png")

        # Delete the shown Aachen with "Löschen", then Ctrl+Z brings it back.
        key("Down")
        self.wait_current((1, 3, "ROT"))
        self.click_button("Löschen")
        box = s.dialog()
        self.assertIn("Wollen Sie den Datensatz wirklich löschen?", names_in(box))
        key("alt+j")
        s.no_dialog()
        s.focus_main()
        wait_for(lambda: self.panel(2) == "Filter: 1 von 3 Datensätzen", 10, "one record less")
        key("ctrl+z")
        wait_for(lambda: self.panel(2) == "Filter: 2 von 4 Datensätzen", 10, "the record back")
        self.wait_current((1, 3, "ROT"))
        s.wait_status("Gespeichert")
        popup = s.open_menu("Bearbeiten")
        self.assertIsNotNone(find(popup, role="menu item", name="Wiederholen: Datensatz löschen"))
        key("Escape")
        key("Escape")
        s.focus_main()

        # Save under the filter writes every record; then the filter goes.
        s.menu_command("Datei", "s")
        s.wait_status("")
        wait_for(lambda: read_bytes(path) == ("Köln;Apfel;rot;\r\nBonn;Birne;grün;\r\n"
                                              "Aachen;Äpfel;ROT;\r\nDüren;Kirsche;blau;\r\n"
                                              ).encode("cp1252"), 10,
                 lambda: "every record saved, not %r" % read_bytes(path))
        s.menu_command("Bearbeiten", "a")
        wait_for(lambda: self.rows() == 4, 10, "all records shown again")
        self.assertIsNone(self.panel(2))


if __name__ == "__main__":
    Atspi.init() if hasattr(Atspi, "init") else None
    unittest.main(argv=[sys.argv[0], "-v"])
