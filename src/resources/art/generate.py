#!/usr/bin/python3
"""Generates every bitmap and icon of Pelmo.exe from the drawings below.

    src/resources/art/build.sh       (runs this script)

Writes src/resources/bitmaps/*.bmp and *.ico, src/resources/bitmaps.rc,
src/resources/bitmap_ids.h, src/resources/art/art_layout.h and the contact
sheets in docs/art/. The outputs are committed; building Pelmo does not run
this script.
"""

import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import layout as L                                     # noqa: E402
from artlib import (CONVERT, Img, circle, frame, group, hline, lin_grad,  # noqa: E402
                    line, mix, path, rad_grad, read_bmp, rect, render,
                    render_keyed, render_rgba, rgb, stack, svg_doc, text,
                    vline, write_bmp, write_png, ico_bytes,
                    _write_if_changed, apply_key_mask)
from style import *                                    # noqa: E402,F401,F403
import style as S                                      # noqa: E402

RES_DIR = os.path.normpath(os.path.join(HERE, ".."))
BMP_DIR = os.path.join(RES_DIR, "bitmaps")
DOCS_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "..", "docs",
                                         "art"))

# ---------------------------------------------------------------------------
# Registry

RESOURCES = []   # dicts: id, name, file, img, role, group, chosen


def add(rid, name, fname, img, role, grp, chosen=""):
    """chosen: why the number or size was chosen here (empty when fixed
    elsewhere)."""
    for r in RESOURCES:
        assert r["id"] != rid, "duplicate id %d" % rid
        assert r["name"] != name, "duplicate name %s" % name
    RESOURCES.append(dict(id=rid, name=name, file=fname, img=img, role=role,
                          group=grp, chosen=chosen, kind="BITMAP"))


def strip(frames):
    return stack(frames)


def rects_in(d, key):
    return d[key]


# ---------------------------------------------------------------------------
# Generic pieces

def btn_frames_at(body_fn, w, h, on=SURF):
    return [render(w, h, *body_fn(st), bg=on) for st in STATES]


def toggle_strip(on_):
    """Switch picture (361 on, 362 off): 44 x 22 frames."""
    w, h = 44, 22
    frames = []
    for st in STATES:
        if st == DISABLED:
            track, knob, edge = (40, 42, 46), (70, 74, 80), (54, 57, 62)
        elif on_:
            track = ACC if st != PRESSED else ACC_DK
            track = ACC_HI if st == HOVER else track
            knob, edge = (245, 246, 248), (120, 8, 20)
        else:
            track = (50, 53, 60) if st != PRESSED else (34, 36, 41)
            track = (62, 66, 74) if st == HOVER else track
            knob, edge = (160, 166, 175), (22, 23, 26)
            if st == HOVER:
                edge = ACC
        s = rect(0, 0, w, h, SURF)
        s += rect(1, 2, w - 2, h - 4, edge, r=(h - 4) / 2.0)
        s += rect(2, 3, w - 4, h - 6, track, r=(h - 6) / 2.0)
        kx = w - 12 if on_ else 12
        s += circle(kx, h / 2.0, 8.5, fill=(12, 12, 14), opacity=0.45)
        s += circle(kx, h / 2.0, 8, fill=knob)
        if on_ and st != DISABLED:
            s += text(13, 15, "ON", size=8, weight="bold",
                      fill=(255, 255, 255), anchor="middle")
        elif st != DISABLED:
            s += text(w - 14, 15, "OFF", size=8, weight="bold",
                      fill=TEXT2, anchor="middle")
        frames.append(render(w, h, s, bg=SURF))
    return strip(frames)


def dropdown_strip(w, h):
    """Drop-down face: the dialog draws the caption at the left."""
    frames = []
    for st in STATES:
        body, defs = button_face(w, h, st)
        if st != DISABLED:
            body = body.replace(">", ">", 1)
        col = label_colour(st)
        body += vline(w - 22, 5, h - 5, (24, 25, 28))
        body += vline(w - 21, 5, h - 5, (70, 75, 84))
        body += icon("dropdown", w - 11, h / 2.0 + (1 if st == PRESSED else 0),
                     12, ACC if st in (HOVER, PRESSED) else col)
        frames.append(render(w, h, body, defs, bg=SURF))
    return strip(frames)


def uikey_set(base, name, w, h, label_=None, icon_=None, role="",
              size=11, on=SURF, primary=False, icon_dx=None):
    """Separate normal / pressed / over / disabled pictures of a
    CUiKeyIndex button (base, base+1, base+2, base+3)."""
    frames = button_strip(w, h, label_, icon_, primary=primary, size=size,
                          on=on, icon_dx=icon_dx)
    # order of the ids: normal, pressed, over, disabled
    for k, (st, suffix) in enumerate(((NORMAL, "N"), (PRESSED, "P"),
                                      (HOVER, "O"), (DISABLED, "D"))):
        add(base + k, "IDB_%s_%s" % (name, suffix),
            "key_%s_%s.bmp" % (name.lower(), suffix.lower()), frames[st],
            "%s, %s" % (role, ("normal", "pressed / selected", "pointer over",
                               "disabled")[k]),
            "commands", chosen="number and size chosen")


# ---------------------------------------------------------------------------
# Window backgrounds

def keyed(w, h, body, defs=""):
    return render_keyed(w, h, body, KEY, defs)


def bottom_band(w, h, y):
    """Darker band behind the Apply / Cancel / OK row."""
    s = rect(1, y, w - 2, h - y - 1, BAND, r=7)
    s += rect(1, y, w - 2, 10, BAND)
    s += hline(1, w - 1, y, (18, 19, 22))
    s += hline(1, w - 1, y + 1, (40, 43, 48))
    return s


def msg_background(title, icon_name, kind):
    """A message box's picture. Without a title the program draws the
    message caption of the language file into the band (the box of
    src/resources/label_places.h)."""
    w, h = L.MSG_W, L.MSG_H
    body, defs = window_body(w, h, title)
    body += bottom_band(w, h, 136)
    ix, iy, iw, ih = L.MSG["Icon"]
    cx, cy = ix + iw / 2.0, iy + ih / 2.0
    col = {"info": (200, 205, 212), "question": ACC, "warning": (240, 170, 40),
           "wait": TEXT2, "plain": ACC}[kind]
    if kind == "loading":
        col = ACC
    if icon_name:
        body += circle(cx, cy, 19, fill=mix(SURF, col, 0.16),
                       stroke=mix(SURF, col, 0.7), width=1.5)
        body += icon(icon_name, cx, cy, 20, mix(col, WHITE, 0.25), width=2)
    return body, defs


def page_loading():
    """Main window page 2 (picture 123): the busy window appears in the
    middle of it."""
    w, h = L.MSG_W, L.MSG_H
    body, defs = window_body(w, h, "Pelmo")
    x, y, ww, hh = L.MSG["ProgressHole"]
    body += rect(x - 6, y - 6, ww + 12, hh + 12, (22, 23, 26), r=14)
    body += frame(x - 6, y - 6, ww + 12, hh + 12, (44, 47, 53), r=14)
    body += text(w / 2.0, 168, "READING SETTINGS FROM THE MOUSE",
                 size=9, weight="bold", fill=TEXT2, anchor="middle",
                 spacing=1.5)
    body += hline(120, 320, 178, ACC, opacity=0.6)
    return keyed(w, h, body, defs)


def page_count():
    """Repeat-count box (picture 474). Its title, question and unit come
    from the language file: the program draws them."""
    body, defs = msg_background("", None, "plain")
    x, y, w, h = L.MSG["CountEdit"]
    body += well(x, y, w, h)
    return keyed(L.MSG_W, L.MSG_H, body, defs)


def main_page():
    """Configuration page (picture 124) and the mouse drawing's crops."""
    M = L.MAIN
    w, h = L.MAIN_W, L.MAIN_H
    defs = ""
    s = rect(0, 0, w, h, EDGE, r=10)
    s += rect(1, 1, w - 2, h - 2, SURF, r=9)
    s += rect(1, 1, w - 2, 51, SURF_TOP, r=9)
    s += rect(1, 12, w - 2, 40, SURF_TOP)
    s += hline(10, w - 10, 1, SHINE)
    s += hline(1, w - 1, 52, (18, 19, 22))
    aid, d = lin_grad([(0, ACC), (0.35, ACC, 0.7), (1, ACC, 0)], x2=1, y2=0)
    defs += d
    s += rect(1, 53, w - 2, 1, "url(#%s)" % aid)
    s += wordmark(26, 35, 22)
    s += text(172, 34, "WIRELESS GAMING MOUSE", size=9, weight="bold",
              fill=TEXT2, spacing=2.4)
    # title band buttons sit on their own small wells
    # The words of the page ("BATTERY", the section labels, the link
    # switch's caption, "LIGHTING MODE") come from the language file and are
    # drawn by the program into the boxes of src/resources/label_places.h.
    s += vline(900, 14, 38, (60, 64, 72))
    # profile bar
    s += panel(16, 62, w - 32, 74)
    px, py, pw, ph = M["NamePlate"]
    s += rect(px - 1, py - 1, pw + 2, ph + 2, (18, 19, 22), r=4)
    s += rect(px, py, pw, ph, NAME_PLATE, r=3)
    s += hline(px + 3, px + pw - 3, py + ph - 1, (160, 160, 160))
    # body section labels
    # (The rules after the four body section labels start where the words
    # end, so the program draws them with the words.)
    # numbered call-outs beside the plates
    for i in range(5):
        x, y, _, ph_ = M["SlotLeft0"]
        y += i * M["SlotStep"][1]
        s += callout(16, y + ph_ / 2.0, i + 1)
    for j in range(4):
        x, y, pw_, ph_ = M["SlotRight0"]
        y += j * M["SlotStep"][1]
        s += callout(x - 14, y + ph_ / 2.0, j + 6)
    # bottom bar
    s += panel(16, 584, w - 32, 60, fill=BAND, line_=(48, 51, 57),
               shine=False)
    fx, fy, fw, fh = M["FileCombo"]
    s += well(fx, fy, fw, fh, fill=COMBO_BG)
    # the mouse
    mx, my, _, _ = M["Mouse"]
    glow, d = rad_grad([(0, ACC, 0.10), (1, ACC, 0)], r=0.5)
    defs += d
    s += rect(mx - 80, my - 20, 360, 380, "url(#%s)" % glow)
    base_body = s
    mouse, d = mouse_svg()
    page = keyed(w, h, base_body + group(mouse, mx, my), defs + d)
    lit = {}
    for item, part in ((0, "left"), (1, "right"), (2, "wheel"), (3, "back"),
                       (4, "forward"), (5, ("cluster", 0)),
                       (6, ("cluster", 1)), (7, ("cluster", 2)),
                       (8, ("cluster", 3)), (9, "cluster")):
        m2, d2 = mouse_svg(lit=part)
        lit[item] = keyed(w, h, base_body + group(m2, mx, my), defs + d2)
    return page, lit


def callout(cx, cy, n):
    s = circle(cx, cy, 8, fill=(44, 47, 53), stroke=(80, 86, 96))
    s += text(cx, cy + 3.5, str(n), size=10, weight="bold", fill=TEXT,
              anchor="middle")
    return s


def dialog_buttons_band(w, h, y):
    return bottom_band(w, h, y)


def level_edits_labels(x0, y0):
    return ""


def sens_background():
    w, h = L.SENS_W, L.SENS_H
    # The title and the labels come from the language file: the program
    # draws them into the boxes of src/resources/label_places.h.
    body, defs = window_body(w, h, "")
    body += bottom_band(w, h, 426)
    body += slider_backdrop(62, 206, caption=False)
    body += card_shadows()
    body += hline(40, w - 40, 318, PANEL_LINE)
    body += hline(40, w - 40, 319, (40, 43, 48))
    tx, ty, tw, th = L.SENS["Tuning"]
    body += text(tx, ty + th + 16, "0", size=9, fill=TEXT3)
    body += text(tx + tw, ty + th + 16, "31", size=9, fill=TEXT3,
                 anchor="end")
    rx, ry, rw, rh = L.SENS["Rate0"]
    body += text(rx, ry + rh + 16, "8 ms", size=9, fill=TEXT3)
    body += text(rx + 3 * 46 + rw, ry + rh + 16, "1 ms", size=9,
                 fill=TEXT3, anchor="end")
    return keyed(w, h, body, defs)


def slider_backdrop(x0, ylabel, caption=True):
    """Caption and end labels of the value sliders at (91..436, 228..245);
    the value texts appear above (y 214) and below (y 245) them, the X-Y
    switch at y 274. Without caption the program draws it."""
    s = label(x0, ylabel, "Value of the active level") if caption else ""
    s += text(86, 241, "50", size=9, fill=TEXT3, anchor="end")
    s += text(442, 241, "8200", size=9, fill=TEXT3)
    s += text(442, 252, "DPI", size=7, weight="bold", fill=TEXT3, spacing=1)
    return s


def card_shadows():
    """Two rows under the level cards: the Y edits reach 2 pixels below the
    level picture, and the shadow carries them."""
    ox, oy, _, lh = L.SENS["LevelPicture"]
    s = ""
    for cx in LEVEL_CARD_X:
        s += rect(ox + cx + 2, oy + lh, LEVEL_CARD_W - 4, 1, (18, 19, 22))
        s += rect(ox + cx + 3, oy + lh + 1, LEVEL_CARD_W - 6, 1, (22, 23, 26))
    return s


def assign_background():
    """Assignment editor (picture 334); the program draws its title and
    the caption of the function type list."""
    w, h = L.ASSIGN_W, L.ASSIGN_H
    body, defs = window_body(w, h, "")
    body += bottom_band(w, h, 350)
    return keyed(w, h, body, defs)


def levels_background():
    w, h = L.ASSIGN_W, L.ASSIGN_H
    # The title, the hint and the captions come from the language file.
    body, defs = window_body(w, h, "")
    body += bottom_band(w, h, 350)
    body += slider_backdrop(62, 206, caption=False)
    body += card_shadows()
    return keyed(w, h, body, defs)


HUE_TOP = 79
HUE_POSITIONS = 261


def hue_colour(k):
    """Colour of the hue strip at position k (0..260): red, yellow, green,
    cyan, blue, magenta and back to red."""
    t = 6.0 * k / (HUE_POSITIONS - 1)
    seg = min(int(t), 5)
    f = t - seg
    up, dn = int(round(255 * f)), int(round(255 * (1 - f)))
    return [(255, up, 0), (dn, 255, 0), (0, 255, up), (0, dn, 255),
            (up, 0, 255), (255, 0, dn)][seg]


def light_background():
    w, h = L.LIGHT_W, L.LIGHT_H
    # The title, the zone captions, the square's, the strip's and the
    # swatches' captions and the hint come from the language file: the
    # program draws them into the boxes of src/resources/label_places.h.
    body, defs = window_body(w, h, "")
    body += bottom_band(w, h, 404)
    # mouse picture
    mx, my, mw, mh = L.LIGHT["Mouse"]
    sc = mw / float(MOUSE_W)
    m, d = mouse_svg(zone_colours=((150, 156, 165), (150, 156, 165)),
                     callouts=False, dim=True,
                     strips=("M12,120 C6,160 8,220 24,262",
                             "M188,120 C194,160 192,220 176,262"),
                     logo=(100, 212, 18), strip_width=5)
    defs += d
    body += '<g transform="translate(%g,%g) scale(%g)">%s</g>' % (mx, my, sc, m)
    # colour square frame
    x, y, sw_, sh = L.LIGHT["Square"]
    body += rect(x - 2, y - 2, sw_ + 4, sh + 4, (14, 15, 17), r=2)
    body += rect(x, y, sw_, sh, (46, 49, 55))
    hx, hy, hw, hh = L.LIGHT["HueStrip"]
    body += rect(hx - 2, hy - 2, hw + 4, hh + 4, (14, 15, 17), r=2)
    # swatches
    x0 = L.LIGHT["SwatchOld"][0]
    y0 = L.LIGHT["SwatchOld"][1]
    x1 = L.LIGHT["SwatchNew"][0] + L.LIGHT["SwatchNew"][2]
    body += rect(x0 - 2, y0 - 2, x1 - x0 + 4, 38 + 4, (14, 15, 17), r=2)
    body += rect(x0, y0, x1 - x0, 38, (46, 49, 55))
    img = keyed(w, h, body, defs)
    # the hue strip is drawn pixel by pixel: the dialog reads the colour
    # under the slider back from the screen, so the rows must be exact.
    for k in range(HUE_POSITIONS):
        c = hue_colour(k)
        for xx in range(hx, hx + hw):
            img.set(xx, HUE_TOP + k, c)
    return img


def power_background():
    w, h = L.POWER_W, L.POWER_H
    # The title, the hint, the battery's and the sliders' captions and the
    # sliders' end words come from the language file: the program draws
    # them into the boxes of src/resources/label_places.h.
    body, defs = window_body(w, h, "")
    body += bottom_band(w, h, 284)
    bx, by, bw, bh = L.POWER["Battery"]
    body += rect(bx - 14, by - 14, bw + 28, bh + 28, (23, 24, 27), r=8)
    body += frame(bx - 14, by - 14, bw + 28, bh + 28, (46, 49, 55), r=8)
    for key, n in (("Delay", 10), ("Level", 5)):
        x, y, sw_, sh = L.POWER[key]
        thumb = 15
        for k in range(n):
            px = thumb // 2 + int(k / float(n - 1) * (sw_ - thumb))
            body += vline(x + px, y + sh + 3, y + sh + 7, TEXT3)
    return keyed(w, h, body, defs)


def macro_background():
    w, h = L.MACRO_W, L.MACRO_H
    M = L.MACRO
    # The title and the captions come from the language file.
    body, defs = window_body(w, h, "")
    body += bottom_band(w, h, 460)
    nx, ny, nw, nh = M["Name"]
    body += well(nx, ny, nw, nh)
    lx, ly, lw, lh = M["List"]
    sx, sy, sw_, sh = M["ScrollBar"]
    body += rect(lx - 2, ly - 2, lw + sw_ + 4, lh + 4, (60, 64, 72), r=3)
    body += rect(lx - 1, ly - 1, lw + sw_ + 2, lh + 2, (10, 10, 12))
    body += rect(lx, ly, lw + sw_, lh, LIST_BG)
    return keyed(w, h, body, defs)


# ---------------------------------------------------------------------------
# Pictures drawn inside the dialogs

def page_picture(kind):
    """Function pages of the assignment dialog (150..155): 500 x 256,
    drawn at (20, 88). Their captions and hints come from the language
    file: the program draws them into each page."""
    ox, oy, w, h = L.ASSIGN["PagePicture"]
    s = rect(0, 0, w, h, SURF)
    s += frame(0, 0, w, h, PANEL_LINE, r=6)
    A = L.ASSIGN

    def loc(key):
        x, y, ww, hh = A[key]
        return x - ox, y - oy, ww, hh
    if kind == "single":
        # the captions of the two wells sit above them
        x, y, ww, hh = loc("KeyNow")
        s += well(x, y, ww, hh)
        x, y, ww, hh = loc("KeyPressed")
        s += well(x, y, ww, hh)
    elif kind == "temporary":
        s += group(slider_backdrop(-1000, -1000, caption=False), -ox, -oy)
    elif kind == "plain":
        s += '<g opacity="0.08">%s</g>' % mark(w / 2.0 - 40, h / 2.0 - 40,
                                                80)
    return render(w, h, s, bg=SURF)


LEVEL_W, LEVEL_H = 422, 78
LEVEL_CARD_X = (0, 116, 234, 352)
LEVEL_CARD_W = 70


def level_picture(count, active, separate):
    """Sensitivity levels picture (196..215): four cards, the ones in use
    lit, the active one in the accent."""
    ox, oy = L.SENS["LevelPicture"][:2]
    w, h = LEVEL_W, LEVEL_H
    s = rect(0, 0, w, h, SURF)
    for i, cx in enumerate(LEVEL_CARD_X):
        used = i < count
        act = i == active
        if i > 0:
            prev_end = LEVEL_CARD_X[i - 1] + LEVEL_CARD_W
            col = ACC if (used and i <= active) else (
                (80, 86, 96) if used else (44, 47, 53))
            yy = 10
            s += hline(prev_end + 4, cx - 4, yy, col)
            s += path("M%g,%g l-5,-3 l0,6 z" % (cx - 3, yy + 0.5), fill=col)
        if act:
            fill, edge, head, tcol = (52, 20, 26), ACC, ACC, (255, 255, 255)
        elif used:
            fill, edge, head, tcol = (40, 43, 48), (74, 79, 88), (58, 62, 70), TEXT
        else:
            fill, edge, head, tcol = (28, 29, 33), (44, 47, 53), (32, 34, 38), TEXT3
        s += rect(cx, 0, LEVEL_CARD_W, h, edge, r=5)
        s += rect(cx + 1, 1, LEVEL_CARD_W - 2, h - 2, fill, r=4)
        s += rect(cx + 1, 1, LEVEL_CARD_W - 2, 19, head, r=4)
        s += rect(cx + 1, 12, LEVEL_CARD_W - 2, 8, head)
        # The card's heading ("LEVEL" and its number) is drawn by the
        # dialog in the user's language, in tcol.
        if not used:
            s += text(cx + LEVEL_CARD_W / 2.0, 52, "OFF", size=10,
                      weight="bold", fill=(60, 64, 72), anchor="middle",
                      spacing=2)
            continue
        if separate:
            ex = L.SENS_EDIT_X[i] - ox
            for ey, ch in ((146 - oy, "X"), (174 - oy, "Y")):
                s += text(ex - 5, ey + 12, ch, size=9, weight="bold",
                          fill=ACC_HI if act else TEXT2, anchor="end")
                s += well(ex, ey, 39, 16)
        else:
            ex = L.SENS_EDIT_XY[i] - ox
            s += well(ex, 152 - oy, 53, 18)
            s += text(cx + LEVEL_CARD_W / 2.0, 72, "DPI", size=8,
                      weight="bold", fill=ACC_HI if act else TEXT3,
                      anchor="middle", spacing=1)
    return render(w, h, s, bg=SURF)


def macro_page_picture(insert_delay):
    """Delay panel of the macro editor (373 recording, 374 inserting a
    delay): 482 x 110 at (79, 346)."""
    ox, oy, w, h = L.MACRO["PagePicture"]
    M = L.MACRO
    s = rect(0, 0, w, h, SURF)
    s += frame(0, 0, w, h, PANEL_LINE, r=6)

    def loc(key):
        x, y, ww, hh = M[key]
        return x - ox, y - oy, ww, hh
    # The caption and the hints come from the language file.
    x, y, ww, hh = loc("DelayEdit")
    s += well(x, y, ww, hh)
    s += text(x + ww + 6, y + 15, "ms", size=11, fill=TEXT2)
    return render(w, h, s, bg=SURF)


# ---------------------------------------------------------------------------
# Buttons of the windows

def plate_strip(kind):
    """Button plates of the nine button slots (632 for slots 0..4, 633..636
    for slots 5..8): 200 x 56 frames. The caption is drawn by the window in
    (55, 27)-(195, 52)."""
    w, h = 200, 56
    frames = []
    for st in STATES:
        body, defs = button_face(w, h, st, r=6)
        bx, by, bs = 8, 9, 38
        col = label_colour(st)
        bfill = {NORMAL: (30, 32, 36), HOVER: (60, 8, 20),
                 PRESSED: (22, 23, 26), DISABLED: (34, 36, 40)}[st]
        body += rect(bx, by, bs, bs, (18, 19, 22), r=5)
        body += rect(bx + 1, by + 1, bs - 2, bs - 2, bfill, r=4)
        acc = ACC if st in (NORMAL, HOVER, PRESSED) else TEXT3
        acc = ACC_HI if st == HOVER else acc
        if kind is None:
            body += icon("mouse", bx + bs / 2.0, by + bs / 2.0, 24, col)
        else:
            # which button of the 2 x 2 group
            for k in range(4):
                gx = bx + 9 + (k % 2) * 11
                gy = by + 9 + (k // 2) * 11
                on = k == kind
                body += rect(gx, gy, 9, 9, acc if on else (70, 75, 84), r=2)
        # The line's heading above the rule is drawn by the window in the
        # user's language: TEXT3, (200, 120, 130) when hovered.
        body += hline(55, 195, 25, (70, 75, 84) if st != HOVER else ACC,
                      opacity=0.6)
        frames.append(render(w, h, body, defs, bg=SURF))
    return strip(frames)


def profile_strip(p, selected):
    w, h = 104, 34
    frames = []
    for st in STATES:
        if selected and st != DISABLED:
            body, defs = button_face(w, h, HOVER if st == HOVER else NORMAL,
                                     primary=True, on=PANEL)
        else:
            body, defs = button_face(w, h, st, on=PANEL,
                                     primary="chosen" if selected else False)
        dy = 1 if st == PRESSED else 0
        col = label_colour(st, selected)
        if selected and st == DISABLED:
            col = (176, 128, 134)
        # The word before the number is drawn by the window in the user's
        # language, in col.
        body += text(w - 14, 24 + dy, str(p + 1), size=17, weight="bold",
                     fill=col, anchor="end")
        frames.append(render(w, h, body, defs, bg=PANEL))
    return strip(frames)


def mode_strip(name, selected):
    w, h = 100, 30
    frames = []
    for st in STATES:
        if selected and st != DISABLED:
            body, defs = button_face(w, h, HOVER if st == HOVER else NORMAL,
                                     primary=True)
        else:
            body, defs = button_face(w, h, st,
                                     primary="chosen" if selected else False)
        dy = 1 if st == PRESSED else 0
        col = label_colour(st, selected)
        if selected and st == DISABLED:
            col = (176, 128, 134)
        body += icon("light" if name == "NORMAL" else "dpi", 18, 15 + dy, 13,
                     col)
        # The mode's name is drawn by the window in the user's language.
        frames.append(render(w, h, body, defs, bg=SURF))
    return strip(frames)


def zone_strip(selected):
    """Zone buttons of the lighting dialog (CPelmoHoverButton): 60 x 35;
    the swatch is painted by the control into (1, 2)-(59, 33)."""
    w, h = 60, 35
    frames = []
    for st in STATES:
        edge = {NORMAL: (74, 79, 88), PRESSED: ACC_DK, HOVER: ACC_HI,
                DISABLED: (54, 57, 62)}[st]
        if selected and st != DISABLED:
            edge = ACC_HI if st != PRESSED else ACC
        s = rect(0, 0, w, h, SURF)
        s += rect(0, 0, w, h, edge, r=5)
        s += rect(2, 2, w - 4, h - 4, (22, 23, 26), r=3)
        for yy in range(4, h - 4, 6):
            s += hline(4, w - 4, yy, (34, 36, 40))
        s += text(w / 2.0, h / 2.0 + 4, "COLOUR", size=8, weight="bold",
                  fill=TEXT3, anchor="middle", spacing=1)
        if selected and st != DISABLED:
            s += frame(1, 1, w - 2, h - 2, (255, 255, 255), r=4)
        frames.append(render(w, h, s, bg=SURF))
    return strip(frames)


def spot_strip(page, lit, rect_):
    """Hover spot over the mouse drawing: frames 0 and 3 are the page
    itself, 1 and 2 the lit part, so the spot is invisible until hovered."""
    x, y, w, h = rect_
    plain = page.crop(x, y, w, h)
    hot = lit.crop(x, y, w, h)
    return stack([plain, hot, hot, plain])


# ---------------------------------------------------------------------------
# Sliders

def channel_thin(w, h, down):
    """Thin channels of the X and Y sliders (648, 649): 345 x 8. White is
    transparent."""
    s = rect(0, 0, w, h, WHITE)
    y = 3 if down else 2
    s += rect(6, y, w - 12, 3, (14, 15, 17), r=1.5)
    s += rect(6, y + 3 if not down else y - 1, w - 12, 1,
              (60, 64, 72) if not down else (14, 15, 17), crisp=True)
    img = render(w, h, s, bg=WHITE)
    return img


def thumb_thin(pointing_down):
    """Thumbs of the X and Y sliders (650, 651): 11 x 8, white transparent."""
    w, h = 11, 8
    if pointing_down:
        d = "M0.5,0.5 L10.5,0.5 L10.5,3 L5.5,7.5 L0.5,3 Z"
    else:
        d = "M5.5,0.5 L10.5,5 L10.5,7.5 L0.5,7.5 L0.5,5 Z"
    s = rect(0, 0, w, h, WHITE)
    s += path(d, fill=ACC, stroke=(120, 8, 20), width=1)
    img = snap_white(render(w, h, s, bg=WHITE))
    # a thumb's top-left pixel may be taken as its transparent colour
    img.set(0, 0, (255, 255, 255))
    return img


def snap_white(img, keep=None):
    """Slider pictures use white as their transparent colour: any pixel
    that anti-aliasing made almost white becomes white, and no drawn pixel
    stays exactly white by accident."""
    for i in range(0, len(img.px), 3):
        r, g, b = img.px[i], img.px[i + 1], img.px[i + 2]
        if r > 235 and g > 235 and b > 235:
            img.px[i:i + 3] = b"\xff\xff\xff"
    return img


def channel_wide(w, h, fill_left=True):
    """Channel of a horizontal slider: a dark groove centred vertically."""
    s = rect(0, 0, w, h, WHITE)
    gy = h // 2 - 2
    s += rect(2, gy, w - 4, 5, (12, 13, 15), r=2.5)
    s += rect(3, gy + 1, w - 6, 3, (44, 47, 53), r=1.5)
    s += hline(4, w - 4, gy + 5, (64, 68, 76))
    return snap_white(render(w, h, s, bg=WHITE))


def thumb_block(w, h):
    """Thumb of a horizontal slider: a bright cap with an accent core."""
    s = rect(0, 0, w, h, WHITE)
    # The cap's lightest tone stays clearly below the transparent white.
    gid, d = lin_grad([(0, (226, 228, 232)), (1, (160, 164, 172))])
    s += rect(0.5, 0.5, w - 1, h - 1, "url(#%s)" % gid, r=3)
    s += frame(0, 0, w, h, (24, 25, 28), r=3)
    s += rect(w / 2.0 - 1, 3, 2, h - 6, ACC)
    img = render(w, h, s, d, bg=WHITE)
    # The corners outside the rounded cap stay transparent: anti-aliasing
    # leaves light blends there that would show as dots on a dark page.
    for cx, cy in ((0, 0), (w - 2, 0), (0, h - 2), (w - 2, h - 2)):
        for y in range(cy, cy + 2):
            for x in range(cx, cx + 2):
                i = (y * w + x) * 3
                r, g, b = img.px[i], img.px[i + 1], img.px[i + 2]
                if r + g + b > 3 * 110:
                    img.px[i:i + 3] = b"\xff\xff\xff"
    return snap_white(img)


def hue_channel():
    """Channel of the vertical hue slider (186): 49 x 272, white (the
    strip of the window shows through) with tick marks at both sides."""
    w, h = 49, 272
    s = rect(0, 0, w, h, WHITE)
    for k in range(0, 261, 26):
        y = 8 + k
        s += hline(1, 6, y, (110, 116, 126))
        s += hline(w - 6, w - 1, y, (110, 116, 126))
    return snap_white(render(w, h, s, bg=WHITE))


def hue_thumb():
    """Thumb of the hue slider (180): 49 x 13, arrows at both sides and a
    bracket around the strip; the middle is white (transparent)."""
    w, h = 49, 13
    s = rect(0, 0, w, h, WHITE)
    s += path("M0.5,1.5 L8.5,6.5 L0.5,11.5 Z", fill=(235, 236, 238),
              stroke=(20, 21, 24), width=1)
    s += path("M48.5,1.5 L40.5,6.5 L48.5,11.5 Z", fill=(235, 236, 238),
              stroke=(20, 21, 24), width=1)
    s += frame(9, 3, 31, 7, (20, 21, 24))
    s += frame(10, 4, 29, 5, (235, 236, 238))
    img = render(w, h, s, bg=WHITE)
    img = snap_white(img)
    # (0, 0) must be white: callers may pass "colour of the top-left pixel"
    img.set(0, 0, (255, 255, 255))
    return img


# ---------------------------------------------------------------------------
# Battery

def battery_h(level, charging, hovered):
    """Main window battery (654..677): 56 x 24, horizontal."""
    w, h = 56, 24
    s = rect(0, 0, w, h, SURF_TOP)
    edge = (200, 204, 210) if hovered else (150, 156, 165)
    s += rect(1, 3, 48, 18, edge, r=3)
    s += rect(3, 5, 44, 14, (18, 19, 22), r=2)
    s += rect(49, 8, 4, 8, edge, r=1.5)
    cells = level
    for k in range(5):
        x = 5 + k * 8.4
        if k < cells:
            col = ACC if level <= 1 and not charging else (
                (205, 209, 215) if not hovered else (245, 246, 248))
        else:
            col = (40, 43, 48)
        s += rect(x, 7, 7, 10, col, r=1)
    if charging:
        s += path("M27,2.5 L20,13 L25.5,13 L23,21.5 L31,10 L25.5,10 Z",
                  fill=ACC_HI, stroke=(18, 19, 22), width=1.2)
    elif level == 0:
        s += text(25, 16.5, "!", size=12, weight="bold", fill=ACC_HI,
                  anchor="middle")
    return render(w, h, s, bg=SURF_TOP)


def battery_v(level, charging):
    """Power dialog battery (678..689): 49 x 98, upright; the charging
    pictures have a plug in the terminal's place."""
    w, h = 49, 98
    bg = (23, 24, 27)
    s = rect(0, 0, w, h, bg)
    edge = (170, 176, 185)
    top = 27 if charging else 7
    if charging:
        # plug: prongs, body in the accent, cable into the battery
        s += rect(19, 1, 3, 9, (200, 204, 210), r=1)
        s += rect(27, 1, 3, 9, (200, 204, 210), r=1)
        s += rect(15, 8, 19, 12, ACC, r=3)
        s += hline(18, 31, 9, ACC_HI)
        s += rect(22, 20, 5, 5, (120, 8, 20))
    else:
        s += rect(17, 2, 15, 6, edge, r=2)
    s += rect(6, top, 37, 95 - top, edge, r=5)
    s += rect(9, top + 3, 31, 89 - top, (16, 17, 19), r=3)
    inner_top, inner_bot = top + 6, 89
    pitch = (inner_bot - inner_top) / 5.0
    for k in range(5):
        y = inner_bot - (k + 1) * pitch + 1.5
        if k < level:
            col = ACC if level <= 1 and not charging else (205, 209, 215)
        else:
            col = (38, 40, 45)
        s += rect(12, y, 25, pitch - 3, col, r=2)
    if level == 0 and not charging:
        s += text(24.5, 58, "!", size=24, weight="bold", fill=ACC_HI,
                  anchor="middle")
    return render(w, h, s, bg=bg)


# ---------------------------------------------------------------------------
# Skinned list parts

def header_tile():
    w, h = 1, 18
    gid, d = lin_grad([(0, (52, 55, 62)), (1, (30, 32, 36))])
    s = rect(0, 0, w, h, "url(#%s)" % gid)
    s += hline(0, 1, 0, (80, 86, 96))
    s += hline(0, 1, h - 1, (10, 10, 12))
    return render(w, h, s, d)


def header_edge(left):
    w, h = 4, 18
    gid, d = lin_grad([(0, (52, 55, 62)), (1, (30, 32, 36))])
    s = rect(0, 0, w, h, "url(#%s)" % gid)
    s += hline(0, w, 0, (80, 86, 96))
    s += hline(0, w, h - 1, (10, 10, 12))
    if left:
        s += rect(0, 1, 2, h - 2, ACC)
    else:
        s += vline(1, 3, h - 3, (14, 15, 17))
        s += vline(2, 3, h - 3, (70, 75, 84))
    return render(w, h, s, d)


def scroll_tile():
    w, h = 17, 1
    s = rect(0, 0, w, h, (10, 10, 12))
    s += rect(6, 0, 5, 1, (34, 36, 41))
    s += rect(0, 0, 1, 1, (40, 43, 48))
    return render(w, h, s)


def scroll_thumb():
    w, h = 17, 25
    gid, d = lin_grad([(0, (84, 90, 100)), (1, (58, 62, 70))], x2=1, y2=0)
    s = rect(0, 0, w, h, (10, 10, 12))
    s += rect(2, 1, 13, 23, (18, 19, 22), r=3)
    s += rect(3, 2, 11, 21, "url(#%s)" % gid, r=2)
    for k in range(3):
        s += hline(6, 11, 9 + 3 * k, ACC if k == 1 else (30, 32, 36))
    return render(w, h, s, d)


# ---------------------------------------------------------------------------
# Busy animation

PROG_W, PROG_H = 146, 81


def progress_frame(i):
    """Frame i (0..15) of the busy animation (405..420): a dark rounded card
    on the pure green cut-out colour with a ring and a bar that fill up.

    The window plays 405..416, 416 again, then 417..420: the ring and bar
    fill over the first twelve pictures, the repeated 416 holds them full,
    and 417..420 let them fade out before the loop starts again."""
    w, h = PROG_W, PROG_H
    s = rect(0, 0, w, h, (74, 79, 88), r=12)
    s += rect(1, 1, w - 2, h - 2, (24, 25, 29), r=11)
    s += hline(12, w - 12, 1, (100, 106, 116))
    track = (48, 51, 57)
    if i < 12:
        fill, fade = (i + 1) / 12.0, 0.0
    else:
        fill, fade = 1.0, (i - 11) / 5.0
    col = mix(ACC_HI, track, fade)
    cx, cy, r = 32, 40, 14
    s += circle(cx, cy, r, stroke=track, width=5)
    if fill >= 1.0:
        s += circle(cx, cy, r, stroke=col, width=5)
    else:
        a0 = -math.pi / 2
        a1 = a0 + 2 * math.pi * fill
        large = 1 if fill > 0.5 else 0
        s += path("M%g,%g A%g,%g 0 %d 1 %g,%g" % (
            cx + r * math.cos(a0), cy + r * math.sin(a0), r, r, large,
            cx + r * math.cos(a1), cy + r * math.sin(a1)),
            stroke=col, width=5, cap="round")
    tx, bar = 56, 74
    s += text(tx, 38, "LOADING", size=11, weight="bold", fill=TEXT,
              spacing=1.2)
    dots = "." * (1 + i % 3)
    s += text(tx + 62, 38, dots, size=11, weight="bold", fill=ACC_HI)
    s += rect(tx, 48, bar, 4, track, r=2)
    bw = bar * fill
    if bw >= 4:
        s += rect(tx, 48, bw, 4, col, r=2)
    s += text(tx, 66, "PELMO", size=8, weight="bold", fill=TEXT3, spacing=2)
    return render_keyed(w, h, s, GREEN)


# ---------------------------------------------------------------------------
# Macro list icons: 16 icons of 24 x 16 in one strip, magenta as the mask.

MACRO_ICONS = [
    ("key_down", "key press"), ("key_up", "key release"),
    ("button_down", "mouse button press"),
    ("button_up", "mouse button release"), ("wheel", "wheel step"),
    ("move", "relative motion"), ("absolute", "absolute move"),
    ("loop", "loop start"), ("loop_end", "loop end"),
    ("if", "IF (locks, buttons or variables)"),
    ("goto", "GOTO / CALL"), ("return", "Return"), ("set", "SET variable"),
    ("media", "consumer control / preset command"),
    ("pause", "pause, NOP, all keys up"), ("stop", "script stop"),
]
MAGENTA = (255, 0, 255)


def macro_icon(name):
    w, h = 24, 16
    s = ""
    c = TEXT
    a = ACC_HI
    if name in ("key_down", "key_up"):
        s += rect(3.5, 2.5, 13, 11, (70, 75, 84), r=2)
        s += frame(3, 2, 14, 12, (150, 156, 165), r=2)
        s += text(10, 11.5, "A", size=8, weight="bold", fill=c,
                  anchor="middle")
        if name == "key_down":
            s += path("M20,3 L20,12 M17.5,9.5 L20,12.5 L22.5,9.5",
                      stroke=a, width=1.6)
        else:
            s += path("M20,13 L20,4 M17.5,6.5 L20,3.5 L22.5,6.5",
                      stroke=(180, 186, 196), width=1.6)
    elif name in ("button_down", "button_up"):
        s += path("M10,1.5 C14,1.5 15.5,4 15.5,7 L15.5,10 C15.5,13 13,14.5 "
                  "10,14.5 C7,14.5 4.5,13 4.5,10 L4.5,7 C4.5,4 6,1.5 10,1.5 Z",
                  fill=(70, 75, 84), stroke=(150, 156, 165), width=1)
        s += path("M10,1.5 L10,7 M4.5,7 L15.5,7", stroke=(150, 156, 165),
                  width=1)
        s += path("M10,1.5 C6,1.5 4.5,4 4.5,7 L10,7 Z", fill=a)
        if name == "button_down":
            s += path("M20,3 L20,12 M17.5,9.5 L20,12.5 L22.5,9.5",
                      stroke=a, width=1.6)
        else:
            s += path("M20,13 L20,4 M17.5,6.5 L20,3.5 L22.5,6.5",
                      stroke=(180, 186, 196), width=1.6)
    elif name == "wheel":
        s += rect(8, 1.5, 8, 13, (70, 75, 84), r=4)
        for k in range(4):
            s += hline(9, 15, 4 + 3 * k, (24, 25, 28))
        s += path("M3,5 L5,2.5 L7,5 M3,11 L5,13.5 L7,11", stroke=a, width=1.3)
    elif name == "move":
        s += path("M4,12 L18,4 M13,3.5 L18.5,3.7 L16.5,8.7", stroke=c,
                  width=1.6)
        s += circle(4, 12, 2, fill=a)
    elif name == "absolute":
        s += frame(3, 1, 18, 14, (150, 156, 165), r=1)
        s += path("M12,3 L12,13 M5,8 L19,8", stroke=(90, 96, 106), width=1)
        s += circle(12, 8, 2.5, fill=a)
    elif name == "loop":
        s += path("M6,11 A5,5 0 1 1 12,13", stroke=c, width=1.6)
        s += path("M4,8.5 L6,11.5 L9,9.5", stroke=c, width=1.6)
        s += text(19.5, 12, "N", size=8, weight="bold", fill=a,
                  anchor="middle")
    elif name == "loop_end":
        s += path("M6,11 A5,5 0 1 1 12,13", stroke=(110, 116, 126),
                  width=1.6)
        s += rect(16, 4, 5, 9, a, r=1)
    elif name == "if":
        s += path("M12,1.5 L19,8 L12,14.5 L5,8 Z", fill=(70, 75, 84),
                  stroke=(180, 186, 196), width=1.2)
        s += text(12, 11, "?", size=8, weight="bold", fill=c,
                  anchor="middle")
    elif name == "goto":
        s += path("M4,12 L4,6 C4,4 5,3.5 7,3.5 L17,3.5", stroke=c,
                  width=1.6)
        s += path("M14,1 L17.5,3.5 L14,6", stroke=c, width=1.6)
        s += circle(19, 12, 2.5, fill=a)
    elif name == "return":
        s += path("M19,3 L19,9 C19,11 18,12 16,12 L6,12", stroke=c,
                  width=1.6)
        s += path("M9,9 L5.5,12 L9,15", stroke=c, width=1.6)
    elif name == "set":
        s += rect(3, 3, 18, 10, (70, 75, 84), r=2)
        s += text(12, 11.5, "x=", size=8, weight="bold", fill=c,
                  anchor="middle")
    elif name == "media":
        s += path("M5,4 L12,8 L5,12 Z", fill=c)
        s += path("M12,4 L19,8 L12,12 Z", fill=a)
    elif name == "pause":
        s += rect(7, 3, 3.5, 10, c, r=1)
        s += rect(13.5, 3, 3.5, 10, c, r=1)
    elif name == "stop":
        s += rect(6, 2, 12, 12, a, r=2)
    img = render_keyed(w, h, s, MAGENTA)
    return img


# ---------------------------------------------------------------------------
# Application icon

def app_icon_rgba(size):
    s = size
    u = s / 32.0
    body = rect(1 * u, 1 * u, 30 * u, 30 * u, (14, 15, 17), r=7 * u)
    gid, d = lin_grad([(0, (56, 60, 68)), (1, (26, 27, 31))])
    body += rect(2 * u, 2 * u, 28 * u, 28 * u, "url(#%s)" % gid, r=6 * u)
    body += path("M%g,%g l%g,0 l%g,%g l%g,0 z" % (14 * u, 6 * u, 7 * u,
                                                  -7 * u, 20 * u, -7 * u),
                 fill=ACC)
    body += path("M%g,%g l%g,0 l%g,%g l%g,0 z" % (22.5 * u, 6 * u, 5 * u,
                                                  -7 * u, 20 * u, -5 * u),
                 fill=(240, 242, 245))
    svg = svg_doc(s, s, body, d)
    return render_rgba(svg, s, s)


# ---------------------------------------------------------------------------

def build():
    # ---- window backgrounds -------------------------------------------
    page3, lit = main_page()
    add(124, "IDB_MAIN_PAGE", "main_page.bmp", page3,
        "main window page 3 (configuration); outline cut at RGB(0,64,0)",
        "windows", "size chosen")
    b, d = msg_background("", "mouse", "question")
    add(287, "IDB_MAIN_NO_MOUSE", "msg_confirm.bmp", keyed(440, 200, b, d),
        "main window page 0 (no mouse) and the confirmation box (mode 287)",
        "windows", "size chosen")
    b, d = msg_background("", "hourglass", "wait")
    add(122, "IDB_MAIN_WAIT", "main_wait.bmp", keyed(440, 200, b, d),
        "main window page 1 (please wait)", "windows", "size chosen")
    add(123, "IDB_MAIN_LOADING", "main_loading.bmp", page_loading(),
        "main window page 2 (stepwise load; the busy window covers its "
        "middle)", "windows", "size chosen")
    b, d = msg_background("", "info", "info")
    add(251, "IDB_MSG_INFO", "msg_info.bmp", keyed(440, 200, b, d),
        "message box with one button (mode 251)", "windows", "size chosen")
    b, d = msg_background("", "warning", "warning")
    add(353, "IDB_MSG_WARNING", "msg_warning.bmp", keyed(440, 200, b, d),
        "warning box (mode 353)", "windows", "size chosen")
    add(474, "IDB_MSG_COUNT", "msg_count.bmp", page_count(),
        "repeat-count box (mode 474)", "windows", "size chosen")
    add(334, "IDB_ASSIGN_BG", "assign.bmp", assign_background(),
        "button assignment editor (mode 334)", "windows", "size chosen")
    add(333, "IDB_LEVELS_BG", "levels.bmp", levels_background(),
        "sensitivity levels editor (mode 333)", "windows", "size chosen")
    add(343, "IDB_SENSITIVITY_BG", "sensitivity.bmp", sens_background(),
        "sensitivity dialog 701", "windows", "size chosen")
    add(187, "IDB_LIGHTING_BG", "lighting.bmp", light_background(),
        "lighting dialog 700 (hue strip at x 604..627, y 79..339)",
        "windows", "number and size chosen")
    add(377, "IDB_POWER_BG", "power.bmp", power_background(),
        "power dialog 709", "windows", "number and size chosen")
    add(356, "IDB_MACRO_BG", "macro.bmp", macro_background(),
        "macro editor 702", "windows", "size chosen")

    # ---- pictures drawn in dialogs -------------------------------------
    for rid, kind, role in ((150, "macro", "Macro"),
                            (151, "single", "Single Key"),
                            (152, "temporary", "Temporary sensitivity"),
                            (153, "level", "sensitivity Level"),
                            (154, "launch", "Launch"),
                            (155, "plain", "plain (Default, Disable, On the "
                             "fly)")):
        add(rid, "IDB_PAGE_%s" % kind.upper(), "page_%s.bmp" % kind,
            page_picture(kind), "assignment page: %s; 500 x 256 at (20, 88)"
            % role, "pages", "size chosen")
    add(373, "IDB_MACRO_PAGE_RECORD", "macro_page_record.bmp",
        macro_page_picture(False), "macro editor delay panel (recording), "
        "at (79, 346)", "pages", "size chosen")
    add(374, "IDB_MACRO_PAGE_INSERT", "macro_page_insert.bmp",
        macro_page_picture(True), "macro editor delay panel (inserting a "
        "delay), at (79, 346)", "pages", "size chosen")
    # levels pictures: base by count and switch, plus the active level
    for sep in (False, True):
        off = 10 if sep else 0
        for count, base in ((4, 196), (3, 200), (2, 203), (1, 205)):
            for act in range(count):
                rid = base + off + act
                add(rid, "IDB_LEVELS_%d%s_%d" % (count, "XY" if sep else "",
                                                 act + 1),
                    "levels_%d%s_%d.bmp" % (count, "xy" if sep else "",
                                            act + 1),
                    level_picture(count, act, sep),
                    "levels picture: %d level(s), level %d active, %s"
                    % (count, act + 1, "X and Y separate" if sep else
                       "X = Y"), "levels")

    # ---- buttons ---------------------------------------------------------
    add(336, "IDB_BTN_APPLY", "btn_apply.bmp",
        strip(button_strip(115, 32, None, on=BAND)),
        "Apply (4 frames: normal, pressed, hovered, disabled)", "buttons",
        "size chosen")
    add(337, "IDB_BTN_CANCEL", "btn_cancel.bmp",
        strip(button_strip(115, 32, None, on=BAND)), "Cancel (4 frames)",
        "buttons", "size chosen")
    add(338, "IDB_BTN_OK", "btn_ok.bmp",
        strip(button_strip(115, 32, None, primary=True, on=BAND)),
        "OK (4 frames)",
        "buttons", "size chosen")
    add(446, "IDB_BTN_OK_WIDE", "btn_ok_wide.bmp",
        strip(button_strip(140, 32, None, primary=True, on=BAND)),
        "OK of the one-button message box (4 frames)", "buttons",
        "size chosen")
    add(361, "IDB_SWITCH_ON", "switch_on.bmp", toggle_strip(True),
        "switch on / chosen side (4 frames)", "buttons", "size chosen")
    add(362, "IDB_SWITCH_OFF", "switch_off.bmp", toggle_strip(False),
        "switch off / other side (4 frames)", "buttons", "size chosen")
    # Levels and Browse: the caption right of the icon is drawn by the
    # dialog in the user's language.
    add(248, "IDB_BTN_LEVELS", "btn_levels.bmp",
        strip(button_strip(115, 32, None, "levels", size=10, icon_dx=16)),
        "opens the levels editor (4 frames)", "buttons", "size chosen")
    add(249, "IDB_BTN_BROWSE", "btn_browse.bmp",
        strip(button_strip(115, 32, None, "folder", size=10, icon_dx=16)),
        "chooses the program to launch (4 frames)", "buttons",
        "size chosen")
    add(378, "IDB_DROPDOWN", "dropdown.bmp", dropdown_strip(200, 26),
        "drop-down button, caption drawn by the window (4 frames)",
        "buttons", "number and size chosen")
    add(379, "IDB_DROPDOWN_ARROW", "dropdown_arrow.bmp",
        strip(button_strip(24, 24, None, "dropdown", on=BAND)),
        "arrow that opens the profile file list 1814 (4 frames)", "buttons",
        "number and size chosen")
    add(380, "IDB_DROPDOWN_SHORT", "dropdown_short.bmp",
        dropdown_strip(64, 24), "short drop-down (number of levels, 4 "
        "frames)", "buttons", "number and size chosen")
    for rid, name, ic, role in ((390, "CLOSE", "close", "1001 hide (Close)"),
                                (391, "RESET", "reset", "1006 reset profile"),
                                (392, "WEB", "web", "1007 web page"),
                                (393, "HELP", "help", "1008 help")):
        on = PANEL if name == "RESET" else SURF_TOP
        add(rid, "IDB_TOOL_%s" % name, "tool_%s.bmp" % name.lower(),
            strip(button_strip(28, 28, None, ic, on=on)),
            "main window %s (4 frames)" % role, "buttons",
            "number and size chosen")
    for p in range(5):
        add(612 + 2 * p, "IDB_PROFILE_%d" % (p + 1),
            "profile_%d.bmp" % (p + 1), profile_strip(p, False),
            "profile %d button, not selected (4 frames)" % (p + 1),
            "profiles", "size chosen")
        add(613 + 2 * p, "IDB_PROFILE_%d_SEL" % (p + 1),
            "profile_%d_sel.bmp" % (p + 1), profile_strip(p, True),
            "profile %d button, selected (4 frames)" % (p + 1), "profiles",
            "size chosen")
    add(182, "IDB_MODE_NORMAL", "mode_normal.bmp",
        mode_strip("NORMAL", False), "lighting mode Normal, not chosen",
        "profiles", "size chosen")
    add(183, "IDB_MODE_NORMAL_SEL", "mode_normal_sel.bmp",
        mode_strip("NORMAL", True), "lighting mode Normal, chosen",
        "profiles", "size chosen")
    add(184, "IDB_MODE_BATTLE", "mode_battle.bmp",
        mode_strip("BATTLE", False), "lighting mode Battle, not chosen",
        "profiles", "size chosen")
    add(185, "IDB_MODE_BATTLE_SEL", "mode_battle_sel.bmp",
        mode_strip("BATTLE", True), "lighting mode Battle, chosen",
        "profiles", "size chosen")
    add(188, "IDB_ZONE", "zone.bmp", zone_strip(False),
        "lighting zone button 1736/1737 (swatch painted by the control)",
        "profiles", "number and size chosen")
    add(189, "IDB_ZONE_SEL", "zone_sel.bmp", zone_strip(True),
        "lighting zone button, selected zone", "profiles",
        "number and size chosen")
    add(632, "IDB_SLOT_PLATE", "slot_plate.bmp", plate_strip(None),
        "button plate of slots 0..4 (4 frames)", "slots", "size chosen")
    for j in range(4):
        add(633 + j, "IDB_SLOT_PLATE_%d" % (j + 6),
            "slot_plate_%d.bmp" % (j + 6), plate_strip(j),
            "button plate of slot %d (4 frames)" % (j + 5), "slots",
            "size chosen")
    for item, rid in ((0, 750), (1, 751), (2, 752), (3, 753), (4, 754),
                      (9, 755)):
        add(rid, "IDB_SPOT_%d" % item, "spot_%d.bmp" % item,
            spot_strip(page3, lit[item], L.SPOTS[item]),
            "hover spot of item %d on the mouse drawing (4 frames)" % item,
            "slots", "size chosen")
    for item in range(10):
        r_ = L.SPOTS.get(item) or L.CLUSTER_ITEMS[item]
        x, y, w, h = r_
        add(760 + item, "IDB_HILITE_%d" % item, "hilite_%d.bmp" % item,
            lit[item].crop(x, y, w, h),
            "highlight of item %d, drawn at (%d, %d)" % (item, x, y),
            "slots", "number and size chosen")

    # ---- command buttons (CUiKeyIndex: separate state pictures) ---------
    uikey_set(500, "SENSITIVITY", 200, 40, None, "dpi",
              "1009 sensitivity dialog", icon_dx=22)
    uikey_set(504, "LIGHTING", 200, 40, None, "light",
              "1012 lighting dialog", icon_dx=22)
    uikey_set(508, "MACROS", 200, 40, None, "macro",
              "1011 macro editor", icon_dx=22)
    uikey_set(512, "LINK", 200, 40, None, "link",
              "1010 linked program", icon_dx=22)
    for base, name, ic, role in ((516, "FILE_NEW", "new", "1115 new profile"),
                                 (520, "FILE_DELETE", "delete",
                                  "1116 delete profile"),
                                 (524, "FILE_SAVEAS", "copy",
                                  "1117 duplicate profile"),
                                 (528, "FILE_EXPORT", "export",
                                  "1118 export profile"),
                                 (532, "FILE_IMPORT", "import",
                                  "1787 import profile")):
        uikey_set(base, name, 30, 28, None, ic, role, on=BAND)
    for k, hz in enumerate(("125", "250", "500", "1000")):
        uikey_set(536 + 4 * k, "RATE_%s" % hz, 42, 22, hz, None,
                  "%d report rate %s Hz" % (1094 + k, hz), size=10)

    # ---- macro editor buttons (hover buttons) --------------------------
    for rid, name, lbl, ic, w, h, role in (
            (421, "REC", "REC", "record", 100, 30, "1113 record"),
            (422, "STOP", "STOP", "stop", 100, 30, "1114 stop"),
            (423, "INSERT", "INSERT", "insert", 100, 30,
             "1074 insert page"),
            (424, "BACK", "BACK", "back", 100, 30, "1073 record page"),
            (425, "INS_REC", "REC", "record", 100, 28,
             "1076 record on the insert page"),
            (426, "INS_STOP", "STOP", "stop", 100, 28,
             "1077 stop on the insert page"),
            (427, "ADD_DELAY", "ADD", "clock", 100, 28,
             "1072 insert the delay"),
            (428, "DEL_LINES", None, "delete", 30, 28,
             "1080 delete lines / clear"),
            (429, "LINE_UP", None, "up", 30, 28, "1078 move line up"),
            (430, "LINE_DOWN", None, "down", 30, 28, "1079 move line down"),
            (431, "MAC_NEW", None, "new", 28, 28, "1081 new macro"),
            (432, "MAC_IMPORT", None, "import", 28, 28, "1082 import"),
            (433, "MAC_COPY", None, "copy", 28, 28, "1083 copy"),
            (434, "MAC_DELETE", None, "delete", 28, 28, "1090 delete macro"),
            (435, "MAC_EXPORT", None, "export", 28, 28, "1075 export")):
        # The words right of the icon are drawn by the editor in the user's
        # language; the record dot keeps its red.
        frames = button_strip(w, h, None, ic, size=10,
                              icon_dx=22 if lbl else None)
        add(rid, "IDB_MAC_%s" % name if not name.startswith("MAC_") else
            "IDB_%s" % name, "mac_%s.bmp" % name.lower(), strip(frames),
            "macro editor %s (4 frames)" % role, "macro",
            "number and size chosen")
    for rid, name, lbl, ic, role in ((436, "DELAY_AUTO", "AUTO", "auto",
                                      "1099 / 1102 automatic delay"),
                                     (437, "DELAY_FIXED", "FIXED", "clock",
                                      "1100 / 1103 fixed delay"),
                                     (438, "DELAY_NONE", "NONE", "none",
                                      "1101 / 1104 no delay")):
        add(rid, "IDB_MAC_%s" % name, "mac_%s.bmp" % name.lower(),
            strip(radio_strip(100, 28, lbl, ic)),
            "macro editor %s, radio: pressed frame = chosen (4 frames)"
            % role, "macro", "number and size chosen")

    # ---- sliders ---------------------------------------------------------
    add(648, "IDB_SLIDER_X", "slider_x.bmp", channel_thin(345, 8, False),
        "channel of the X slider 1815 (white transparent)", "sliders",
        "size from the dialog's control")
    add(649, "IDB_SLIDER_Y", "slider_y.bmp", channel_thin(345, 8, True),
        "channel of the Y slider 1816", "sliders",
        "size from the dialog's control")
    add(650, "IDB_THUMB_X", "thumb_x.bmp", thumb_thin(True),
        "thumb of 1815, points down (white transparent)", "sliders",
        "size chosen")
    add(651, "IDB_THUMB_Y", "thumb_y.bmp", thumb_thin(False),
        "thumb of 1816, points up", "sliders", "size chosen")
    add(167, "IDB_SLIDER_XY", "slider_xy.bmp", channel_wide(335, 17),
        "channel of the common slider 1806", "sliders",
        "size from the dialog's control")
    add(168, "IDB_THUMB_XY", "thumb_xy.bmp", thumb_block(13, 17),
        "thumb of 1806", "sliders", "size chosen")
    add(169, "IDB_SLIDER_TUNING", "slider_tuning.bmp",
        channel_wide(148, 13), "channel of the tuning slider 1043",
        "sliders", "number chosen; size from the dialog's control")
    add(170, "IDB_THUMB_TUNING", "thumb_tuning.bmp", thumb_block(9, 13),
        "thumb of 1043", "sliders", "number and size chosen")
    add(375, "IDB_SLIDER_POWER", "slider_power.bmp", channel_wide(261, 21),
        "channel of the power sliders 1021 / 1022", "sliders",
        "size from the dialog's control")
    add(376, "IDB_THUMB_POWER", "thumb_power.bmp", thumb_block(15, 21),
        "thumb of the power sliders", "sliders", "size chosen")
    add(186, "IDB_SLIDER_HUE", "slider_hue.bmp", hue_channel(),
        "channel of the hue slider 1821 (white: the strip shows through)",
        "sliders", "size from the dialog's control")
    add(180, "IDB_THUMB_HUE", "thumb_hue.bmp", hue_thumb(),
        "thumb of the hue slider, 13 high (margins top 2, bottom -3)",
        "sliders", "size chosen")

    # ---- battery -----------------------------------------------------------
    for k in range(12):
        lvl, hov = k % 6, k >= 6
        add(654 + k, "IDB_BATTERY_%d%s" % (lvl, "_HOT" if hov else ""),
            "battery_%d%s.bmp" % (lvl, "_hot" if hov else ""),
            battery_h(lvl, False, hov),
            "main window battery, level %d%s" % (lvl, ", pointer over" if hov
                                                 else ""), "battery",
            "size chosen")
    for k in range(12):
        lvl, hov = k % 6, k >= 6
        add(666 + k, "IDB_BATTERY_CHG_%d%s" % (lvl, "_HOT" if hov else ""),
            "battery_chg_%d%s.bmp" % (lvl, "_hot" if hov else ""),
            battery_h(lvl, True, hov),
            "main window battery charging, level %d%s"
            % (lvl, ", pointer over" if hov else ""), "battery",
            "size chosen")
    for lvl in range(6):
        add(678 + lvl, "IDB_POWER_BATTERY_%d" % lvl,
            "power_battery_%d.bmp" % lvl, battery_v(lvl, False),
            "power dialog battery, level %d" % lvl, "battery")
    for lvl in range(6):
        add(684 + lvl, "IDB_POWER_CHARGING_%d" % lvl,
            "power_charging_%d.bmp" % lvl, battery_v(lvl, True),
            "power dialog battery charging (with plug), level %d" % lvl,
            "battery")

    # ---- skinned list --------------------------------------------------------
    add(274, "IDB_HEADER_TILE", "header_tile.bmp", header_tile(),
        "list header, 1-px tile", "list")
    add(275, "IDB_HEADER_FIRST", "header_first.bmp", header_edge(True),
        "list header, left edge of the first column", "list")
    add(276, "IDB_HEADER_SEP", "header_sep.bmp", header_edge(False),
        "list header, column separator", "list")
    add(282, "IDB_SCROLL_TRACK", "scroll_track.bmp", scroll_tile(),
        "scroll bar track, 1-px tile", "list")
    add(283, "IDB_SCROLL_THUMB", "scroll_thumb.bmp", scroll_thumb(),
        "scroll bar thumb", "list")
    icons = [macro_icon(n) for n, _ in MACRO_ICONS]
    add(280, "IDB_MACRO_ICONS", "macro_icons.bmp", stack(icons, True),
        "16 instruction icons of 24 x 16, mask colour RGB(255,0,255)",
        "list", "number and size (strip) chosen")

    # ---- busy animation ------------------------------------------------------
    for k in range(16):
        add(405 + k, "IDB_PROGRESS_%02d" % (k + 1),
            "progress_%02d.bmp" % (k + 1), progress_frame(k),
            "busy animation frame %d (pure green is cut out)" % (k + 1),
            "progress")


def radio_strip(w, h, lbl, ic):
    """Radio-style buttons of the macro editor: frame 1 (pressed) is the
    chosen look."""
    frames = []
    for st in STATES:
        look = st
        body, defs = button_face(w, h, NORMAL if st == PRESSED else st)
        col = label_colour(st)
        if st == PRESSED:
            body += rect(1, 1, w - 2, h - 2, (60, 10, 22), r=3)
            body += frame(0, 0, w, h, ACC, r=4)
            col = (255, 255, 255)
        cx = 14
        body += circle(cx, h / 2.0, 5.5, fill=(18, 19, 22),
                       stroke=ACC if st in (PRESSED, HOVER) else (110, 116,
                                                                 126))
        if st == PRESSED:
            body += circle(cx, h / 2.0, 2.8, fill=ACC_HI)
        body += icon(ic, 32, h / 2.0, 12, col)
        # The mode's name right of the icon is drawn by the editor in the
        # user's language, in col.
        frames.append(render(w, h, body, defs, bg=SURF))
    return frames


# ---------------------------------------------------------------------------
# Output

def write_outputs():
    os.makedirs(BMP_DIR, exist_ok=True)
    for r in RESOURCES:
        write_bmp(os.path.join(BMP_DIR, r["file"]), r["img"])
    # application icon
    sizes = [16, 24, 32, 48, 256]
    ico = ico_bytes([(s_, app_icon_rgba(s_)) for s_ in sizes])
    _write_if_changed(os.path.join(BMP_DIR, "pelmo.ico"), ico)
    write_rc()
    write_ids()
    write_layout_header()
    write_table()


def write_table():
    """RESOURCES.md: every picture with its number, file, size and role."""
    lines = [
        "# Pelmo's pictures",
        "",
        "Generated by generate.py; do not edit. Strips of hover buttons hold",
        "four frames stacked top to bottom (normal, pressed, hovered,",
        "disabled); the size given is the whole bitmap and, for strips, one",
        "frame. \"Chosen\" marks a number or size that the design of the",
        "windows leaves to the artwork.",
        "",
        "| Id | Name | File | Size | Frame | Role | Chosen |",
        "|---:|---|---|---|---|---|---|",
        "| 800 | IDI_PELMO | pelmo.ico | 16, 24, 32, 48, 256 | | application "
        "and window icon | number used by the windows; sizes chosen |",
    ]
    for r in sorted(RESOURCES, key=lambda r: r["id"]):
        img = r["img"]
        fr = ""
        if img.nframes > 1:
            fr = "%d x %d" % (img.w, img.h // img.nframes)
        lines.append("| %d | %s | %s | %d x %d | %s | %s | %s |" % (
            r["id"], r["name"], r["file"], img.w, img.h, fr,
            r["role"].replace("|", "/"), r["chosen"]))
    _write_if_changed(os.path.join(HERE, "RESOURCES.md"),
                      ("\n".join(lines) + "\n").encode())


def write_rc():
    lines = [
        "// Bitmaps and icons of Pelmo.exe. Generated by art/generate.py "
        "(run art/build.sh);",
        "// do not edit by hand. See art/README.md.",
        "#include \"bitmap_ids.h\"",
        "",
        "// Window icon and application icon.",
        "IDI_PELMO ICON \"bitmaps/pelmo.ico\"",
        "",
    ]
    for r in sorted(RESOURCES, key=lambda r: r["id"]):
        lines.append("%-28s BITMAP \"bitmaps/%s\"" % (r["name"], r["file"]))
    _write_if_changed(os.path.join(RES_DIR, "bitmaps.rc"),
                      ("\n".join(lines) + "\n").encode())


def write_ids():
    lines = [
        "// Resource numbers of Pelmo's bitmaps and icons. Generated by",
        "// art/generate.py together with bitmaps.rc; usable from C++ and",
        "// from resource scripts. See art/README.md for what each picture",
        "// is and how its frames are laid out.",
        "#ifndef PELMO_RESOURCES_BITMAP_IDS_H",
        "#define PELMO_RESOURCES_BITMAP_IDS_H",
        "",
        "#define IDI_PELMO 800",
        "",
    ]
    grp = None
    for r in sorted(RESOURCES, key=lambda r: r["id"]):
        w, h = r["img"].w, r["img"].h
        lines.append("#define %-28s %4d  // %dx%d %s" % (
            r["name"], r["id"], w, h, r["role"].replace("*/", "* /")))
    lines += [
        "",
        "// Groups addressed by arithmetic.",
        "#define IDB_PROFILE_BASE        612  // + 2*p normal, + 2*p + 1 "
        "selected",
        "#define IDB_LEVELS_4            196  // + active level; X-Y "
        "separate: + 10",
        "#define IDB_LEVELS_3            200",
        "#define IDB_LEVELS_2            203",
        "#define IDB_LEVELS_1            205",
        "#define IDB_LEVELS_XY_OFFSET     10",
        "#define IDB_BATTERY_FRAMES      654  // 12 frames, hover mode",
        "#define IDB_BATTERY_CHG_FRAMES  666  // 12 frames, hover mode",
        "#define IDB_POWER_BATTERY_FRAMES 678 // 6 frames",
        "#define IDB_POWER_CHARGING_FRAMES 684 // 6 frames",
        "#define IDB_PROGRESS_FIRST      405  // 405..420",
        "#define IDB_PROGRESS_LAST       420",
        "#define IDB_HILITE_BASE         760  // + item 0..9",
        "#define IDB_MACRO_ICON_COUNT     16",
        "#define IDB_MACRO_ICON_WIDTH     24",
        "#define IDB_MACRO_ICON_HEIGHT    16",
        "#define IDB_MACRO_ICON_MASK     0xFF00FF  // RGB(255, 0, 255)",
        "",
        "// Index of each icon in IDB_MACRO_ICONS.",
    ]
    for k, (n, role) in enumerate(MACRO_ICONS):
        lines.append("#define IDX_MACRO_ICON_%-12s %2d  // %s" % (
            n.upper(), k, role))
    lines += ["", "#endif  // PELMO_RESOURCES_BITMAP_IDS_H", ""]
    _write_if_changed(os.path.join(RES_DIR, "bitmap_ids.h"),
                      "\n".join(lines).encode())


def layout_comments():
    """The comments beside each rectangle in layout.py, keyed by name."""
    import re
    out = {}
    table = None
    for line_ in open(os.path.join(HERE, "layout.py"), encoding="utf-8"):
        t = re.match(r"(\w+) = \{", line_)
        if t:
            table = t.group(1)
        m = re.match(r'\s*"(\w+)":\s*\([^)]*\),\s*#\s*(.*)$', line_)
        if m:
            out[(table, m.group(1))] = m.group(2).strip()
    return out


def write_layout_header():
    comments = layout_comments()
    lines = [
        "// Pixel layout that Pelmo's window pictures are drawn for: the",
        "// rectangle (x, y, width, height, client pixels at 96 DPI) where",
        "// each picture expects a control. Generated by generate.py from",
        "// layout.py; do not edit by hand.",
        "#ifndef PELMO_RESOURCES_ART_LAYOUT_H",
        "#define PELMO_RESOURCES_ART_LAYOUT_H",
        "",
        "namespace pelmo::art {",
        "",
        "struct PixelRect {",
        "  int x, y, w, h;",
        "};",
        "",
    ]
    for ns, size, table, tname in (
            ("main_window", (L.MAIN_W, L.MAIN_H), L.MAIN, "MAIN"),
            ("message_box", (L.MSG_W, L.MSG_H), L.MSG, "MSG"),
            ("sensitivity", (L.SENS_W, L.SENS_H), L.SENS, "SENS"),
            ("assignment", (L.ASSIGN_W, L.ASSIGN_H), L.ASSIGN, "ASSIGN"),
            ("lighting", (L.LIGHT_W, L.LIGHT_H), L.LIGHT, "LIGHT"),
            ("power", (L.POWER_W, L.POWER_H), L.POWER, "POWER"),
            ("macro_editor", (L.MACRO_W, L.MACRO_H), L.MACRO, "MACRO")):
        lines.append("namespace %s {" % ns)
        lines.append("inline constexpr int kWidth = %d;" % size[0])
        lines.append("inline constexpr int kHeight = %d;" % size[1])
        for k, v in table.items():
            note = comments.get((tname, k), "")
            note = "  // " + note if note else ""
            if k.endswith("Step"):
                step = v[0] or v[1]
                lines.append("inline constexpr int k%s = %d;%s" % (k, step,
                                                                   note))
                continue
            lines.append("inline constexpr PixelRect k%s{%d, %d, %d, %d};%s"
                         % ((k,) + tuple(v) + (note,)))
        if ns == "main_window":
            for item in range(10):
                r_ = L.SPOTS.get(item) or L.CLUSTER_ITEMS[item]
                lines.append("inline constexpr PixelRect kItem%d{%d, %d, %d, "
                             "%d};  // spot / highlight" % ((item,) +
                                                            tuple(r_)))
        if ns == "sensitivity":
            lines.append("inline constexpr int kEditX[4] = {%s};"
                         % ", ".join(map(str, L.SENS_EDIT_X)))
            lines.append("inline constexpr int kEditXY[4] = {%s};"
                         % ", ".join(map(str, L.SENS_EDIT_XY)))
        lines.append("}  // namespace %s" % ns)
        lines.append("")
    lines += ["}  // namespace pelmo::art", "",
              "#endif  // PELMO_RESOURCES_ART_LAYOUT_H", ""]
    _write_if_changed(os.path.join(HERE, "art_layout.h"),
                      "\n".join(lines).encode())


GROUP_TITLES = {
    "windows": "Window backgrounds (RGB(0,64,0) is cut out)",
    "pages": "Pictures drawn inside dialogs",
    "levels": "Sensitivity level pictures 196..215",
    "buttons": "Buttons (4 frames: normal, pressed, hovered, disabled)",
    "commands": "Command buttons (separate state pictures)",
    "profiles": "Profile, lighting mode and zone buttons",
    "slots": "Button plates, hover spots and highlights",
    "macro": "Macro editor buttons",
    "sliders": "Slider channels and thumbs (white is transparent)",
    "battery": "Battery pictures",
    "list": "Skinned list parts and macro icons",
    "progress": "Busy animation 405..420 (pure green is cut out)",
}


def contact_sheets():
    import sheets
    os.makedirs(DOCS_DIR, exist_ok=True)
    groups = {}
    for r in RESOURCES:
        groups.setdefault(r["group"], []).append(r)
    for g, items in groups.items():
        cells = [("%d %s %dx%d" % (r["id"], r["name"][4:], r["img"].w,
                                   r["img"].h), r["img"])
                 for r in sorted(items, key=lambda r: r["id"])]
        if g == "list":
            # each instruction icon as the list shows it: on black, x3
            strip_ = next(r["img"] for r in items if r["id"] == 280)
            for k, (name, _) in enumerate(MACRO_ICONS):
                ic = strip_.crop(24 * k, 0, 24, 16)
                ic2 = Img(26, 18, (0, 0, 0))
                ic2.paste_keyed(ic, 1, 1, MAGENTA)
                cells.append(("%d %s" % (k, name), ic2.scaled(3)))
        sheets.contact_sheet(os.path.join(DOCS_DIR, "%s.png" % g),
                             GROUP_TITLES.get(g, g), cells)
    icon_items = []
    for size in (16, 24, 32, 48, 256):
        raw = app_icon_rgba(size)
        for bg, where in (((32, 33, 36), "dark"), ((236, 238, 241), "light")):
            img = Img(size, size, bg)
            img.overlay_rgba(raw)
            icon_items.append(("800 pelmo.ico %dx%d on %s" % (size, size,
                                                             where), img))
    sheets.contact_sheet(os.path.join(DOCS_DIR, "icon.png"),
                         "Application icon 800 (pelmo.ico)", icon_items)
    sheets.mockups({r["id"]: r["img"] for r in RESOURCES}, DOCS_DIR)


def main():
    build()
    write_outputs()
    if "--no-sheets" not in sys.argv:
        contact_sheets()
    print("%d bitmaps, 1 icon" % len(RESOURCES))


if __name__ == "__main__":
    main()
