#!/usr/bin/python3
"""Reads OpenType fonts with fontTools and prints what the tests check, one KEY=VALUE a line.

Usage: read_opentype.py FONT          every table decompiled, then the values
       read_opentype.py --outlined FONT OUT
                                      OUT: FONT with a glyf and loca table of one small glyph,
                                      for ots-sanitize, which takes no font without outlines
"""
import sys

from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable


def values(path):
    font = TTFont(path)
    for tag in font.keys():
        font[tag]  # decompiles it: a table fontTools cannot read raises here
    head, hhea, os2, post, name = font["head"], font["hhea"], font["OS/2"], font["post"], font["name"]
    out = {
        "tables": ",".join(sorted(t for t in font.keys() if t != "GlyphOrder")),
        "unitsPerEm": head.unitsPerEm,
        "macStyle": head.macStyle,
        "ascender": hhea.ascent,
        "descender": hhea.descent,
        "lineGap": hhea.lineGap,
        "typoAscender": os2.sTypoAscender,
        "typoDescender": os2.sTypoDescender,
        "typoLineGap": os2.sTypoLineGap,
        "winAscent": os2.usWinAscent,
        "winDescent": os2.usWinDescent,
        "weight": os2.usWeightClass,
        "widthClass": os2.usWidthClass,
        "fsSelection": os2.fsSelection,
        "proportion": os2.panose.bProportion,
        "codePages1": os2.ulCodePageRange1,
        "isFixedPitch": post.isFixedPitch,
        "family": name.getDebugName(1),
        "subfamily": name.getDebugName(2),
        "postscript": name.getDebugName(6),
        "cmapFormats": ",".join(sorted({str(t.format) for t in font["cmap"].tables})),
        "characters": len(font.getBestCmap()),
        "strikes": ",".join(str(s.bitmapSizeTable.ppemY) for s in font["EBLC"].strikes),
    }
    cmap = font.getBestCmap()
    out["advances"] = ";".join("%X:%d" % (c, font["hmtx"][g][0]) for c, g in sorted(cmap.items()))
    return out


def outlined(path, target):
    font = TTFont(path)
    order = font.getGlyphOrder()
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0)), pen.lineTo((0, 100)), pen.lineTo((100, 100)), pen.lineTo((100, 0)), pen.closePath()
    glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = {g: TTGlyphPen(None).glyph() for g in order}
    glyf.glyphs[order[0]] = pen.glyph()
    font["glyf"] = glyf
    font["loca"] = newTable("loca")
    font["head"].indexToLocFormat = 1
    font.save(target)


if __name__ == "__main__":
    if sys.argv[1] == "--outlined":
        outlined(sys.argv[2], sys.argv[3])
    else:
        for key, value in values(sys.argv[1]).items():
            print(f"{key}={value}")
