"""Enemy pictures: fifteen monster types, eight building types and three satellites.

Every picture is drawn on a 128-unit viewBox and faces up (the top of the picture
is the front). The document size is what the game takes as the picture's natural
size (enemies are shown at half of it), so it is chosen per type: small critters
are small, buildings large and the main tower the largest.
A satellite shares its owner's size; it is a small orb near the top edge of the
canvas, so rotating the whole picture about its centre makes it orbit.
"""
import math

from svgkit import (OUTLINE, rect, circle, ellipse, poly, path, line, polyline, g, tone,
                    doc, write, reg_points, star_points)

C = 64.0
SIZES = {
    "일반": 150, "불": 156, "얼음": 156, "번개": 156, "독": 156, "투구": 160, "빠른콩": 128,
    "이속버프": 160, "힐버프": 160, "무리": 120, "술통": 200, "술통새끼": 136, "대포": 216,
    "쉴더": 168, "고스트": 156,
    "메인타워": 280, "데미지타워": 216, "이속감소타워": 216, "스턴타워": 216,
    "공격력감소타워": 216, "이속증가타워": 216, "체력회복타워": 216, "벙커타워": 200,
}


def eyes(y, dx, r, x=C, angry=False, pupil="#1b1f24", white="#ffffff"):
    out = []
    for sx in (x - dx, x + dx):
        out.append(circle(sx, y, r, white, sw=2.5))
        out.append(circle(sx, y - r * 0.35, r * 0.5, pupil, sw=0))
        out.append(circle(sx - r * 0.2, y - r * 0.55, r * 0.18, "#ffffff", sw=0))
    if angry:
        for sx, s in ((x - dx, 1), (x + dx, -1)):
            out.append(line(sx - s * r * 1.1, y - r * 1.45, sx + s * r * 0.6, y - r * 0.9, sw=3.5))
    return out


def feet(spots, rx, ry, colour):
    return [ellipse(x, y, rx, ry, colour, sw=2.5) for x, y in spots]


def blob_highlight(cx, cy, r, colour):
    return [ellipse(cx - r * 0.3, cy - r * 0.35, r * 0.45, r * 0.3, tone(colour, 0.35), sw=0)]


def flame(cx, base, w, h, fill, sw=2.5):
    d = ("M{l} {b} C{l} {m1} {a} {m2} {cx} {t} C{c} {m2} {r} {m1} {r} {b} Q{cx} {bb} {l} {b} Z"
         .format(l=cx - w / 2, r=cx + w / 2, b=base, m1=base - h * 0.45, m2=base - h * 0.7,
                 a=cx - w * 0.05, c=cx + w * 0.05, cx=cx, t=base - h, bb=base + w * 0.45))
    return path(d, fill, sw=sw)


def flame_down(cx, top, w, h, fill, sw=2.5):
    return g([flame(cx, 0, w, h, fill, sw)],
             transform="translate(%g %g) scale(1 -1)" % (cx * 0 + 0, top))


# ---------------------------------------------------------------- monsters

def m_일반():
    col = "#6cc04a"
    out = feet([(36, 52), (92, 52), (38, 90), (90, 90)], 10, 8, tone(col, -0.3))
    out.append(circle(C, 70, 34, col))
    out += blob_highlight(C, 70, 34, col)
    out += eyes(50, 13, 9)
    return out


def m_불():
    col = "#e8562a"
    out = []
    # flame trail behind (bottom of the picture)
    for dx, h in ((-16, 26), (0, 34), (16, 26)):
        out.append(g([flame(0, 0, 20, h, "#ffb02e")], transform="translate(%g 96) scale(1 -1)" % (C + dx)))
    out += feet([(38, 56), (90, 56), (40, 90), (88, 90)], 9, 7, tone(col, -0.35))
    out.append(circle(C, 68, 31, col))
    out += blob_highlight(C, 68, 31, col)
    # flame crest on the head
    out.append(flame(C, 46, 22, 34, "#ffb02e"))
    out.append(flame(C, 44, 11, 20, "#fff07a", sw=0))
    out += eyes(54, 13, 8.5, angry=True)
    return out


def m_얼음():
    col = "#8fd3f4"
    out = []
    for i in range(6):
        a = math.radians(-90 + 30 + i * 60)
        bx, by = C + 28 * math.cos(a), 68 + 28 * math.sin(a)
        tx, ty = C + 48 * math.cos(a), 68 + 48 * math.sin(a)
        px, py = -math.sin(a) * 9, math.cos(a) * 9
        out.append(poly([(bx + px, by + py), (tx, ty), (bx - px, by - py)], "#dff6ff", sw=2.5))
    out.append(poly(reg_points(C, 68, 34, 6, rot=-90), col))
    out.append(poly([(C, 40), (C + 20, 52), (C, 64), (C - 20, 52)], tone(col, 0.45), sw=0))
    out.append(poly(reg_points(C, 68, 34, 6, rot=-90), "none"))
    out += eyes(62, 12, 8, pupil="#1e4a6b")
    return out


def m_번개():
    col = "#f5cf2a"
    out = []
    # antennae with sparks
    for sx, ex in ((54, 40), (74, 88)):
        out.append(polyline([(sx, 44), (ex, 18)], sw=3))
        out.append(poly(star_points(ex, 16, 8, 3.5, n=4, rot=-45), "#fffbd1", sw=2))
    out += feet([(38, 56), (90, 56), (40, 92), (88, 92)], 9, 7, tone(col, -0.4))
    out.append(circle(C, 70, 32, col))
    out += blob_highlight(C, 70, 32, col)
    out.append(poly([(70, 66), (56, 84), (66, 84), (58, 100), (78, 78), (67, 78), (74, 66)],
                    "#3a3320", sw=0))
    out += eyes(56, 12, 8.5)
    return out


def m_독():
    col = "#8e4fb3"
    out = []
    for x, y, r in ((26, 40, 6), (102, 46, 5), (100, 100, 7), (30, 98, 5)):
        out.append(circle(x, y, r, "#9be05a", sw=2))
        out.append(circle(x - r * 0.3, y - r * 0.3, r * 0.3, "#e6ffd0", sw=0))
    d = ("M64 34 C86 34 98 50 96 68 C95 80 100 86 96 94 C92 102 84 98 80 104 C74 110 68 104 64 104 "
         "C58 104 52 110 46 104 C42 98 34 102 30 94 C26 86 33 80 32 68 C30 50 42 34 64 34 Z")
    out.append(path(d, col))
    out.append(ellipse(52, 52, 12, 7, tone(col, 0.3), sw=0))
    for x, y, r in ((78, 78, 7), (52, 86, 5), (70, 94, 4), (84, 62, 4)):
        out.append(circle(x, y, r, "#9be05a", sw=2))
    out += eyes(56, 13, 8.5, pupil="#2a1238", white="#e9ffd9")
    return out


def m_투구():
    skin = "#c98b52"
    metal = "#8f9aa6"
    out = feet([(34, 58), (94, 58), (38, 96), (90, 96)], 11, 8, tone(skin, -0.3))
    out.append(circle(C, 72, 32, skin))
    # helmet
    out.append(circle(C, 66, 34, metal))
    out.append(circle(C, 66, 26, tone(metal, 0.25), sw=0))
    out.append(rect(C - 5, 30, 10, 70, tone(metal, -0.2), rx=4, sw=2.5))
    for a in range(0, 360, 45):
        ra = math.radians(a)
        out.append(circle(C + 30 * math.cos(ra), 66 + 30 * math.sin(ra), 2.2, tone(metal, -0.45), sw=0))
    # visor slit with glowing eyes
    out.append(path("M38 46 Q64 30 90 46 L86 54 Q64 40 42 54 Z", "#23272d", sw=2.5))
    out.append(ellipse(52, 46, 4.5, 2.6, "#ffd84a", sw=0))
    out.append(ellipse(76, 46, 4.5, 2.6, "#ffd84a", sw=0))
    return out


def m_빠른콩():
    return [g(_bean(), transform="translate(64 64) scale(1.12) translate(-64 -66)")]


def _bean():
    col = "#a6d93b"
    out = []
    for dx, ln in ((-12, 22), (0, 30), (12, 22)):
        out.append(line(C + dx, 94, C + dx, 94 + ln * 0.8, stroke="#ffffff", sw=4, opacity=0.75))
    out += feet([(44, 62), (84, 62), (46, 88), (82, 88)], 8, 6, tone(col, -0.35))
    d = "M64 26 C84 26 90 46 86 66 C82 88 80 100 64 100 C48 100 46 88 42 66 C38 46 44 26 64 26 Z"
    out.append(path(d, col))
    out.append(path("M56 40 C60 34 70 34 72 40 C68 44 60 44 56 40 Z", tone(col, 0.45), sw=0))
    out.append(path("M64 60 C70 70 70 84 64 92", "none", stroke=tone(col, -0.3), sw=3))
    out += eyes(48, 10, 7.5)
    return out


def buff_body(col, symbol):
    out = feet([(36, 54), (92, 54), (38, 92), (90, 92)], 10, 8, tone(col, -0.35))
    out.append(circle(C, 70, 33, col))
    out += blob_highlight(C, 70, 33, col)
    out.append(circle(C, 80, 16, "#ffffff", sw=2.5))
    out += symbol(C, 80)
    out += eyes(50, 13, 8.5)
    return out


def chevrons_up(cx, cy, colour, w=9, n=2, gap=8, sw=4):
    out = []
    for i in range(n):
        y = cy + (i - (n - 1) / 2) * gap
        out.append(polyline([(cx - w, y + w * 0.6), (cx, y - w * 0.4), (cx + w, y + w * 0.6)],
                            stroke=colour, sw=sw))
    return out


def cross(cx, cy, s, colour, sw=2):
    a, b = s, s * 0.36
    return [poly([(cx - b, cy - a), (cx + b, cy - a), (cx + b, cy - b), (cx + a, cy - b), (cx + a, cy + b),
                  (cx + b, cy + b), (cx + b, cy + a), (cx - b, cy + a), (cx - b, cy + b), (cx - a, cy + b),
                  (cx - a, cy - b), (cx - b, cy - b)], colour, sw=sw)]


def m_이속버프():
    return buff_body("#2ec4b6", lambda x, y: chevrons_up(x, y, "#1b7f76", w=8))


def m_힐버프():
    return buff_body("#ff8fb1", lambda x, y: cross(x, y, 11, "#3cc46a"))


def satellite(kind):
    out = []
    # faint orbit trail so the motion reads
    out.append(path("M30 24 Q64 0 98 24", "none", stroke="#ffffff", sw=3, opacity=0.35))
    if kind == "이속버프":
        out.append(circle(C, 12, 10, "#2ec4b6"))
        out.append(circle(C - 3, 9, 3.5, "#b9fff7", sw=0))
        out += chevrons_up(C, 13, "#ffffff", w=5, n=2, gap=5, sw=2.5)
    elif kind == "힐버프":
        out.append(circle(C, 12, 10, "#3cc46a"))
        out += cross(C, 12, 6.5, "#ffffff", sw=0)
    else:  # 데미지타워: a small missile drone
        out.append(poly([(C - 12, 16), (C - 4, 10), (C + 4, 10), (C + 12, 16), (C + 4, 18), (C - 4, 18)],
                        "#7b828a", sw=2.5))
        out.append(circle(C, 12, 7, "#e23b3b", sw=2.5))
        out.append(circle(C, 12, 2.5, "#ffe9a8", sw=0))
    return out


def m_무리():
    return [g(_bug(), transform="translate(64 64) scale(1.3) translate(-64 -66)")]


def _bug():
    col = "#c0392b"
    out = []
    for sy in (52, 64, 76):
        out.append(polyline([(C - 14, sy), (C - 28, sy - 6), (C - 32, sy + 2)], sw=3))
        out.append(polyline([(C + 14, sy), (C + 28, sy - 6), (C + 32, sy + 2)], sw=3))
    out.append(polyline([(C - 6, 34), (C - 12, 24), (C - 6, 18)], sw=3))
    out.append(polyline([(C + 6, 34), (C + 12, 24), (C + 6, 18)], sw=3))
    out.append(ellipse(C, 70, 17, 24, col))
    out.append(line(C, 52, C, 92, stroke=tone(col, -0.45), sw=2))
    out.append(ellipse(C - 6, 62, 5, 8, tone(col, 0.35), sw=0))
    out.append(circle(C, 42, 11, tone(col, -0.35)))
    out.append(circle(C - 5, 39, 3, "#fff3b0", sw=0))
    out.append(circle(C + 5, 39, 3, "#fff3b0", sw=0))
    return out


def keg(r, wood, hoops, eyes_r):
    out = []
    out += feet([(C - r * 0.82, C - r * 0.45), (C + r * 0.82, C - r * 0.45),
                 (C - r * 0.8, C + r * 0.55), (C + r * 0.8, C + r * 0.55)], r * 0.22, r * 0.16,
                tone(wood, -0.45))
    out.append(circle(C, C, r, tone(wood, -0.1)))
    out.append(circle(C, C, r * 0.86, wood, sw=0))
    # lid planks: chords at fixed offsets
    n = 5
    for i in range(1, n):
        x = C - r * 0.86 + i * (2 * r * 0.86 / n)
        half = math.sqrt(max(0.0, (r * 0.86) ** 2 - (x - C) ** 2))
        out.append(line(x, C - half + 2, x, C + half - 2, stroke=tone(wood, -0.35), sw=2))
    # metal hoop(s)
    out.append(circle(C, C, r, "none", stroke="#7d8790", sw=max(4, r * 0.12)))
    out.append(circle(C, C, r, "none", sw=2))
    out.append(circle(C, C, r - max(4, r * 0.12) / 2 - 1, "none", sw=1.5))
    if hoops > 1:
        out.append(circle(C, C, r * 0.6, "none", stroke="#7d8790", sw=3))
    out.append(circle(C + r * 0.3, C + r * 0.35, r * 0.12, "#4a2f1a", sw=2))
    # eyes peeking over the front rim
    out += eyes(C - r * 0.72, r * 0.3, eyes_r)
    return out


def m_술통():
    return keg(42, "#b5793f", 2, 8)


def m_술통새끼():
    return keg(36, "#d29a5a", 1, 7.5)


def m_대포():
    col = "#6d7b4a"
    out = feet([(30, 50), (98, 50), (32, 92), (96, 92)], 11, 9, tone(col, -0.35))
    out.append(ellipse(C, 72, 38, 34, col))
    out.append(ellipse(C - 12, 60, 14, 9, tone(col, 0.3), sw=0))
    # cannon on its back
    out.append(rect(C - 11, 8, 22, 58, "#3b3f44", rx=4))
    out.append(rect(C - 7, 12, 5, 50, "#6a7077", sw=0))
    out.append(rect(C - 14, 6, 28, 10, "#2c2f33", rx=3))
    out.append(ellipse(C, 8, 8, 3, "#0c0d0f", sw=0))
    out.append(circle(C, 76, 16, "#3b3f44"))
    out.append(circle(C, 76, 7, "#6a7077", sw=2))
    for sx in (C - 24, C + 24):
        out.append(rect(sx - 5, 60, 10, 26, "#8a6a3d", rx=3, sw=2.5))
    out += eyes(52, 27, 7, angry=True)
    return out


def m_쉴더():
    col = "#7a88a8"
    out = feet([(38, 64), (90, 64), (40, 98), (88, 98)], 10, 8, tone(col, -0.35))
    out.append(circle(C, 78, 30, col))
    out += blob_highlight(C, 78, 30, col)
    out += eyes(66, 12, 8)
    # energy shield arc in front
    out.append(path("M18 50 Q64 -2 110 50 L102 56 Q64 14 26 56 Z", "#58c7ff", fill_opacity=0.85))
    out.append(path("M30 44 Q64 10 98 44", "none", stroke="#d8f5ff", sw=3))
    for x in (18, 110):
        out.append(circle(x + (4 if x < 64 else -4), 53, 5, "#3a4b6e", sw=2.5))
    return out


def m_고스트():
    col = "#ece8ff"
    out = []
    d = ("M64 22 C88 22 100 40 100 62 L100 96 Q93 108 86 98 Q79 108 72 98 Q64 110 56 98 "
         "Q49 108 42 98 Q35 108 28 96 L28 62 C28 40 40 22 64 22 Z")
    out.append(path(d, "#000000", sw=0, opacity=0.18, transform="translate(3 4)"))
    out.append(path(d, col, fill_opacity=0.88))
    out.append(ellipse(50, 42, 11, 7, "#ffffff", sw=0))
    out.append(ellipse(22, 66, 8, 6, col, fill_opacity=0.88, sw=2.5))
    out.append(ellipse(106, 66, 8, 6, col, fill_opacity=0.88, sw=2.5))
    out.append(ellipse(52, 52, 6, 9, "#3a2f5a", sw=0))
    out.append(ellipse(76, 52, 6, 9, "#3a2f5a", sw=0))
    out.append(circle(50, 48, 2, "#ffffff", sw=0))
    out.append(circle(74, 48, 2, "#ffffff", sw=0))
    out.append(ellipse(64, 72, 5, 4, "#3a2f5a", sw=0))
    return out


# ---------------------------------------------------------------- buildings

STONE = "#555b64"


def platform(r=58, n=8):
    out = [poly(reg_points(C + 3, C + 4, r, n, rot=-90 + 180.0 / n), "#000000", sw=0, opacity=0.25)]
    out.append(poly(reg_points(C, C, r, n, rot=-90 + 180.0 / n), STONE))
    out.append(poly(reg_points(C, C, r - 8, n, rot=-90 + 180.0 / n), tone(STONE, 0.18), sw=2))
    for x, y in reg_points(C, C, r - 4, n, rot=-90 + 180.0 / n):
        out.append(circle(x, y, 2, tone(STONE, -0.4), sw=0))
    return out


def tower(shape, col, symbol):
    out = platform()
    light = tone(col, 0.3)
    if shape == "circle":
        out.append(circle(C, C, 38, col))
        out.append(circle(C, C, 30, light, sw=0))
    elif shape == "square":
        out.append(rect(C - 36, C - 36, 72, 72, col, rx=10))
        out.append(rect(C - 28, C - 28, 56, 56, light, rx=7, sw=0))
    elif shape == "hex":
        out.append(poly(reg_points(C, C, 40, 6, rot=-90), col))
        out.append(poly(reg_points(C, C, 32, 6, rot=-90), light, sw=0))
    elif shape == "diamond":
        out.append(poly(reg_points(C, C, 44, 4, rot=-90), col))
        out.append(poly(reg_points(C, C, 35, 4, rot=-90), light, sw=0))
    elif shape == "triangle":
        out.append(poly(reg_points(C, C + 6, 46, 3, rot=-90), col))
        out.append(poly(reg_points(C, C + 6, 36, 3, rot=-90), light, sw=0))
    elif shape == "octagon":
        out.append(poly(reg_points(C, C, 40, 8, rot=-67.5), col))
        out.append(poly(reg_points(C, C, 32, 8, rot=-67.5), light, sw=0))
    out += symbol()
    return out


def sym_crosshair():
    return [circle(C, C, 20, "none", stroke="#ffffff", sw=5), circle(C, C, 20, "none", sw=1.5),
            rect(C - 3, C - 30, 6, 18, "#ffffff", sw=1.5), rect(C - 3, C + 12, 6, 18, "#ffffff", sw=1.5),
            rect(C - 30, C - 3, 18, 6, "#ffffff", sw=1.5), rect(C + 12, C - 3, 18, 6, "#ffffff", sw=1.5),
            circle(C, C, 6, "#7a1010", sw=2)]


def sym_hourglass():
    return [rect(C - 18, C - 26, 36, 6, "#ffffff", rx=2, sw=2), rect(C - 18, C + 20, 36, 6, "#ffffff", rx=2, sw=2),
            poly([(C - 14, C - 20), (C + 14, C - 20), (C + 2, C), (C + 14, C + 20), (C - 14, C + 20), (C - 2, C)],
                 "#e6f1ff", sw=2.5),
            poly([(C - 8, C - 16), (C + 8, C - 16), (C, C - 6)], "#f7d35c", sw=0),
            poly([(C - 9, C + 18), (C + 9, C + 18), (C, C + 10)], "#f7d35c", sw=0)]


def sym_bolt():
    return [poly([(C + 6, C - 32), (C - 18, C + 4), (C - 2, C + 4), (C - 8, C + 32), (C + 18, C - 6),
                  (C + 2, C - 6), (C + 10, C - 32)], "#3a2f10", sw=2.5),
            poly([(C + 4, C - 25), (C - 11, C + 1), (C + 2, C + 1), (C - 2, C + 20), (C + 11, C - 3),
                  (C - 1, C - 3), (C + 5, C - 25)], "#fff6c2", sw=0)]


def sym_broken_sword():
    blade = "#eef1f4"
    return [poly([(C - 5, C - 30), (C + 5, C - 30), (C + 5, C - 6), (C - 5, C - 2)], blade, sw=2.5),
            poly([(C - 5, C + 3), (C + 5, C - 1), (C + 5, C + 18), (C, C + 28), (C - 5, C + 18)], blade, sw=2.5),
            rect(C - 15, C - 36, 30, 6, "#d6b05a", rx=2, sw=2.5),
            rect(C - 4, C - 46, 8, 11, "#6b4a2a", rx=2, sw=2.5),
            poly([(C + 16, C + 10), (C + 28, C + 10), (C + 22, C + 22)], "#ff5d5d", sw=2)]


def sym_chevrons():
    return chevrons_up(C, C, "#ffffff", w=16, n=2, gap=16, sw=8) + \
        chevrons_up(C, C, "#1c6b27", w=16, n=2, gap=16, sw=2.5)


def sym_heal():
    return [circle(C, C, 26, "#ffffff", sw=2.5)] + cross(C, C, 19, "#ff4f7e", sw=2.5)


def b_메인타워():
    col = "#a8262e"
    out = [poly(reg_points(C + 3, C + 4, 60, 8, rot=-67.5), "#000000", sw=0, opacity=0.25)]
    out.append(poly(reg_points(C, C, 60, 8, rot=-67.5), "#4a4f57"))
    out.append(poly(reg_points(C, C, 52, 8, rot=-67.5), "#666c75", sw=2))
    # wall crenels
    for x, y in reg_points(C, C, 56, 16, rot=-90):
        out.append(rect(x - 3, y - 3, 6, 6, "#3a3e45", sw=0))
    # corner turrets
    for x, y in reg_points(C, C, 50, 4, rot=-45):
        out.append(circle(x, y, 13, col))
        out.append(circle(x, y, 8, tone(col, 0.3), sw=0))
        out.append(circle(x, y, 3.5, "#ffb347", sw=1.5))
    # keep
    out.append(poly(reg_points(C, C, 34, 8, rot=-67.5), col))
    out.append(poly(reg_points(C, C, 27, 8, rot=-67.5), tone(col, 0.25), sw=0))
    # crown spikes around the core
    for i in range(8):
        a = math.radians(-90 + i * 45)
        bx, by = C + 16 * math.cos(a), C + 16 * math.sin(a)
        tx, ty = C + 27 * math.cos(a), C + 27 * math.sin(a)
        px, py = -math.sin(a) * 5, math.cos(a) * 5
        out.append(poly([(bx + px, by + py), (tx, ty), (bx - px, by - py)], "#f2c23a", sw=2))
    out.append(circle(C, C, 16, "#ff7b39"))
    out.append(circle(C, C, 10, "#ffc46b", sw=0))
    out.append(circle(C - 3, C - 3, 4, "#fff2c9", sw=0))
    return out


def b_벙커타워():
    con = "#8b8f73"
    out = [rect(C - 50 + 3, C - 50 + 4, 100, 100, "#000000", rx=14, sw=0, opacity=0.25)]
    # sandbag ring
    bag = "#c9b482"
    for i in range(-2, 3):
        for x, y in ((C + i * 19, C - 48), (C + i * 19, C + 48)):
            out.append(ellipse(x, y, 10, 6, bag, sw=2.2))
        for x, y in ((C - 48, C + i * 19), (C + 48, C + i * 19)):
            out.append(ellipse(x, y, 6, 10, bag, sw=2.2))
    out.append(rect(C - 40, C - 40, 80, 80, con, rx=10))
    out.append(rect(C - 32, C - 32, 64, 64, tone(con, 0.2), rx=6, sw=2))
    # gun slits at the front and sides
    out.append(rect(C - 20, C - 40, 40, 7, "#1e2124", rx=2, sw=2))
    out.append(rect(C - 40, C - 10, 7, 20, "#1e2124", rx=2, sw=2))
    out.append(rect(C + 33, C - 10, 7, 20, "#1e2124", rx=2, sw=2))
    out.append(circle(C, C + 4, 13, tone(con, -0.2)))
    out.append(circle(C, C + 4, 8, tone(con, -0.4), sw=2))
    out.append(rect(C - 2, C - 4, 4, 16, tone(con, -0.55), sw=0))
    return out


MONSTERS = {
    "일반": m_일반, "불": m_불, "얼음": m_얼음, "번개": m_번개, "독": m_독, "투구": m_투구,
    "빠른콩": m_빠른콩, "이속버프": m_이속버프, "힐버프": m_힐버프, "무리": m_무리, "술통": m_술통,
    "술통새끼": m_술통새끼, "대포": m_대포, "쉴더": m_쉴더, "고스트": m_고스트,
}
BUILDINGS = {
    "메인타워": b_메인타워,
    "데미지타워": lambda: tower("circle", "#d83a3a", sym_crosshair),
    "이속감소타워": lambda: tower("square", "#3a7bd5", sym_hourglass),
    "스턴타워": lambda: tower("triangle", "#f2c230", sym_bolt),
    "공격력감소타워": lambda: tower("diamond", "#8e44ad", sym_broken_sword),
    "이속증가타워": lambda: tower("hex", "#3cb44b", sym_chevrons),
    "체력회복타워": lambda: tower("octagon", "#f08aa8", sym_heal),
    "벙커타워": b_벙커타워,
}


def make():
    for name, fn in list(MONSTERS.items()) + list(BUILDINGS.items()):
        write("적유닛/" + name, doc(fn(), SIZES[name], vb=(0, 0, 128, 128)))
    for owner in ("힐버프", "이속버프", "데미지타워"):
        write("적유닛/" + owner + "_위성", doc(satellite(owner), SIZES[owner], vb=(0, 0, 128, 128)))


if __name__ == "__main__":
    make()
