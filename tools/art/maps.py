"""Stage minimaps "배경/map" + stage number: a top-down terrain view of each stage
with the road from the enemy fortress (top) to the player's base (bottom).
Each stage has its own landscape; the layout is drawn from a fixed seed, so the
pictures come out the same on every run.
"""
import math
import random

from svgkit import (OUTLINE, rect, circle, ellipse, poly, path, polyline, g, tone, doc, write,
                    reg_points, star_points)

W = H = 256

# stage: (ground, patch, road, decor kind, decor colour, water/lava colour or None)
THEMES = {
    1: ("#72b24c", "#83c25a", "#d2b374", "tree", "#3f8a3a", None),
    2: ("#4f8f3f", "#5e9f4b", "#b89a62", "tree", "#2f6b2e", "#4f9fc9"),
    3: ("#e2c47c", "#ecd393", "#b98b4b", "rock", "#b0834f", None),
    4: ("#c67b4a", "#d68f5c", "#e7c08a", "cliff", "#8e4f2e", None),
    5: ("#e9f1f7", "#f7fbfd", "#b7c7d6", "pine", "#3f7a6a", "#8fc8e6"),
    6: ("#6b7f4a", "#7a8f55", "#a08a5a", "reed", "#4a5f34", "#4d6b5a"),
    7: ("#4b3b37", "#5a4842", "#8a7a70", "rock", "#2f2522", "#ff6a2a"),
    8: ("#8a9098", "#9aa0a8", "#5e646c", "block", "#6a7079", None),
    9: ("#a9d8ef", "#c4e6f6", "#e9f6fc", "crystal", "#6fb8e0", "#5aa0d0"),
    10: ("#3b3548", "#474058", "#6c6280", "spike", "#2a2535", "#a04fd0"),
    70: ("#5a4a8a", "#6a5a9c", "#b0a0d8", "crystal", "#d07af0", "#3a2f6a"),
    71: ("#2f4a3a", "#3a5a46", "#6a7a5a", "tree", "#1f3a2a", "#2f6a8a"),
}


def road_points(rnd):
    pts = [(128 + rnd.uniform(-20, 20), 40)]
    y = 40
    x = pts[0][0]
    while y < 220:
        y += rnd.uniform(28, 40)
        x = max(50, min(206, x + rnd.uniform(-60, 60)))
        pts.append((x, min(y, 222)))
    pts[-1] = (128, 222)
    return pts


def smooth(pts):
    d = "M%g %g" % pts[0]
    for i in range(1, len(pts)):
        (x0, y0), (x1, y1) = pts[i - 1], pts[i]
        my = (y0 + y1) / 2
        d += " C%g %g %g %g %g %g" % (x0, my, x1, my, x1, y1)
    return d


def near_road(x, y, pts, dist):
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) < dist:
            return True
    return False


def decor(kind, col, x, y, s, rnd):
    if kind == "tree":
        return [circle(x + 2, y + 3, s, "#000000", sw=0, opacity=0.25), circle(x, y, s, col, sw=2),
                circle(x - s * 0.3, y - s * 0.3, s * 0.45, tone(col, 0.3), sw=0)]
    if kind == "pine":
        return [poly(star_points(x, y, s * 1.2, s * 0.6, n=7), col, sw=2),
                circle(x, y, s * 0.35, "#ffffff", sw=0, opacity=0.7)]
    if kind == "rock":
        p = reg_points(x, y, s, 6, rot=rnd.uniform(0, 60))
        return [poly(p, col, sw=2), poly(reg_points(x - s * 0.2, y - s * 0.2, s * 0.45, 5), tone(col, 0.3), sw=0)]
    if kind == "cliff":
        return [ellipse(x, y, s * 1.6, s, col, sw=2), ellipse(x - s * 0.3, y - s * 0.3, s, s * 0.5, tone(col, 0.25), sw=0)]
    if kind == "reed":
        return [polyline([(x - 4, y + 5), (x - 6, y - 6)], stroke=col, sw=2.5),
                polyline([(x, y + 5), (x, y - 8)], stroke=col, sw=2.5),
                polyline([(x + 4, y + 5), (x + 6, y - 6)], stroke=col, sw=2.5)]
    if kind == "block":
        return [rect(x - s, y - s, s * 2, s * 2, col, rx=2, sw=2),
                rect(x - s * 0.6, y - s * 0.6, s * 1.2, s * 1.2, tone(col, 0.25), sw=0)]
    if kind == "crystal":
        return [poly([(x, y - s * 1.4), (x + s * 0.6, y), (x, y + s * 0.6), (x - s * 0.6, y)], col, sw=2),
                poly([(x, y - s * 1.4), (x + s * 0.6, y), (x, y)], tone(col, 0.45), sw=0)]
    if kind == "spike":
        return [poly([(x - s * 0.7, y + s * 0.5), (x, y - s * 1.2), (x + s * 0.7, y + s * 0.5)], col, sw=2)]
    return []


def minimap(n):
    ground, patch, road, kind, dcol, water = THEMES[n]
    rnd = random.Random(n * 7919)
    out = [rect(0, 0, W, H, ground, sw=0)]
    for _ in range(14):
        out.append(ellipse(rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(14, 40), rnd.uniform(10, 28),
                           patch, sw=0, opacity=0.8))
    pts = road_points(rnd)
    if water:
        # a pool or river crossing the field
        if n in (7, 10, 70):
            y0 = rnd.uniform(110, 150)
            out.append(path("M-10 %g C60 %g 120 %g 266 %g" % (y0, y0 - 30, y0 + 30, y0 - 10), "none",
                            stroke=tone(water, -0.3), sw=16))
            out.append(path("M-10 %g C60 %g 120 %g 266 %g" % (y0, y0 - 30, y0 + 30, y0 - 10), "none",
                            stroke=water, sw=10))
        else:
            for _ in range(2):
                x, y = rnd.uniform(30, 226), rnd.uniform(70, 190)
                if near_road(x, y, pts, 40):
                    x = 256 - x
                out.append(ellipse(x, y, rnd.uniform(18, 28), rnd.uniform(12, 18), water, stroke=tone(water, -0.3), sw=3))
                out.append(ellipse(x - 5, y - 4, 7, 3, tone(water, 0.4), sw=0))
    d = smooth(pts)
    out.append(path(d, "none", stroke=tone(road, -0.35), sw=26))
    out.append(path(d, "none", stroke=road, sw=20))
    out.append(path(d, "none", stroke=tone(road, 0.25), sw=4, stroke_dasharray="8 10"))
    placed = 0
    tries = 0
    while placed < 22 and tries < 400:
        tries += 1
        x, y = rnd.uniform(10, 246), rnd.uniform(10, 246)
        if near_road(x, y, pts, 26) or (y < 60 and abs(x - 128) < 50) or (y > 200 and abs(x - 128) < 40):
            continue
        out += decor(kind, dcol, x, y, rnd.uniform(6, 11), rnd)
        placed += 1
    # enemy buildings beside the road, main fortress at the top, player base at the bottom
    for i in range(1, len(pts) - 2):
        if i % 2:
            x, y = pts[i]
            side = 1 if x < 128 else -1
            bx, by = x + side * 26, y
            out.append(poly(reg_points(bx, by, 10, 8, rot=-67.5), "#c0353b", sw=2.5))
            out.append(circle(bx, by, 3.5, "#ffd0a0", sw=0))
    out.append(poly(reg_points(128, 30, 22, 8, rot=-67.5), "#4a4f57", sw=3))
    out.append(poly(reg_points(128, 30, 14, 8, rot=-67.5), "#c0353b", sw=2.5))
    out.append(circle(128, 30, 5, "#ffb347", sw=1.5))
    out.append(rect(104, 216, 48, 30, "#2f5d8f", rx=6, sw=3))
    out.append(rect(112, 222, 32, 18, "#4a86d9", rx=4, sw=0))
    out.append(poly(star_points(128, 231, 8, 3.5), "#ffffff", sw=0))
    out.append(rect(1.5, 1.5, W - 3, H - 3, "none", sw=3))
    return out


def make():
    for n in THEMES:
        write("배경/map%d" % n, doc(minimap(n), W))


if __name__ == "__main__":
    make()
