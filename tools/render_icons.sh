#!/bin/sh
# Renders data/icons/kovanta.svg into the PNG sizes kept beside it (48, 128, 256), after
# a change to the drawing. Needs rsvg-convert (Debian package librsvg2-bin).
set -eu
icons=$(cd "$(dirname "$0")/../data/icons" && pwd)
for size in 48 128 256; do
  rsvg-convert -w "$size" -h "$size" "$icons/kovanta.svg" -o "$icons/kovanta-$size.png"
done
