#!/usr/bin/python3
"""Puts the static site together: the page, the module, the data packs, the CJK font cut
down to the glyphs the game draws, the app icons, the manifest and the service worker.

    make_site.py ASSETS BUILD_WEB SITE

Data packs: "core" holds everything but the localised pictures; each language's pictures
and story pages are a pack of their own ("lang-ja", "lang-en", "lang-ch", "lang-ko", and
"lang-other" for the pictures every language but Japanese shares), so a player downloads
only the language being played.
"""
import hashlib
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

FONT_SRC = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc'
FONT_DST = FONT_SRC  # the game looks for the font where Debian puts it
LANG_RE = re.compile(r'^(02_UI|05_Story)/.+_(ja|en|ch|ko|other)\.[a-z0-9]+$')
SKIP_DIRS = {'ui_src', 'hint_src'}  # generator sources, not read by the game


def pack_of(rel):
    m = LANG_RE.match(rel)
    return 'lang-' + m.group(2) if m else 'core'


def asset_files(assets):
    for root, dirs, files in os.walk(assets):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS)
        for f in sorted(files):
            full = os.path.join(root, f)
            yield os.path.relpath(full, assets).replace(os.sep, '/'), full


def drawn_text(assets):
    """Every character in the texts the game draws: scene and interface files, hints."""
    chars = set(chr(c) for c in range(0x20, 0x7f))
    chars.update('…“”‘’–—・、。「」『』（）！？：；〜ー　')
    for rel, full in asset_files(assets):
        if rel.endswith(('.json', '.txt')) or rel.startswith('04_Hint/'):
            try:
                with open(full, encoding='utf-8-sig') as f:
                    chars.update(f.read())
            except UnicodeDecodeError:
                pass
    return ''.join(sorted(c for c in chars if c.isprintable() or c == '\u3000'))


def subset_font(text, out_path, work):
    """Each of the collection's four faces (JP, KR, SC, TC) cut to the text, joined again."""
    from fontTools.ttLib import TTCollection, TTFont
    os.makedirs(work, exist_ok=True)
    text_file = os.path.join(work, 'text.txt')
    with open(text_file, 'w', encoding='utf-8') as f:
        f.write(text)
    faces = []
    for i in range(4):
        face = os.path.join(work, 'face%d.otf' % i)
        subprocess.run([sys.executable, '-m', 'fontTools.subset', FONT_SRC, '--font-number=%d' % i,
                        '--text-file=' + text_file, '--output-file=' + face, '--layout-features=*',
                        '--no-hinting', '--desubroutinize', '--name-IDs=*'], check=True)
        faces.append(TTFont(face))
    coll = TTCollection()
    coll.fonts = faces
    coll.save(out_path)


def png(w, h, rgba_rows):
    raw = b''.join(b'\x00' + bytes(row) for row in rgba_rows)

    def chunk(tag, data):
        c = struct.pack('>I', len(data)) + tag + data
        return c + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def icon(size):
    """The app icon: an amber padlock in a porthole on the station's night blue."""
    def coverage(x, y):
        # x, y in [-1, 1]; returns (r, g, b) of the topmost shape at the point.
        bg = (13, 15, 23)
        d = math.hypot(x, y)
        col = (24, 32, 52) if d < 0.82 else bg
        if 0.74 < d < 0.86:
            col = (70, 92, 128)
        # shackle: a ring's upper half above the body
        sd = math.hypot(x, y + 0.08)
        if y < -0.08 and 0.2 < sd < 0.32:
            col = (200, 208, 222)
        elif -0.08 <= y < 0.05 and 0.2 < abs(x) < 0.32:
            col = (200, 208, 222)
        # body with rounded corners
        bx, by = abs(x) - 0.38, abs(y - 0.26) - 0.26
        if math.hypot(max(bx + 0.06, 0), max(by + 0.06, 0)) + min(max(bx + 0.06, by + 0.06), 0) < 0.06:
            col = (232, 169, 58)
            # keyhole
            if math.hypot(x, y - 0.2) < 0.07 or (abs(x) < 0.03 and 0.2 < y < 0.38):
                col = (60, 40, 16)
        return col

    n = 3  # samples per axis
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = coverage((px + (sx + 0.5) / n) / size * 2 - 1, (py + (sy + 0.5) / n) / size * 2 - 1)
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
            row += [round(acc[0] / n / n), round(acc[1] / n / n), round(acc[2] / n / n), 255]
        rows.append(row)
    return png(size, size, rows)


def main():
    assets, build_web, site = sys.argv[1:4]
    here = os.path.dirname(os.path.abspath(__file__))
    data_dir = os.path.join(site, 'data')
    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(data_dir)
    os.makedirs(os.path.join(site, 'icons'))

    # Data packs.
    packs = {}
    for rel, full in asset_files(assets):
        packs.setdefault(pack_of(rel), []).append(('/assets/' + rel, full))
    font = os.path.join(build_web, 'font', 'NotoSansCJK-Regular.ttc')
    text = drawn_text(assets)
    stamp = hashlib.sha256(text.encode('utf-8') + open(FONT_SRC, 'rb').read(4096)).hexdigest()
    stamp_file = font + '.stamp'
    if not (os.path.exists(font) and os.path.exists(stamp_file) and open(stamp_file).read() == stamp):
        subset_font(text, font, os.path.join(build_web, 'font'))
        with open(stamp_file, 'w') as f:
            f.write(stamp)
    packs['core'].append((FONT_DST, font))

    index = {'packs': {}}
    digest = hashlib.sha256()
    for name in sorted(packs):
        blob = bytearray()
        files = []
        for path, full in packs[name]:
            with open(full, 'rb') as f:
                data = f.read()
            files.append([path, len(blob), len(data)])
            blob += data
        digest.update(blob)
        file = name + '.bin'
        with open(os.path.join(data_dir, file), 'wb') as f:
            f.write(blob)
        index['packs'][name] = {'file': file, 'size': len(blob), 'files': files}

    # The page and the module.
    for f in ('index.html', 'lockroom.js', 'app.webmanifest'):
        shutil.copy(os.path.join(here, f), os.path.join(site, f))
    for f in ('app.js', 'app.wasm'):
        shutil.copy(os.path.join(build_web, f), os.path.join(site, f))
        digest.update(open(os.path.join(site, f), 'rb').read())
    for size in (192, 512):
        with open(os.path.join(site, 'icons', 'icon-%d.png' % size), 'wb') as f:
            f.write(icon(size))
    for f in ('index.html', 'lockroom.js', 'app.webmanifest'):
        digest.update(open(os.path.join(site, f), 'rb').read())
    version = digest.hexdigest()[:16]
    index['version'] = version
    with open(os.path.join(data_dir, 'index.json'), 'w') as f:
        json.dump(index, f, separators=(',', ':'))

    # The service worker caches exactly this version's files.
    listing = []
    for root, _, files in os.walk(site):
        for f in sorted(files):
            rel = os.path.relpath(os.path.join(root, f), site).replace(os.sep, '/')
            if rel.startswith('data/lang-') or rel == 'sw.js':
                continue  # a language pack is cached when that language is first played
            if rel.startswith('data/') and rel.endswith('.bin'):
                rel += '?v=' + version
            listing.append('./' + rel if rel != 'index.html' else './')
    with open(os.path.join(here, 'sw.js')) as f:
        sw = f.read()
    sw = sw.replace('__VERSION__', version).replace('__FILES__', json.dumps(sorted(listing)))
    with open(os.path.join(site, 'sw.js'), 'w') as f:
        f.write(sw)
    total = sum(os.path.getsize(os.path.join(r, f)) for r, _, fs in os.walk(site) for f in fs)
    print('site %s: %.1f MB, version %s' % (site, total / 1e6, version))


if __name__ == '__main__':
    main()
