#!/usr/bin/env python3
"""Makes build-web/ an installable, offline-capable page: the list of files with their sizes and a
version (the loader's progress bar and the service worker read it), the service worker for this
version, the manifest, and brotli and gzip copies that the server hands to browsers that take them.

Usage: scripts/web/package.py BUILD_DIR WEB_DIR
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

COMPRESSIBLE = ('.html', '.js', '.wasm', '.data', '.json', '.webmanifest')


def main():
    build, web = sys.argv[1], sys.argv[2]
    shutil.copy(os.path.join(web, 'manifest.webmanifest'), build)
    game = ['starvane.html', 'loader.js', 'starvane.js', 'starvane.wasm', 'starvane.data', 'manifest.webmanifest',
            'icon-180.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png']
    missing = [f for f in game if not os.path.isfile(os.path.join(build, f))]
    if missing:
        sys.exit('package: missing in %s: %s' % (build, ', '.join(missing)))
    digest = hashlib.sha256()
    sizes = {}
    for f in game:
        with open(os.path.join(build, f), 'rb') as fh:
            data = fh.read()
        digest.update(f.encode() + b'\0' + data)
        sizes[f] = len(data)
    version = digest.hexdigest()[:16]
    with open(os.path.join(build, 'starvane-files.json'), 'w') as fh:
        json.dump({'version': version, 'sizes': sizes}, fh, indent=1, sort_keys=True)
        fh.write('\n')
    with open(os.path.join(web, 'sw.js')) as fh:
        sw = fh.read()
    # The module's files go by versioned addresses (the loader asks for those), the rest by name.
    versioned = ('starvane.js', 'starvane.wasm', 'starvane.data')
    cached = ['./'] + [f + '?v=' + version if f in versioned else f for f in game] + ['starvane-files.json']
    sw = sw.replace('@VERSION@', version).replace('@FILES@', json.dumps(cached))
    with open(os.path.join(build, 'sw.js'), 'w') as fh:
        fh.write(sw)
    brotli = shutil.which('brotli')
    for f in game + ['starvane-files.json', 'sw.js']:
        if not f.endswith(COMPRESSIBLE):
            continue
        path = os.path.join(build, f)
        with open(path, 'rb') as fh:
            data = fh.read()
        with open(path + '.gz', 'wb') as out:
            out.write(gzip.compress(data, 9, mtime=0))
        if brotli:
            subprocess.run([brotli, '-f', '-q', '11', '-o', path + '.br', path], check=True)
    print('web: packaged version %s' % version)


if __name__ == '__main__':
    main()
