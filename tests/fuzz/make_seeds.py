#!/usr/bin/python3
"""Writes the seed inputs of the font, PNG, WAV and Ogg fuzz targets into OUT_DIR/<kind>/.

Run by the build (tests/fuzz/CMakeLists.txt), which replays them beside the committed
finds in corpus/:
  /usr/bin/python3 tests/fuzz/make_seeds.py OUT_DIR OGG_DIR   (Debian's, with python3-fonttools)
OGG_DIR holds the sound generator's Ogg effects (gen_sounds DIR --effects-as-ogg, DIR/03_SE).
Each kind has well-formed inputs and damaged ones (cut short, bytes flipped, counts made
huge), the cases the readers must refuse without reading past their input.
"""
import io
import os
import struct
import sys
import zlib

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection
from fontTools.ttLib.tables._g_l_y_f import GlyphComponent, Glyph

OUT = None  # set from the command line


def put(kind, name, data):
    os.makedirs(os.path.join(OUT, kind), exist_ok=True)
    with open(os.path.join(OUT, kind, name), "wb") as f:
        f.write(data)


def damaged(kind, base, data):
    put(kind, base + "_cut_half", data[: len(data) // 2])
    put(kind, base + "_cut_tail", data[: max(0, len(data) - 7)])
    flipped = bytearray(data)
    for i in range(37, len(flipped), 97):
        flipped[i] ^= 0x5A
    put(kind, base + "_flipped", bytes(flipped))


# ---- fonts: a CFF font, a TrueType font with a composite glyph, and a collection of both.
GLYPHS = [".notdef", "space", "A", "B", "uni3042"]
CMAP = {0x20: "space", 0x41: "A", 0x42: "B", 0x3042: "uni3042", 0xFFFD: ".notdef"}


def box(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x1, y0))
    pen.lineTo((x1, y1))
    pen.lineTo((x0, y1))
    pen.closePath()


def build(cff, family):
    fb = FontBuilder(1000, isTTF=not cff)
    fb.setupGlyphOrder(GLYPHS)
    fb.setupCharacterMap(CMAP)
    metrics = {g: (600, 50) for g in GLYPHS}
    metrics["space"] = (300, 0)
    if cff:
        outlines = {}
        for g in GLYPHS:
            pen = T2CharStringPen(600, None)
            if g != "space":
                box(pen, 50, 0, 550, 700 if g != "B" else 500)
            outlines[g] = pen.getCharString()
        fb.setupCFF(family, {"FullName": family}, outlines, {})
    else:
        glyphs = {}
        for g in GLYPHS:
            pen = TTGlyphPen(None)
            if g not in ("space", "B"):
                box(pen, 50, 0, 550, 700)
            glyphs[g] = pen.glyph()
        fb.setupGlyf(glyphs)
        comp = Glyph()
        comp.numberOfContours = -1
        c = GlyphComponent()
        c.glyphName, c.x, c.y, c.flags = "A", 0, 100, 0x4
        comp.components = [c]
        fb.font["glyf"]["B"] = comp
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=880, usWinAscent=880, usWinDescent=120)
    fb.setupPost()
    fb.addOpenTypeFeatures("feature kern { pos A B -80; } kern;")
    out = io.BytesIO()
    fb.save(out)
    return out.getvalue()


def fonts():
    cff = build(True, "Seed Sans JP")
    ttf = build(False, "Seed Serif KR")
    put("font", "cff.otf", cff)
    put("font", "glyf.ttf", ttf)
    damaged("font", "cff", cff)
    damaged("font", "glyf", ttf)
    coll = TTCollection()
    coll.fonts = [TTFont(io.BytesIO(cff)), TTFont(io.BytesIO(ttf))]
    out = io.BytesIO()
    coll.save(out)
    put("font", "collection.ttc", out.getvalue())
    put("font", "empty", b"")
    put("font", "ttc_huge_count", b"ttcf\x00\x01\x00\x00\xff\xff\xff\xff" + b"\x00" * 8)


# ---- PNG: every colour type, 16 bits, a palette, interlacing, and damaged ones.
def chunk(tag, body):
    return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)


def png(w, h, depth, color, rows, plte=None, interlace=0, ihdr_wh=None):
    ww, hh = ihdr_wh or (w, h)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", ww, hh, depth, color, 0, 0, interlace))
    if plte:
        data += chunk(b"PLTE", plte)
    raw = b"".join(b"\x00" + r for r in rows)
    return data + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def pngs():
    put("png", "rgba8.png", png(3, 2, 8, 6, [bytes(range(12)), bytes(range(12, 24))]))
    put("png", "rgb8.png", png(2, 2, 8, 2, [b"\xff\x00\x00\x00\xff\x00", b"\x00\x00\xff\xff\xff\xff"]))
    put("png", "gray16.png", png(2, 1, 16, 0, [b"\x12\x34\xff\xff"]))
    put("png", "palette4.png", png(4, 1, 4, 3, [b"\x01\x23"], plte=b"\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff"))
    put("png", "interlaced.png", png(1, 1, 8, 4, [b"\x80\xff"], interlace=1))
    put("png", "huge_header.png", png(1, 1, 8, 6, [b"\x00\x00\x00\x00"], ihdr_wh=(0x7FFFFFFF, 0x7FFFFFFF)))
    put("png", "wrong_size.png", png(1, 1, 8, 6, [b"\x00\x00\x00\x00"], ihdr_wh=(64, 64)))
    put("png", "empty.png", b"")
    damaged("png", "rgba8", png(8, 8, 8, 6, [bytes(range(32))] * 8))


# ---- WAV: the formats the game plays and headers that lie.
def wav(channels, rate, bits, data, fmt=1, data_len=None, fmt_len=16):
    body = struct.pack("<HHIIHH", fmt, channels, rate, (rate * channels * bits // 8) & 0xFFFFFFFF,
                       (channels * bits // 8) & 0xFFFF, bits)
    body = body[:fmt_len] if fmt_len <= 16 else body + b"\x00" * (fmt_len - 16)
    dl = len(data) if data_len is None else data_len
    riff = b"WAVE" + b"fmt " + struct.pack("<I", fmt_len) + body + b"data" + struct.pack("<I", dl) + data
    return b"RIFF" + struct.pack("<I", len(riff)) + riff


def wavs():
    put("wav", "mono16.wav", wav(1, 22050, 16, struct.pack("<4h", 0, 1000, -1000, 32767)))
    put("wav", "stereo8.wav", wav(2, 8000, 8, b"\x00\x80\xff\x7f"))
    put("wav", "streamed_size.wav", wav(1, 44100, 16, b"\x01\x00\x02\x00", data_len=0xFFFFFFFF))
    put("wav", "float.wav", wav(1, 44100, 32, b"\x00" * 8, fmt=3))
    put("wav", "many_channels.wav", wav(65535, 44100, 16, b"\x00" * 8))
    put("wav", "short_fmt.wav", wav(1, 44100, 16, b"\x00" * 8, fmt_len=8))
    damaged("wav", "mono16", wav(1, 22050, 16, struct.pack("<64h", *range(64))))


def oggs(src):
    names = sorted(n for n in os.listdir(src) if n.endswith(".ogg"))
    by_size = sorted(names, key=lambda n: os.path.getsize(os.path.join(src, n)))
    for n in by_size[:2]:
        data = open(os.path.join(src, n), "rb").read()
        put("ogg", n, data)
        damaged("ogg", n[:-4], data)
        # The identification header's channel count and the setup header's first codebook
        # dimensions made huge: the counts a decoder allocates by.
        bad = bytearray(data)
        bad[28 + 11] = 0xFF
        put("ogg", n[:-4] + "_channels", bytes(bad))
        at = data.find(b"\x05vorbis")
        if at > 0:
            bad = bytearray(data)
            for k in range(at + 8, min(len(bad), at + 20)):
                bad[k] = 0xFF
            put("ogg", n[:-4] + "_setup", bytes(bad))
    put("ogg", "empty.ogg", b"")
    put("ogg", "page_only.ogg", b"OggS\x00\x02" + b"\x00" * 20 + b"\x01\x1e\x01vorbis")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    OUT = sys.argv[1]
    fonts()
    pngs()
    wavs()
    oggs(sys.argv[2])
