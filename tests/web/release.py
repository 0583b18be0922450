#!/usr/bin/python3
"""A new release of a built site in which one data pack changed and nothing else: for the
browser test that a returning player downloads only that pack.

    release.py SITE OUT PACK

OUT gets the site's files (linked, not copied) with PACK's contents changed (a byte added
after its last file, so every file in it reads the same), named anew by its content, and
the page's script and the page that name it made anew to match.
"""
import glob
import hashlib
import json
import os
import shutil
import sys


def named(stem, data, ext):
    return '%s.%s%s' % (stem, hashlib.sha256(data).hexdigest()[:12], ext)


def main():
    site, out, pack = sys.argv[1:4]
    if os.path.exists(out):
        shutil.rmtree(out)
    shutil.copytree(site, out, copy_function=os.link)
    [script] = [p for p in glob.glob(os.path.join(out, 'lockroom.*.js'))]
    text = open(script, encoding='utf-8').read()
    start = text.index('const SITE = ') + len('const SITE = ')
    end = text.index(';\n', start)
    table = json.loads(text[start:end])
    entry = table['packs'][pack]
    old = os.path.join(out, 'data', entry['file'])
    data = open(old, 'rb').read() + b'\n'
    entry['file'] = named(pack, data, '.bin')
    entry['size'] = len(data)
    for f in glob.glob(old + '*'):
        os.remove(f)
    with open(os.path.join(out, 'data', entry['file']), 'wb') as f:
        f.write(data)
    body = (text[:start] + json.dumps(table, separators=(',', ':')) + text[end:]).encode('utf-8')
    new_script = named('lockroom', body, '.js')
    for f in glob.glob(script + '*'):
        os.remove(f)
    with open(os.path.join(out, new_script), 'wb') as f:
        f.write(body)
    page_path = os.path.join(out, 'index.html')
    page = open(page_path, encoding='utf-8').read().replace(os.path.basename(script), new_script)
    for f in glob.glob(page_path + '*'):
        os.remove(f)
    with open(page_path, 'w', encoding='utf-8') as f:
        f.write(page)
    print(entry['file'])


if __name__ == '__main__':
    main()
