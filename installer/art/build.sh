#!/usr/bin/env bash
# Regenerates the setup program's pictures from Pelmo's artwork (see
# generate.py). Needs what src/resources/art/build.sh needs: python3,
# rsvg-convert (librsvg2-bin), ImageMagick and fonts-dejavu-core.
set -euo pipefail
exec python3 "$(dirname "$0")/generate.py"
