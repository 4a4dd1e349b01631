#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Which constructs the producers of a metafile corpus write: mapping modes, mirrored window or
viewport extents, turned text (escapement), text given as glyph indices, the bitmap records and
whether their bits lie straight after the colour table or further on, world transforms.
A file's producer is its name up to the first '-' (bench/metafile-corpus/make-corpus.sh).
Usage: bench/metafile-constructs.py FOLDER"""
import collections
import os
import struct
import sys

EMF_NAMES = {76: "BitBlt", 77: "StretchBlt", 80: "SetDIBitsToDevice", 81: "StretchDIBits", 114: "AlphaBlend",
             116: "TransparentBlt", 93: "CreateMonoBrush", 94: "CreateDIBPatternBrushPt"}
# Where each bitmap record keeps offBmi, cbBmi, offBits, cbBits.
EMF_DIB_AT = {76: 84, 77: 84, 114: 84, 116: 84, 80: 48, 81: 48, 93: 16, 94: 16}
WMF_NAMES = {0x0940: "DibBitBlt", 0x0B41: "DibStretchBlt", 0x0F43: "StretchDIB", 0x0142: "DibCreatePatternBrush"}


def emf(data, seen):
    at = struct.unpack_from("<I", data, 4)[0]
    while at + 8 <= len(data):
        kind, size = struct.unpack_from("<II", data, at)
        if size < 8 or at + size > len(data):
            break
        body = data[at + 8:at + size]
        if kind == 17 and len(body) >= 4:
            seen["map mode %d" % struct.unpack_from("<I", body)[0]] += 1
        elif kind in (9, 11) and len(body) >= 8:
            x, y = struct.unpack_from("<ii", body)
            if x < 0 or y < 0:
                seen["mirrored %s extent (%s)" % ("window" if kind == 9 else "viewport", "x" if x < 0 else "y")] += 1
        elif kind in (35, 36):
            seen["world transform"] += 1
        elif kind == 82 and len(body) >= 20:
            escapement = struct.unpack_from("<i", body, 16)[0]
            if escapement:
                seen["escapement %d" % escapement] += 1
        elif kind in (83, 84) and len(body) >= 44:
            options = struct.unpack_from("<I", body, 44)[0]
            seen["text"] += 1
            if options & 0x10:
                seen["text as glyph indices"] += 1
        if kind in EMF_DIB_AT and size >= EMF_DIB_AT[kind] + 16:
            off_bmi, cb_bmi, off_bits, cb_bits = struct.unpack_from("<IIII", data, at + EMF_DIB_AT[kind])
            name = EMF_NAMES[kind]
            if cb_bmi >= 40 and off_bmi + 40 <= size:
                header, _, _, _, bits, compression, _, _, _, used = struct.unpack_from("<IiiHHIIiiI", data, at + off_bmi)
                table = 4 * (used or (1 << bits if bits <= 8 else 0))
                after_table = off_bmi + header + table
                layout = "bits after the table" if off_bits == after_table else "bits %+d bytes past the table" % (off_bits - after_table)
                seen["%s, %d bits%s, %s" % (name, bits, ", compression %d" % compression if compression else "", layout)] += 1
            elif cb_bmi:
                seen[name] += 1
        at += size


def wmf(data, seen):
    at = 22 if data[:4] == b"\xd7\xcd\xc6\x9a" else 0
    at += 2 * struct.unpack_from("<H", data, at + 2)[0]
    while at + 6 <= len(data):
        words, function = struct.unpack_from("<IH", data, at)
        if words < 3 or at + 2 * words > len(data):
            break
        body = data[at + 6:at + 2 * words]
        if function == 0x0103 and len(body) >= 2:
            seen["map mode %d" % struct.unpack_from("<h", body)[0]] += 1
        elif function in (0x020C, 0x020E) and len(body) >= 4:
            y, x = struct.unpack_from("<hh", body)
            if x < 0 or y < 0:
                seen["mirrored %s extent (%s)" % ("window" if function == 0x020C else "viewport", "x" if x < 0 else "y")] += 1
        elif function == 0x02FB and len(body) >= 6:
            escapement = struct.unpack_from("<h", body, 4)[0]
            if escapement:
                seen["escapement %d" % escapement] += 1
        elif function in (0x0521, 0x0A32):
            seen["text"] += 1
        elif function in WMF_NAMES:
            seen[WMF_NAMES[function]] += 1
        at += 2 * words


def main():
    folder = sys.argv[1]
    producers = collections.defaultdict(collections.Counter)
    files = collections.Counter()
    for name in sorted(os.listdir(folder)):
        kind = name.rsplit(".", 1)[-1].lower()
        if kind not in ("emf", "wmf"):
            continue
        producer = "%s %s" % (name.split("-", 1)[0], kind.upper())
        data = open(os.path.join(folder, name), "rb").read()
        files[producer] += 1
        seen = collections.Counter()
        try:
            (emf if kind == "emf" else wmf)(data, seen)
        except struct.error:
            seen["cut short"] += 1
        for construct in seen:
            producers[producer][construct] += 1  # files that use it
    for producer in sorted(producers):
        print("%s (%d files): files using each construct" % (producer, files[producer]))
        for construct, count in sorted(producers[producer].items()):
            print("  %4d  %s" % (count, construct))


if __name__ == "__main__":
    main()
