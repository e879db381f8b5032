# The middles, in the game's 800 x 600 coordinates, of the densest patches of
# pixels within 40 of colour r g b in the rectangle x0 y0 x1 y1 of an xwd
# screenshot (every other pixel counted in 8-pixel cells), one a line, at
# most MOST of them (default 1); exit status 1 when there is none. A patch
# holds at least LEAST matching pixels in its 5 x 5 cells (default 30) and
# lies at least APART cells from those found before it (default 5): smaller
# and closer for the dots of hexes seen from afar.
#   find_colour.py SHOT.xwd X0 Y0 X1 Y1 R G B [MOST [LEAST [APART]]]
import struct, sys
path, x0, y0, x1, y1, r, g, b = sys.argv[1], *map(int, sys.argv[2:9])
most, least, apart = (int(sys.argv[i]) if len(sys.argv) > i else d for i, d in ((9, 1), (10, 30), (11, 5)))
d = open(path, "rb").read()
header, width, height = (struct.unpack_from(">I", d, o)[0] for o in (0, 16, 20))
order, line, colours = (struct.unpack_from(">I", d, o)[0] for o in (28, 48, 76))
base = header + colours * 12
scale = min(width / 800, height / 600)
left, top = (width - 800 * scale) / 2, (height - 600 * scale) / 2
cells = {}
for y in range(int(top + y0 * scale), int(top + y1 * scale), 2):
    row = base + y * line
    for x in range(int(left + x0 * scale), int(left + x1 * scale), 2):
        p = d[row + x * 4: row + x * 4 + 4]
        pr, pg, pb = (p[2], p[1], p[0]) if order == 0 else (p[1], p[2], p[3])
        if abs(pr - r) < 40 and abs(pg - g) < 40 and abs(pb - b) < 40:
            key = (x // 8, y // 8)
            cells[key] = cells.get(key, 0) + 1
near = lambda k: sum(cells.get((k[0] + i, k[1] + j), 0) for i in (-2, -1, 0, 1, 2) for j in (-2, -1, 0, 1, 2))
# Patches, not lines: cells with many matching neighbours, the most first,
# each apart from those before it.
found = []
for k in sorted((k for k in cells if cells[k] >= 2), key=near, reverse=True):
    if near(k) < least or len(found) == most:
        break
    if all(abs(k[0] - f[0]) >= apart or abs(k[1] - f[1]) >= apart for f in found):
        found.append(k)
if not found:
    sys.exit(1)
for k in found:
    print(int((k[0] * 8 + 4 - left) / scale), int((k[1] * 8 + 4 - top) / scale))
