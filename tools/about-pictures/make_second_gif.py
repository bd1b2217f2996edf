#!/usr/bin/python3
"""Draws the about page's second picture: a disc with "BDF" that grows over frames 1 to 9.

The picture plays frames 1 to 9 once, then steps on to frame 0 and stays there, so frame
0 is the picture the user keeps seeing: it is the full-grown disc, its white text well
inside the dark ground. In the growing frames the text appears only once the disc holds
it whole.

usage: make_second_gif.py OUTPUT.gif   (needs python3-pil and fonts-dejavu-core)
"""
import sys

from PIL import Image, ImageDraw, ImageFont

SIZE = 70
BACKGROUND = (239, 239, 239)
DISC = (94, 90, 62)
TEXT = (255, 255, 255)
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FRAMES = 10
FULL_RADIUS = 33


def frame(radius):
    image = Image.new("RGB", (SIZE, SIZE), BACKGROUND)
    draw = ImageDraw.Draw(image)
    centre = SIZE / 2
    draw.ellipse((centre - radius, centre - radius, centre + radius, centre + radius), fill=DISC)
    # The text's box must fit in the disc with a margin: its half diagonal below the radius.
    for points in range(int(radius * 0.75), 5, -1):
        font = ImageFont.truetype(FONT, points)
        left, top, right, bottom = draw.textbbox((0, 0), "BDF", font=font)
        width, height = right - left, bottom - top
        if (width * width + height * height) ** 0.5 / 2 <= radius - 3:
            draw.text((centre - width / 2 - left, centre - height / 2 - top), "BDF", font=font, fill=TEXT)
            break
    return image


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    # Frame 0 is the resting picture; frames 1..9 grow towards it.
    radii = [FULL_RADIUS] + [round(6 + (FULL_RADIUS - 6) * i / (FRAMES - 1)) for i in range(1, FRAMES)]
    frames = [frame(r).quantize(colors=32, method=Image.Quantize.MEDIANCUT) for r in radii]
    # No loop mark: the picture plays once.
    frames[0].save(sys.argv[1], save_all=True, append_images=frames[1:], duration=100,
                   disposal=1, optimize=False)


if __name__ == "__main__":
    main()
