"""Item icons (main weapons, secondary weapons, support equipment) and grade frames.

Icons are 100 x 100 with a transparent background; the grade frame is drawn
around them by the game, so the picture keeps clear of the outer 8 units.
"""
import math

from svgkit import (OUTLINE, rect, circle, ellipse, poly, path, line, polyline, g, tone,
                    doc, write, reg_points, star_points)
from tanks import KINDS

C = 50.0
BRASS = "#d9a93a"
STEEL = "#8f9aa6"


def shell(cx, cy, w, h, tip, case=BRASS, angle=0, band=None):
    """A round of ammunition pointing up, centred at (cx, cy)."""
    x0, top, bot = -w / 2, -h / 2, h / 2
    body = [
        rect(x0, top + h * 0.38, w, h * 0.62, case, rx=w * 0.12),
        rect(x0 + w * 0.18, top + h * 0.42, w * 0.16, h * 0.5, tone(case, 0.4), sw=0),
        rect(x0 - w * 0.08, bot - h * 0.1, w * 1.16, h * 0.1, tone(case, -0.25), rx=w * 0.08),
        path("M%g %g C%g %g %g %g 0 %g C%g %g %g %g %g %g Z" % (
            x0, top + h * 0.4, x0, top + h * 0.2, -w * 0.25, top + h * 0.05, top,
            w * 0.25, top + h * 0.05, w / 2, top + h * 0.2, w / 2, top + h * 0.4), tip),
    ]
    if band:
        body.append(rect(x0, top + h * 0.44, w, h * 0.08, band, sw=2))
    return g(body, transform="translate(%g %g) rotate(%g)" % (cx, cy, angle))


def spark(cx, cy, r, fill="#fffbd1"):
    return poly(star_points(cx, cy, r, r * 0.38, n=4, rot=-90), fill, sw=2)


def bolt_shape(cx, cy, s, fill, sw=3):
    p = [(0.15, -1), (-0.55, 0.12), (-0.05, 0.12), (-0.25, 1), (0.55, -0.18), (0.05, -0.18), (0.35, -1)]
    return poly([(cx + x * s, cy + y * s) for x, y in p], fill, sw=sw)


def flame_path(cx, base, w, h):
    return ("M{l} {b} C{l} {m1} {a} {m2} {cx} {t} C{c} {m2} {r} {m1} {r} {b} Q{cx} {bb} {l} {b} Z"
            .format(l=cx - w / 2, r=cx + w / 2, b=base, m1=base - h * 0.45, m2=base - h * 0.7,
                    a=cx - w * 0.05, c=cx + w * 0.05, cx=cx, t=base - h, bb=base + w * 0.45))


def disc(col):
    """Soft round backdrop in the weapon's colour."""
    return [circle(C, C, 38, tone(col, 0.55), sw=0, opacity=0.45)]


# ------------------------------------------------------------ main weapons

def w_기본탄():
    return disc("#c9a14a") + [shell(C, C + 2, 24, 66, STEEL, angle=20)]


def w_메인T():
    col = KINDS["메인T"][0]
    return disc(col) + [shell(C - 4, C + 4, 24, 62, col, case="#5a86d6", angle=20, band="#7fe8ff"),
                        bolt_shape(C + 20, C - 14, 16, "#7fe8ff"), spark(C - 22, C - 22, 8)]


def w_단발T():
    col = KINDS["단발T"][0]
    return disc(col) + [shell(C, C + 2, 32, 70, tone(col, -0.2), case=BRASS, angle=20, band=col)]


def w_연발T():
    col = KINDS["3연발T"][0]
    out = disc(col)
    for dx in (-20, 0, 20):
        out.append(shell(C + dx, C + (6 if dx else -2), 16, 50, tone(col, -0.15), angle=0))
    return out


def w_지속T():
    col, acc = KINDS["지속T"][0], KINDS["지속T"][1]
    out = disc(col)
    out.append(g([rect(-8, -40, 16, 56, acc, rx=8, sw=0, opacity=0.55),
                  rect(-4, -40, 8, 56, "#ffffff", rx=4, sw=0),
                  rect(-12, 14, 24, 26, tone(col, -0.2), rx=4),
                  rect(-9, 18, 18, 4, acc, sw=0), rect(-9, 26, 18, 4, acc, sw=0),
                  circle(0, 14, 9, acc, sw=2.5), circle(0, 14, 4, "#ffffff", sw=0)],
                 transform="translate(%g %g) rotate(35)" % (C, C)))
    return out


def w_폭탄T():
    col = KINDS["폭탄T"][0]
    return disc(col) + [
        circle(C - 3, C + 6, 27, "#2e2f35"),
        ellipse(C - 12, C - 4, 9, 6, "#5b5e68", sw=0),
        rect(C + 8, C - 28, 14, 12, "#6b6f78", rx=2, sw=2.5, transform="rotate(40 %g %g)" % (C + 15, C - 22)),
        path("M%g %g Q%g %g %g %g" % (C + 20, C - 26, C + 28, C - 38, C + 22, C - 40), "none", sw=3),
        spark(C + 22, C - 40, 9, "#ffb347"),
        rect(C - 28, C + 4, 50, 8, col, sw=2)]


def w_저격T():
    col = KINDS["저격T"][0]
    return disc(col) + [
        circle(C, C, 30, "none", stroke="#ff5a5a", sw=4), circle(C, C, 30, "none", sw=1.5),
        line(C, C - 40, C, C - 18, stroke="#ff5a5a", sw=4), line(C, C + 18, C, C + 40, stroke="#ff5a5a", sw=4),
        line(C - 40, C, C - 18, C, stroke="#ff5a5a", sw=4), line(C + 18, C, C + 40, C, stroke="#ff5a5a", sw=4),
        shell(C, C, 12, 62, tone(col, -0.2), angle=45)]


def w_레이져T():
    col, acc = KINDS["레이져T"][0], KINDS["레이져T"][1]
    return disc(col) + [
        g([rect(-5, -46, 10, 50, acc, rx=5, sw=0, opacity=0.6), rect(-2, -46, 4, 50, "#ffffff", rx=2, sw=0),
           poly([(0, -8), (14, 10), (0, 34), (-14, 10)], col),
           poly([(0, -8), (14, 10), (0, 12)], tone(col, 0.4), sw=0),
           poly([(0, -8), (14, 10), (0, 34), (-14, 10)], "none")],
          transform="translate(%g %g) rotate(30)" % (C, C + 4))]


def w_지진T():
    col = KINDS["지진T"][0]
    return disc(col) + [
        ellipse(C, C + 10, 38, 20, "none", stroke="#ffcf6b", sw=4),
        ellipse(C, C + 10, 26, 13, "none", stroke="#ffcf6b", sw=4),
        ellipse(C, C + 10, 16, 8, tone(col, -0.2)),
        polyline([(C, C + 10), (C - 8, C + 20), (C - 4, C + 28), (C - 14, C + 38)], sw=3.5),
        polyline([(C, C + 10), (C + 12, C + 16), (C + 18, C + 28)], sw=3.5),
        rect(C - 9, C - 40, 18, 46, STEEL, rx=3),
        rect(C - 16, C - 6, 32, 12, tone(col, -0.1), rx=3)]


def w_미사일T():
    body = "#eef1f3"
    red = KINDS["미사일T"][1]
    return disc("#e2453c") + [g([
        path(flame_path(0, 0, 12, 24), "#ffb02e", sw=2.5, transform="translate(0 30) scale(1 -1)"),
        poly([(-7, 14), (-16, 28), (-7, 26)], red, sw=2.5), poly([(7, 14), (16, 28), (7, 26)], red, sw=2.5),
        rect(-7, -22, 14, 50, body, rx=3),
        path("M-7 -20 Q0 -44 7 -20 Z", red, sw=2.5),
        rect(-7, -6, 14, 5, red, sw=0), rect(-4, -18, 3, 40, "#ffffff", sw=0)],
        transform="translate(%g %g) rotate(40)" % (C, C))]


# ---------------------------------------------------------- secondary weapons

def s_광역():
    out = [circle(C, C, 38, "#ffb347", sw=0, opacity=0.35)]
    out.append(poly(star_points(C, C, 40, 22, n=10), "#ff7b29"))
    out.append(poly(star_points(C, C, 27, 15, n=8, rot=-70), "#ffcf4a", sw=2))
    out.append(circle(C, C, 10, "#fff6c9", sw=0))
    return out


def s_전기():
    return [circle(C, C, 36, "#4fb8ff", sw=0, opacity=0.35), circle(C, C, 28, "none", stroke="#8fd8ff", sw=3),
            bolt_shape(C, C, 36, "#ffe23a", sw=3.5), spark(C - 24, C - 18, 7), spark(C + 26, C + 20, 7)]


def s_화염():
    return [circle(C, C + 6, 34, "#ff7b29", sw=0, opacity=0.3),
            path(flame_path(C, 80, 52, 68), "#e8452a"),
            path(flame_path(C + 2, 80, 34, 46), "#ff9d2e", sw=0),
            path(flame_path(C + 3, 80, 18, 26), "#ffe87a", sw=0)]


def s_얼음():
    out = [circle(C, C, 36, "#9fdcff", sw=0, opacity=0.4)]
    for i in range(6):
        a = -90 + i * 60
        out.append(g([rect(-3.5, -38, 7, 38, "#e8f8ff", rx=3),
                      polyline([(-10, -32), (0, -24), (10, -32)], stroke="#e8f8ff", sw=7),
                      polyline([(-10, -32), (0, -24), (10, -32)], sw=2)],
                     transform="translate(%g %g) rotate(%g)" % (C, C, a + 90)))
    out.append(poly(reg_points(C, C, 12, 6), "#7cc8f0"))
    return out


def s_독():
    green = "#5fcf3a"
    return [circle(C, C, 36, green, sw=0, opacity=0.3),
            path("M50 12 C62 32 76 44 76 62 C76 78 64 88 50 88 C36 88 24 78 24 62 C24 44 38 32 50 12 Z",
                 "#7ce04a"),
            path("M38 56 C38 46 44 40 48 34 C46 46 44 52 44 60 Z", "#d8ffc2", sw=0),
            circle(57, 66, 8, "#3f9a26", sw=2), circle(43, 74, 5, "#3f9a26", sw=2),
            circle(78, 26, 6, green, sw=2), circle(86, 42, 4, green, sw=2)]


# --------------------------------------------------------- support equipment

def a_장갑():
    plate = "#9aa5b1"
    out = [path("M50 12 L82 22 L80 54 C78 72 64 84 50 90 C36 84 22 72 20 54 L18 22 Z", plate)]
    out.append(path("M50 20 L74 28 L72 54 C70 68 60 77 50 82 Z", tone(plate, 0.3), sw=0))
    out.append(path("M50 12 L82 22 L80 54 C78 72 64 84 50 90 C36 84 22 72 20 54 L18 22 Z", "none"))
    for x, y in ((28, 28), (72, 28), (28, 54), (72, 54), (50, 78)):
        out.append(circle(x, y, 3.2, tone(plate, -0.35), sw=1.5))
    out.append(rect(34, 42, 32, 7, tone(plate, -0.25), rx=2, sw=2))
    return out


def a_포신():
    gun = "#5e6873"
    return [g([rect(-8, -40, 16, 70, gun, rx=3), rect(-4, -36, 4, 62, tone(gun, 0.45), sw=0),
               rect(-12, -44, 24, 12, tone(gun, -0.2), rx=2), rect(-12, -40, 24, 3, "#2c3137", sw=0),
               rect(-14, 22, 28, 18, "#8a6a3d", rx=3), rect(-10, -12, 20, 5, "#f2c23a", sw=2)],
              transform="translate(%g %g) rotate(40)" % (C, C))]


def a_해체():
    steel = "#b8c2cc"
    wrench = g([rect(-5, -8, 10, 44, steel, rx=4),
                path("M-14 -26 A16 16 0 1 0 14 -26 L6 -18 L6 -30 L-6 -30 L-6 -18 Z", steel),
                rect(-2, -6, 4, 36, tone(steel, 0.45), sw=0)],
               transform="translate(%g %g) rotate(-40)" % (C + 6, C + 4))
    bolt = [poly(reg_points(30, 70, 13, 6), "#d9a93a"), circle(30, 70, 5, tone("#d9a93a", -0.35), sw=2)]
    return [wrench] + bolt


def a_망원경():
    brass = "#d9a93a"
    tube = "#3f6fa8"
    return [g([rect(-7, -4, 14, 36, tube, rx=3), rect(-10, -30, 20, 28, tube, rx=3),
               rect(-13, -44, 26, 16, tone(tube, -0.2), rx=3), rect(-13, -30, 26, 4, brass, sw=2),
               rect(-10, -4, 20, 4, brass, sw=2), rect(-9, 30, 18, 6, brass, rx=2, sw=2),
               ellipse(0, -44, 11, 3.5, "#bfe6ff", sw=2), rect(-5, -26, 3, 22, tone(tube, 0.45), sw=0)],
              transform="translate(%g %g) rotate(35)" % (C, C)),
            polyline([(24, 84), (38, 66), (52, 84)], sw=3.5)]


def a_자동수거장치():
    red = "#e2453c"
    out = [path("M22 18 L40 18 L40 52 A10 10 0 0 0 60 52 L60 18 L78 18 L78 52 A28 28 0 0 1 22 52 Z", red)]
    out.append(rect(22, 18, 18, 12, "#d6dde4", sw=3))
    out.append(rect(60, 18, 18, 12, "#d6dde4", sw=3))
    out.append(path("M28 34 L28 52 A22 22 0 0 0 36 68", "none", stroke=tone(red, 0.4), sw=3))
    for x, y in ((50, 88), (30, 86), (70, 86)):
        out.append(poly(reg_points(x, y, 7, 6), "#d9a93a", sw=2))
    out.append(polyline([(40, 76), (44, 70)], stroke="#fff3a8", sw=3))
    out.append(polyline([(60, 76), (56, 70)], stroke="#fff3a8", sw=3))
    return out


def a_통신장비():
    out = []
    for r in (18, 28, 38):
        out.append(path("M%g %g A%g %g 0 0 1 %g %g" % (C - r * 0.7, 34 - r * 0.7 + 8, r, r, C + r * 0.7, 34 - r * 0.7 + 8),
                        "none", stroke="#4fd1c5", sw=4.5))
    out.append(poly([(C - 16, 88), (C - 3, 36), (C + 3, 36), (C + 16, 88)], "#8f9aa6"))
    out.append(line(C - 9, 70, C + 9, 70, sw=3))
    out.append(line(C - 6, 56, C + 6, 56, sw=3))
    out.append(circle(C, 34, 7, "#e2453c", sw=2.5))
    return out


def a_방어시스템B():
    blue = "#3d7ee0"
    out = [poly(reg_points(C, C, 40, 6), blue)]
    out.append(poly(reg_points(C, C, 32, 6), tone(blue, 0.3), sw=0))
    for x, y in reg_points(C, C, 20, 6):
        out.append(poly(reg_points(x, y, 9, 6), tone(blue, 0.55), stroke=blue, sw=2))
    out.append(poly(reg_points(C, C, 9, 6), "#ffffff", stroke=blue, sw=2))
    out.append(poly(reg_points(C, C, 40, 6), "none"))
    out.append(rect(64, 62, 24, 24, "#f2c23a", rx=4, sw=2.5))
    out.append(polyline([(70, 72), (76, 66), (82, 72)], sw=3))
    out.append(polyline([(70, 80), (76, 74), (82, 80)], sw=3))
    return out


def a_엔진():
    block = "#7d8793"
    out = []
    # gear behind the block
    gear = []
    for i in range(8):
        gear.append(rect(-5, -30, 10, 12, "#d9a93a", rx=2, sw=2.5, transform="rotate(%g)" % (i * 45)))
    gear.append(circle(0, 0, 22, "#d9a93a"))
    gear.append(circle(0, 0, 8, tone("#d9a93a", -0.35), sw=2.5))
    out.append(g(gear, transform="translate(68 34)"))
    out.append(rect(16, 44, 56, 40, block, rx=5))
    out.append(rect(22, 50, 44, 10, tone(block, 0.3), rx=2, sw=0))
    for x in (26, 40, 54):
        out.append(rect(x, 34, 10, 12, tone(block, -0.2), rx=2, sw=2.5))
    for x in (24, 34, 44, 54):
        out.append(line(x + 4, 66, x + 4, 78, stroke=tone(block, -0.45), sw=2.5))
    out.append(rect(72, 58, 12, 10, "#2c3137", rx=2, sw=2.5))
    return out


MAIN = {"기본탄": w_기본탄, "메인T": w_메인T, "단발T": w_단발T, "연발T": w_연발T, "지속T": w_지속T,
        "폭탄T": w_폭탄T, "저격T": w_저격T, "레이져T": w_레이져T, "지진T": w_지진T, "미사일T": w_미사일T}
SECONDARY = {"광역": s_광역, "전기": s_전기, "화염": s_화염, "얼음": s_얼음, "독": s_독}
SUPPORT = {"장갑": a_장갑, "포신": a_포신, "해체": a_해체, "망원경": a_망원경, "자동수거장치": a_자동수거장치,
           "통신장비": a_통신장비, "방어시스템B": a_방어시스템B, "엔진": a_엔진}

GRADES = {"Icon_null": "#8a9099", "Icon_C": "#4caf50", "Icon_B": "#3d7ee0", "Icon_A": "#9b59d0",
          "Icon_S": "#f0b82e"}


def grade_frame(name, col):
    ring = ("M6 18 Q6 6 18 6 L82 6 Q94 6 94 18 L94 82 Q94 94 82 94 L18 94 Q6 94 6 82 Z "
            "M14 22 L14 78 Q14 86 22 86 L78 86 Q86 86 86 78 L86 22 Q86 14 78 14 L22 14 Q14 14 14 22 Z")
    out = [path(ring, col, fill_rule="evenodd")]
    out.append(path("M10 20 Q10 10 20 10 L80 10", "none", stroke=tone(col, 0.45), sw=2.5))
    out.append(path("M90 80 Q90 90 80 90 L20 90", "none", stroke=tone(col, -0.3), sw=2.5))
    rank = {"Icon_null": 0, "Icon_C": 1, "Icon_B": 2, "Icon_A": 3, "Icon_S": 4}[name]
    if rank >= 3:
        for x, y in ((10, 10), (90, 10), (10, 90), (90, 90)):
            out.append(poly([(x, y - 7), (x + 7, y), (x, y + 7), (x - 7, y)], tone(col, 0.35), sw=2))
    if rank == 4:
        out.append(poly(star_points(50, 10, 8, 3.5), "#fff3b0", sw=2))
    if rank in (1, 2):
        out.append(circle(90, 10, 5, tone(col, 0.35), sw=2))
    return out


def make():
    for name, fn in MAIN.items():
        write("아이템/주무기/아이콘/" + name, doc(fn(), 100))
    for name, fn in SECONDARY.items():
        write("아이템/특수무기/아이콘/" + name, doc(fn(), 100))
    for name, fn in SUPPORT.items():
        write("아이템/보조장비/아이콘/" + name, doc(disc("#6f8fb3") + fn(), 100))
    for name, col in GRADES.items():
        write("UI/itempopup/" + name, doc(grade_frame(name, col), 100))


if __name__ == "__main__":
    make()
