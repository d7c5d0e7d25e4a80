"""Lays every SVG under data/Imagekr into one big SVG grid for looking at the art.

Each picture is copied into a cell through a <g> transform (the game's SVG
renderer does not take nested <svg> elements), scaled to fit the cell and
centred. Cells get a checkered backdrop, so transparent parts show, and a small
number drawn with rectangles (the renderer drops text); the numbers and paths are
listed on standard output.

usage: contact_sheet.py [--filter SUBSTRING] [--cell PX] [--cols N] [--out FILE.svg]
                        [--scale K] [--raster PROGRAM]
--scale K draws every picture at K times its document size (K = 0.5 shows enemies
at the size the battle draws them) instead of fitting it to the cell.
PROGRAM, when given, is called as PROGRAM FILE.svg FILE.png to rasterise the sheet.
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.normpath(os.path.join(HERE, "..", "..", "data", "Imagekr"))

DIGITS = {  # 3 x 5 cells, rows top to bottom
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001010010010", "8": "111101111101111",
    "9": "111101111001111",
}


def number(n, x, y, px):
    out = []
    for i, ch in enumerate(str(n)):
        bits = DIGITS[ch]
        for k, b in enumerate(bits):
            if b == "1":
                out.append('<rect x="%g" y="%g" width="%g" height="%g" fill="#ffe14d"/>'
                           % (x + (i * 4 + k % 3) * px, y + (k // 3) * px, px, px))
    w = (len(str(n)) * 4 - 1) * px
    return ('<rect x="%g" y="%g" width="%g" height="%g" fill="#000000"/>' % (x - px, y - px, w + 2 * px, 7 * px)
            + "".join(out))


def parse(text):
    m = re.search(r"<svg\b([^>]*)>(.*)</svg>", text, re.S)
    if not m:
        return None
    attrs, inner = m.group(1), m.group(2)

    def attr(name):
        a = re.search(r'\b%s="([^"]*)"' % name, attrs)
        return a.group(1) if a else None

    vb = attr("viewBox")
    w, h = attr("width"), attr("height")
    if vb:
        vx, vy, vw, vh = (float(v) for v in vb.replace(",", " ").split())
    else:
        vx, vy, vw, vh = 0.0, 0.0, float(w or 100), float(h or 100)
    dw, dh = float(w or vw), float(h or vh)
    return (vx, vy, vw, vh), (dw, dh), inner


def collect(filter_text):
    files = []
    for root, _, names in os.walk(ART):
        for n in names:
            if n.endswith(".svg"):
                rel = os.path.relpath(os.path.join(root, n), ART)
                if filter_text and filter_text not in rel:
                    continue
                files.append(rel)
    return sorted(files)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--filter", default="")
    ap.add_argument("--cell", type=float, default=160)
    ap.add_argument("--cols", type=int, default=12)
    ap.add_argument("--out", default="/tmp/contact_sheet.svg")
    ap.add_argument("--raster", default="")
    ap.add_argument("--scale", type=float, default=0)
    a = ap.parse_args()
    files = collect(a.filter)
    if not files:
        print("no svg files", file=sys.stderr)
        return 1
    cell, pad = a.cell, a.cell * 0.06
    cols = min(a.cols, len(files))
    rows = (len(files) + cols - 1) // cols
    W, H = cols * cell, rows * cell
    parts = ['<rect x="0" y="0" width="%g" height="%g" fill="#30343a"/>' % (W, H)]
    for i, rel in enumerate(files):
        with open(os.path.join(ART, rel), encoding="utf-8") as f:
            got = parse(f.read())
        x, y = (i % cols) * cell, (i // cols) * cell
        sq = cell / 8
        for r in range(8):
            for c in range(8):
                col = "#8c939c" if (r + c) % 2 == 0 else "#a3aab2"
                parts.append('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>'
                             % (x + c * sq, y + r * sq, sq, sq, col))
        parts.append('<rect x="%g" y="%g" width="%g" height="%g" fill="none" stroke="#111" stroke-width="1"/>'
                     % (x, y, cell, cell))
        print("%4d  %s" % (i, rel))
        if got:
            (vx, vy, vw, vh), (dw, dh), inner = got
            s = min((cell - 2 * pad) / vw, (cell - 2 * pad) / vh)
            if a.scale > 0:
                s = a.scale * dw / vw
            ox = x + (cell - vw * s) / 2
            oy = y + (cell - vh * s) / 2
            parts.append('<g transform="translate(%g %g) scale(%g) translate(%g %g)">%s</g>'
                         % (ox, oy, s, -vx, -vy, inner))
        parts.append(number(i, x + 3, y + 3, max(1.5, cell / 80)))
    with open(a.out, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">\n%s\n</svg>\n'
                % (W, H, W, H, "\n".join(parts)))
    if a.raster:
        png = os.path.splitext(a.out)[0] + ".png"
        subprocess.run([a.raster, a.out, png], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
