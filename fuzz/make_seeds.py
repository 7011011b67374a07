#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpus of the table reader fuzzer into fuzz/corpus/.

The seeds are small table files of every format version the reader knows: 251 as the
program writes it, and the older layouts (250, 249, 230, 200, 100) built by hand, so the
fuzzer starts from inputs that reach every branch of the version handling.

Run: /usr/bin/python3 fuzz/make_seeds.py [OUTPUT_DIR]
"""

import math
import os
import struct
import sys


def i(v):
    if -128 <= v <= 127:
        return b"\x02" + struct.pack("<b", v)
    if -32768 <= v <= 32767:
        return b"\x03" + struct.pack("<h", v)
    return b"\x04" + struct.pack("<i", v)


def s(text, force_long=False):
    b = text.encode("cp1252")
    if len(b) <= 255 and not force_long:
        return b"\x06" + bytes([len(b)]) + b
    return b"\x0c" + struct.pack("<I", len(b)) + b


def boolean(v):
    return b"\x09" if v else b"\x08"


def ext(value):
    """The 80-bit extended form of a double, as the program writes it."""
    if value == 0 and math.copysign(1, value) > 0:
        return b"\x05" + bytes(10)
    bits = struct.unpack("<Q", struct.pack("<d", value))[0]
    negative = bits >> 63
    exp = (bits >> 52) & 0x7FF
    frac = bits & ((1 << 52) - 1)
    if exp == 0x7FF:
        e, mant = 0x7FFF, ((0xC << 60) | (frac << 11)) if frac else 1 << 63
    elif exp == 0:
        msb = frac.bit_length() - 1
        mant, e = frac << (63 - msb), 16383 - 1074 + msb
    else:
        mant, e = (1 << 63) | (frac << 11), exp - 1023 + 16383
    return b"\x05" + struct.pack("<QH", mant & ((1 << 64) - 1), e | (negative << 15))


# (name, type, size, label)
FATTURE = [
    ("Fattura", "Integer", 0, ""),
    ("Data", "Date", 0, ""),
    ("Denominazione", "String", 128, ""),
    ("ImportoTotale", "Float", 0, ""),
    ("IVA", "Float", 0, ""),
    ("Ritenuta", "Float", 0, ""),
    ("Acconto", "Float", 0, ""),
]
FATTURE_ROWS = [
    [1, 45296.0, "Rossi Mario", 1220.5, 22.0, 0.0, 0.0],
    [2, 45356.0, "Ferrari & Figli S.r.l.", 3050.0, 22.0, 20.0, 0.0],
    [200, None, "Città di Forlì", None, 22.0, None, 0.0],
]

# Every other type the reader handles, so each value decoder has a seed.
MISTO = [
    ("Testo", "String", 5, "Etichetta"),
    ("Piccolo", "SmallInt", 0, ""),
    ("Parola", "Word", 0, ""),
    ("Si", "Boolean", 0, ""),
    ("Valuta", "Currency", 0, ""),
    ("Bcd", "BCD", 0, ""),
    ("Ora", "Time", 0, ""),
    ("Momento", "DateTime", 0, ""),
    ("Contatore", "AutoInc", 0, ""),
    ("Note", "Memo", 0, ""),
    ("Dati", "Blob", 0, ""),
]
MISTO_ROWS = [
    ["abcdefg", -5, 65535, True, 12.3456, -0.5, 0.75, 45356.5, 7, "x" * 300, "\x00\x01"],
    [None, 300, None, False, None, 1e6, None, 0.0, 70000, "", None],
]


def value(ftype, v):
    if ftype in ("SmallInt", "Integer", "Word", "AutoInc"):
        return i(v)
    if ftype == "Boolean":
        return boolean(v)
    if ftype in ("Float", "Currency", "BCD", "Date", "Time", "DateTime"):
        return ext(float(v))
    return s(v)


def table_file(version, fields, rows, indexes=(), history=False):
    out = b"TPF0"
    if version != 100:
        out += i(version)
    out += b"\x01"
    for name, ftype, size, label in fields:
        out += s(name) + s(ftype) + i(size) + s(label or name) + s("")
        out += i(size if ftype == "String" else 10) + boolean(False) + boolean(False)
        if version >= 250:
            out += s("Data")
        if version > 250:
            out += s("")
    out += b"\x00"
    if version >= 200:
        out += b"\x01"
        for name, fields_text, desc, ci, unique in indexes:
            out += s(name) + s(fields_text) + s(name) + boolean(desc) + boolean(ci) + boolean(False) + boolean(unique)
        out += b"\x00"
    out += b"\x01"
    for n, row in enumerate(rows):
        versions = [row]
        if history and version >= 230 and n == 0:
            versions.append(row)  # one older version of the same row
        body = b""
        for k, vals in enumerate(versions):
            if version >= 230:
                body += i(0 if k == 0 else 1)
            for (name, ftype, size, label), v in zip(fields, vals):
                if version >= 249:
                    body += boolean(v is None)
                    if v is None:
                        continue
                elif v is None:
                    # No null flags before 249: a zero date reads as null, other types hold a value.
                    v = 0.0 if ftype in ("Float", "Date", "Time", "DateTime", "Currency", "BCD") else (
                        0 if ftype in ("SmallInt", "Integer", "Word", "AutoInc") else (
                            False if ftype == "Boolean" else ""))
                body += value(ftype, v)
        out += b"\x01" + body + b"\x00" if version >= 230 else body
    out += b"\x00"
    return out


def seeds():
    articoli = [("Nome", "String", 32, ""), ("Descrizione", "String", 256, ""), ("Misura", "String", 4, ""),
                ("Prezzo", "Float", 0, "")]
    yield "articoli-251", table_file(251, articoli, [["Vite", "", "pz.", 2.5]])
    for version in (251, 250, 249, 230, 200, 100):
        yield f"fatture-{version}", table_file(version, FATTURE, FATTURE_ROWS)
        yield f"misto-{version}", table_file(version, MISTO, MISTO_ROWS,
                                             indexes=[("PerTesto", "Testo;Piccolo", False, True, False)],
                                             history=True)
    yield "fatture-251-vuota", table_file(251, FATTURE, [])
    yield "solo-strutture-251", b"TPF0" + i(251) + b"\x01\x00\x01\x00\x01\x00"


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(out_dir, exist_ok=True)
    files = dict(seeds())
    for name, data in files.items():
        with open(os.path.join(out_dir, "seed-" + name + ".tpf"), "wb") as f:
            f.write(data)
    print(f"{len(files)} seeds in {out_dir}")


if __name__ == "__main__":
    main()
