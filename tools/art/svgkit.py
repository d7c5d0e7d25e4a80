"""Small helpers for writing flat vector sprites as SVG text.

Only plain shapes are produced (rect, circle, ellipse, polygon, path, g with
transforms), because the game rasterises SVG with a minimal renderer that
drops text, references and filters.
"""
import os

OUTLINE = "#1b1f24"
SILVER = "#d6dde4"
GOLD = "#f2c23a"

DATA_DIR = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "data"))
ART_DIR = os.path.join(DATA_DIR, "Imagekr")


def _num(v):
    if isinstance(v, float):
        s = "%.2f" % v
        s = s.rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def el(tag, **attrs):
    parts = []
    for k, v in attrs.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        parts.append('%s="%s"' % (k, _num(v)))
    return "<%s %s/>" % (tag, " ".join(parts))


def g(children, **attrs):
    inner = "".join(children) if isinstance(children, (list, tuple)) else children
    parts = []
    for k, v in attrs.items():
        if v is None:
            continue
        parts.append('%s="%s"' % (k.rstrip("_").replace("_", "-"), _num(v)))
    return "<g %s>%s</g>" % (" ".join(parts), inner) if parts else "<g>%s</g>" % inner


def pts(points):
    return " ".join("%s,%s" % (_num(float(x)), _num(float(y))) for x, y in points)


def rect(x, y, w, h, fill, rx=None, stroke=OUTLINE, sw=3, **kw):
    return el("rect", x=float(x), y=float(y), width=float(w), height=float(h), rx=rx,
              fill=fill, stroke=stroke if sw else None, stroke_width=sw if sw else None,
              stroke_linejoin="round" if sw else None, **kw)


def circle(cx, cy, r, fill, stroke=OUTLINE, sw=3, **kw):
    return el("circle", cx=float(cx), cy=float(cy), r=float(r), fill=fill,
              stroke=stroke if sw else None, stroke_width=sw if sw else None, **kw)


def ellipse(cx, cy, rx, ry, fill, stroke=OUTLINE, sw=3, **kw):
    return el("ellipse", cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), fill=fill,
              stroke=stroke if sw else None, stroke_width=sw if sw else None, **kw)


def poly(points, fill, stroke=OUTLINE, sw=3, **kw):
    return el("polygon", points=pts(points), fill=fill,
              stroke=stroke if sw else None, stroke_width=sw if sw else None,
              stroke_linejoin="round" if sw else None, **kw)


def path(d, fill, stroke=OUTLINE, sw=3, **kw):
    return el("path", d=d, fill=fill, stroke=stroke if sw else None,
              stroke_width=sw if sw else None,
              stroke_linejoin="round" if sw else None,
              stroke_linecap="round" if sw else None, **kw)


def line(x1, y1, x2, y2, stroke=OUTLINE, sw=3, **kw):
    return el("path", d="M%s %s L%s %s" % tuple(_num(float(v)) for v in (x1, y1, x2, y2)),
              fill="none", stroke=stroke, stroke_width=sw, stroke_linecap="round", **kw)


def polyline(points, stroke=OUTLINE, sw=3, **kw):
    d = "M" + " L".join("%s %s" % (_num(float(x)), _num(float(y))) for x, y in points)
    return el("path", d=d, fill="none", stroke=stroke, stroke_width=sw,
              stroke_linecap="round", stroke_linejoin="round", **kw)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    import math
    out = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def reg_points(cx, cy, r, n, rot=-90.0):
    import math
    return [(cx + r * math.cos(math.radians(rot + i * 360.0 / n)),
             cy + r * math.sin(math.radians(rot + i * 360.0 / n))) for i in range(n)]


def _rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def _hex(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c)


def tone(h, k):
    """k > 0 mixes towards white, k < 0 towards black (|k| in 0..1)."""
    r, gg, b = _rgb(h)
    if k >= 0:
        return _hex((r + (255 - r) * k, gg + (255 - gg) * k, b + (255 - b) * k))
    k = -k
    return _hex((r * (1 - k), gg * (1 - k), b * (1 - k)))


def mix(a, b, t):
    ra, ga, ba = _rgb(a)
    rb, gb, bb = _rgb(b)
    return _hex((ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t))


def grey(h, k=1.0):
    """Desaturate a colour (k = 1 fully grey)."""
    r, gg, b = _rgb(h)
    y = 0.3 * r + 0.59 * gg + 0.11 * b
    return _hex((r + (y - r) * k, gg + (y - gg) * k, b + (y - b) * k))


def doc(body, w, h=None, vb=None):
    h = w if h is None else h
    vb = vb or (0, 0, w, h)
    inner = "".join(body) if isinstance(body, (list, tuple)) else body
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s">\n%s\n</svg>\n'
            % (_num(w), _num(h), " ".join(_num(v) for v in vb), inner))


WRITTEN = []


def write(rel, text):
    """Writes data/Imagekr/<rel>.svg."""
    full = os.path.join(ART_DIR, rel + ".svg")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)
    WRITTEN.append(rel)
