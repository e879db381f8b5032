# What a text field of an xwd screenshot shows, in the game's 800 x 600
# coordinates: "GLYPHS CARET", the runs of columns holding dark pixels
# (text on the field's light face) wider than two pixels, and 1 when a run
# of two columns or fewer (the caret) is there, else 0. A column counts
# when it holds more dark pixels than the emptiest column of the rectangle
# (the field's border rows).
#   field_text.py SHOT.xwd X0 Y0 X1 Y1
import struct, sys
path, x0, y0, x1, y1 = sys.argv[1], *map(int, sys.argv[2:6])
d = open(path, "rb").read()
header, width, height = (struct.unpack_from(">I", d, o)[0] for o in (0, 16, 20))
order, line, colours = (struct.unpack_from(">I", d, o)[0] for o in (28, 48, 76))
base = header + colours * 12
scale = min(width / 800, height / 600)
left, top = (width - 800 * scale) / 2, (height - 600 * scale) / 2
rows = range(int(top + y0 * scale), int(top + y1 * scale))
counts = []
for x in range(int(left + x0 * scale), int(left + x1 * scale)):
    n = 0
    for y in rows:
        p = d[base + y * line + x * 4: base + y * line + x * 4 + 4]
        if sum(p[:3] if order == 0 else p[1:4]) < 300:
            n += 1
    counts.append(n)
floor = min(counts)
glyphs = caret = run = 0
for n in counts + [floor]:
    if n > floor:
        run += 1
        continue
    if run > 2:
        glyphs += 1
    elif run > 0:
        caret = 1
    run = 0
print(glyphs, caret)
