#!/usr/bin/env python3
"""wall_cells.py BEFORE.ppm AFTER.ppm: compares the wall cells of two shots of the board.

The shots are the board alone (15 x 13 cells of 32 px, as binary PPM). A wall cell is one that
looks exactly like the top-left cell, which is always wall; no actor can ever stand on a wall, so
every wall cell must come back pixel for pixel whatever the heads did meanwhile. Exits 1 and
names the cells that differ, or when the first shot has too few walls to mean anything.
"""
import sys

CELL, COLUMNS, ROWS = 32, 15, 13
RING = 2 * COLUMNS + 2 * (ROWS - 2)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    magic, width, height, _ = fields
    if magic != b"P6" or (int(width), int(height)) != (CELL * COLUMNS, CELL * ROWS):
        sys.exit(f"{path}: not a {CELL * COLUMNS}x{CELL * ROWS} board")
    return data[at + 1:], int(width)


def cell(pixels, width, c, r):
    rows = []
    for y in range(r * CELL, (r + 1) * CELL):
        start = (y * width + c * CELL) * 3
        rows.append(pixels[start:start + CELL * 3])
    return b"".join(rows)


def main():
    before, width = read_ppm(sys.argv[1])
    after, _ = read_ppm(sys.argv[2])
    wall = cell(before, width, 0, 0)
    walls = [(c, r) for r in range(ROWS) for c in range(COLUMNS) if cell(before, width, c, r) == wall]
    if len(walls) < RING:
        sys.exit(f"only {len(walls)} wall cells in the first shot; the ring alone has {RING}")
    changed = [(c, r) for c, r in walls if cell(after, width, c, r) != wall]
    print(f"{len(walls)} wall cells compared, {len(changed)} differ")
    if changed:
        print("differing wall cells (column, row from 1): " +
              " ".join(f"({c + 1},{r + 1})" for c, r in changed))
        sys.exit(1)


main()
