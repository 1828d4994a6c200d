"""Pelmo's visual language: palette, window frames, buttons, icons and the
mouse drawing shared by every picture."""

from artlib import (FONT, FONT_COND, Img, circle, frame, group, hline,
                    lin_grad, line, mix, path, rad_grad, rect, render,
                    render_keyed, rgb, stack, text, vline)

# ---------------------------------------------------------------------------
# Palette: graphite surfaces, one crimson accent family.

SURF = (28, 29, 33)          # window body
SURF_TOP = (35, 37, 42)      # title band
PANEL = (36, 38, 43)         # grouped areas
BAND = (24, 25, 29)          # footer band under Apply / Cancel / OK
PANEL_LINE = (52, 55, 62)    # panel outline
WELL = (20, 21, 24)          # recessed areas
EDGE = (74, 79, 88)          # window outline
SHINE = (88, 94, 104)        # 1-px top highlights
TEXT = (232, 234, 237)
TEXT2 = (150, 156, 165)
TEXT3 = (96, 101, 110)
ACC = (230, 0, 32)           # the accent (same red as the slider value texts)
ACC_HI = (255, 72, 92)
ACC_DK = (150, 15, 15)       # same as the combo boxes' selected background
EDIT_BG = (38, 38, 38)       # the edits' own background brush
COMBO_BG = (75, 75, 75)
NAME_PLATE = (191, 191, 191) # profile name edit background when editable
LIST_BG = (0, 0, 0)

KEY = (0, 64, 0)             # cut-out colour of every skinned window
GREEN = (0, 255, 0)          # cut-out colour of the busy animation
WHITE = (255, 255, 255)      # transparent colour of slider channels/thumbs

LABEL_SIZE = 9


def label(x, y, s, anchor="start", fill=TEXT2, size=LABEL_SIZE):
    """Small capitals section label (baseline at y)."""
    return text(x, y, s.upper(), size=size, fill=fill, weight="bold",
                anchor=anchor, spacing=1.2)


def panel(x, y, w, h, r=6, fill=PANEL, line_=PANEL_LINE, shine=True):
    s = rect(x, y, w, h, fill, r=r)
    s += frame(x, y, w, h, line_, r=r)
    if shine:
        s += hline(x + r, x + w - r, y + 1, mix(fill, SHINE, 0.35))
    return s


def well(x, y, w, h, fill=EDIT_BG, r=2):
    """A recessed field whose inside (x, y, w, h) is exactly `fill`; the
    1-px rim lies outside the box so a control placed on the box covers
    only the fill."""
    s = rect(x - 1, y - 1, w + 2, h + 2, (14, 15, 17), r=r + 1)
    s += rect(x - 1, y + h, w + 2, 1, mix(SURF, SHINE, 0.45), crisp=True)
    s += rect(x, y, w, h, fill, crisp=True)
    return s


# ---------------------------------------------------------------------------
# Window backgrounds

def window_body(w, h, title, r=8, title_h=30):
    """Frame of a skinned window: rounded outline (cut out by the key
    colour), title band with the product mark, accent rule."""
    gid, gdefs = lin_grad([(0, SURF_TOP), (1, (30, 32, 36))])
    s = rect(0, 0, w, h, EDGE, r=r)
    s += rect(1, 1, w - 2, h - 2, SURF, r=r - 1)
    s += rect(1, 1, w - 2, title_h - 1, "url(#%s)" % gid, r=r - 1)
    s += rect(1, r, w - 2, title_h - r, "url(#%s)" % gid)
    s += hline(r, w - r, 1, SHINE)
    s += hline(1, w - 1, title_h, (18, 19, 22))
    aid, adefs = lin_grad([(0, ACC), (0.45, ACC, 0.55), (1, ACC, 0)],
                          x2=1, y2=0)
    s += rect(1, title_h + 1, w - 2, 1, "url(#%s)" % aid)
    s += mark(14, 9, 12)
    if title:
        s += text(34, 20, title.upper(), size=11, weight="bold", fill=TEXT,
                  spacing=2.2)
    return s, gdefs + adefs


def mark(x, y, size, c1=ACC, c2=TEXT):
    """The Pelmo mark: two slanted bars, accent and white; (x, y) is the
    top left of its box."""
    u = size / 12.0
    s = path("M%g,%g l%g,0 l%g,%g l%g,0 z" % (x + 4 * u, y, 4 * u, -4 * u,
                                              12 * u, -4 * u), fill=c1)
    s += path("M%g,%g l%g,0 l%g,%g l%g,0 z" % (x + 9 * u, y, 3 * u, -4 * u,
                                              12 * u, -3 * u), fill=c2)
    return s


def wordmark(x, y, size=22):
    """PELMO wordmark with the mark in front (baseline y)."""
    s = mark(x, y - size * 0.78, size * 0.8)
    s += text(x + size * 1.05, y, "PELMO", size=size, weight="bold",
              fill=TEXT, spacing=size * 0.18)
    return s


# ---------------------------------------------------------------------------
# Buttons

NORMAL, PRESSED, HOVER, DISABLED = range(4)
STATES = (NORMAL, PRESSED, HOVER, DISABLED)


def button_face(w, h, state, primary=False, r=4, on=SURF):
    """Face of a push button in one of the four states, at (0, 0)."""
    defs = ""
    if state == DISABLED and primary == "chosen":
        # a chosen item while the window is disabled: still tells which
        top, bot, edge, shine = (74, 28, 36), (62, 22, 30), (44, 16, 22), None
    elif state == DISABLED:
        top, bot, edge, shine = (40, 42, 46), (38, 40, 44), (54, 57, 62), None
    elif primary:
        if state == NORMAL:
            top, bot, edge, shine = (214, 18, 46), (170, 10, 32), (120, 8, 20), ACC_HI
        elif state == HOVER:
            top, bot, edge, shine = (242, 40, 66), (196, 16, 40), ACC_HI, (255, 140, 150)
        else:
            top, bot, edge, shine = (130, 8, 22), (160, 12, 30), (90, 6, 14), None
    else:
        if state == NORMAL:
            top, bot, edge, shine = (56, 60, 67), (42, 45, 51), (24, 25, 28), SHINE
        elif state == HOVER:
            top, bot, edge, shine = (66, 70, 79), (48, 52, 59), ACC, (110, 116, 128)
        else:
            top, bot, edge, shine = (74, 12, 26), (52, 10, 20), ACC, None
    gid, g = lin_grad([(0, top), (1, bot)])
    defs += g
    s = rect(0, 0, w, h, on)
    s += rect(0, 0, w, h, edge, r=r)
    s += rect(1, 1, w - 2, h - 2, "url(#%s)" % gid, r=max(0, r - 1))
    if shine is not None:
        s += hline(r, w - r, 1, shine, opacity=0.9)
    if state == HOVER and not primary:
        s += hline(r, w - r, h - 2, ACC, opacity=0.9)
    return s, defs


def label_colour(state, primary=False):
    if state == DISABLED:
        return TEXT3
    if state in (HOVER, PRESSED):
        return (255, 255, 255)
    return TEXT if not primary else (255, 240, 242)


def button_strip(w, h, label_=None, icon_=None, primary=False, size=11,
                 on=SURF, icon_dx=None):
    """Four frames (normal, pressed, hovered, disabled) stacked top to
    bottom, the layout of the hover buttons' frame bitmaps."""
    frames = []
    for st in STATES:
        body, defs = button_face(w, h, st, primary, on=on)
        dy = 1 if st == PRESSED else 0
        col = label_colour(st, primary)
        icol = col
        if icon_ == "record" and st != DISABLED:
            icol = ACC_HI if st != PRESSED else (255, 255, 255)
        if icon_ is not None and (label_ or icon_dx is not None):
            # An icon on the left: the caption beside it is either drawn
            # here or, with no label, by the window in the user's language.
            ix = icon_dx if icon_dx is not None else 16
            body += icon(icon_, ix, h / 2.0 + dy, 14, icol)
            if label_:
                body += text(ix + 14, h / 2.0 + size * 0.36 + dy, label_,
                             size=size, weight="bold", fill=col, spacing=1)
        elif icon_ is not None:
            body += icon(icon_, w / 2.0, h / 2.0 + dy, min(w, h) * 0.5, col)
        elif label_:
            body += text(w / 2.0, h / 2.0 + size * 0.36 + dy, label_,
                         size=size, weight="bold", fill=col, anchor="middle",
                         spacing=1.2)
        frames.append(render(w, h, body, defs, bg=on))
    return frames


# ---------------------------------------------------------------------------
# Icons: line glyphs centred on (cx, cy) in a box of `size` pixels.

def icon(name, cx, cy, size, col, width=None):
    u = size / 16.0
    sw = width or max(1.4, 1.6 * u)
    X = lambda v: cx + (v - 8) * u
    Y = lambda v: cy + (v - 8) * u

    def P(d_pts, closed=False, fill=None, stroke=col, w_=sw):
        d = "M" + " L".join("%g,%g" % (X(a), Y(b)) for a, b in d_pts)
        if closed:
            d += " Z"
        return path(d, fill=fill, stroke=stroke, width=w_)

    def C(x, y, r, fill=None, stroke=col, w_=sw):
        return circle(X(x), Y(y), r * u, fill=fill, stroke=stroke, width=w_)

    if name == "close":
        return P([(3.5, 3.5), (12.5, 12.5)]) + P([(12.5, 3.5), (3.5, 12.5)])
    if name == "minus":
        return P([(3, 8), (13, 8)])
    if name == "plus":
        return P([(8, 2.5), (8, 13.5)]) + P([(2.5, 8), (13.5, 8)])
    if name == "help":
        return (C(8, 8, 6.5) +
                path("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g" % (
                    X(5.8), Y(6.3), X(5.8), Y(3.6), X(10.4), Y(3.6),
                    X(10.3), Y(6.2), X(10.2), Y(7.8), X(8), Y(7.9), X(8),
                    Y(9.8)), stroke=col, width=sw) +
                C(8, 12, 0.9, fill=col, stroke=None))
    if name == "web":
        return (C(8, 8, 6.5) + P([(1.5, 8), (14.5, 8)]) +
                path("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g" % (
                    X(8), Y(1.5), X(4.5), Y(4.5), X(4.5), Y(11.5), X(8),
                    Y(14.5), X(11.5), Y(11.5), X(11.5), Y(4.5), X(8), Y(1.5)),
                    stroke=col, width=sw))
    if name == "reset":
        d = ("M%g,%g A%g,%g 0 1 1 %g,%g" % (X(3), Y(6), 5.5 * u, 5.5 * u,
                                            X(4.2), Y(12)))
        return (path(d, stroke=col, width=sw) +
                P([(2.6, 2.6), (3, 6.2), (6.6, 5.6)]))
    if name == "new":
        return (P([(3.5, 1.5), (9.5, 1.5), (12.5, 4.5), (12.5, 14.5),
                   (3.5, 14.5)], closed=True) +
                P([(8, 6.5), (8, 12)]) + P([(5.25, 9.25), (10.75, 9.25)]))
    if name == "delete":
        return (P([(2.5, 4), (13.5, 4)]) + P([(6, 4), (6.5, 2), (9.5, 2),
                                            (10, 4)]) +
                P([(4, 4), (4.8, 14.5), (11.2, 14.5), (12, 4)]) +
                P([(6.7, 6.8), (6.9, 12)]) + P([(9.3, 6.8), (9.1, 12)]))
    if name == "copy":
        return (P([(5.5, 5), (13.5, 5), (13.5, 14.5), (5.5, 14.5)],
                  closed=True) +
                P([(2.5, 11), (2.5, 1.5), (10.5, 1.5)]))
    if name == "export":
        return (P([(2.5, 9), (2.5, 14), (13.5, 14), (13.5, 9)]) +
                P([(8, 10.5), (8, 1.8)]) + P([(4.5, 5.2), (8, 1.8),
                                              (11.5, 5.2)]))
    if name == "import":
        return (P([(2.5, 9), (2.5, 14), (13.5, 14), (13.5, 9)]) +
                P([(8, 1.8), (8, 10.5)]) + P([(4.5, 7.2), (8, 10.6),
                                              (11.5, 7.2)]))
    if name == "up":
        return P([(3, 10.5), (8, 5.5), (13, 10.5)])
    if name == "down":
        return P([(3, 5.5), (8, 10.5), (13, 5.5)])
    if name == "dropdown":
        return path("M%g,%g L%g,%g L%g,%g Z" % (X(4), Y(6), X(12), Y(6),
                                                X(8), Y(10.5)), fill=col)
    if name == "record":
        return C(8, 8, 5, fill=col, stroke=None)
    if name == "stop":
        return rect(X(3.5), Y(3.5), 9 * u, 9 * u, col, r=1.2 * u)
    if name == "folder":
        return P([(1.5, 3), (6, 3), (7.5, 5), (14.5, 5), (14.5, 13.5),
                  (1.5, 13.5)], closed=True)
    if name == "link":
        return (path("M%g,%g L%g,%g" % (X(6), Y(10), X(10), Y(6)),
                     stroke=col, width=sw) +
                path("M%g,%g A%g,%g 0 0 1 %g,%g L%g,%g A%g,%g 0 0 1 %g,%g "
                     "L%g,%g" % (X(7.2), Y(4.3), 3 * u, 3 * u, X(11.6),
                                 Y(4.4), X(11.6), Y(4.4), 3 * u, 3 * u,
                                 X(11.7), Y(8.8), X(11.7), Y(8.8)),
                     stroke=col, width=sw) +
                path("M%g,%g L%g,%g A%g,%g 0 0 1 %g,%g A%g,%g 0 0 1 %g,%g"
                     % (X(8.8), Y(11.7), X(8.8), Y(11.7), 3 * u, 3 * u,
                        X(4.4), Y(11.6), 3 * u, 3 * u, X(4.3), Y(7.2)),
                     stroke=col, width=sw))
    if name == "dpi":
        return (C(8, 8, 5.5) + C(8, 8, 1.4, fill=col, stroke=None) +
                P([(8, 0.8), (8, 3.6)]) + P([(8, 12.4), (8, 15.2)]) +
                P([(0.8, 8), (3.6, 8)]) + P([(12.4, 8), (15.2, 8)]))
    if name == "light":
        s = C(8, 8, 3.2)
        import math
        for k in range(8):
            a = k * math.pi / 4
            s += P([(8 + 5.2 * math.cos(a), 8 + 5.2 * math.sin(a)),
                    (8 + 7.2 * math.cos(a), 8 + 7.2 * math.sin(a))])
        return s
    if name == "macro":
        return (P([(1.5, 3.5), (14.5, 3.5), (14.5, 12.5), (1.5, 12.5)],
                  closed=True) +
                C(4.5, 6.5, 0.7, fill=col, stroke=None) +
                C(8, 6.5, 0.7, fill=col, stroke=None) +
                C(11.5, 6.5, 0.7, fill=col, stroke=None) +
                P([(4.5, 9.6), (11.5, 9.6)]))
    if name == "levels":
        return (P([(2, 13.5), (2, 10)], w_=sw * 1.3) +
                P([(6, 13.5), (6, 7.5)], w_=sw * 1.3) +
                P([(10, 13.5), (10, 5)], w_=sw * 1.3) +
                P([(14, 13.5), (14, 2.5)], w_=sw * 1.3))
    if name == "check":
        return P([(3, 8.5), (6.5, 12), (13, 4.5)])
    if name == "insert":
        return (P([(1.5, 3), (9, 3)]) + P([(1.5, 8), (6, 8)]) +
                P([(1.5, 13), (9, 13)]) + P([(11.5, 5), (11.5, 11)]) +
                P([(8.5, 8), (14.5, 8)]))
    if name == "back":
        return P([(10, 3), (5, 8), (10, 13)])
    if name == "clock":
        return C(8, 8, 6.5) + P([(8, 4), (8, 8), (11, 10)])
    if name == "none":
        return C(8, 8, 6) + P([(3.8, 12.2), (12.2, 3.8)])
    if name == "auto":
        return (C(8, 8, 6.5) + P([(5, 11.5), (8, 4.2), (11, 11.5)]) +
                P([(6.2, 9), (9.8, 9)]))
    if name == "warning":
        return (P([(8, 1.5), (15, 14), (1, 14)], closed=True) +
                P([(8, 6), (8, 9.6)]) + C(8, 11.8, 0.8, fill=col, stroke=None))
    if name == "info":
        return (C(8, 8, 6.5) + P([(8, 7), (8, 11.8)]) +
                C(8, 4.6, 0.9, fill=col, stroke=None))
    if name == "question":
        return icon("help", cx, cy, size, col, width)
    if name == "hourglass":
        return (P([(4, 1.5), (12, 1.5)]) + P([(4, 14.5), (12, 14.5)]) +
                P([(5, 1.5), (5, 4), (8, 8), (5, 12), (5, 14.5)]) +
                P([(11, 1.5), (11, 4), (8, 8), (11, 12), (11, 14.5)]))
    if name == "mouse":
        return (path("M%g,%g C%g,%g %g,%g %g,%g L%g,%g C%g,%g %g,%g %g,%g "
                     "L%g,%g C%g,%g %g,%g %g,%g Z" % (
                         X(8), Y(1), X(11.5), Y(1), X(12.5), Y(3.5), X(12.5),
                         Y(6), X(12.5), Y(10.5), X(12.5), Y(13.5), X(10.5),
                         Y(15), X(8), Y(15), X(3.5), Y(10.5), X(3.5), Y(3.5),
                         X(4.5), Y(1), X(8), Y(1)), stroke=col, width=sw) +
                P([(8, 1.5), (8, 6)]) + P([(3.7, 6.5), (12.3, 6.5)]))
    if name == "keyboard":
        return icon("macro", cx, cy, size, col, width)
    raise KeyError(name)


# ---------------------------------------------------------------------------
# The mouse, seen from above, in a 200 x 330 box.

MOUSE_W, MOUSE_H = 200, 330

BODY = ("M100,2 C150,2 186,18 192,78 L197,170 C201,250 178,326 100,328 "
        "C22,326 -1,250 3,170 L8,78 C14,18 50,2 100,2 Z")
LEFT_BTN = "M85,6 C55,8 20,19 13,78 L10,126 C40,133 62,135 85,136 Z"
RIGHT_BTN = "M115,6 C145,8 180,19 187,78 L190,126 C160,133 138,135 115,136 Z"
CHANNEL = (86, 4, 28, 134)         # the wheel's channel between the buttons
WHEEL = (90, 30, 20, 56)           # x, y, w, h
CLUSTER = [(72, 150, 24, 18), (104, 150, 24, 18),   # slots 5 6 (2 x 2)
           (72, 172, 24, 18), (104, 172, 24, 18)]   # slots 7 8
FORWARD = "M6,150 L-4,152 C-7,153 -7,184 -4,185 L5,186 Z"
BACK = "M5,192 L-4,193 C-7,194 -7,225 -4,226 L4,227 Z"
STRIP_L = "M14,190 C12,230 18,280 38,300"
STRIP_R = "M186,190 C188,230 182,280 162,300"
LOGO = (100, 250)


def mouse_svg(lit=None, zone_colours=None, callouts=True, dim=False,
              strips=(STRIP_L, STRIP_R), logo=(LOGO[0], LOGO[1], 17),
              strip_width=3):
    """Mouse drawing. `lit` names a part to draw highlighted: 'left',
    'right', 'wheel', 'back', 'forward', ('cluster', i) or 'cluster'.
    `zone_colours` gives the light strips and logo a colour (lighting
    dialog); otherwise they glow in the accent."""
    defs = ""
    bid, d = lin_grad([(0, (62, 66, 74)), (0.45, (44, 47, 53)),
                       (1, (30, 32, 36))], x2=1, y2=1)
    defs += d
    sid, d = rad_grad([(0, (255, 255, 255), 0.16), (1, (255, 255, 255), 0)],
                      cx=0.35, cy=0.25, r=0.6)
    defs += d
    s = ""
    # soft shadow
    s += path(BODY, fill=(0, 0, 0), opacity=0.35,
              extra=' transform="translate(4,6)"')
    s += path(BODY, fill="url(#%s)" % bid, stroke=(16, 17, 19), width=2)
    hl = ACC_HI if not dim else TEXT3

    def btn(dpath, part):
        on = lit == part
        fill = (58, 62, 70) if not on else (96, 24, 38)
        out = path(dpath, fill=fill, stroke=(18, 19, 22), width=1.5)
        if on:
            out += path(dpath, fill=None, stroke=ACC_HI, width=2)
            out += path(dpath, fill=ACC, opacity=0.22)
        return out
    cx_, cy_, cw_, ch_ = CHANNEL
    s += rect(cx_, cy_, cw_, ch_, (30, 32, 36), r=10)
    s += btn(LEFT_BTN, "left")
    s += btn(RIGHT_BTN, "right")
    s += path(BODY, fill="url(#%s)" % sid)
    # side buttons
    for dpath, part in ((FORWARD, "forward"), (BACK, "back")):
        on = lit == part
        s += path(dpath, fill=(150, 30, 48) if on else (70, 75, 84),
                  stroke=ACC_HI if on else (20, 21, 24), width=1.2)
    # wheel
    x, y, w, h = WHEEL
    on = lit == "wheel"
    s += rect(x - 3, y - 3, w + 6, h + 6, (16, 17, 19), r=7)
    gid, d = lin_grad([(0, (40, 42, 47)), (0.5, (96, 101, 110)),
                       (1, (40, 42, 47))])
    defs += d
    s += rect(x, y, w, h, "url(#%s)" % gid, r=5)
    if on:
        s += rect(x, y, w, h, ACC, r=5, opacity=0.55)
    for k in range(7):
        s += hline(x + 3, x + w - 3, y + 6 + k * 7,
                   (24, 25, 28) if not on else (90, 6, 20))
    if on:
        s += frame(x - 3, y - 3, w + 6, h + 6, ACC_HI, r=7, width=2)
    # 2 x 2 cluster behind the wheel
    for i, (cx, cy, cw, ch) in enumerate(CLUSTER):
        on = lit == ("cluster", i) or lit == "cluster"
        s += rect(cx, cy, cw, ch, (150, 30, 48) if on else (64, 68, 76), r=3)
        s += frame(cx, cy, cw, ch, ACC_HI if on else (18, 19, 22), r=3)
        if callouts:
            s += text(cx + cw / 2.0, cy + ch / 2.0 + 3.5, str(6 + i),
                      size=10, weight="bold", anchor="middle",
                      fill=(255, 255, 255) if on else TEXT2)
    if lit == "cluster":
        s += frame(68, 146, 64, 48, ACC_HI, r=5, width=2)
    # light strips and logo
    zc0 = zone_colours[0] if zone_colours else hl
    zc1 = zone_colours[1] if zone_colours else hl
    for sp in strips:
        s += path(sp, stroke=(14, 15, 17), width=strip_width + 2)
        s += path(sp, stroke=zc0, width=strip_width, opacity=0.95)
    lx, ly, lr = logo
    s += circle(lx, ly, lr, fill=(24, 25, 28), stroke=(70, 75, 84), width=1)
    k = lr / 17.0
    s += mark(lx - 9 * k, ly - 8 * k, 16 * k, c1=zc1,
              c2=mix(zc1, WHITE, 0.5))
    if callouts:
        for n, (tx, ty) in ((1, (52, 74)), (2, (148, 74)), (3, (100, 112))):
            on = lit == ("left", "right", "wheel")[n - 1]
            s += text(tx, ty, str(n), size=13, weight="bold", anchor="middle",
                      fill=(255, 255, 255) if on else (120, 126, 136))
        for n, ty, part in ((5, 172, "forward"), (4, 214, "back")):
            on = lit == part
            s += circle(-22, ty - 4, 8, fill=ACC if on else (44, 47, 53),
                        stroke=ACC_HI if on else (70, 75, 84))
            s += text(-22, ty, str(n), size=10, weight="bold",
                      anchor="middle", fill=(255, 255, 255) if on else TEXT2)
            s += line(-14, ty - 4, -6, ty - 4, (70, 75, 84) if not on else
                      ACC_HI, width=1)
    return s, defs
