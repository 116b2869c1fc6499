#!/usr/bin/python3
"""BMP files written by real image tools, decoded by bmp-decode and compared with Pillow.

    bmp_writers_test.py BMP_DECODE [--jobs N] [--keep DIR]

Each tool writes every kind of BMP it offers from the same generated pictures, at widths that
need no row padding, every amount of it, and rows long enough for a writer to split runs. For
each file bmp-decode must print "ok W H" and give exactly the pixels Pillow reads from the same
file, except that the channels of 16-bit pixels (5 or 6 bits) may differ by one: the reader
widens v of n bits to v * 255 / (2^n - 1) rounded to the nearest, Pillow rounds it down, and the
two differ by one wherever the fraction is a half or more. Files the reader must refuse are listed
with the message they must give.
"""

import argparse
import concurrent.futures
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from PIL import Image

WIDTHS = [1, 2, 3, 5, 7, 31, 33] + list(range(68, 76)) + [129]
HEIGHT = 6

IM = "/usr/bin/convert"  # /usr/local/bin/convert may be a stand-in that writes no BMP
GM = "gm"


def make_sources(width, folder):
    """Writes the pictures every tool starts from, as PNG and as netpbm files."""
    many = Image.new("RGB", (width, HEIGHT))
    few = Image.new("RGB", (width, HEIGHT))
    for y in range(HEIGHT):
        for x in range(width):
            # Many colours: stretches of one colour (runs) beside stretches of changing ones
            # (absolute runs), so that every RLE code a writer has shows up.
            k = (x // 5 + y * 7) % 200 if (x + y) % 3 else (x * 13 + y * 29) % 200
            many.putpixel((x, y), ((k * 37) % 256, (k * 91 + y) % 256, (k * 53 + x) % 256))
            j = (x // 3 + y) % 16 if x % 4 else (x + 5 * y) % 16
            few.putpixel((x, y), ((j * 17) % 256, (j * 113) % 256, (j * 71) % 256))
    paths = {}
    for name, image in [("many", many), ("few", few), ("grey", many.convert("L")),
                        ("bilevel", many.convert("1"))]:
        paths[name] = os.path.join(folder, f"{name}.png")
        image.save(paths[name])
    paths["many.ppm"] = os.path.join(folder, "many.ppm")
    many.save(paths["many.ppm"])
    paths["few.ppm"] = os.path.join(folder, "few.ppm")
    few.save(paths["few.ppm"])
    paths["bilevel.ppm"] = os.path.join(folder, "bilevel.ppm")
    many.convert("1").convert("RGB").save(paths["bilevel.ppm"])
    return paths


def magick(tool, source, options, prefix="BMP3"):
    def write(paths, out):
        return tool + [paths[source]] + options + [f"{prefix}:{out}"]
    return write


def netpbm(source, option):
    def write(paths, out):
        return ["sh", "-c", 'ppmtobmp "$0" "$1" >"$2"', option, paths[source], out]
    return write


def ffmpeg(pix_fmt):
    def write(paths, out):
        return ["ffmpeg", "-v", "error", "-nostdin", "-y", "-i", paths["many"], "-pix_fmt", pix_fmt,
                out]
    return write


def pillow(mode):
    def write(paths, out):
        Image.open(paths["many"]).convert(mode).save(out, "BMP")
        return None
    return write


# Name, writer, and what bmp-decode must say: None for a picture equal to Pillow's reading, or
# the error line it must print.
UNKNOWN = "error: Unknown DIB file format."
PRODUCERS = []
for label, tool in [("imagemagick", [IM]), ("graphicsmagick", [GM, "convert"])]:
    PRODUCERS += [
        (f"{label} palette", magick(tool, "many", ["-type", "palette"]), None),
        (f"{label} 16 colours", magick(tool, "few", ["-type", "palette", "-colors", "16"]), None),
        (f"{label} bilevel", magick(tool, "many", ["-type", "bilevel"]), None),
        (f"{label} grayscale", magick(tool, "grey", ["-type", "grayscale"]), None),
        (f"{label} truecolor", magick(tool, "many", ["-type", "truecolor"]), None),
        (f"{label} BMP2 palette", magick(tool, "many", ["-type", "palette"], "BMP2"), None),
        (f"{label} BMP2 truecolor", magick(tool, "many", ["-type", "truecolor"], "BMP2"), None),
        (f"{label} palette uncompressed",
         magick(tool, "many", ["-type", "palette", "-compress", "None"]), None),
    ]
PRODUCERS += [
    ("imagemagick BMP (124-byte header)", magick([IM], "many", [], "BMP"), UNKNOWN),
]
for option in ["-windows", "-os2"]:
    PRODUCERS += [
        (f"ppmtobmp {option} many colours", netpbm("many.ppm", option), None),
        (f"ppmtobmp {option} 16 colours", netpbm("few.ppm", option), None),
        (f"ppmtobmp {option} bilevel", netpbm("bilevel.ppm", option), None),
    ]
for pix_fmt in ["bgr24", "bgra", "rgb565le", "rgb555le", "pal8", "gray", "monob"]:
    PRODUCERS.append((f"ffmpeg {pix_fmt}", ffmpeg(pix_fmt), None))
for mode in ["1", "L", "P", "RGB"]:
    PRODUCERS.append((f"pillow {mode}", pillow(mode), None))


def describe(path):
    """Header size, bits per pixel, compression, and which kinds of RLE run pass their row."""
    with open(path, "rb") as f:
        data = f.read()
    header = struct.unpack_from("<I", data, 14)[0]
    if header == 12:
        width, bpp, compression = struct.unpack_from("<H", data, 18)[0], data[24], 0
    else:
        width, _, _, bpp, compression = struct.unpack_from("<iiHHI", data, 18)
    overruns = set()
    if compression in (1, 2):
        pos, x = struct.unpack_from("<I", data, 10)[0], 0
        while pos + 1 < len(data):
            count, value = data[pos], data[pos + 1]
            pos += 2
            kind = "encoded"
            if count:
                x += count
            elif value == 0:
                x = 0
            elif value == 1:
                break
            elif value == 2:
                x += data[pos]
                pos += 2
            else:
                x += value
                pos += ((value + 1) // 2 if compression == 2 else value) + 1 & ~1
                kind = "absolute"
            if x > width:
                overruns.add(kind)
    return header, bpp, compression, frozenset(overruns)


def check(decoder, producer, width, sources, folder):
    name, write, expected = producer
    out = os.path.join(folder, name.replace(" ", "_").replace("(", "").replace(")", "") + ".bmp")
    command = write(sources, out)
    if command is not None:
        run = subprocess.run(command, capture_output=True, text=True)
        if run.returncode != 0 or not os.path.exists(out):
            return name, width, None, f"writer failed: {' '.join(command)}: {run.stderr.strip()}", 0
    kind = describe(out)
    decoded = out + ".rgb"
    run = subprocess.run([decoder, out, decoded], capture_output=True, text=True)
    said = run.stdout.strip()
    if expected is not None:
        problem = None if said == expected else f"said {said!r}, not {expected!r}"
        return name, width, kind, problem, 0
    with Image.open(out) as image:
        reference = image.convert("RGB").transpose(Image.FLIP_TOP_BOTTOM)
        w, h = reference.size
        want = reference.tobytes()
    if said != f"ok {w} {h}":
        return name, width, kind, f"said {said!r}{run.stderr.strip()}, Pillow reads {w} x {h}", 0
    with open(decoded, "rb") as f:
        got = f.read()
    # Rounding to the nearest gives the same or one more than rounding down.
    allowed = (0, 1) if kind[1] == 16 else (0,)
    wrong = [i for i, (a, b) in enumerate(zip(got, want)) if a - b not in allowed]
    if len(got) != len(want) or wrong:
        first = wrong[0] if wrong else 0
        pixel = first // 3
        return name, width, kind, (f"pixel ({pixel % w}, {pixel // w} from the bottom) is "
                                   f"{tuple(got[pixel * 3:pixel * 3 + 3])}, Pillow reads "
                                   f"{tuple(want[pixel * 3:pixel * 3 + 3])}"), 0
    return name, width, kind, None, sum(1 for a, b in zip(got, want) if a != b)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("decoder")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    parser.add_argument("--keep", help="write the files into this folder and keep them")
    args = parser.parse_args()
    decoder = os.path.abspath(args.decoder)
    top = args.keep or tempfile.mkdtemp(prefix="bmp-writers-")
    try:
        tasks = []
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for width in WIDTHS:
                folder = os.path.join(top, f"w{width}")
                os.makedirs(folder, exist_ok=True)
                sources = make_sources(width, folder)
                for producer in PRODUCERS:
                    tasks.append(pool.submit(check, decoder, producer, width, sources, folder))
            results = [t.result() for t in tasks]
    finally:
        if not args.keep:
            shutil.rmtree(top)

    failures = [r for r in results if r[3]]
    off_by_one = sum(r[4] for r in results)
    by_producer = {}
    for name, width, kind, problem, _ in results:
        by_producer.setdefault(name, []).append((width, kind, problem))
    compressions = {0: "none", 1: "RLE8", 2: "RLE4", 3: "bit fields"}
    for name, _, _ in PRODUCERS:
        rows = by_producer[name]
        kinds = sorted({f"{k[0]}-byte header, {k[1]} bits, {compressions.get(k[2], k[2])}"
                        for _, k, _ in rows if k})
        overruns = [w for w, k, _ in rows if k and k[3]]
        runs = sorted(set().union(*(k[3] for _, k, _ in rows if k)))
        bad = sum(1 for *_, p in rows if p)
        note = (f"; {' and '.join(runs)} runs past the row's end at widths {overruns}"
                if overruns else "")
        print(f"{name:42} {len(rows) - bad}/{len(rows)} ok: {'; '.join(kinds)}{note}")
    if off_by_one:
        print(f"{off_by_one} channels of 16-bit pixels one above Pillow's (rounded, not down)")
    for name, width, _, problem, _ in failures:
        print(f"FAIL {name} at width {width}: {problem}")
    print(f"writers: {len(results) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
