#!/usr/bin/env python3
"""Packs the game's asset folder for the browser page (cmake/Web.cmake runs it; docs/web.md describes the result).

  pack_assets.py --assets DIR --out DIR --work DIR [--pngquant PATH] [--jobs N]

Writes into --out (the page's assets/ folder):
  index.json   every file of the game: its pack, where it lies there, its size, and the parts of it that are known
               before its pack has come (a picture's header, a music file's first and last pages: what opening the
               file reads), kept in first.pack
  first.pack   what the first frame needs (fonts, texts, the menu's pictures and sounds, the first map, the skater a
               new player wears) and those known parts; the page fetches it before the game starts
  NAME.pack    the rest, one pack per map, per skater and per music track, fetched after the first frame in the order
               of index.json (or at once, when the game opens a file of one that has not come yet)
  .gz twins    of the files that shrink by gzip

Pictures and sounds are the desktop's, except the skaters' poses, which become paletted PNG (pngquant, when it is
installed): they are colour variants of one drawing with few colours, and the paletted pictures look the same at
half the size. Files with the same bytes are stored once. The work folder keeps the paletted copies between builds (and clones: scripts/web keeps it beside the web libraries).
"""
import argparse
import concurrent.futures
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# What the game never opens: the wheel drawn for an engine that turns pictures clockwise (this one turns them
# counter-clockwise) and the launcher's icon (the installers').
UNUSED = {"art/ui/wheel_cw.png", "art/ui/app_icon.png"}
# The shipping files (as the desktop's install takes them).
SHIPPED = re.compile(r".*\.(png|ogg|ttf|xml)$|^art/manifest\.json$")
FIRST = "first"
# The skaters in the market's order (SkaterType's).
SKATERS = ["Original", "Red", "Yellow", "White", "Black", "DarkBlue", "Green", "Orange", "Pink", "LightYellow", "Blue",
           "Purple"]
# Known parts: a PNG's signature and header chunk (its size, read when the picture is opened); an Ogg Vorbis file's
# header pages and its last 64 KiB (the decoder reads both to learn the stream's format and length).
PNG_HEAD = 64
OGG_HEAD = 16 << 10
OGG_TAIL = 72 << 10


def pack_of(path):
    """The pack of an asset path: the first frame's, or one per map, skater or in-game music track."""
    m = re.match(r"art/skater/([^/]+)/", path)
    if m:
        return FIRST if m.group(1) == "Original" else "skater_" + m.group(1)
    m = re.match(r"art/bg/map_(\d+)", path)
    if m:
        return FIRST if m.group(1) == "01" else "map_" + m.group(1)
    m = re.match(r"audio/(music_game_\d+)\.ogg$", path)
    if m:
        return m.group(1)
    return FIRST


def background_order(name):
    """The order packs are fetched in after the first frame: the rides' music (a new player rides at once), the
    next map, the skaters (the market shows them all), then the later maps."""
    if name.startswith("music_game_"):
        return (0, 0, name)
    if name == "map_02":
        return (1, 0, name)
    if name.startswith("skater_"):
        skater = name[len("skater_"):]
        return (2, SKATERS.index(skater) if skater in SKATERS else len(SKATERS), skater)
    return (3, 0, name)


def known_parts(path, size):
    if path.endswith(".png"):
        return [(0, min(size, PNG_HEAD))]
    if path.endswith(".ogg"):
        if size <= OGG_HEAD + OGG_TAIL:
            return [(0, size)]
        return [(0, OGG_HEAD), (size - OGG_TAIL, OGG_TAIL)]
    return []


def quantise(data, work, pngquant):
    """A paletted copy of a skater's pose (cached in work by the source's hash); the source when it cannot be made
    or is not smaller."""
    digest = hashlib.sha1(data).hexdigest()
    cached = os.path.join(work, digest + ".png")
    if not os.path.exists(cached):
        # Names of this process's own: builds of other work trees may share the folder.
        source, partial = f"{cached}.{os.getpid()}.in", f"{cached}.{os.getpid()}.part"
        with open(source, "wb") as f:
            f.write(data)
        done = subprocess.run([pngquant, "--quality", "90-100", "--speed", "1", "--strip", "--force",
                               "--output", partial, source], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.remove(source)
        if done.returncode != 0 or not os.path.exists(partial) or os.path.getsize(partial) >= len(data):
            # Kept as it is (a picture pngquant cannot keep looking the same in 256 colours); remembered as such.
            with open(partial, "wb") as f:
                f.write(data)
        os.replace(partial, cached)
    return open(cached, "rb").read()


def write_if_changed(path, data):
    if os.path.exists(path) and os.path.getsize(path) == len(data) and open(path, "rb").read() == data:
        return
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


def write_with_twin(path, data):
    """The file, and its .gz twin when gzip makes it at least 3 % smaller (a stale twin is removed)."""
    write_if_changed(path, data)
    packed = gzip.compress(data, compresslevel=9, mtime=0)
    if len(packed) < len(data) * 0.97:
        write_if_changed(path + ".gz", packed)
    elif os.path.exists(path + ".gz"):
        os.remove(path + ".gz")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--assets", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--pngquant", default="")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    paths = []
    for folder, _, names in os.walk(args.assets):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), args.assets).replace(os.sep, "/")
            if SHIPPED.match(path) and path not in UNUSED:
                paths.append(path)
    paths.sort()
    if not any(p == "art/manifest.json" for p in paths):
        sys.exit(f"pack_assets.py: {args.assets} holds no art/manifest.json (are the assets built?)")

    os.makedirs(args.work, exist_ok=True)
    quantised = args.pngquant and shutil.which(args.pngquant)
    if not quantised:
        print("pack_assets.py: pngquant not found: the skaters' poses stay as they are (larger)")

    contents = {p: open(os.path.join(args.assets, p), "rb").read() for p in paths}
    if quantised:
        # Each distinct picture once (sets repeat some poses).
        sources = sorted({contents[p] for p in paths if p.startswith("art/skater/")})
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            made = dict(zip(sources, pool.map(lambda d: quantise(d, args.work, args.pngquant), sources)))
        for p in paths:
            if p.startswith("art/skater/"):
                contents[p] = made[contents[p]]

    # Packs in their fetching order; within one, files with the same bytes share them.
    names = sorted({pack_of(p) for p in paths} - {FIRST}, key=background_order)
    names.insert(0, FIRST)
    packs = {n: bytearray() for n in names}
    stored = {}  # (pack, hash) -> where the bytes are
    placed = {}
    for path in paths:
        name = pack_of(path)
        data = contents[path]
        key = hashlib.sha1(data).hexdigest()
        # Bytes already in the first pack serve every pack.
        where = stored.get((FIRST, key)) or stored.get((name, key))
        if where is None:
            where = (name, len(packs[name]))
            packs[name] += data
            stored[(name, key)] = where
        placed[path] = where
    # The known parts of the files fetched later go into the first pack.
    files = []
    for path in paths:
        name, at = placed[path]
        data = contents[path]
        parts = []
        if name != FIRST:
            for offset, length in known_parts(path, len(data)):
                parts.append([offset, length, len(packs[FIRST])])
                packs[FIRST] += data[offset:offset + length]
        files.append([path, names.index(name), at, len(data), parts])

    os.makedirs(args.out, exist_ok=True)
    # A pack's hash names its contents in the page's requests (NAME.pack?v=HASH): a host's cache never serves a pack
    # of another build for this index.
    index = {"packs": [{"name": n, "file": n + ".pack", "bytes": len(packs[n]),
                        "hash": hashlib.sha1(packs[n]).hexdigest()[:12]} for n in names], "files": files}
    for n in names:
        write_with_twin(os.path.join(args.out, n + ".pack"), bytes(packs[n]))
    write_with_twin(os.path.join(args.out, "index.json"), json.dumps(index, separators=(",", ":")).encode())
    os.utime(os.path.join(args.out, "index.json"))  # the build's mark that the packs are up to date
    # Packs of an older build with other names.
    wanted = {n + ".pack" for n in names} | {"index.json"}
    for leftover in os.listdir(args.out):
        if leftover.removesuffix(".gz") not in wanted:
            os.remove(os.path.join(args.out, leftover))
    total = sum(len(p) for p in packs.values())
    print(f"pack_assets.py: {len(paths)} files in {len(names)} packs, {total / 1e6:.2f} MB "
          f"(first {len(packs[FIRST]) / 1e6:.2f} MB)")


if __name__ == "__main__":
    main()
