"""Tank sprite sheets: nine kinds, three grades, body and turret as separate layers.

Every frame is a 128 x 128 canvas. The body is centred; the turret's pivot is the
canvas centre (64, 64) and its gun points to the top of the picture.
Sheet order: 00 body 1, 01 turret 1, 02 whole tank, 03 body 2, 04 turret 2,
05 whole tank grade 3 (not read by the game), 06 body 3, 07 turret 3.
"""
from svgkit import (OUTLINE, SILVER, GOLD, rect, circle, ellipse, poly, path, line, g,
                    tone, doc, write, reg_points, polyline)

C = 64.0
TRACK = "#3a3f46"
TREAD = "#262a2f"
DARK = "#2c3138"

# kind: (main colour, accent, outer width, length, track width, front chamfer, rear chamfer)
KINDS = {
    "메인T":   ("#3f73c9", "#7fe8ff", 84, 100, 18, 12, 6),
    "단발T":   ("#7f9b3a", "#ffd35a", 72, 88, 16, 16, 6),
    "3연발T":  ("#d9822b", "#ffe08a", 90, 96, 20, 8, 8),
    "지속T":   ("#22a89a", "#8dfff0", 80, 104, 16, 20, 10),
    "폭탄T":   ("#b23b3b", "#ffb347", 96, 96, 22, 6, 6),
    "저격T":   ("#5c6a78", "#ff5a5a", 68, 108, 15, 18, 6),
    "레이져T": ("#8a4fcf", "#ff7af5", 82, 100, 17, 22, 14),
    "지진T":   ("#8a6238", "#ffcf6b", 100, 102, 24, 4, 4),
    "미사일T": ("#d3d8dd", "#e2453c", 90, 104, 18, 10, 10),
}
ORDER = ["메인T", "단발T", "3연발T", "지속T", "폭탄T", "저격T", "레이져T", "지진T", "미사일T"]


def trim_of(grade):
    return {1: None, 2: SILVER, 3: GOLD}[grade]


def chamfer_box(x0, y0, x1, y1, cf, cr):
    return [(x0 + cf, y0), (x1 - cf, y0), (x1, y0 + cf), (x1, y1 - cr), (x1 - cr, y1),
            (x0 + cr, y1), (x0, y1 - cr), (x0, y0 + cf)]


def track(x, y, w, h):
    out = [rect(x, y, w, h, TRACK, rx=w * 0.35)]
    yy = y + 5
    while yy < y + h - 6:
        out.append(rect(x + 2.5, yy, w - 5, 3, TREAD, sw=0))
        yy += 7
    out.append(rect(x, y, w, h, "none", rx=w * 0.35))
    return out


def chevrons(n, cx, cy, colour):
    out = []
    for i in range(n):
        yy = cy + i * 6
        out.append(polyline([(cx - 8, yy + 4), (cx, yy), (cx + 8, yy + 4)], stroke=OUTLINE, sw=5))
        out.append(polyline([(cx - 8, yy + 4), (cx, yy), (cx + 8, yy + 4)], stroke=colour, sw=2.5))
    return out


def body(kind, grade):
    main, accent, W, L, tw, cf, cr = KINDS[kind]
    trim = trim_of(grade)
    x0, x1 = C - W / 2, C + W / 2
    y0, y1 = C - L / 2, C + L / 2
    out = []
    out += track(x0, y0, tw, L)
    out += track(x1 - tw, y0, tw, L)
    # hull over the inner half of the tracks
    hx0, hx1 = x0 + tw * 0.55, x1 - tw * 0.55
    hy0, hy1 = y0 + 3, y1 - 3
    out.append(poly(chamfer_box(hx0, hy0, hx1, hy1, cf, cr), main))
    # lighter top plate
    ins = 6
    out.append(poly(chamfer_box(hx0 + ins, hy0 + ins, hx1 - ins, hy1 - ins - 10,
                                max(cf - 3, 2), max(cr - 3, 2)), tone(main, 0.22), sw=0))
    # rear engine deck with grill
    dx0, dx1 = C - (hx1 - hx0) / 2 + 10, C + (hx1 - hx0) / 2 - 10
    out.append(rect(dx0, hy1 - 17, dx1 - dx0, 11, tone(main, -0.35), rx=2, sw=2))
    xx = dx0 + 4
    while xx < dx1 - 3:
        out.append(line(xx, hy1 - 15, xx, hy1 - 8, stroke=tone(main, -0.6), sw=1.6))
        xx += 4.5
    # headlights
    for sx in (hx0 + cf * 0.55 + 5, hx1 - cf * 0.55 - 5):
        out.append(circle(sx, hy0 + 5 + cf * 0.25, 3, "#fff4b8", sw=1.5))
    # hull details per kind
    out += hull_details(kind, main, accent, hx0, hx1, hy0, hy1)
    if grade >= 2:
        # side skirts over the outer part of the tracks
        sk_w = tw * 0.62 if grade == 2 else tw * 0.75
        sy0, sy1 = y0 + 12, y1 - 12
        if grade == 3:
            sy0, sy1 = y0 + 7, y1 - 7
        for sx, side in ((x0 - 2, 1), (x1 + 2 - sk_w, -1)):
            out.append(rect(sx, sy0, sk_w, sy1 - sy0, tone(main, -0.18), rx=3))
            tx = sx + sk_w / 2 - 1.5
            out.append(rect(tx, sy0 + 5, 3, sy1 - sy0 - 10, trim, rx=1.5, sw=0))
            # bolts
            for yy in (sy0 + 4, sy1 - 4):
                out.append(circle(sx + sk_w / 2, yy, 1.6, tone(main, 0.5), sw=0))
        # front glacis plate
        gy = hy0 - (1 if grade == 2 else 3)
        fw = (hx1 - hx0) * (0.55 if grade == 2 else 0.72)
        out.append(poly([(C - fw / 2, gy), (C + fw / 2, gy), (C + fw / 2 - 5, gy + 8),
                         (C - fw / 2 + 5, gy + 8)], tone(main, -0.12), sw=2.5))
        out.append(rect(C - fw / 2 + 6, gy + 2.5, fw - 12, 2.5, trim, sw=0))
    if grade == 3:
        # corner armour blocks and glowing strips
        for bx in (hx0 - 1, hx1 - 11):
            out.append(rect(bx, hy1 - 14, 12, 12, tone(main, -0.25), rx=2, sw=2.5))
            out.append(rect(bx + 3, hy1 - 11, 6, 6, GOLD, rx=1, sw=0))
        for sx in (hx0 + 7, hx1 - 10):
            out.append(rect(sx, C - 14, 3, 28, accent, rx=1.5, sw=1.5))
    # rank marks on the rear deck
    if grade >= 2:
        out += chevrons(grade - 1, C, hy1 - 30, trim)
    return out


def hull_details(kind, main, accent, hx0, hx1, hy0, hy1):
    out = []
    d = tone(main, -0.3)
    if kind == "메인T":
        out.append(rect(hx0 + 5, hy0 + 18, 6, 14, accent, rx=2, sw=1.5))
        out.append(rect(hx1 - 11, hy0 + 18, 6, 14, accent, rx=2, sw=1.5))
    elif kind == "단발T":
        out.append(poly([(C - 6, hy0 + 6), (C + 6, hy0 + 6), (C, hy0 + 14)], d, sw=0))
    elif kind == "3연발T":
        for i in (-1, 0, 1):
            out.append(rect(C + i * 10 - 3, hy0 + 5, 6, 8, d, rx=1, sw=1.5))
    elif kind == "지속T":
        for yy in (hy0 + 22, hy0 + 30):
            out.append(line(hx0 + 5, yy, hx0 + 11, yy, stroke=accent, sw=2.5))
            out.append(line(hx1 - 11, yy, hx1 - 5, yy, stroke=accent, sw=2.5))
    elif kind == "폭탄T":
        for bx in (hx0 + 4, hx1 - 16):
            out.append(rect(bx, hy0 + 8, 12, 10, "#6b5a3a", rx=1.5, sw=2))
            out.append(line(bx + 2, hy0 + 13, bx + 10, hy0 + 13, stroke="#3e3322", sw=1.5))
    elif kind == "저격T":
        out.append(rect(C - 3, hy0 + 4, 6, 10, d, rx=2, sw=1.5))
        out.append(circle(hx0 + 8, hy1 - 28, 3, accent, sw=1.5))
    elif kind == "레이져T":
        out.append(poly([(C, hy0 + 3), (C + 7, hy0 + 11), (C, hy0 + 19), (C - 7, hy0 + 11)],
                        accent, sw=2))
    elif kind == "지진T":
        for bx in (hx0 + 5, hx1 - 13):
            out.append(rect(bx, hy0 + 6, 8, 30, d, rx=2, sw=2))
            out.append(circle(bx + 4, hy0 + 12, 2, "#c9b38a", sw=0))
            out.append(circle(bx + 4, hy0 + 30, 2, "#c9b38a", sw=0))
    elif kind == "미사일T":
        out.append(rect(C - 14, hy0 + 5, 28, 6, accent, rx=2, sw=2))
        out.append(rect(hx0 + 4, hy1 - 34, 6, 14, d, rx=2, sw=1.5))
        out.append(rect(hx1 - 10, hy1 - 34, 6, 14, d, rx=2, sw=1.5))
    return out


def barrel(cx, top, bottom, w, colour, muzzle=None):
    out = [rect(cx - w / 2, top, w, bottom - top, colour, rx=min(2.5, w / 3))]
    out.append(rect(cx - w / 2 + w * 0.22, top + 3, w * 0.22, bottom - top - 6,
                    tone(colour, 0.35), sw=0))
    if muzzle:
        mw, mh = muzzle
        out.append(rect(cx - mw / 2, top - 1, mw, mh, tone(colour, -0.25), rx=1.5))
    return out


def turret_armour(kind, main, grade, half_w, y0, y1):
    """Side plates added to the turret at grades 2 and 3."""
    if grade < 2:
        return []
    trim = trim_of(grade)
    out = []
    pw = 9 if grade == 2 else 12
    for sx in (C - half_w - pw + 3, C + half_w - 3):
        out.append(rect(sx, y0, pw, y1 - y0, tone(main, -0.2), rx=2, sw=2.5))
        out.append(rect(sx + pw / 2 - 1, y0 + 3, 2, y1 - y0 - 6, trim, sw=0))
    return out


def shadow(parts):
    """A soft shadow of the turret's main shapes, cast down and to the right."""
    return [g(parts, transform="translate(3 4)", opacity=0.35)]


def sh_circle(cx, cy, r):
    return circle(cx, cy, r + 1.5, "#000000", sw=0)


def sh_rect(x, y, w, h, rx=3):
    return rect(x - 1.5, y - 1.5, w + 3, h + 3, "#000000", rx=rx, sw=0)


def sh_poly(points):
    return poly(points, "#000000", stroke="#000000", sw=3)


def trim_ring(grade, shape, *args, sw=3, **kw):
    """An inset line in the grade's trim colour, drawn over the turret top."""
    trim = trim_of(grade)
    if not trim:
        return []
    return [shape(*args, "none", stroke=trim, sw=sw, **kw)]


def turret(kind, grade):
    main, accent, *_ = KINDS[kind]
    trim = trim_of(grade)
    t = tone(main, -0.1)
    hi = tone(main, 0.2)
    gun = tone(main, -0.45) if kind != "미사일T" else "#5b636b"
    out = []
    if kind == "메인T":
        out += shadow([sh_poly(reg_points(C, C + 3, 24, 8, rot=-67.5)), sh_rect(C - 8, 5, 16, C - 5 - 21)])
        out += barrel(C, 10, C - 8, 10, gun)
        for yy in (20, 28, 36):
            out.append(rect(C - 7.5, yy, 15, 4, accent, rx=1.5, sw=1.5))
        out.append(rect(C - 8, 5, 5, 9, gun, rx=1.5, sw=2))
        out.append(rect(C + 3, 5, 5, 9, gun, rx=1.5, sw=2))
        if grade >= 2:
            out.append(rect(C - 7.5, 44, 15, 4, trim, rx=1.5, sw=1.5))
        out += turret_armour(kind, main, grade, 23, C - 10, C + 16)
        out.append(poly(reg_points(C, C + 3, 24, 8, rot=-67.5), t))
        out.append(poly(reg_points(C, C + 3, 16, 8, rot=-67.5), hi, sw=0))
        out += trim_ring(grade, poly, reg_points(C, C + 3, 20, 8, rot=-67.5))
        out.append(circle(C + 8, C + 12, 5, tone(main, -0.2), sw=2))
        out.append(circle(C - 8, C - 4, 3.5, accent, sw=1.5))
    elif kind == "단발T":
        out += shadow([sh_circle(C, C + 2, 21), sh_rect(C - 6, 13, 12, C - 2 - 13 - 21)])
        out += barrel(C, 14, C - 6, 8, gun, muzzle=(12, 7))
        if grade >= 2:
            out.append(rect(C - 5.5, 30, 11, 4, trim, rx=1.5, sw=1.5))
        out += turret_armour(kind, main, grade, 20, C - 8, C + 12)
        out.append(circle(C, C + 2, 21, t))
        out.append(circle(C - 2, C, 14, hi, sw=0))
        out += trim_ring(grade, circle, C, C + 2, 17)
        out.append(circle(C + 6, C + 9, 5, tone(main, -0.2), sw=2))
    elif kind == "3연발T":
        out += shadow([sh_rect(C - 25, C - 16, 50, 36, 9)])
        for dx, top in ((-12, 18), (0, 10), (12, 18)):
            out += barrel(C + dx, top, C - 10, 7, gun, muzzle=(10, 5))
        if grade >= 2:
            out.append(rect(C - 18, 34, 36, 4, trim, rx=1.5, sw=1.5))
        out += turret_armour(kind, main, grade, 25, C - 12, C + 16)
        out.append(rect(C - 25, C - 16, 50, 36, t, rx=9))
        out.append(rect(C - 18, C - 11, 36, 22, hi, rx=6, sw=0))
        out += trim_ring(grade, rect, C - 21, C - 12, 42, 28, rx=7)
        out.append(rect(C - 6, C + 4, 12, 10, tone(main, -0.2), rx=2, sw=2))
    elif kind == "지속T":
        out += shadow([sh_circle(C, C + 2, 20), sh_circle(C - 22, C + 4, 7), sh_circle(C + 22, C + 4, 7)])
        out += barrel(C, 16, C - 10, 12, gun)
        for yy in (22, 30, 38):
            out.append(rect(C - 9, yy, 18, 3.5, tone(gun, 0.3), rx=1.5, sw=1.5))
        out.append(circle(C, 14, 7, accent, sw=2.5))
        out.append(circle(C, 14, 3, "#ffffff", sw=0))
        if grade >= 2:
            out.append(rect(C - 9, 44, 18, 3.5, trim, rx=1.5, sw=1.5))
        out += turret_armour(kind, main, grade, 20, C + 12, C + 22)
        for sx in (C - 22, C + 22):
            out.append(circle(sx, C + 4, 7, accent, sw=2.5))
            out.append(circle(sx, C + 4, 3, tone(accent, 0.6), sw=0))
        out.append(circle(C, C + 2, 20, t))
        out.append(circle(C, C + 2, 12, hi, sw=0))
        out += trim_ring(grade, circle, C, C + 2, 16)
        out.append(circle(C, C + 2, 6, accent, sw=2))
    elif kind == "폭탄T":
        out += shadow([sh_circle(C, C + 4, 27)])
        out += turret_armour(kind, main, grade, 26, C - 8, C + 16)
        out.append(circle(C, C + 4, 27, t))
        out.append(circle(C, C + 4, 19, hi, sw=0))
        out += trim_ring(grade, circle, C, C + 4, 23)
        # short fat mortar tube
        out.append(rect(C - 12, 22, 24, 34, gun, rx=5))
        out.append(rect(C - 8, 26, 5, 26, tone(gun, 0.35), sw=0))
        out.append(ellipse(C, 24, 13, 7, tone(gun, -0.3), sw=2.5))
        out.append(ellipse(C, 24, 8, 4, "#120f0f", sw=0))
        if grade >= 2:
            out.append(rect(C - 13, 40, 26, 4, trim, rx=1.5, sw=1.5))
        out.append(rect(C + 12, C + 14, 10, 9, "#6b5a3a", rx=1.5, sw=2))
        out.append(circle(C - 14, C + 16, 4, accent, sw=1.5))
    elif kind == "저격T":
        out += shadow([ellipse(C, C + 4, 17.5, 25.5, "#000000", sw=0)])
        out += barrel(C, 3, C - 10, 5, gun, muzzle=(9, 8))
        if grade >= 2:
            out.append(rect(C - 4, 24, 8, 3, trim, rx=1.5, sw=1.5))
        out += turret_armour(kind, main, grade, 16, C - 8, C + 18)
        out.append(ellipse(C, C + 4, 16, 24, t))
        out.append(ellipse(C - 2, C + 2, 9, 15, hi, sw=0))
        out += trim_ring(grade, ellipse, C, C + 4, 12.5, 20.5)
        # scope
        out.append(rect(C + 9, C - 22, 7, 26, tone(main, -0.35), rx=3, sw=2.5))
        out.append(circle(C + 12.5, C - 20, 2.5, accent, sw=1))
    elif kind == "레이져T":
        out += shadow([sh_poly(reg_points(C, C + 3, 23, 6, rot=-90))])
        for dx in (-7, 7):
            out += barrel(C + dx, 12, C - 10, 5, gun)
        out.append(poly([(C, 10), (C + 6, 20), (C, 32), (C - 6, 20)], accent, sw=2.5))
        out.append(poly([(C, 14), (C + 2.5, 20), (C, 26), (C - 2.5, 20)], "#ffffff", sw=0))
        if grade >= 2:
            out.append(rect(C - 10, 36, 20, 3.5, trim, rx=1.5, sw=1.5))
        out += turret_armour(kind, main, grade, 20, C - 8, C + 14)
        out.append(poly(reg_points(C, C + 3, 23, 6, rot=-90), t))
        out.append(poly(reg_points(C, C + 3, 14, 6, rot=-90), hi, sw=0))
        out += trim_ring(grade, poly, reg_points(C, C + 3, 19, 6, rot=-90))
        out.append(poly(reg_points(C, C + 3, 6, 6, rot=-90), accent, sw=2))
    elif kind == "지진T":
        out += shadow([sh_rect(C - 24, C - 18, 48, 44, 6)])
        out += turret_armour(kind, main, grade, 24, C - 14, C + 22)
        out.append(rect(C - 24, C - 18, 48, 44, t, rx=6))
        out.append(rect(C - 17, C - 11, 34, 28, hi, rx=4, sw=0))
        out += trim_ring(grade, rect, C - 20, C - 14, 40, 36, rx=5)
        # hydraulic ram with a round hammer head
        out.append(rect(C - 10, 24, 20, C - 24 - 10, gun, rx=3))
        out.append(rect(C - 6, 28, 4, C - 40, tone(gun, 0.35), sw=0))
        for dx in (-15, 15):
            out.append(rect(C + dx - 2.5, 28, 5, C - 30, tone(gun, 0.15), rx=2, sw=2))
        out.append(circle(C, 24, 14, tone(gun, 0.1)))
        out.append(circle(C, 24, 8, accent, sw=2))
        if grade >= 2:
            out.append(circle(C, 24, 11, "none", stroke=trim, sw=2))
        out.append(rect(C - 7, C + 8, 14, 10, tone(main, -0.25), rx=2, sw=2))
    elif kind == "미사일T":
        out += shadow([sh_rect(C - 27, C - 26, 54, 50, 6)])
        out += turret_armour(kind, main, grade, 27, C - 20, C + 20)
        out.append(rect(C - 27, C - 26, 54, 50, tone(main, -0.08), rx=6))
        out.append(rect(C - 23, C - 22, 46, 42, "#4a5259", rx=3, sw=2))
        out += trim_ring(grade, rect, C - 25, C - 24, 50, 46, rx=4, sw=2.5)
        for dx in (-15, -5, 5, 15):
            mx = C + dx
            out.append(rect(mx - 3.5, C - 21, 7, 38, "#f4f6f7", rx=3.5, sw=1.8))
            out.append(path("M%s %s Q%s %s %s %s Z" % (mx - 3.5, C - 13, mx, C - 26, mx + 3.5, C - 13),
                            accent, sw=1.8))
            out.append(rect(mx - 3.5, C + 11, 7, 4, accent, sw=0))
        if grade >= 2:
            out.append(rect(C - 27, C + 24, 54, 4, trim, rx=1.5, sw=1.5))
        out.append(circle(C + 20, C + 20, 5, tone(main, -0.3), sw=2))
    if grade == 3:
        out.append(circle(C, C + 3, 3, GOLD, sw=1.5))
    return out


def frame(parts):
    return doc(parts, 128)


def make():
    for kind in ORDER:
        base = "아군유닛/탱크/" + kind + "/"
        b = {gr: body(kind, gr) for gr in (1, 2, 3)}
        t = {gr: turret(kind, gr) for gr in (1, 2, 3)}
        write(base + "00", frame(b[1]))
        write(base + "01", frame(t[1]))
        write(base + "02", frame(b[1] + t[1]))
        write(base + "03", frame(b[2]))
        write(base + "04", frame(t[2]))
        write(base + "05", frame(b[3] + t[3]))
        write(base + "06", frame(b[3]))
        write(base + "07", frame(t[3]))
    write("아군유닛/탱크/투명", doc([rect(0, 0, 128, 128, "none", sw=0)], 128))


def whole_tank(kind, grade=1):
    """The assembled tank, for icons elsewhere."""
    return body(kind, grade) + turret(kind, grade)


if __name__ == "__main__":
    make()
