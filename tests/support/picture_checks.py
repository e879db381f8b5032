#!/usr/bin/env python3
"""Checks of what a screenshot of the 3-D view shows (PNG, 8-bit RGB or
RGBA, as korvane_screen_probe writes it). Rectangles are in the picture's
own pixels.

    picture_checks.py blue-land SHOT.png X0 Y0 X1 Y1 MOST
        fails when more than MOST per thousand of the rectangle's pixels are
        a saturated blue (blue over 1.6 times red and green, and over them
        by more than 20): shaded rock or ground lit blue, which reads as
        water. The sea and the sky are a paler blue and pass.
    picture_checks.py horizon SHOT.png X0 Y0 X1 Y1 MOST
        fails when the mean colour of a row of the rectangle (the band where
        the sea meets the sky) steps by more than MOST in a channel from one
        row to the next: a hard horizon with no haze.
    picture_checks.py specks SHOT.png X0 Y0 X1 Y1 MARGIN MOST
        fails when more than MOST per thousand of the rectangle's sea pixels
        (those with sea all around: blue over red and not under green, in
        nine of ten neighbours within three pixels) are darker than the mean
        of those neighbours by more than MARGIN in luminance: dark specks
        scattered over open water.
    picture_checks.py near SHOT.png REFERENCE.png TOLERANCE
        fails when the mean colour of a cell of a 16 x 12 grid over the
        shot differs from the reference's (scaled to the shot) by more than
        TOLERANCE in a channel, in more than one cell in twenty.
    picture_checks.py scale SHOT.png OUT.png WIDTH HEIGHT
        writes the shot scaled down (cell means) as a reference.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat = 8, b""
    width = height = kind = 0
    while pos < len(data):
        n, tag = struct.unpack(">I4s", data[pos : pos + 8])
        chunk = data[pos + 8 : pos + 8 + n]
        pos += 12 + n
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or kind not in (2, 6):
                raise ValueError(path + ": not 8-bit RGB or RGBA")
        elif tag == b"IDAT":
            idat += chunk
    bpp = 3 if kind == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    prev = bytearray(stride)
    rows = []
    i = 0
    for _ in range(height):
        f = raw[i]
        line = bytearray(raw[i + 1 : i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line if bpp == 3 else bytearray(v for k, v in enumerate(line) if k % 4 != 3))
        prev = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def cell_means(width, height, rows, across, down):
    means = []
    for cy in range(down):
        for cx in range(across):
            x0, x1 = cx * width // across, (cx + 1) * width // across
            y0, y1 = cy * height // down, (cy + 1) * height // down
            s = [0, 0, 0]
            for y in range(y0, y1):
                row = rows[y]
                for x in range(x0, x1):
                    for c in range(3):
                        s[c] += row[x * 3 + c]
            n = max(1, (x1 - x0) * (y1 - y0))
            means.append([v / n for v in s])
    return means


def blue_land(args):
    width, height, rows = read_png(args[0])
    x0, y0, x1, y1, most = (int(v) for v in args[1:6])
    blue = 0
    for y in range(y0, min(y1, height)):
        row = rows[y]
        for x in range(x0, min(x1, width)):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            top = max(r, g)
            if b > 1.6 * top and b - top > 20:
                blue += 1
    share = 1000.0 * blue / max(1, (x1 - x0) * (y1 - y0))
    print("saturated blue: %d pixels, %.2f per thousand" % (blue, share))
    return 0 if share <= most else 1


def horizon(args):
    width, height, rows = read_png(args[0])
    x0, y0, x1, y1, most = (int(v) for v in args[1:6])
    means = []
    for y in range(y0, min(y1, height)):
        row = rows[y]
        s = [0, 0, 0]
        for x in range(x0, min(x1, width)):
            for c in range(3):
                s[c] += row[x * 3 + c]
        means.append([v / max(1, x1 - x0) for v in s])
    step = max(max(abs(a - b) for a, b in zip(p, q)) for p, q in zip(means, means[1:]))
    print("largest step between rows: %.1f" % step)
    return 0 if step <= most else 1


def specks(args):
    width, height, rows = read_png(args[0])
    x0, y0, x1, y1, margin = (int(v) for v in args[1:6])
    most = float(args[6])
    reach = 3

    def pixel(x, y):
        row = rows[y]
        return row[x * 3], row[x * 3 + 1], row[x * 3 + 2]

    def light(p):
        return (2 * p[0] + 5 * p[1] + p[2]) / 8.0

    def sea(p):
        return p[2] > p[0] + 10 and p[2] >= p[1]

    seen = dark = 0
    for y in range(max(y0, reach), min(y1, height - reach)):
        for x in range(max(x0, reach), min(x1, width - reach)):
            around = [pixel(x + i, y + j) for j in range(-reach, reach + 1) for i in range(-reach, reach + 1) if i or j]
            if sum(1 for p in around if sea(p)) < 0.9 * len(around):
                continue
            seen += 1
            if sum(light(p) for p in around) / len(around) - light(pixel(x, y)) > margin:
                dark += 1
    share = 1000.0 * dark / max(1, seen)
    print("dark specks: %d of %d sea pixels, %.2f per thousand" % (dark, seen, share))
    return 0 if seen > 0 and share <= most else 1


def near(args):
    width, height, rows = read_png(args[0])
    rw, rh, ref = read_png(args[1])
    tolerance = float(args[2])
    shot = cell_means(width, height, rows, 16, 12)
    want = cell_means(rw, rh, ref, 16, 12)
    off = [i for i, (a, b) in enumerate(zip(shot, want)) if max(abs(p - q) for p, q in zip(a, b)) > tolerance]
    print("%d of %d cells differ by more than %g" % (len(off), len(shot), tolerance))
    return 0 if len(off) * 20 <= len(shot) else 1


def scale(args):
    width, height, rows = read_png(args[0])
    w, h = int(args[2]), int(args[3])
    means = cell_means(width, height, rows, w, h)
    out = [bytearray(int(round(v)) for m in means[y * w : (y + 1) * w] for v in m) for y in range(h)]
    write_png(args[1], w, h, out)
    return 0


def main():
    checks = {"blue-land": blue_land, "horizon": horizon, "specks": specks, "near": near, "scale": scale}
    if len(sys.argv) < 3 or sys.argv[1] not in checks:
        print(__doc__)
        return 2
    return checks[sys.argv[1]](sys.argv[2:])


if __name__ == "__main__":
    sys.exit(main())
