#!/usr/bin/env python3
"""Writes the small test pictures of the skin and busy-animation tests.

The .bmp files are committed; run this only to change them:
    python3 tests/skin/data/make_bitmaps.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OSD = os.path.join(HERE, "..", "..", "osd", "data")


def bmp(path, w, h, pixel):
    """24-bit bottom-up BMP; pixel(x, y) -> (r, g, b) with y = 0 the top row."""
    stride = (w * 3 + 3) & ~3
    rows = []
    for y in reversed(range(h)):
        row = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - w * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


WHITE, KEY, MAGENTA, GREEN = (255, 255, 255), (0, 64, 0), (255, 0, 255), (0, 255, 0)

# Slider channels: white is transparent; a grey groove in the middle.
bmp(os.path.join(HERE, "channel_h.bmp"), 200, 20,
    lambda x, y: (90, 90, 90) if 7 <= y < 13 else WHITE)
bmp(os.path.join(HERE, "channel_v.bmp"), 20, 200,
    lambda x, y: (90, 90, 90) if 7 <= x < 13 else WHITE)
# Thumbs on a magenta key.
bmp(os.path.join(HERE, "thumb_h.bmp"), 10, 20,
    lambda x, y: (220, 40, 40) if 1 <= x < 9 else MAGENTA)
bmp(os.path.join(HERE, "thumb_v.bmp"), 20, 10,
    lambda x, y: (220, 40, 40) if 1 <= y < 9 else MAGENTA)
# Hover button strip: four 40x20 frames stacked: normal, pressed, hovered, disabled.
FRAMES = [(40, 40, 160), (160, 40, 40), (40, 160, 40), (120, 120, 120)]
bmp(os.path.join(HERE, "hover_strip.bmp"), 40, 80, lambda x, y: FRAMES[y // 20])
# Skinned button states (30x20) and a mask with white (cut) corners.
for name, colour in (("normal", (40, 40, 160)), ("pressed", (160, 40, 40)),
                     ("over", (40, 160, 40)), ("disabled", (120, 120, 120))):
    bmp(os.path.join(HERE, "button_%s.bmp" % name), 30, 20, lambda x, y, c=colour: c)
bmp(os.path.join(HERE, "button_mask.bmp"), 30, 20,
    lambda x, y: WHITE if (x < 4 and y < 4) or (x >= 26 and y >= 16) else (0, 0, 0))
# A shaped window: 120x80 with a 40x40 hole of the key colour at (40, 20)
# and one pixel of RGB(0, 64, 1) at (5, 5) that stays part of the window.
def shaped(x, y):
    if 40 <= x < 80 and 20 <= y < 60:
        return KEY
    if (x, y) == (5, 5):
        return (0, 64, 1)
    return (30, 30, 30)
bmp(os.path.join(HERE, "shaped.bmp"), 120, 80, shaped)
# Animation frames 0..11, 8x8 each, grey levels 10, 30, ...
for i in range(12):
    bmp(os.path.join(HERE, "anim_%02d.bmp" % i), 8, 8, lambda x, y, v=10 + 20 * i: (v, v, v))
# List header and scroll bar pictures at their real sizes.
bmp(os.path.join(HERE, "header_tile.bmp"), 1, 18, lambda x, y: (50, 50, 50))
bmp(os.path.join(HERE, "header_left.bmp"), 4, 18, lambda x, y: (90, 90, 90))
bmp(os.path.join(HERE, "header_right.bmp"), 4, 18, lambda x, y: (70, 70, 70))
bmp(os.path.join(HERE, "scroll_track.bmp"), 17, 1, lambda x, y: (40, 40, 40))
bmp(os.path.join(HERE, "scroll_thumb.bmp"), 17, 25, lambda x, y: (150, 150, 150))

# Busy animation: frame k (k = 0..15 for the 16 distinct ids 405..420) is
# 30x10 pure green with its first k + 1 columns grey, so the window's region
# tells the frames apart; and an all-green frame.
os.makedirs(OSD, exist_ok=True)
for k, ident in enumerate(range(405, 421)):
    bmp(os.path.join(OSD, "frame_%d.bmp" % ident), 30, 10,
        lambda x, y, k=k: (128, 128, 128) if x <= k else GREEN)
bmp(os.path.join(OSD, "frame_green.bmp"), 30, 10, lambda x, y: GREEN)
