#!/usr/bin/env python3
"""Writes a delimited workload file: LINES lines of FIELDS fields, ';' as
delimiter, Windows-1252 text with umlauts, about 5 % empty fields and 10 %
values enclosed in double quotes.

    bench/generate.py OUT LINES FIELDS [SEED]
"""
import random
import sys

WORDS = ["Müller", "Straße", "Köln", "Äpfel", "Größe", "Übung", "Bäcker", "Zürich",
         "alpha", "beta", "gamma", "delta", "Schmidt", "Weiß", "Öl", "Fuß", "Maße"]


def main():
    out, lines, fields = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    # Pre-built value pool keeps generation fast for a million lines.
    pool = []
    for _ in range(4096):
        r = rng.random()
        if r < 0.05:
            pool.append("")
        else:
            v = rng.choice(WORDS) + " " + str(rng.randrange(100000))
            pool.append('"' + v + '"' if r < 0.15 else v)
    with open(out, "wb") as f:
        buf = []
        for i in range(lines):
            row = [str(i + 1)] + [pool[rng.randrange(4096)] for _ in range(fields - 1)]
            buf.append(";".join(row))
            if len(buf) == 10000:
                f.write(("\r\n".join(buf) + "\r\n").encode("cp1252"))
                buf = []
        if buf:
            f.write(("\r\n".join(buf) + "\r\n").encode("cp1252"))


if __name__ == "__main__":
    main()
