#!/bin/sh
# Loads every picture of bitmaps.rc from a Windows program under Wine, the
# way the windows load them (LoadBitmap, LoadImage as a DIB section, the
# icon at 16 and 32 pixels), and checks each size against bitmap_ids.h.
# Needs mingw-w64 (x86_64-w64-mingw32-g++-posix, -windres) and wine.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
cd "$here/.."
x86_64-w64-mingw32-windres -I. bitmaps.rc -O coff -o "$work/bitmaps.o"
/usr/bin/python3 - "$work/load.cpp" <<'PY'
import re, sys
rows = re.findall(r"#define\s+(IDB_\w+)\s+(\d+)\s+//\s+(\d+)x(\d+)",
                  open("bitmap_ids.h").read())
table = ",\n".join("  {%s, %s, %s}" % (n, w, h) for _, n, w, h in rows)
open(sys.argv[1], "w").write("""#include <windows.h>
#include <stdio.h>
struct Entry { int id, w, h; };
static const Entry kEntries[] = {
%s
};
int main() {
  HINSTANCE self = GetModuleHandleW(nullptr);
  int bad = 0, n = 0;
  for (const Entry& e : kEntries) {
    ++n;
    HBITMAP dib = (HBITMAP)LoadImageW(self, MAKEINTRESOURCEW(e.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    HBITMAP ddb = LoadBitmapW(self, MAKEINTRESOURCEW(e.id));
    BITMAP bm{};
    if (!dib || !ddb || !GetObjectW(dib, sizeof bm, &bm) || bm.bmWidth != e.w || bm.bmHeight != e.h ||
        bm.bmBitsPixel != 24) {
      printf("picture %%d does not load as %%dx%%d, 24 bits\\n", e.id, e.w, e.h);
      ++bad;
    }
    if (dib) DeleteObject(dib);
    if (ddb) DeleteObject(ddb);
  }
  if (!LoadImageW(self, MAKEINTRESOURCEW(800), IMAGE_ICON, 16, 16, 0) ||
      !LoadImageW(self, MAKEINTRESOURCEW(800), IMAGE_ICON, 32, 32, 0)) {
    printf("icon 800 does not load\\n");
    ++bad;
  }
  printf("%%d passed, %%d failed\\n", n + 1 - bad, bad);
  return bad != 0;
}
""" % table)
PY
x86_64-w64-mingw32-g++-posix -static -O1 -I. "$work/load.cpp" "$work/bitmaps.o" -lgdi32 -o "$work/load.exe"
WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wine "$work/load.exe" 2>/dev/null
