#!/usr/bin/env python3
"""The setup program's pictures, drawn from Pelmo's own artwork (the palette,
the mark, the wordmark and the mouse drawing of src/resources/art), so that
the setup looks like the program it installs:

  welcome.bmp  164 x 314  the welcome and finish pages (and the uninstaller's)
  header.bmp   150 x 57   the top right of every other page

Run installer/art/build.sh; the files are committed and the build uses them
as they are.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "src", "resources", "art"))

from artlib import lin_grad, rect, render, text, write_bmp  # noqa: E402
from style import (ACC, ACC_DK, MOUSE_H, MOUSE_W, SURF, SURF_TOP, TEXT2,  # noqa: E402
                   mark, mouse_svg, wordmark)


def welcome():
    w, h = 164, 314
    defs = ""
    gid, d = lin_grad([(0, SURF_TOP), (1, SURF)])
    defs += d
    s = rect(0, 0, w, h, "url(#%s)" % gid)
    # The accent stripe of the windows' title bands, down the left edge.
    s += rect(0, 0, 4, h, ACC)
    s += rect(4, 0, 1, h, ACC_DK)
    s += wordmark(22, 40, size=20)
    s += text(24, 58, "GAMING MOUSE SETUP", size=8, fill=TEXT2, weight="bold", spacing=1)
    # The mouse drawing, scaled into the lower part of the picture.
    mouse, d = mouse_svg(callouts=False)
    defs += d
    scale = 0.62
    dx = (w - MOUSE_W * scale) / 2 + 2
    dy = h - MOUSE_H * scale - 18
    s += '<g transform="translate(%g,%g) scale(%g)">%s</g>' % (dx, dy, scale, mouse)
    return render(w, h, s, defs=defs, bg=SURF)


def header():
    w, h = 150, 57
    s = rect(0, 0, w, h, SURF)
    s += rect(0, h - 2, w, 2, ACC)
    s += mark(14, 18, 20)
    s += text(44, 36, "PELMO", size=18, weight="bold", fill=(232, 234, 237), spacing=3)
    return render(w, h, s, bg=SURF)


def main():
    write_bmp(os.path.join(HERE, "welcome.bmp"), welcome())
    write_bmp(os.path.join(HERE, "header.bmp"), header())


if __name__ == "__main__":
    main()
