#!/usr/bin/python3
"""Puts the static site together: the page, the module, the data packs, the CJK font cut
down to the glyphs the game draws, the app icons (made by the interface generator), the
manifest and the service worker.

    make_site.py ASSETS BUILD_WEB SITE [SOUNDS]

SOUNDS: the sound generator's output with the effects as Ogg (gen_sounds --effects-as-ogg);
its 03_SE/ takes the place of the WAV effects in ASSETS (a seventh of their size).

Data packs: "core" holds everything but the localised pictures and the font; each
language's pictures and story pages are a pack of their own ("lang-ja", "lang-en",
"lang-ch", "lang-ko", and "lang-other" for the pictures every language but Japanese
shares), and the font is a pack per face ("font-0" to "font-3"), so a player downloads only
the language being played.
"""
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

FONT_SRC = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc'
FONT_DST = FONT_SRC  # the game looks for the font where Debian puts it
LANG_RE = re.compile(r'^(02_UI|05_Story)/.+_(ja|en|ch|ko|other)\.[a-z0-9]+$')
SKIP_DIRS = {'ui_src', 'hint_src'}  # generator sources, not read by the game
# The interface generator's app icons: the site's own files, not the game's data.
ICONS = {'02_UI/AppIcon.png': 'icon-192.png', '02_UI/AppIcon_512.png': 'icon-512.png'}


def pack_of(rel):
    m = LANG_RE.match(rel)
    return 'lang-' + m.group(2) if m else 'core'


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
    texts with that language's face). Returns the paths, by face."""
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
    return out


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
        packs.setdefault(pack_of(rel), []).append(('/assets/' + rel, full))
    if sounds:
        effects = [(rel, full) for rel, full in asset_files(sounds) if rel.startswith('03_SE/')]
        wanted = sorted(os.path.splitext(r)[0] for r, _ in asset_files(assets) if r.startswith('03_SE/'))
        if sorted(os.path.splitext(r)[0] for r, _ in effects) != wanted:
            sys.exit('make_site: the effects in %s are not those of %s' % (sounds, assets))
        packs['core'] += [('/assets/' + rel, full) for rel, full in effects]
    # The font: a pack per face (the page fetches the one of the player's language).
    work = os.path.join(build_web, 'fonts')
    fonts = [os.path.join(work, 'face%d.ttc' % i) for i in range(FACES)]
    text = drawn_text(assets)
    stamp = hashlib.sha256(('%x:' % CJK_FROM + text).encode('utf-8') + open(FONT_SRC, 'rb').read(4096)).hexdigest()
    stamp_file = os.path.join(work, 'stamp')
    if not (all(map(os.path.exists, fonts)) and os.path.exists(stamp_file) and open(stamp_file).read() == stamp):
        fonts = subset_fonts(text, work)
        with open(stamp_file, 'w') as f:
            f.write(stamp)
    for i, path in enumerate(fonts):
        packs['font-%d' % i] = [(FONT_DST, path)]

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
    for rel, name in ICONS.items():
        if not os.path.exists(os.path.join(assets, rel)):
            sys.exit('make_site: %s is missing from %s (the interface generator makes it)' % (rel, assets))
        shutil.copy(os.path.join(assets, rel), os.path.join(site, 'icons', name))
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
            if rel.startswith(('data/lang-', 'data/font-')) or rel == 'sw.js':
                continue  # a language's packs are cached when that language is first played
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
