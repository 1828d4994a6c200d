"""Contact sheets and mock-ups of the windows for docs/art/.

The mock-ups put the generated pictures together the way the windows use
them (frames at the layout's rectangles, slider thumbs on their channels,
captions where the controls draw them) so that the set can be judged as a
user would see it. They are documentation only; the program draws itself.
"""

import math
import os

import layout as L
from artlib import (Img, circle, line, rect, render, render_rgba, svg_doc,
                    text, write_png)
from style import KEY, GREEN, WHITE

BG = (86, 90, 98)
LABEL_FONT = "DejaVu Sans"


def _overlay(img, body, defs=""):
    raw = render_rgba(svg_doc(img.w, img.h, body, defs), img.w, img.h)
    img.overlay_rgba(raw)


def contact_sheet(path, title, items, max_w=1500):
    """items: (caption, Img). Strips of several frames are shown with their
    frames side by side; small pictures twice as large."""
    cells = []
    for cap, img in items:
        n = img.nframes
        frames = [img.frame(k) for k in range(n)] if n > 1 else [img]
        fw, fh = frames[0].w, frames[0].h
        k = 2 if max(fw, fh) <= 64 and fw * fh <= 4096 else 1
        if fw == 1 or fh == 1:
            k = 8 if max(fw, fh) <= 32 else 2
        frames = [f.scaled(k) if k > 1 else f for f in frames]
        gap = 6
        w = sum(f.w for f in frames) + gap * (len(frames) - 1)
        h = frames[0].h
        cells.append((cap + ("  (x%d)" % k if k > 1 else ""), frames, w, h,
                      gap))
    pad, cap_h, top = 14, 18, 44
    x, y, row_h = pad, top, 0
    placed = []
    width = 0
    for cap, frames, w, h, gap in cells:
        cw = max(w, 7 * len(cap))
        if x + cw > max_w and x > pad:
            x = pad
            y += row_h + cap_h + pad
            row_h = 0
        placed.append((x, y, cap, frames, gap))
        x += cw + pad
        row_h = max(row_h, h)
        width = max(width, x)
    height = y + row_h + cap_h + pad
    sheet = Img(max(width, 420), height, BG)
    body = text(pad, 28, title, size=16, weight="bold", fill=(255, 255, 255),
                family=LABEL_FONT)
    for x, y, cap, frames, gap in placed:
        fx = x
        for f in frames:
            sheet.paste(f, fx, y)
            fx += f.w + gap
        body += text(x, y + frames[0].h + 13, cap, size=10,
                     fill=(235, 237, 240), family=LABEL_FONT)
    _overlay(sheet, body)
    write_png(path, sheet)


# ---------------------------------------------------------------------------
# Mock-ups

def _r(rect_, dx=0, dy=0):
    x, y, w, h = rect_
    return x + dx, y + dy, w, h


def _pf(dst, res, rid, rect_, k=0, dx=0, dy=0):
    """Paste frame k of picture rid at the top left of rect_."""
    x, y, _, _ = _r(rect_, dx, dy)
    dst.paste(res[rid].frame(k) if res[rid].nframes > 1 else res[rid], x, y)


def _caption(x, y, w, h, s, size=12, fill=(255, 255, 255), anchor="start",
             weight="bold", family="Liberation Sans"):
    if anchor == "middle":
        tx = x + w / 2.0
    elif anchor == "end":
        tx = x + w
    else:
        tx = x
    return text(tx, y + h / 2.0 + size * 0.36, s, size=size, fill=fill,
                anchor=anchor, weight=weight, family=family)


def _slider(dst, res, chan, thumb, rect_, lo, hi, pos, m1=0, m2=0,
            vertical=False):
    x, y, w, h = rect_
    dst.paste_keyed(res[chan], x, y, WHITE)
    t = res[thumb]
    T = t.h if vertical else t.w
    Lc = h if vertical else w
    U = Lc - m2 - T - m1
    c = T // 2 + m1 + int((pos - lo) / float(hi - lo) * U)
    if vertical:
        dst.paste_keyed(t, x, y + c - T // 2, WHITE)
    else:
        dst.paste_keyed(t, x + c - T // 2, y, WHITE)
    return c


def _rate_text(v):
    return str(v * 50)


def mock_main(res, hover=False):
    M = L.MAIN
    img = Img(res[124].w, res[124].h)
    img.paste(res[124], 0, 0)
    body = ""
    for p in range(5):
        rid = 613 if p == 0 else 612 + 2 * p
        _pf(img, res, rid, M["ProfileButton0"], 0, dx=112 * p)
    x, y, w, h = M["NameEdit"]
    body += _caption(x + 2, y, w, h, "Profile#1", size=14,
                     fill=(50, 50, 50), weight="normal")
    _pf(img, res, 391, M["Reset"])
    bx, by, bw, bh = M["Battery"]
    img.paste(res[658 + (6 if hover else 0)], bx, by)
    _pf(img, res, 392, M["Web"])
    _pf(img, res, 393, M["Help"])
    _pf(img, res, 390, M["Close"])
    names = ["CLICK", "RIGHT BUTTON", "SCROLL BUTTON", "BACKWARD", "FORWARD",
             "SENSITIVITY-UP", "SENSITIVITY-DOWN", "MACRO KEY", "MACRO KEY"]
    for i in range(9):
        if i < 5:
            rect_ = _r(M["SlotLeft0"], 0, 66 * i)
            rid = 632
        else:
            rect_ = _r(M["SlotRight0"], 0, 66 * (i - 5))
            rid = 633 + (i - 5)
        k = 2 if hover and i == 0 else 0
        _pf(img, res, rid, rect_, k)
        x, y, _, _ = rect_
        body += _caption(x + 55, y + 27, 140, 25, names[i], size=12)
    for item, rid in ((0, 750), (1, 751), (2, 752), (3, 753), (4, 754),
                      (9, 755)):
        k = 2 if hover and item == 0 else 0
        _pf(img, res, rid, L.SPOTS[item], k)
    _pf(img, res, 183, M["LightNormal"])
    _pf(img, res, 184, M["LightBattle"])
    for rid, key in ((500, "Sensitivity"), (504, "Lighting"),
                     (508, "Macro"), (512, "LinkProgram")):
        use = rid + 2 if hover and rid == 500 else rid
        x, y, _, _ = M[key]
        img.paste(res[use], x, y)
    _pf(img, res, 361, M["LinkSwitch"])
    x, y, w, h = M["FileCombo"]
    img.paste(Img(w, h, (75, 75, 75)), x, y)
    body += text(x + 5, y + 16, "Profile#1", size=12, fill=(240, 240, 240),
                 family="Liberation Sans")
    _pf(img, res, 379, M["FileDrop"])
    for k, rid in enumerate((516, 520, 524, 528, 532)):
        x, y, _, _ = _r(M["FileNew"], 34 * k)
        img.paste(res[rid], x, y)
    _pf(img, res, 336, M["Apply"])
    _pf(img, res, 337, M["Cancel"])
    _pf(img, res, 338, M["OK"])
    _overlay(img, body)
    return img


def mock_message(res, rid, msg, buttons):
    img = Img(res[rid].w, res[rid].h)
    img.paste(res[rid], 0, 0)
    x, y, w, h = L.MSG["Text1"]
    body = ""
    words = msg.split()
    lines, cur = [], ""
    for wd in words:
        if len(cur) + len(wd) + 1 > 46:
            lines.append(cur)
            cur = wd
        else:
            cur = (cur + " " + wd).strip()
    lines.append(cur)
    for k, ln in enumerate(lines):
        body += text(x, y + 16 + 18 * k, ln, size=13, fill=(250, 250, 250),
                     family="Liberation Sans")
    for b_rid, key in buttons:
        _pf(img, res, b_rid, L.MSG[key])
    _overlay(img, body)
    return img


def mock_sensitivity(res):
    S = L.SENS
    img = Img(res[343].w, res[343].h)
    img.paste(res[343], 0, 0)
    body = ""
    _pf(img, res, 380, S["LevelCount"])
    x, y, w, h = S["LevelCount"]
    body += _caption(x + 10, y, 30, h, "4", size=12)
    img.paste(res[197], *S["LevelPicture"][:2])
    for i, v in enumerate((16, 32, 64, 100)):
        x = L.SENS_EDIT_XY[i]
        img.paste(Img(53, 18, (38, 38, 38)), x, 152)
        body += _caption(x, 152, 53, 18, _rate_text(v), size=12,
                         fill=(250, 250, 250), anchor="middle",
                         weight="normal")
    _slider(img, res, 167, 168, S["SliderXY"], 1, 164, 32)
    vx = 32 * 335 // 164 + 76
    img.paste(Img(34, 14, (38, 38, 38)), vx, 214)
    body += _caption(vx, 214, 34, 14, "1600", size=11, fill=(230, 0, 32),
                     anchor="middle")
    _pf(img, res, 362, S["XYSwitch"])
    _slider(img, res, 169, 170, S["Tuning"], 0, 31, 16)
    for k in range(4):
        rid = 536 + 4 * k + (1 if k == 3 else 0)
        x, y, _, _ = _r(S["Rate0"], 46 * k)
        img.paste(res[rid], x, y)
    _pf(img, res, 336, S["Apply"])
    _pf(img, res, 337, S["Cancel"])
    _pf(img, res, 338, S["OK"])
    _overlay(img, body)
    return img


def mock_assign(res, page):
    A = L.ASSIGN
    img = Img(res[334].w, res[334].h)
    img.paste(res[334], 0, 0)
    body = ""
    _pf(img, res, 378, A["Category"])
    x, y, w, h = A["Category"]
    cat = {"temporary": "Sensitivity", "single": "Single Key",
           "macro": "Macro (T Key)", "launch": "Launch Program"}[page]
    body += _caption(x + 10, y, 160, h, cat, size=12)
    pic = {"macro": 150, "single": 151, "temporary": 152, "launch": 154}[page]
    img.paste(res[pic], *A["PagePicture"][:2])
    if page == "temporary":
        _pf(img, res, 378, A["PageList"])
        x, y, w, h = A["PageList"]
        body += _caption(x + 10, y, 160, h, "Temporary", size=12)
        _pf(img, res, 361, A["XYSwitch"])
        for chan, thumb, key, v, ty in ((648, 650, "SliderX", 40, 214),
                                        (649, 651, "SliderY", 60, 245)):
            _slider(img, res, chan, thumb, A[key], -1, 164, v, m1=-4)
            vx = v * 335 // 164 + 76
            img.paste(Img(34, 14, (38, 38, 38)), vx, ty)
            body += _caption(vx, ty, 34, 14, str(v * 50), size=11,
                             fill=(230, 0, 32), anchor="middle")
    elif page == "single":
        _pf(img, res, 362, A["MouseSide"])
        _pf(img, res, 361, A["KeySide"])
        _pf(img, res, 378, A["PageList"], 3)
        x, y, w, h = A["PageList"]
        body += _caption(x + 10, y, 160, h, "CLICK", size=12,
                         fill=(125, 125, 125))
        for key, s_ in (("KeyNow", "Left Ctrl"), ("KeyPressed", "F5")):
            x, y, w, h = A[key]
            img.paste(Img(w, h, (38, 38, 38)), x, y)
            body += _caption(x + 6, y, w, h, s_, size=12,
                             fill=(250, 250, 250), weight="normal")
    elif page == "macro":
        _pf(img, res, 378, A["MacroFile"])
        _pf(img, res, 378, A["MacroRunMode"], 2)
        for key, s_ in (("MacroFile", "Reload combo"),
                        ("MacroRunMode", "When press & hold")):
            x, y, w, h = A[key]
            body += _caption(x + 10, y, 160, h, s_, size=12)
    elif page == "launch":
        _pf(img, res, 249, A["LaunchButton"])
    _pf(img, res, 336, A["Apply"], 3 if page != "single" else 0)
    _pf(img, res, 337, A["Cancel"])
    _pf(img, res, 338, A["OK"])
    _overlay(img, body)
    return img


def mock_levels(res):
    A = L.ASSIGN
    S = L.SENS
    img = Img(res[333].w, res[333].h)
    img.paste(res[333], 0, 0)
    body = ""
    img.paste(res[211], *S["LevelPicture"][:2])
    for i, (vx, vy) in enumerate(((16, 16), (32, 40), (64, 64))):
        x = L.SENS_EDIT_X[i]
        for yy, v in ((146, vx), (174, vy)):
            img.paste(Img(39, 16, (38, 38, 38)), x, yy)
            body += _caption(x, yy, 39, 16, _rate_text(v), size=11,
                             fill=(250, 250, 250), anchor="middle",
                             weight="normal")
    for chan, thumb, key, v, ty in ((648, 650, "SliderX", 32, 214),
                                    (649, 651, "SliderY", 40, 245)):
        _slider(img, res, chan, thumb, A[key], 1, 164, v, m1=-4)
        vx = v * 335 // 164 + 76
        img.paste(Img(34, 14, (38, 38, 38)), vx, ty)
        body += _caption(vx, ty, 34, 14, str(v * 50), size=11,
                         fill=(230, 0, 32), anchor="middle")
    _pf(img, res, 361, A["LevelsXYSwitch"])
    _pf(img, res, 336, A["Apply"])
    _pf(img, res, 337, A["Cancel"])
    _pf(img, res, 338, A["OK"])
    _overlay(img, body)
    return img


def _colour_square(img, x0, y0, hue):
    """The lighting dialog's colour square as the dialog computes it."""
    for x in range(256):
        start = [h + (256 - h) * (256 - x) // 256 for h in hue]
        all_drop = sum(start) > 256
        c = list(start)
        for y in range(256):
            if all_drop:
                c = [max(0, v - 1) for v in c]
            elif c[0] > 0:
                c[0] -= 1
            elif c[1] > 0:
                c[1] -= 1
            elif c[2] > 0:
                c[2] -= 1
            img.set(x0 + x, y0 + y, tuple(min(255, v) for v in c))


def mock_lighting(res):
    G = L.LIGHT
    img = Img(res[187].w, res[187].h)
    img.paste(res[187], 0, 0)
    body = ""
    for rid, key, col in ((189, "Zone0", (230, 0, 32)),
                          (188, "Zone1", (0, 160, 255))):
        x, y, w, h = G[key]
        img.paste(res[rid].frame(0), x, y)
        for (a, b, c, d) in ((3, 2, 57, 33), (1, 4, 59, 31), (2, 3, 58, 32)):
            img.paste(Img(c - a, d - b, col), x + a, y + b)
    body += line(85.5, 92, 85.5, 170.5, (255, 255, 255), width=1)
    body += line(85.5, 170.5, 115, 170.5, (255, 255, 255), width=1)
    hue = (255, 0, 0)
    _colour_square(img, 328, 79, hue)
    _slider(img, res, 186, 180, G["HueSlider"], 0, 260, 0, m1=2, m2=-3,
            vertical=True)
    for key, col in (("SwatchOld", (255, 0, 0)), ("SwatchNew", (230, 0, 32))):
        x, y, w, h = G[key]
        img.paste(Img(w, h, col), x, y)
    body += circle(328 + 40, 79 + 30, 5, stroke=(255, 255, 255), width=1)
    _pf(img, res, 336, G["Apply"])
    _pf(img, res, 337, G["Cancel"])
    _pf(img, res, 338, G["OK"])
    _overlay(img, body)
    return img


def mock_power(res):
    P = L.POWER
    img = Img(res[377].w, res[377].h)
    img.paste(res[377], 0, 0)
    x, y, w, h = P["Battery"]
    img.paste(res[682], x, y)
    _slider(img, res, 375, 376, P["Delay"], 0, 9, 8)
    _slider(img, res, 375, 376, P["Level"], 0, 4, 4)
    _pf(img, res, 336, P["Apply"], 3)
    _pf(img, res, 337, P["Cancel"])
    _pf(img, res, 338, P["OK"])
    return img


def mock_macro(res):
    M = L.MACRO
    img = Img(res[356].w, res[356].h)
    img.paste(res[356], 0, 0)
    body = ""
    _pf(img, res, 378, M["MacroFiles"])
    x, y, w, h = M["MacroFiles"]
    body += _caption(x + 10, y, 160, h, "Reload combo", size=12)
    for k, rid in enumerate((431, 432, 433, 434, 435)):
        _pf(img, res, rid, M["FileNew"], 0, dx=32 * k)
    x, y, w, h = M["Name"]
    img.paste(Img(w, h, (38, 38, 38)), x, y)
    body += _caption(x + 4, y, w, h, "Reload combo", size=12,
                     fill=(250, 250, 250), weight="normal")
    # list: header, rows, scroll bar
    lx, ly, lw, lh = M["List"]
    hdr = Img(lw, 18, (0, 0, 0))
    for xx in range(2, lw):
        hdr.paste(res[274], xx, 0)
    hdr.paste(res[275], 0, 0)
    hdr.paste(res[276], 172 - 2, 0)
    hdr.paste(res[276], 333 - 2, 0)
    img.paste(hdr, lx, ly)
    body += _caption(lx, ly, 172, 18, "Instruction", size=11,
                     fill=(163, 163, 163), anchor="middle", weight="normal")
    body += _caption(lx + 172, ly, 161, 18, "Delay", size=11,
                     fill=(163, 163, 163), anchor="middle", weight="normal")
    rows = [(0, "R-Control", "50 ms"), (2, "L-Button", "120 ms"),
            (3, "L-Button", "35 ms"), (1, "R-Control", ""),
            (7, "<Loop>: 3 Times", ""), (4, "Wheel Scroll", "10 ms"),
            (8, "<Loop> End", ""), (15, "Script Stop", "")]
    icons = res[280]
    for k, (ic, s_, d) in enumerate(rows):
        ry = ly + 18 + 2 + 18 * k
        sel = k == 2
        if sel:
            img.paste(Img(lw, 18, (64, 0, 0)), lx, ry)
        icon = icons.crop(24 * ic, 0, 24, 16)
        img.paste_keyed(icon, lx + 4, ry + 1, (255, 0, 255))
        col = (188, 153, 151) if sel else (165, 165, 165)
        body += _caption(lx + 32, ry, 140, 18, s_, size=12, fill=col,
                         weight="normal")
        body += _caption(lx + 172, ry, 150, 18, d, size=12, fill=col,
                         weight="normal", anchor="middle")
    sx, sy, sw, sh = M["ScrollBar"]
    for yy in range(sh):
        img.paste(res[282], sx, sy + yy)
    img.paste(res[283], sx, sy + 0)
    _pf(img, res, 421, M["Record"])
    _pf(img, res, 422, M["Stop"], 3)
    _pf(img, res, 429, M["Up"])
    _pf(img, res, 430, M["Down"])
    _pf(img, res, 428, M["DeleteLines"])
    _pf(img, res, 423, M["InsertPage"])
    _pf(img, res, 424, M["RecordPage"], 3)
    _pf(img, res, 378, M["InsertPosition"], 3)
    x, y, w, h = M["InsertPosition"]
    body += _caption(x + 10, y, 160, h, "Commands", size=12,
                     fill=(125, 125, 125))
    img.paste(res[373], *M["PagePicture"][:2])
    _pf(img, res, 436, M["DelayAuto"], 1)
    _pf(img, res, 437, M["DelayFixed"])
    _pf(img, res, 438, M["DelayNone"])
    x, y, w, h = M["DelayEdit"]
    img.paste(Img(w, h, (38, 38, 38)), x, y)
    body += _caption(x, y, w, h, "1", size=12, fill=(250, 250, 250),
                     anchor="middle", weight="normal")
    _pf(img, res, 336, M["Apply"], 3)
    _pf(img, res, 337, M["Cancel"])
    _pf(img, res, 338, M["OK"])
    _overlay(img, body)
    return img


def mock_progress(res):
    """Three frames of the busy window over a desktop-like backdrop, with
    the green cut out and the window's opacity of 220."""
    w, h = 3 * 146 + 4 * 20, 81 + 40
    img = render(w, h, rect(0, 0, w, h, "url(#bg)"),
                 '<linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">'
                 '<stop offset="0" stop-color="#3d6ea8"/>'
                 '<stop offset="1" stop-color="#c9d6e3"/></linearGradient>')
    for k, rid in enumerate((405, 410, 416)):
        f = res[rid]
        x0, y0 = 20 + k * (146 + 20), 20
        for y in range(f.h):
            for x in range(f.w):
                c = f.get(x, y)
                if c == GREEN:
                    continue
                b = img.get(x0 + x, y0 + y)
                img.set(x0 + x, y0 + y, tuple(
                    (c[i] * 220 + b[i] * 35 + 127) // 255 for i in range(3)))
    return img


def cut_out(img, key):
    """Shows a window picture the way the screen shows it: key pixels as
    the backdrop."""
    out = Img(img.w, img.h)
    out.px[:] = img.px
    kb = bytes(key)
    for i in range(0, len(out.px), 3):
        if out.px[i:i + 3] == kb:
            out.px[i:i + 3] = bytes(BG)
    return out


def mockups(res, out_dir):
    shots = [
        ("mockup_main.png", mock_main(res)),
        ("mockup_main_hover.png", mock_main(res, hover=True)),
        ("mockup_no_mouse.png", mock_message(
            res, 287, "Please plug in the mouse to start configuring it.", ((338, "TwoButtonsOK"),
                               (337, "TwoButtonsCancel")))),
        ("mockup_message.png", mock_message(
            res, 251, "When the mode is switched to battle detection, the "
            "illumination effects will change according to the clicking "
            "frequency.", ((446, "OneButtonWide"),))),
        ("mockup_warning.png", mock_message(
            res, 353, "Please set at least one button to \"CLICK\"; without "
            "it the profile cannot be saved.", ((338, "OneButton"),))),
        ("mockup_sensitivity.png", mock_sensitivity(res)),
        ("mockup_assign_temporary.png", mock_assign(res, "temporary")),
        ("mockup_assign_single_key.png", mock_assign(res, "single")),
        ("mockup_assign_macro.png", mock_assign(res, "macro")),
        ("mockup_levels.png", mock_levels(res)),
        ("mockup_lighting.png", mock_lighting(res)),
        ("mockup_power.png", mock_power(res)),
        ("mockup_macro_editor.png", mock_macro(res)),
        ("mockup_progress.png", mock_progress(res)),
    ]
    for name, img in shots:
        key = GREEN if name == "mockup_progress.png" else KEY
        write_png(os.path.join(out_dir, name), cut_out(img, key))
