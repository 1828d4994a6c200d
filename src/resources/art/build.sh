#!/bin/sh
# Regenerates every bitmap and icon of Pelmo.exe from the drawings in this
# folder, and with them bitmaps.rc, bitmap_ids.h, art_layout.h and the
# contact sheets in docs/art/. The results are committed: building Pelmo
# never runs this.
#
# Needs (Debian): python3, librsvg2-bin (rsvg-convert), imagemagick
# (convert, montage) and fonts-dejavu-core.
#   src/resources/art/build.sh               everything
#   src/resources/art/build.sh --no-sheets   skip the contact sheets
set -eu
cd "$(dirname "$0")"
for tool in rsvg-convert /usr/bin/convert montage; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "build.sh: $tool is missing (apt-get install librsvg2-bin imagemagick)" >&2
    exit 1
  }
done
fc-list | grep -q "DejaVu Sans" || {
  echo "build.sh: the DejaVu fonts are missing (apt-get install fonts-dejavu-core)" >&2
  exit 1
}
/usr/bin/python3 generate.py "$@"
exec /usr/bin/python3 check.py
