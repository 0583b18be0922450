#!/usr/bin/python3
"""Puts the static site together: the page, the module, the data packs, the CJK font cut
down to the glyphs the game draws, the app icons (made by the interface generator), the
manifest, the service worker, and a brotli and a gzip copy of every file that shrinks.

    make_site.py ASSETS BUILD_WEB SITE [SOUNDS]

JOBS (environment): how many pictures are compressed at once (by default the cores).

SOUNDS: the sound generator's output with the effects as Ogg (gen_sounds --effects-as-ogg);
its 03_SE/ takes the place of the WAV effects in ASSETS (a seventh of their size).

Data packs: the files are grouped by area in the order of play (PACKS: the title's first,
then the opening and Room 1, then each sector), and within an area by language (a file
of the interface or the story named _ja, _en, _ch, _ko or _other goes to that language's pack of the area), so a player
downloads only the language being played, and the title only what it shows. The font is a
pack per face ("font-0" to "font-3", that face whole and the others cut to Latin) and
"font-latin" (Latin only, for the languages drawn without CJK). Every pack, the module and
the page's script are named by their own content, so a release downloads only what changed;
the page's script carries the table of them (SITE).
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import struct
import sys
import zlib
from concurrent.futures import ThreadPoolExecutor

FONT_SRC = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc'
FONT_DST = FONT_SRC  # the game looks for the font where Debian puts it
LANG_RE = re.compile(r'^(?:02_UI|05_Story)/.+_(ja|en|ch|ko|other)\.[a-z0-9]+$')
SKIP_DIRS = {'ui_src', 'hint_src'}  # generator sources, not read by the game
# The interface generator's app icons: the site's own files, not the game's data.
ICONS = {'02_UI/AppIcon.png': 'icon-192.png', '02_UI/AppIcon_512.png': 'icon-512.png'}

# The packs in the order of play, each with the files it takes (the first rule that
# matches a path wins), from the table the desktop game loads its scene files by. The
# title's is fetched before the title is shown, the others after it in this order; a file
# the game asks for sooner moves its pack to the front. Texts and data files (not pictures
# or sounds) always come with the title: the game reads them while it starts.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'settings', 'play_order.json'),
          encoding='utf-8') as _order:
    PACKS = [(part['name'], part['files']) for part in json.load(_order)['parts']]
STREAMED = ('.png', '.ogg', '.wav')
# What is sent compressed: text and data packs; pictures and sounds are compressed already
# (a pack of them keeps its copies only when they are 5 % smaller).
COMPRESS = ('.js', '.wasm', '.json', '.html', '.webmanifest', '.bin', '.css', '.svg', '.txt')


def area_of(rel):
    if not rel.endswith(STREAMED):
        return 'title'
    for name, rules in PACKS:
        if any(re.search(r, rel) for r in rules):
            return name
    return 'rest'


def pack_of(rel):
    m = LANG_RE.search(rel)
    area = area_of(rel)
    return area + '-' + m.group(1) if m else area


def asset_files(assets):
    for root, dirs, files in os.walk(assets):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS)
        for f in sorted(files):
            full = os.path.join(root, f)
            rel = os.path.relpath(full, assets).replace(os.sep, '/')
            if rel not in ICONS:
                yield rel, full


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


# Below the CJK blocks: the characters every face keeps of the drawn text (Latin, digits,
# punctuation, arrows), so that a label drawn with another language's face still shows them.
CJK_FROM = 0x2E80
FACES = 4  # the collection's faces: JP, KR, SC, TC, as the game numbers them


def stub_text(text):
    return ''.join(c for c in text if ord(c) < CJK_FROM)


def subset_fonts(text, work):
    """One collection per face the game may draw with: that face cut to every character the
    game draws, the other three to those below the CJK blocks (the game draws a language's
    texts with that language's face); and one of four Latin cuts of the first face (the
    faces share their Latin glyphs, and the collection shares the tables). Returns the
    paths: by face, then the Latin one."""
    from fontTools.ttLib import TTCollection, TTFont
    os.makedirs(work, exist_ok=True)
    cut = {}
    for kind, chars in (('full', text), ('stub', stub_text(text))):
        text_file = os.path.join(work, kind + '.txt')
        with open(text_file, 'w', encoding='utf-8') as f:
            f.write(chars)
        for i in range(FACES):
            face = os.path.join(work, '%s%d.otf' % (kind, i))
            subprocess.run([sys.executable, '-m', 'fontTools.subset', FONT_SRC, '--font-number=%d' % i,
                            '--text-file=' + text_file, '--output-file=' + face, '--layout-features=*',
                            '--no-hinting', '--desubroutinize', '--name-IDs=*'], check=True)
            cut[kind, i] = face
    out = []
    for full in range(FACES):
        coll = TTCollection()
        coll.fonts = [TTFont(cut['full' if i == full else 'stub', i]) for i in range(FACES)]
        path = os.path.join(work, 'face%d.ttc' % full)
        coll.save(path)
        out.append(path)
    coll = TTCollection()
    coll.fonts = [TTFont(cut['stub', 0]) for _ in range(FACES)]
    path = os.path.join(work, 'latin.ttc')
    coll.save(path)
    out.append(path)
    return out


# Every picture is sent with a palette of at most 256 colours, dithered (Debian's pngquant):
# a third of the bytes, and no difference above 10 levels of 255 in the shots of the title,
# a story page, a hub and the hint panel (the lit room's, light pages and materials
# included, differ by at most 4). A picture that cannot reach the quality floor keeps all
# its colours, recompressed losslessly.
PALETTE_ARGS = ['--quality=85-100', '--speed=3', '--strip', '--skip-if-larger']
PNGQUANT = '/usr/bin/pngquant'


def paletted_png(data, cache):
    """The picture with a palette (PALETTE_ARGS), or None where pngquant keeps it whole.
    Kept in `cache` by content and settings."""
    key = os.path.join(cache, hashlib.sha256(data + ' '.join(PALETTE_ARGS).encode()).hexdigest()[:24] + '.q.png')
    if os.path.exists(key):
        with open(key, 'rb') as f:
            out = f.read()
        return out or None
    env = dict(os.environ, OMP_NUM_THREADS='1')  # one thread each: the build runs several
    run = subprocess.run([PNGQUANT] + PALETTE_ARGS + ['-'], input=data, capture_output=True, env=env)
    # 98: no smaller; 99: the quality floor not met; both keep the lossless picture
    if run.returncode not in (0, 98, 99):
        sys.exit('make_site: pngquant failed (%d): %s' % (run.returncode, run.stderr.decode(errors='replace')))
    out = run.stdout if run.returncode == 0 and run.stdout[:8] == b'\x89PNG\r\n\x1a\n' else b''
    os.makedirs(cache, exist_ok=True)
    with open(key, 'wb') as f:
        f.write(out)
    return out or None


def site_png(data, cache):
    """The picture as the site sends it: paletted, else recompressed."""
    small = paletted_png(data, cache)
    return small if small and len(small) < len(data) else smaller_png(data, cache)


def smaller_png(data, cache):
    """The same picture with its pixel data compressed harder (the generators favour speed):
    the same chunks, the image data deflated at the best level. Kept in `cache` by content."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        return data
    key = os.path.join(cache, hashlib.sha256(data).hexdigest()[:24] + '.png')
    if os.path.exists(key):
        with open(key, 'rb') as f:
            return f.read()
    chunks, idat, at = [], b'', 8
    while at + 8 <= len(data):
        n, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        at += 12 + n
        if kind == b'IDAT':
            if not idat:
                chunks.append((b'IDAT', None))
            idat += body
        else:
            chunks.append((kind, body))
    try:
        raw = zlib.decompress(idat)
    except zlib.error:
        return data
    packed = []
    for strategy in (zlib.Z_DEFAULT_STRATEGY, zlib.Z_FILTERED):
        c = zlib.compressobj(9, zlib.DEFLATED, 15, 9, strategy)
        packed.append(c.compress(raw) + c.flush())
    best = min(packed, key=len)
    out = bytearray(data[:8])
    for kind, body in chunks:
        body = best if body is None else body
        out += struct.pack('>I4s', len(body), kind) + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    out = bytes(out) if len(best) < len(idat) else data
    os.makedirs(cache, exist_ok=True)
    with open(key, 'wb') as f:
        f.write(out)
    return out


# Addresses kept for documentation (RFC 2606): a link still pointing there has no page yet.
PLACEHOLDER_HOST = re.compile(r'^(?:.+\.)?(?:example\.(?:com|net|org)|[^.]+\.(?:example|invalid|test))$')


def without_placeholders(data):
    """The link settings with every placeholder address emptied: the game then shows no
    button for that link (the window build keeps them, for its tests to open)."""
    from urllib.parse import urlsplit
    try:
        links = json.loads(data.decode('utf-8-sig'))
    except ValueError:
        return data  # the game names the fault itself
    if not isinstance(links, dict):
        return data
    for key, value in links.items():
        if key != 'note' and isinstance(value, str) and PLACEHOLDER_HOST.match(urlsplit(value).hostname or ''):
            print('make_site: link "%s" is a placeholder (%s): not shown' % (key, value))
            links[key] = ''
    return json.dumps(links, ensure_ascii=False, indent=1).encode('utf-8')


def content_name(stem, data, ext):
    return '%s.%s%s' % (stem, hashlib.sha256(data).hexdigest()[:12], ext)


def compress(site):
    """A .br and a .gz copy beside each file that shrinks (made once per content: the
    copies of an unchanged pack are kept from the last build by their name)."""
    import brotli
    for root, _, files in os.walk(site):
        for f in files:
            if not f.endswith(COMPRESS):
                continue
            path = os.path.join(root, f)
            with open(path, 'rb') as fh:
                data = fh.read()
            # Big packs of pictures: a quicker setting (they hardly shrink).
            quality = 11 if len(data) < 3_000_000 or not f.endswith('.bin') else 5
            for ext, pack in (('.br', lambda d: brotli.compress(d, quality=quality)),
                              ('.gz', lambda d: gzip.compress(d, 9, mtime=0))):
                small = pack(data)
                if len(small) < 0.95 * len(data):
                    with open(path + ext, 'wb') as fh:
                        fh.write(small)


def main():
    assets, build_web, site = sys.argv[1:4]
    sounds = sys.argv[4] if len(sys.argv) > 4 else None
    here = os.path.dirname(os.path.abspath(__file__))
    data_dir = os.path.join(site, 'data')
    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(data_dir)
    os.makedirs(os.path.join(site, 'icons'))

    # Data packs.
    packs = {}
    for rel, full in asset_files(assets):
        if sounds and rel.startswith('03_SE/'):
            continue
        packs.setdefault(pack_of(rel), []).append((rel, full))
    if sounds:
        effects = [(rel, full) for rel, full in asset_files(sounds) if rel.startswith('03_SE/')]
        wanted = sorted(os.path.splitext(r)[0] for r, _ in asset_files(assets) if r.startswith('03_SE/'))
        if sorted(os.path.splitext(r)[0] for r, _ in effects) != wanted:
            sys.exit('make_site: the effects in %s are not those of %s' % (sounds, assets))
        for rel, full in effects:
            packs.setdefault(pack_of(rel), []).append((rel, full))
    # The font: a pack per face (the page fetches the one of the player's language).
    work = os.path.join(build_web, 'fonts')
    fonts = [os.path.join(work, 'face%d.ttc' % i) for i in range(FACES)] + [os.path.join(work, 'latin.ttc')]
    text = drawn_text(assets)
    stamp = hashlib.sha256(('%x:latin:' % CJK_FROM + text).encode('utf-8') + open(FONT_SRC, 'rb').read(4096)).hexdigest()
    stamp_file = os.path.join(work, 'stamp')
    if not (all(map(os.path.exists, fonts)) and os.path.exists(stamp_file) and open(stamp_file).read() == stamp):
        fonts = subset_fonts(text, work)
        with open(stamp_file, 'w') as f:
            f.write(stamp)
    fonts_packs = {}
    for i, path in enumerate(fonts):
        name = 'font-%d' % i if i < FACES else 'font-latin'
        fonts_packs[name] = [(FONT_DST, path)]

    order = [name for name, _ in PACKS]
    index = {'packs': {}, 'order': order, 'assets': '/assets/'}
    png_cache = os.path.join(build_web, 'png')
    pictures = [(rel, full) for files in packs.values() for rel, full in files if rel.endswith('.png')]

    def site_picture(item):
        with open(item[1], 'rb') as f:
            return item[1], site_png(f.read(), png_cache)
    with ThreadPoolExecutor(max(1, int(os.environ.get('JOBS') or os.cpu_count() or 1))) as pool:
        ready = dict(pool.map(site_picture, pictures))
    for name in sorted(packs) + sorted(fonts_packs):
        blob = bytearray()
        files = []
        for path, full in (packs.get(name) or fonts_packs[name]):
            if full in ready:
                data = ready[full]
            else:
                with open(full, 'rb') as f:
                    data = f.read()
            if path == 'settings/links.json':
                data = without_placeholders(data)
            files.append([path if name in fonts_packs else index['assets'] + path, len(blob), len(data)])
            blob += data
        file = content_name(name, bytes(blob), '.bin')
        with open(os.path.join(data_dir, file), 'wb') as f:
            f.write(blob)
        index['packs'][name] = {'file': file, 'size': len(blob), 'files': files}

    # The module, named by its content (the page's loader asks for these names).
    names = {}
    for f in ('app.js', 'app.wasm'):
        with open(os.path.join(build_web, f), 'rb') as fh:
            data = fh.read()
        stem, ext = os.path.splitext(f)
        names[f] = content_name(stem, data, ext)
        with open(os.path.join(site, names[f]), 'wb') as fh:
            fh.write(data)
    index['module'] = {'js': names['app.js'], 'wasm': names['app.wasm'],
                       'wasmSize': os.path.getsize(os.path.join(site, names['app.wasm']))}
    for rel, name in ICONS.items():
        if not os.path.exists(os.path.join(assets, rel)):
            sys.exit('make_site: %s is missing from %s (the interface generator makes it)' % (rel, assets))
        shutil.copy(os.path.join(assets, rel), os.path.join(site, 'icons', name))
    shutil.copy(os.path.join(here, 'app.webmanifest'), os.path.join(site, 'app.webmanifest'))
    # The page's script with the site's table, named by its content; the page names it.
    with open(os.path.join(here, 'lockroom.js'), encoding='utf-8') as f:
        script = f.read()
    if '__SITE__' not in script:
        sys.exit('make_site: web/lockroom.js has no __SITE__ to fill in')
    script = script.replace('__SITE__', json.dumps(index, separators=(',', ':')), 1).encode('utf-8')
    script_name = content_name('lockroom', script, '.js')
    with open(os.path.join(site, script_name), 'wb') as f:
        f.write(script)
    with open(os.path.join(here, 'index.html'), encoding='utf-8') as f:
        page = f.read()
    if 'lockroom.js' not in page:
        sys.exit('make_site: web/index.html does not load lockroom.js')
    with open(os.path.join(site, 'index.html'), 'w', encoding='utf-8') as f:
        f.write(page.replace('lockroom.js', script_name, 1))
    shutil.copy(os.path.join(here, 'sw.js'), os.path.join(site, 'sw.js'))

    compress(site)
    total = sum(os.path.getsize(os.path.join(r, f)) for r, _, fs in os.walk(site) for f in fs
                if not f.endswith(('.br', '.gz')))
    print('site %s: %.1f MB, page script %s' % (site, total / 1e6, script_name))


if __name__ == '__main__':
    main()
