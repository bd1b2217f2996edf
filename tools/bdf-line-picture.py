#!/usr/bin/env python3
"""Draws one line of text from BDF fonts into a magnified PNG, one row per font pair.

usage: bdf-line-picture.py OUT.png SCALE TEXT LATIN.bdf HANGUL.bdf [LATIN.bdf HANGUL.bdf ...]

Each row begins with the Latin font's own name for the row (the text after the last '-' of
the file's stem, e.g. 'font' for NanumGothic9e-font.bdf), then TEXT: ASCII characters come
from the Latin font, the others from the Hangul font (GL codes, ksc5601.1987-0). Only the
Python standard library is used: the BDF files are read as text and the PNG is written with zlib.
"""
import struct
import sys
import zlib


def read_bdf(path):
    glyphs, ascent, descent = {}, 0, 0
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        words = lines[i].split()
        if words and words[0] == "FONT_ASCENT":
            ascent = int(words[1])
        elif words and words[0] == "FONT_DESCENT":
            descent = int(words[1])
        elif words and words[0] == "STARTCHAR":
            code, dwidth, bbx, rows = None, 0, (0, 0, 0, 0), []
            i += 1
            while not lines[i].startswith("BITMAP"):
                w = lines[i].split()
                if w[0] == "ENCODING":
                    code = int(w[1])
                elif w[0] == "DWIDTH":
                    dwidth = int(w[1])
                elif w[0] == "BBX":
                    bbx = tuple(int(v) for v in w[1:5])
                i += 1
            i += 1
            while lines[i] != "ENDCHAR":
                rows.append(int(lines[i], 16) if lines[i] else 0)
                i += 1
            glyphs[code] = (dwidth, bbx, rows)
        i += 1
    return glyphs, ascent, descent


def draw_text(canvas, x, baseline, glyphs, codes):
    for code in codes:
        if code not in glyphs:
            continue
        dwidth, (w, h, xoff, yoff), rows = glyphs[code]
        bits = ((w + 7) // 8) * 8
        for r, value in enumerate(rows[:h]):
            y = baseline - (yoff + h) + r
            for c in range(w):
                if value >> (bits - 1 - c) & 1 and 0 <= y < len(canvas) and 0 <= x + xoff + c < len(canvas[0]):
                    canvas[y][x + xoff + c] = 1
        x += dwidth
    return x


def gl_code(ch):
    b = ch.encode("euc_kr")
    return ((b[0] - 0x80) << 8) | (b[1] - 0x80)


def write_png(path, canvas, scale):
    height, width = len(canvas) * scale, len(canvas[0]) * scale
    raw = bytearray()
    for row in canvas:
        line = bytearray([0])
        for px in row:
            line += bytes([0 if px else 255]) * scale
        raw += bytes(line) * scale
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    if len(sys.argv) < 6 or len(sys.argv) % 2 != 0:
        sys.exit(__doc__)
    out, scale, text, files = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
    pairs = [(read_bdf(files[k]), read_bdf(files[k + 1]), files[k]) for k in range(0, len(files), 2)]
    margin, gap = 2, 3
    label_width = 0
    rows = []
    for (latin, ascent, descent), (hangul, h_ascent, h_descent), name in pairs:
        label = name.rsplit("/", 1)[-1].rsplit(".", 1)[0].rsplit("-", 1)[-1]
        rows.append((latin, hangul, max(ascent, h_ascent), max(descent, h_descent), label))
        label_width = max(label_width, sum(latin.get(ord(c), (0,))[0] for c in label))
    text_width = 0
    for latin, hangul, *_ in rows:
        w = sum((latin if ord(c) < 0x80 else hangul).get(ord(c) if ord(c) < 0x80 else gl_code(c), (0,))[0] for c in text)
        text_width = max(text_width, w)
    width = margin * 2 + label_width + 6 + text_width
    height = margin * 2 + sum(a + d for _, _, a, d, _ in rows) + gap * (len(rows) - 1)
    canvas = [[0] * width for _ in range(height)]
    top = margin
    for latin, hangul, ascent, descent, label in rows:
        baseline = top + ascent
        draw_text(canvas, margin, baseline, latin, [ord(c) for c in label])
        x = margin + label_width + 6
        for c in text:
            if ord(c) < 0x80:
                x = draw_text(canvas, x, baseline, latin, [ord(c)])
            else:
                x = draw_text(canvas, x, baseline, hangul, [gl_code(c)])
        top += ascent + descent + gap
    write_png(out, canvas, scale)


if __name__ == "__main__":
    main()
