#!/usr/bin/env bash
# The README's Pango picture: "한글 ABC 똠방각하" drawn by pango-view with the OpenType bitmap
# font that tarvik-cli --otb makes of NanumGothicCoding at 12 points, through a private
# fontconfig configuration, shown at twice its size (as the xterm picture beside it).
# Usage: tools/pango-otb-picture.sh build/tarvik-cli docs/screenshots/pango-otb.png
set -euo pipefail
cli=$1
png=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" -q -f NanumGothicCoding -s 12 --no-latin --otb -o "$work/fonts" >/dev/null
mkdir -p "$work/otb" && mv "$work/fonts/NanumGothicCoding.otb" "$work/otb/"
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>$work/otb</dir><cachedir>$work/cache</cachedir></fontconfig>
CONF
pixels=$(sed -n 's/^PIXEL_SIZE //p' "$work/fonts/NanumGothicCoding12u.bdf")
FONTCONFIG_FILE="$work/fonts.conf" pango-view -q --antialias=none --margin=6 \
  --font="NanumGothicCoding ${pixels}px" --text="한글 ABC 똠방각하" -o "$work/pango.png"
/usr/bin/python3 -c "
from PIL import Image
im = Image.open('$work/pango.png')
im.resize((im.width * 2, im.height * 2), Image.NEAREST).save('$png', optimize=True)"
