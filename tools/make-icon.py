#!/usr/bin/python3
# Draws the program's icon from the about page's first picture (its opening frame, the
# tile with 가): the grey around the tile becomes transparent (its blended rim partly so),
# the tile is cropped and scaled to each icon size. Needs Debian's python3-pil.
# Run from the source root: tools/make-icon.py
from PIL import Image

SOURCE = "src/app/resources/first.gif"
SIZES = (64, 128)
RIM = 3  # pixels from the tile's edge where it is blended with the grey

frame = Image.open(SOURCE)
frame.seek(0)
rgb = frame.convert("RGB")
grey = rgb.getpixel((0, 0))
width, height = rgb.size
left = min(x for x in range(width) for y in range(height) if rgb.getpixel((x, y)) != grey)
right = max(x for x in range(width) for y in range(height) if rgb.getpixel((x, y)) != grey)
top = min(y for y in range(height) for x in range(width) if rgb.getpixel((x, y)) != grey)
bottom = max(y for y in range(height) for x in range(width) if rgb.getpixel((x, y)) != grey)
tile_colour = rgb.getpixel(((left + right) // 2, top + RIM + 1))

icon = Image.new("RGBA", (right - left + 1, bottom - top + 1))
for y in range(top, bottom + 1):
    for x in range(left, right + 1):
        colour = rgb.getpixel((x, y))
        rim = min(x - left, right - x, y - top, bottom - y) < RIM
        if not rim:
            icon.putpixel((x - left, y - top), colour + (255,))
            continue
        # A rim pixel is grey and tile colour mixed: its share of tile colour is its opacity.
        span = sum((t - g) ** 2 for t, g in zip(tile_colour, grey))
        share = sum((c - g) * (t - g) for c, g, t in zip(colour, grey, tile_colour)) / span
        alpha = max(0, min(255, round(share * 255)))
        icon.putpixel((x - left, y - top), tile_colour + (alpha,))
side = max(icon.size)
square = Image.new("RGBA", (side, side), (0, 0, 0, 0))
square.paste(icon, ((side - icon.width) // 2, (side - icon.height) // 2))
for size in SIZES:
    square.resize((size, size), Image.LANCZOS).save(f"packaging/icons/tarvik-{size}.png", optimize=True)
