#!/usr/bin/python3
"""Checks the committed pictures against the rules the program relies on.

    /usr/bin/python3 src/resources/art/check.py

Reads bitmaps.rc and bitmap_ids.h and every file they name, and fails
(exit status 1, one line per fault) when:
- a file is missing, is not a 24-bit uncompressed (BI_RGB) bitmap, or an
  id is declared twice or not at all;
- a window background has a dark greenish pixel other than its cut-out
  colour RGB(0, 64, 0) (a blend of the key with the edge, which the
  window-shaping step keeps and which shows as a green fringe), or a corner
  that is not cut out;
- a busy-animation frame has a pixel near but not equal to pure green, or
  is not 146 x 81;
- a slider picture has an almost-white pixel (white is its transparent
  colour), or a thumb's top-left pixel is not white;
- a four-frame strip's height is not a multiple of four;
- the hue strip of the lighting picture is not the exact hue ramp.
"""

import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.normpath(os.path.join(HERE, ".."))

KEY = (0, 64, 0)
GREEN = (0, 255, 0)

WINDOWS = {122, 123, 124, 187, 251, 287, 333, 334, 343, 353, 356, 377, 474}
PROGRESS = set(range(405, 421))
SLIDER_CHANNELS = {167, 169, 186, 375, 648, 649}
SLIDER_THUMBS = {168, 170, 180, 376, 650, 651}
STRIPS = ({182, 183, 184, 185, 188, 189, 248, 249, 336, 337, 338, 361, 362,
           378, 379, 380, 390, 391, 392, 393, 446, 632, 633, 634, 635, 636,
           750, 751, 752, 753, 754, 755} | set(range(612, 622)) |
          set(range(421, 439)))
EXPECTED_SIZES = {
    # sizes that the windows' own geometry fixes
    **{i: (146, 81) for i in PROGRESS},
    **{i: (422, 78) for i in range(196, 216)},
    274: (1, 18), 275: (4, 18), 276: (4, 18), 282: (17, 1), 283: (17, 25),
    648: (345, 8), 649: (345, 8), 167: (335, 17), 169: (148, 13),
    375: (261, 21), 186: (49, 272),
    **{i: (49, 98) for i in range(678, 690)},
    280: (16 * 24, 16),
}


def read_bmp(path):
    with open(path, "rb") as f:
        d = f.read()
    if d[:2] != b"BM":
        raise ValueError("not a bitmap file")
    off = struct.unpack_from("<I", d, 10)[0]
    size, w, h, planes, bpp, comp = struct.unpack_from("<IiiHHI", d, 14)
    if size != 40 or bpp != 24 or comp != 0 or planes != 1:
        raise ValueError("not 24-bit BI_RGB (header %d, %d bpp, "
                         "compression %d)" % (size, bpp, comp))
    hh = abs(h)
    row = (w * 3 + 3) & ~3
    if len(d) < off + row * hh:
        raise ValueError("pixel data truncated")
    px = []
    for y in range(hh):
        sy = hh - 1 - y if h > 0 else y
        s = off + sy * row
        px.append([(d[s + 3 * x + 2], d[s + 3 * x + 1], d[s + 3 * x])
                   for x in range(w)])
    return w, hh, px


def near(c, k, dist):
    return c != k and all(abs(c[i] - k[i]) <= dist for i in range(3))


def fringe(c):
    """A blend of the dark green cut-out colour with the window's edge:
    green clearly above red and blue, and still dark."""
    return (c != KEY and c[1] < 150 and c[1] > c[0] + 12 and
            c[1] > c[2] + 12)


def hue_colour(k, n=261):
    t = 6.0 * k / (n - 1)
    seg = min(int(t), 5)
    f = t - seg
    up, dn = int(round(255 * f)), int(round(255 * (1 - f)))
    return [(255, up, 0), (dn, 255, 0), (0, 255, up), (0, dn, 255),
            (up, 0, 255), (255, 0, dn)][seg]


def main():
    faults = []
    ids_h = open(os.path.join(RES, "bitmap_ids.h")).read()
    ids = {}
    for name, num in re.findall(r"#define\s+(ID[BI]_\w+)\s+(\d+)", ids_h):
        ids[name] = int(num)
    rc = open(os.path.join(RES, "bitmaps.rc")).read()
    entries = re.findall(r"^(ID[BI]_\w+)\s+(BITMAP|ICON)\s+\"([^\"]+)\"", rc,
                         re.M)
    seen = {}
    for name, kind, rel in entries:
        if name not in ids:
            faults.append("%s: used in bitmaps.rc, not defined" % name)
            continue
        num = ids[name]
        if (kind, num) in seen:
            faults.append("%s: id %d also used by %s" % (name, num,
                                                         seen[(kind, num)]))
        seen[(kind, num)] = name
        path = os.path.join(RES, rel)
        if not os.path.exists(path):
            faults.append("%s: %s missing" % (name, rel))
            continue
        if kind == "ICON":
            with open(path, "rb") as f:
                head = f.read(6)
            if head[:4] != b"\0\0\1\0":
                faults.append("%s: not an icon file" % rel)
            continue
        try:
            w, h, px = read_bmp(path)
        except ValueError as e:
            faults.append("%s: %s" % (rel, e))
            continue
        if num in EXPECTED_SIZES and (w, h) != EXPECTED_SIZES[num]:
            faults.append("%s: %dx%d, expected %dx%d" % (
                rel, w, h, EXPECTED_SIZES[num][0], EXPECTED_SIZES[num][1]))
        if num in STRIPS and h % 4:
            faults.append("%s: strip height %d is not 4 frames" % (rel, h))
        if num in WINDOWS:
            for y in range(h):
                for x in range(w):
                    if fringe(px[y][x]):
                        faults.append("%s: near-key colour %s at (%d, %d)" %
                                      (rel, px[y][x], x, y))
                        break
                else:
                    continue
                break
            corners = [px[0][0], px[0][w - 1], px[h - 1][0],
                       px[h - 1][w - 1]]
            if any(c != KEY for c in corners):
                faults.append("%s: a corner is not cut out" % rel)
        if num in PROGRESS:
            for y in range(h):
                for x in range(w):
                    if near(px[y][x], GREEN, 90):
                        faults.append("%s: near-green colour %s at (%d, %d)"
                                      % (rel, px[y][x], x, y))
                        break
                else:
                    continue
                break
            if px[0][0] != GREEN or px[h // 2][w // 2] == GREEN:
                faults.append("%s: cut-out not where expected" % rel)
        if num in SLIDER_CHANNELS | SLIDER_THUMBS:
            for y in range(h):
                for x in range(w):
                    c = px[y][x]
                    if c != (255, 255, 255) and min(c) > 235:
                        faults.append("%s: almost-white %s at (%d, %d)" %
                                      (rel, c, x, y))
                        break
                else:
                    continue
                break
        if num in SLIDER_THUMBS and px[0][0] != (255, 255, 255):
            faults.append("%s: top-left pixel is not white" % rel)
        if num == 187:
            for k in range(261):
                for x in range(604, 628):
                    if px[79 + k][x] != hue_colour(k):
                        faults.append("%s: hue strip wrong at (%d, %d)" %
                                      (rel, x, 79 + k))
                        break
                else:
                    continue
                break
    declared = {v for k, v in ids.items() if k.startswith("IDB_") and
                not k.endswith(("_BASE", "_FIRST", "_LAST", "_FRAMES",
                                "_COUNT", "_WIDTH", "_HEIGHT", "_MASK",
                                "_OFFSET")) and
                not re.match(r"IDB_LEVELS_\d$", k)}
    in_rc = {ids[n] for n, k, _ in entries if k == "BITMAP" and n in ids}
    for num in sorted(declared - in_rc):
        faults.append("id %d declared in bitmap_ids.h but not in bitmaps.rc"
                      % num)
    for f in faults:
        print("check.py: " + f)
    print("check.py: %d pictures, %d faults" % (len(entries), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
