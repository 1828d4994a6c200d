"""Small toolkit behind generate.py: SVG snippets, rendering through
rsvg-convert, pixel post-processing and the file writers (BMP, PNG, ICO).

Only the Python standard library is used. Rendering goes through the
Debian tools rsvg-convert (librsvg2-bin) and ImageMagick's convert, which
turns the rendered PNG into raw RGBA bytes. Everything after that (cut-out
colours, snapping, stacking of frames, the .bmp and .ico encoders) is done
here so that the output is exact to the pixel.
"""

import os
import struct
import subprocess
import tempfile
import zlib

RSVG = os.environ.get("RSVG_CONVERT", "rsvg-convert")
# /usr/local/bin may hold a wrapper named convert; the Debian package's
# binary is reached through /usr/bin.
CONVERT = os.environ.get("IM_CONVERT", "/usr/bin/convert")

FONT = "DejaVu Sans"
FONT_COND = "DejaVu Sans Condensed"


# --------------------------------------------------------------------------
# Colours

def rgb(c):
    """'#rrggbb' or (r, g, b) -> (r, g, b)."""
    if isinstance(c, str):
        c = c.lstrip("#")
        return (int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16))
    return tuple(c)


def hexc(c):
    r, g, b = rgb(c)
    return "#%02x%02x%02x" % (r, g, b)


def mix(a, b, t):
    a, b = rgb(a), rgb(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


# --------------------------------------------------------------------------
# SVG building

_uid = [0]


def uid(prefix="g"):
    _uid[0] += 1
    return "%s%d" % (prefix, _uid[0])


def esc(s):
    return (s.replace("&", "&amp;").replace("<", "&lt;")
            .replace(">", "&gt;").replace('"', "&quot;"))


def svg_doc(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" '
            'xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs>%s</defs>%s</svg>' % (w, h, w, h, defs, body))


def lin_grad(stops, x1=0, y1=0, x2=0, y2=1, gid=None):
    """Returns (id, defs) for a linear gradient in bounding-box units."""
    gid = gid or uid("lg")
    s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>'
                % (o, hexc(c), a) for (o, c, a) in
                [(st[0], st[1], st[2] if len(st) > 2 else 1) for st in stops])
    return gid, ('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">%s'
                 '</linearGradient>' % (gid, x1, y1, x2, y2, s))


def rad_grad(stops, cx=0.5, cy=0.5, r=0.5, gid=None):
    gid = gid or uid("rg")
    s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>'
                % (o, hexc(c), a) for (o, c, a) in
                [(st[0], st[1], st[2] if len(st) > 2 else 1) for st in stops])
    return gid, ('<radialGradient id="%s" cx="%g" cy="%g" r="%g">%s'
                 '</radialGradient>' % (gid, cx, cy, r, s))


def fill_attr(fill):
    if fill is None:
        return 'fill="none"'
    if isinstance(fill, str) and fill.startswith("url("):
        return 'fill="%s"' % fill
    return 'fill="%s"' % hexc(fill)


def rect(x, y, w, h, fill, r=0, opacity=1.0, crisp=False):
    """Filled rectangle on the pixel grid (x, y, w, h in whole pixels)."""
    extra = ' shape-rendering="crispEdges"' if crisp else ""
    op = ' fill-opacity="%g"' % opacity if opacity != 1.0 else ""
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" %s%s%s/>'
            % (x, y, w, h, r, fill_attr(fill), op, extra))


def frame(x, y, w, h, stroke, r=0, width=1, opacity=1.0):
    """A 1-px (or wider) outline that lies exactly inside the box."""
    hw = width / 2.0
    op = ' stroke-opacity="%g"' % opacity if opacity != 1.0 else ""
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" '
            'stroke="%s" stroke-width="%g"%s/>'
            % (x + hw, y + hw, w - width, h - width, max(0, r - hw),
               hexc(stroke), width, op))


def hline(x1, x2, y, color, opacity=1.0):
    """Horizontal 1-px line covering pixels x1..x2-1 of row y."""
    return rect(x1, y, x2 - x1, 1, color, opacity=opacity, crisp=True)


def vline(x, y1, y2, color, opacity=1.0):
    return rect(x, y1, 1, y2 - y1, color, opacity=opacity, crisp=True)


def line(x1, y1, x2, y2, color, width=1.0, opacity=1.0, cap="round"):
    return ('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" '
            'stroke-width="%g" stroke-linecap="%s" stroke-opacity="%g"/>'
            % (x1, y1, x2, y2, hexc(color), width, cap, opacity))


def path(d, fill=None, stroke=None, width=1.0, opacity=1.0, join="round",
         cap="round", extra=""):
    s = '<path d="%s" %s' % (d, fill_attr(fill))
    if opacity != 1.0:
        s += ' opacity="%g"' % opacity
    if stroke is not None:
        s += (' stroke="%s" stroke-width="%g" stroke-linejoin="%s" '
              'stroke-linecap="%s"' % (hexc(stroke), width, join, cap))
    return s + extra + "/>"


def circle(cx, cy, r, fill=None, stroke=None, width=1.0, opacity=1.0):
    s = '<circle cx="%g" cy="%g" r="%g" %s' % (cx, cy, r, fill_attr(fill))
    if stroke is not None:
        s += ' stroke="%s" stroke-width="%g"' % (hexc(stroke), width)
    if opacity != 1.0:
        s += ' opacity="%g"' % opacity
    return s + "/>"


def text(x, y, s, size=11, fill="#e8eaed", weight="normal", anchor="start",
         family=FONT, spacing=0.0, opacity=1.0):
    """Text with its baseline at y."""
    sp = ' letter-spacing="%g"' % spacing if spacing else ""
    op = ' fill-opacity="%g"' % opacity if opacity != 1.0 else ""
    return ('<text x="%g" y="%g" font-family="%s" font-size="%g" '
            'font-weight="%s" text-anchor="%s" fill="%s"%s%s>%s</text>'
            % (x, y, family, size, weight, anchor, hexc(fill), sp, op,
               esc(s)))


def group(body, dx=0, dy=0, extra=""):
    return '<g transform="translate(%g,%g)"%s>%s</g>' % (dx, dy, extra, body)


# --------------------------------------------------------------------------
# Images

class Img:
    """24-bit picture, rows top to bottom, pixels as r, g, b bytes."""

    nframes = 1   # frames stacked top to bottom (hover button strips)

    def __init__(self, w, h, fill=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(rgb(fill)) * (w * h))

    def get(self, x, y):
        i = 3 * (y * self.w + x)
        return tuple(self.px[i:i + 3])

    def set(self, x, y, c):
        i = 3 * (y * self.w + x)
        self.px[i:i + 3] = bytes(c)

    def crop(self, x, y, w, h):
        out = Img(w, h)
        for row in range(h):
            s = 3 * ((y + row) * self.w + x)
            out.px[3 * row * w:3 * (row + 1) * w] = self.px[s:s + 3 * w]
        return out

    def paste(self, other, x, y):
        for row in range(other.h):
            d = 3 * ((y + row) * self.w + x)
            self.px[d:d + 3 * other.w] = \
                other.px[3 * row * other.w:3 * (row + 1) * other.w]

    def frame(self, k):
        fh = self.h // self.nframes
        return self.crop(0, k * fh, self.w, fh)

    def scaled(self, k):
        """Nearest-neighbour enlargement by a whole factor."""
        out = Img(self.w * k, self.h * k)
        for y in range(self.h):
            row = bytearray()
            src = self.px[3 * y * self.w:3 * (y + 1) * self.w]
            for x in range(self.w):
                row += bytes(src[3 * x:3 * x + 3]) * k
            for j in range(k):
                d = 3 * (y * k + j) * out.w
                out.px[d:d + len(row)] = row
        return out

    def paste_keyed(self, other, x, y, key):
        """Pastes other, leaving out its pixels of colour `key`; clips at
        the borders."""
        key = bytes(rgb(key))
        for row in range(other.h):
            ty = y + row
            if ty < 0 or ty >= self.h:
                continue
            for col in range(other.w):
                tx = x + col
                if tx < 0 or tx >= self.w:
                    continue
                s = 3 * (row * other.w + col)
                c = other.px[s:s + 3]
                if c != key:
                    d = 3 * (ty * self.w + tx)
                    self.px[d:d + 3] = c

    def overlay_rgba(self, raw):
        """Blends w*h straight-alpha RGBA bytes over the picture."""
        px = self.px
        for i in range(self.w * self.h):
            a = raw[4 * i + 3]
            if a == 0:
                continue
            for c in range(3):
                px[3 * i + c] = (raw[4 * i + c] * a +
                                 px[3 * i + c] * (255 - a) + 127) // 255

    def colours(self):
        return set(self.px[i:i + 3] for i in range(0, len(self.px), 3))


def stack(frames, horizontal=False):
    """Frames of equal size, top to bottom (or left to right)."""
    fw, fh = frames[0].w, frames[0].h
    for f in frames:
        assert (f.w, f.h) == (fw, fh), "frames differ in size"
    if horizontal:
        out = Img(fw * len(frames), fh)
        for i, f in enumerate(frames):
            out.paste(f, i * fw, 0)
    else:
        out = Img(fw, fh * len(frames))
        for i, f in enumerate(frames):
            out.paste(f, 0, i * fh)
        out.nframes = len(frames)
    return out


_render_dir = [None]


def _tmpdir():
    if _render_dir[0] is None:
        _render_dir[0] = tempfile.mkdtemp(prefix="pelmo-art-")
    return _render_dir[0]


def render_rgba(svg, w, h):
    """Renders an SVG document to w*h RGBA bytes (straight alpha)."""
    d = _tmpdir()
    src = os.path.join(d, "in.svg")
    png = os.path.join(d, "out.png")
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg)
    subprocess.run([RSVG, "-w", str(w), "-h", str(h), "-f", "png",
                    "-o", png, src], check=True)
    raw = subprocess.run([CONVERT, png, "-depth", "8", "rgba:-"],
                         check=True, stdout=subprocess.PIPE).stdout
    if len(raw) != w * h * 4:
        raise RuntimeError("unexpected render size for %dx%d" % (w, h))
    return raw


def render(w, h, body, defs="", bg=(0, 0, 0)):
    """Renders onto an opaque background colour."""
    raw = render_rgba(svg_doc(w, h, body, defs), w, h)
    br, bg_, bb = rgb(bg)
    img = Img(w, h)
    px = img.px
    for i in range(w * h):
        r, g, b, a = raw[4 * i:4 * i + 4]
        if a == 255:
            px[3 * i:3 * i + 3] = bytes((r, g, b))
        elif a == 0:
            px[3 * i:3 * i + 3] = bytes((br, bg_, bb))
        else:
            px[3 * i] = (r * a + br * (255 - a) + 127) // 255
            px[3 * i + 1] = (g * a + bg_ * (255 - a) + 127) // 255
            px[3 * i + 2] = (b * a + bb * (255 - a) + 127) // 255
    return img


def render_keyed(w, h, body, key, defs="", threshold=128):
    """Renders onto a cut-out colour.

    Pixels the drawing covers by less than half become exactly the key;
    the others keep the drawing's own colour at full strength, so the edge
    of the shape is never a blend towards the key (which the window-shaping
    code would keep as part of the window). A drawn pixel that happens to be
    exactly the key is moved by one step in blue so that it stays drawn.
    """
    raw = render_rgba(svg_doc(w, h, body, defs), w, h)
    key = rgb(key)
    img = Img(w, h)
    px = img.px
    kb = bytes(key)
    for i in range(w * h):
        r, g, b, a = raw[4 * i:4 * i + 4]
        if a < threshold:
            px[3 * i:3 * i + 3] = kb
        else:
            c = (r, g, b)
            if c == key:
                c = (r, g, b + 1 if b < 255 else b - 1)
            px[3 * i:3 * i + 3] = bytes(c)
    return img


def apply_key_mask(img, mask_img, key):
    """Sets img pixels to key wherever mask_img is key; elsewhere makes sure
    img is not the key colour."""
    key = bytes(rgb(key))
    for i in range(0, len(img.px), 3):
        if mask_img.px[i:i + 3] == key:
            img.px[i:i + 3] = key
        elif img.px[i:i + 3] == key:
            img.px[i + 2] = key[2] + 1 if key[2] < 255 else key[2] - 1


def replace_colour(img, old, new):
    old, new = bytes(rgb(old)), bytes(rgb(new))
    for i in range(0, len(img.px), 3):
        if img.px[i:i + 3] == old:
            img.px[i:i + 3] = new


def avoid_colour(img, colour, keep_region=None):
    """Moves every pixel of exactly this colour by one step in blue."""
    c = bytes(rgb(colour))
    for i in range(0, len(img.px), 3):
        if img.px[i:i + 3] == c:
            img.px[i + 2] = c[2] + 1 if c[2] < 255 else c[2] - 1


# --------------------------------------------------------------------------
# Writers

def bmp_bytes(img):
    """24-bit BI_RGB bottom-up DIB file, 96 dots per inch."""
    row = img.w * 3
    pad = (4 - row % 4) % 4
    data = bytearray()
    for y in range(img.h - 1, -1, -1):
        s = 3 * y * img.w
        line_ = img.px[s:s + row]
        bgr = bytearray(row)
        bgr[0::3] = line_[2::3]
        bgr[1::3] = line_[1::3]
        bgr[2::3] = line_[0::3]
        data += bgr + b"\0" * pad
    ppm = 3780  # 96 dpi
    info = struct.pack("<IiiHHIIiiII", 40, img.w, img.h, 1, 24, 0,
                       len(data), ppm, ppm, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0,
                       14 + len(info))
    return head + info + bytes(data)


def write_bmp(path, img):
    data = bmp_bytes(img)
    _write_if_changed(path, data)


def read_bmp(path):
    with open(path, "rb") as f:
        d = f.read()
    assert d[:2] == b"BM"
    off = struct.unpack_from("<I", d, 10)[0]
    size, w, h, planes, bpp, comp = struct.unpack_from("<IiiHHI", d, 14)
    assert bpp == 24 and comp == 0
    img = Img(w, abs(h))
    row = (w * 3 + 3) & ~3
    for y in range(abs(h)):
        src_y = abs(h) - 1 - y if h > 0 else y
        s = off + src_y * row
        line_ = d[s:s + 3 * w]
        rgbrow = bytearray(3 * w)
        rgbrow[0::3] = line_[2::3]
        rgbrow[1::3] = line_[1::3]
        rgbrow[2::3] = line_[0::3]
        img.px[3 * y * w:3 * (y + 1) * w] = rgbrow
    return img


def png_bytes(w, h, rows_rgba=None, img=None):
    """PNG of an Img (RGB) or of RGBA rows."""
    def chunk(t, data):
        c = t + data
        return struct.pack(">I", len(data)) + c + \
            struct.pack(">I", zlib.crc32(c) & 0xffffffff)
    if img is not None:
        raw = b"".join(b"\0" + bytes(img.px[3 * y * w:3 * (y + 1) * w])
                       for y in range(h))
        ctype = 2
    else:
        raw = b"".join(b"\0" + bytes(r) for r in rows_rgba)
        ctype = 6
    ihdr = struct.pack(">IIBBBBB", w, h, 8, ctype, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png(path, img):
    _write_if_changed(path, png_bytes(img.w, img.h, img=img))


def ico_bytes(images):
    """ICO from [(size, rgba bytes)]: 32-bit DIB entries below 256 pixels,
    a PNG entry for 256 (Windows Vista and later read both)."""
    entries = []
    blobs = []
    for size, rgba in images:
        if size >= 256:
            rows = [rgba[4 * size * y:4 * size * (y + 1)] for y in range(size)]
            blob = png_bytes(size, size, rows_rgba=rows)
        else:
            xor = bytearray()
            for y in range(size - 1, -1, -1):
                r = rgba[4 * size * y:4 * size * (y + 1)]
                bgra = bytearray(len(r))
                bgra[0::4] = r[2::4]
                bgra[1::4] = r[1::4]
                bgra[2::4] = r[0::4]
                bgra[3::4] = r[3::4]
                xor += bgra
            mask_row = ((size + 31) // 32) * 4
            andm = bytearray()
            for y in range(size - 1, -1, -1):
                bits = bytearray(mask_row)
                for x in range(size):
                    if rgba[4 * (size * y + x) + 3] < 128:
                        bits[x // 8] |= 0x80 >> (x % 8)
                andm += bits
            hdr = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                              len(xor) + len(andm), 0, 0, 0, 0)
            blob = hdr + bytes(xor) + bytes(andm)
        entries.append(size)
        blobs.append(blob)
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, blob in zip(entries, blobs):
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob),
                           offset)
        offset += len(blob)
    return out + b"".join(blobs)


def _write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)
