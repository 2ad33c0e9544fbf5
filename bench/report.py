#!/usr/bin/env python3
"""Times Tabulo's headless driver and its peers on generated workloads and
prints a Markdown table (also written to build/bench-report.md).

Steps per workload, each the median of N runs:
  open     Tabulo: ffnen1Click until the grid shows its first rows
           sqlite3: .import of the same file into a table of the same shape
           cat:     reading the file (the floor)
  repaint  Tabulo: one repaint of the grid as loaded (width and length table)
  sort1/2  Tabulo: first and second click on the title of column 2
  save_as  Tabulo: Speichern als...   sqlite3: export of the table as text
  html     Tabulo: HTML Export
  peak     Tabulo: peak resident memory of the whole run

Edit steps per workload (second table, Tabulo only):
  find last    "Weitersuchen" from the first record to a text only the last holds
  find none    a search without a match (answered by the "not found" box)
  filter       a filter keeping about one record in 400; unfilter: "Filter aufheben"
  scroll       200 pages down the grid, through a filter keeping about half, and unfiltered
  undo/redo    "Rückgängig" and "Wiederholen" of a delete in the middle
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build")
DRIVER = os.path.join(BUILD, "bench", "tabulo-bench")
DATA = os.path.join(BUILD, "bench-data")

QUICK = "--quick" in sys.argv
RUNS = 3 if QUICK else 5
WORKLOADS = [("10k x 10", 10_000, 10), ("100k x 10", 100_000, 10), ("100k x 60", 100_000, 60)]
if not QUICK:
    WORKLOADS.append(("1M x 10", 1_000_000, 10))
# Width and length: (name, kind, lines, fields, runs). The 10M file is made
# once and kept in build/bench-data; it is run few times (the machine is shared).
LIMITS = [("1k x 1,000", "wide", 1_000, 1_000, RUNS), ("1k x 10,000", "wide", 1_000, 10_000, 3),
          ("1k x 16,384", "wide", 1_000, 16_384, 3), ("10 MB value", "long", 3, 3, 3)]
if not QUICK:
    LIMITS.insert(0, ("10M x 10", "narrow", 10_000_000, 10, 2))


def workload(lines, fields):
    os.makedirs(DATA, exist_ok=True)
    path = os.path.join(DATA, f"w{lines}x{fields}.csv")
    if not os.path.exists(path):
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "generate.py"), path,
                        str(lines), str(fields)], check=True)
    return path


def limit_workload(kind, lines, fields):
    if kind == "narrow":
        return workload(lines, fields)
    os.makedirs(DATA, exist_ok=True)
    path = os.path.join(DATA, f"{kind}{lines}x{fields}.csv")
    if os.path.exists(path):
        return path
    with open(path, "wb") as f:
        if kind == "wide":
            for i in range(lines):
                f.write((";".join([str(i + 1)] + [f"v{(i * 31 + k) % 99991}" for k in range(1, fields)])
                         + "\r\n").encode())
        else:  # one value of 10 MB in the middle line, in short lines of text
            f.write(b"a;b;c\r\n")
            f.write(b"x;" + (b"Lorem ipsum dolor sit amet " * 400_000)[:10_000_000] + b";y\r\n")
            f.write(b"d;e;f\r\n")
    return path


def timed(cmd, **kw):
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, **kw)
    return time.perf_counter() - start


def tabulo(path, tmp):
    out = subprocess.run([DRIVER, "--file", path, "--delimiter", ";", "--quote", '"',
                          "--sort-column", "2", "--save-as", os.path.join(tmp, "out.csv"),
                          "--html", os.path.join(tmp, "out.html"), "--edit"],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def tabulo_limits(path, fields, tmp):
    out = subprocess.run([DRIVER, "--file", path, "--delimiter", ";", "--quote", '"',
                          "--sort-column", str(fields), "--save-as", os.path.join(tmp, "out.csv"),
                          "--html", os.path.join(tmp, "out.html")],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def sqlite_import(path, fields, tmp):
    db = os.path.join(tmp, "peer.db")
    if os.path.exists(db):
        os.remove(db)
    cols = ", ".join(f"Feld{k} TEXT" for k in range(1, fields + 1))
    # The rowid stands for the ID field.
    script = (f"CREATE TABLE t({cols});\n"
              ".mode csv\n.separator ;\n"
              f".import '{path}' t\n")
    return timed(["sqlite3", db], input=script.encode())


def sqlite_export(fields, tmp):
    db = os.path.join(tmp, "peer.db")
    script = (".mode list\n.separator ;\n"
              f".output '{os.path.join(tmp, 'peer.csv')}'\n"
              f"SELECT {', '.join(f'Feld{k}' for k in range(1, fields + 1))} FROM t ORDER BY rowid;\n")
    return timed(["sqlite3", db], input=script.encode())


def cat(path):
    return timed(["cat", path])


def med(values):
    return statistics.median(values)


def tmp_limits():
    rows = []
    with tempfile.TemporaryDirectory(prefix="tabulo-bench-") as tmp:
        for name, kind, lines, fields, runs_wanted in LIMITS:
            path = limit_workload(kind, lines, fields)
            mb = os.path.getsize(path) / 1e6
            runs = [tabulo_limits(path, fields, tmp) for _ in range(runs_wanted)]
            # sqlite3 takes at most 2,000 columns.
            imp = med([sqlite_import(path, fields, tmp) for _ in range(runs_wanted)]) \
                if fields < 2000 else None
            floor = med([cat(path) for _ in range(runs_wanted)])
            t = {k: med([r[k] for r in runs])
                 for k in ("open", "repaint", "sort1", "sort2", "sort3", "save_as", "html")}
            peak = med([r["peak_mib"] for r in runs])
            rows.append((name, mb, t, peak, imp, floor, runs_wanted))
    return rows


def limits_table(rows):
    lines = ["", "Width and length (sort: the last field; sort1 first click, sort2 back to file "
             "order, sort3 again):", "",
             "| workload | MB | runs | open s | open MB/s | sqlite3 .import s | open/import | cat s "
             "| repaint ms | sort1 s | sort2 s | sort3 s | save as s | html s | peak MiB "
             "| peak / file |",
             "|---" * 16 + "|"]
    for name, mb, t, peak, imp, floor, runs in rows:
        imp_text = f"{imp:.3f}" if imp is not None else "n/a"
        ratio = f"{t['open'] / imp:.2f}" if imp else "n/a"
        lines.append(
            f"| {name} | {mb:.1f} | {runs} | {t['open']:.3f} | {mb / t['open']:.0f} | {imp_text} "
            f"| {ratio} | {floor:.3f} | {t['repaint'] * 1000:.1f} | {t['sort1']:.3f} "
            f"| {t['sort2']:.3f} | {t['sort3']:.3f} "
            f"| {t['save_as']:.3f} | {t['html']:.3f} | {peak:.0f} | {peak * 1.048576 / mb:.2f} |")
    return lines


def main():
    rows = []
    with tempfile.TemporaryDirectory(prefix="tabulo-bench-") as tmp:
        for name, lines, fields in WORKLOADS:
            path = workload(lines, fields)
            mb = os.path.getsize(path) / 1e6
            runs = [tabulo(path, tmp) for _ in range(RUNS)]
            imp = [sqlite_import(path, fields, tmp) for _ in range(RUNS)]
            exp = [sqlite_export(fields, tmp) for _ in range(RUNS)]
            floor = [cat(path) for _ in range(RUNS)]
            t = {k: med([r[k] for r in runs]) for k in ("open", "sort1", "sort2", "save_as", "html")}
            peak = med([r["peak_mib"] for r in runs])
            runs[0]["_runs"] = runs
            rows.append((name, mb, t, peak, med(imp), med(exp), med(floor), runs[0]))

    lines = ["| workload | MB | open s | sqlite3 .import s | open/import | open MB/s | cat s "
             "| sort1 s | sort2 s | save as s | sqlite3 export s | save/export | html s | peak MiB |",
             "|---" * 14 + "|"]
    for name, mb, t, peak, imp, exp, floor, first in rows:
        lines.append(
            f"| {name} | {mb:.1f} | {t['open']:.3f} | {imp:.3f} | {t['open'] / imp:.2f} "
            f"| {mb / t['open']:.0f} | {floor:.3f} | {t['sort1']:.3f} | {t['sort2']:.3f} "
            f"| {t['save_as']:.3f} | {exp:.3f} | {t['save_as'] / exp:.2f} | {t['html']:.3f} "
            f"| {peak:.0f} |")
    lines.append("")
    edit_keys = ("find_last", "find_none", "filter", "unfilter", "scroll_filtered", "scroll_plain",
                 "undo_delete", "redo_delete")
    lines.append("| workload | find last s | find none s | filter s | shown | unfilter s "
                 "| scroll filtered s | scroll plain s | undo delete ms | redo delete ms |")
    lines.append("|---" * 10 + "|")
    for name, _mb, _t, _peak, _imp, _exp, _floor, first in rows:
        e = {k: med([r[k] for r in first["_runs"]]) for k in edit_keys}
        lines.append(
            f"| {name} | {e['find_last']:.3f} | {e['find_none']:.3f} | {e['filter']:.3f} "
            f"| {first['filter_shown']} | {e['unfilter']:.3f} | {e['scroll_filtered']:.3f} "
            f"| {e['scroll_plain']:.3f} | {e['undo_delete'] * 1000:.1f} "
            f"| {e['redo_delete'] * 1000:.1f} |")
    lines.append("")
    lines.append(f"Median of {RUNS} runs; records/fields of the last workload: "
                 f"{rows[-1][7]['records']}/{rows[-1][7]['fields']}.")
    lines.extend(limits_table(tmp_limits()))
    report = "\n".join(lines)
    print(report)
    with open(os.path.join(BUILD, "bench-report.md"), "w") as f:
        f.write(report + "\n")


if __name__ == "__main__":
    main()
