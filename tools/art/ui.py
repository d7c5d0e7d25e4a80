"""Interface sprites: stage buttons, check boxes, currency and store icons, tabs,
tank-list badges, skill buttons, achievement boxes and the in-battle slot icons.

Pictures that carry a text laid over them by the scene (tabs, badges, buttons,
stage numbers) keep a calm, even area where the text goes.
"""
import math

from svgkit import (OUTLINE, SILVER, GOLD, rect, circle, ellipse, poly, path, line, polyline, g,
                    tone, grey, doc, write, reg_points, star_points)
import tanks

NAVY = "#1f2a3a"
STEEL = "#5d7088"
GREEN = "#4caf50"
AMBER = "#f2a531"


# ------------------------------------------------------------ stage buttons

def stage_icon(stars, state):
    """state: 'open', 'current', 'best', 'locked'. stars: filled star count (0..3)."""
    c = 64.0
    ring = {"open": "#4a86d9", "current": "#38c8e8", "best": "#e0a82e", "locked": "#7b8088"}[state]
    out = [circle(c + 3, 58 + 4, 48, "#000000", sw=0, opacity=0.3)]
    if state == "current":
        out.append(circle(c, 58, 56, "#8ff0ff", sw=0, opacity=0.45))
    out.append(circle(c, 58, 48, ring))
    out.append(circle(c, 58, 48, "none", stroke=tone(ring, 0.35), sw=3))
    out.append(circle(c, 58, 37, NAVY if state != "locked" else "#3a3e44", stroke=tone(ring, -0.4), sw=3))
    out.append(path("M%g 44 A30 30 0 0 1 %g 44" % (c - 26, c + 26), "none", stroke="#ffffff", sw=3, opacity=0.18))
    for x, y in reg_points(c, 58, 43, 8, rot=-90 + 22.5):
        out.append(circle(x, y, 1.8, tone(ring, -0.45), sw=0))
    if state == "locked":
        out.append(rect(c - 17, 54, 34, 26, "#c9ced6", rx=4))
        out.append(path("M%g 55 L%g 46 A11 11 0 0 1 %g 46 L%g 55" % (c - 11, c - 11, c + 11, c + 11),
                        "none", stroke="#c9ced6", sw=6))
        out.append(path("M%g 55 L%g 46 A11 11 0 0 1 %g 46 L%g 55" % (c - 11, c - 11, c + 11, c + 11),
                        "none", sw=1.5))
        out.append(circle(c, 64, 4, "#3a3e44", sw=0))
        out.append(rect(c - 2, 65, 4, 8, "#3a3e44", sw=0))
        return out
    # three star slots along the bottom
    for i, (x, y, s) in enumerate(((c - 30, 104, 12), (c, 112, 15), (c + 30, 104, 12))):
        filled = i < stars
        out.append(poly(star_points(x, y, s, s * 0.45), GOLD if filled else "#394352", sw=2.5))
        if filled:
            out.append(poly(star_points(x - s * 0.1, y - s * 0.12, s * 0.45, s * 0.2), "#fff1a8", sw=0))
    return out


def make_stage_sheet():
    frames = [stage_icon(1, "open"), stage_icon(2, "open"), stage_icon(3, "open"), stage_icon(0, "open"),
              stage_icon(0, "current"), stage_icon(3, "best"), stage_icon(0, "locked")]
    for i, f in enumerate(frames):
        write("UI/Main/Icon_stage/%02d" % i, doc(f, 128))


# ------------------------------------------------------------ check boxes

def check_box(kind):
    out = [rect(9, 10, 48, 48, "#000000", rx=10, sw=0, opacity=0.3)]
    on = kind != "off"
    face = "#2b3442"
    out.append(rect(6, 6, 48, 48, face, rx=10))
    out.append(rect(10, 10, 40, 40, tone(face, -0.35), rx=7, stroke=tone(face, 0.25), sw=2))
    if kind == "check":
        out.append(polyline([(16, 31), (26, 41), (46, 17)], stroke=OUTLINE, sw=11))
        out.append(polyline([(16, 31), (26, 41), (46, 17)], stroke="#6be36b", sw=6))
    elif kind == "select":
        out.append(rect(16, 16, 28, 28, AMBER, rx=5, sw=2.5))
        out.append(rect(20, 19, 12, 6, tone(AMBER, 0.5), rx=2, sw=0))
    return out


# ------------------------------------------------------------ currency

def core_icon(s=1.0, cx=32, cy=32):
    pts = reg_points(cx, cy, 24 * s, 6, rot=-90)
    out = [poly(pts, "#29b6d8")]
    out.append(poly([pts[0], pts[1], (cx, cy), pts[5]], "#7fe3f7", sw=0))
    out.append(poly([pts[2], pts[3], pts[4], (cx, cy)], "#1a86a8", sw=0))
    out.append(poly(pts, "none", sw=3 * s if s < 1 else 3))
    out.append(circle(cx, cy, 8 * s, "#e9fdff", stroke="#1a86a8", sw=2))
    return out


def coin(cx, cy, r, sw=3):
    return [circle(cx, cy, r, "#e9b52e", sw=sw), circle(cx, cy, r * 0.74, "#f7d04f", stroke="#c4901f", sw=max(1.5, sw * 0.6)),
            rect(cx - r * 0.14, cy - r * 0.42, r * 0.28, r * 0.84, "#c4901f", rx=r * 0.1, sw=0),
            ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.2, r * 0.12, "#fff3b8", sw=0)]


def blink_icon():
    return [poly(star_points(32, 32, 28, 7, n=4, rot=-90), "#fff7c9", sw=2.5),
            poly(star_points(32, 32, 14, 4, n=4, rot=-45), "#ffffff", sw=0),
            circle(32, 32, 5, "#ffe36b", sw=0)]


# ------------------------------------------------------------ store goods

def crate(x, y, w, h, col, emblem=None, lid=True):
    out = [rect(x + 4, y + 5, w, h, "#000000", rx=5, sw=0, opacity=0.3)]
    out.append(rect(x, y, w, h, col, rx=5))
    out.append(rect(x + 6, y + 6, w - 12, h - 12, tone(col, 0.18), rx=3, stroke=tone(col, -0.35), sw=2))
    out.append(line(x + 8, y + 8, x + w - 8, y + h - 8, stroke=tone(col, -0.3), sw=4))
    out.append(line(x + w - 8, y + 8, x + 8, y + h - 8, stroke=tone(col, -0.3), sw=4))
    if lid:
        out.append(rect(x - 3, y - 3, w + 6, 12, tone(col, -0.15), rx=3))
    for cx, cy in ((x + 5, y + h - 5), (x + w - 5, y + h - 5)):
        out.append(rect(cx - 4, cy - 4, 8, 8, "#b9c2cb", rx=1.5, sw=2))
    if emblem:
        out += emblem(x + w / 2, y + h / 2 + 3)
    return out


def emblem_secondary(cx, cy):
    return [circle(cx, cy, 16, "#ffefc9", sw=2.5),
            poly([(cx + 3, cy - 12), (cx - 8, cy + 2), (cx - 1, cy + 2), (cx - 4, cy + 12), (cx + 8, cy - 3),
                  (cx + 1, cy - 3), (cx + 6, cy - 12)], "#f28a2e", sw=2)]


def emblem_support(cx, cy):
    out = []
    for i in range(8):
        out.append(rect(cx - 3.5, cy - 17, 7, 8, "#9fd8ff", rx=1.5, sw=2,
                        transform="rotate(%g %g %g)" % (i * 45, cx, cy)))
    out.append(circle(cx, cy, 12, "#9fd8ff", sw=2.5))
    out.append(circle(cx, cy, 4.5, "#2d5f8a", sw=2))
    return out


def emblem_core(cx, cy):
    return [g(core_icon(0.55, 0, 0), transform="translate(%g %g)" % (cx, cy))]


def premium_glow(cx, cy, r, col):
    return [circle(cx, cy, r, col, sw=0, opacity=0.35), circle(cx, cy, r * 0.75, col, sw=0, opacity=0.3)]


def shop_icon(name):
    if name == "슬롯확장":
        out = []
        for r_ in range(3):
            for c_ in range(3):
                out.append(rect(18 + c_ * 24, 22 + r_ * 24, 20, 20, "#3a4658", rx=3, stroke="#1b1f24", sw=2.5))
        out.append(circle(92, 92, 22, GREEN))
        out.append(rect(80, 88, 24, 8, "#ffffff", rx=2, sw=0))
        out.append(rect(88, 80, 8, 24, "#ffffff", rx=2, sw=0))
        return out
    if name == "Coil_10000":
        return crate(22, 34, 84, 70, "#8a6a3d", emblem_core)
    if name == "특수무기고급상자":
        return premium_glow(64, 68, 60, "#ffb347") + crate(22, 34, 84, 70, "#b23b3b", emblem_secondary)
    if name == "보조장비고급상자":
        return premium_glow(64, 68, 60, "#7fc8ff") + crate(22, 34, 84, 70, "#3a6fb0", emblem_support)
    if name in ("특수무기고급화물", "보조장비고급화물"):
        col, em, glow = (("#b23b3b", emblem_secondary, "#ffb347") if name.startswith("특수")
                         else ("#3a6fb0", emblem_support, "#7fc8ff"))
        out = premium_glow(64, 66, 62, glow)
        out.append(rect(8, 106, 112, 12, "#8a6a3d", rx=2))
        out += crate(14, 62, 48, 42, tone(col, -0.1), None)
        out += crate(66, 62, 48, 42, tone(col, -0.1), None)
        out += crate(36, 14, 56, 46, col, lambda x, y: [g(em(0, 0), transform="translate(%g %g) scale(0.8)" % (x, y))])
        return out
    # gold packs
    out = []
    if name == "Gold_50000":
        piles = [(64, 88, 4)]
        extra = []
    elif name == "Gold_250000":
        piles = [(46, 92, 4), (82, 92, 6)]
        extra = []
    elif name == "Gold_500000":
        piles = [(24, 108, 3), (104, 108, 4)]
        extra = ["bag"]
    else:
        piles = [(24, 104, 3), (104, 104, 4)]
        extra = ["chest"]
    for (x, y, n) in (piles if "bag" in extra else []):
        for k in range(n):
            out.append(ellipse(x, y - k * 7, 18, 7, "#e9b52e", sw=2.5))
            out.append(ellipse(x, y - k * 7 - 1, 13, 4, "#f7d04f", sw=0))
    if "bag" in extra:
        out.append(path("M46 114 C30 114 30 88 44 74 L54 62 L48 46 L80 46 L74 62 L84 74 C98 88 98 114 82 114 Z",
                        "#a0713c"))
        out.append(path("M52 78 C44 88 44 100 50 108", "none", stroke="#c99a5e", sw=4))
        out.append(rect(48, 54, 32, 8, "#6e4a22", rx=3, sw=2.5))
        out += coin(64, 92, 15)
        out += coin(78, 34, 10, sw=2.5)
    if "chest" in extra:
        out.append(rect(22, 56, 84, 54, "#8a5a2b", rx=6))
        out.append(path("M22 62 Q22 30 64 30 Q106 30 106 62 Z", "#a86d34"))
        for i, (x, y) in enumerate(((40, 50), (56, 44), (72, 44), (88, 50), (48, 38), (80, 38), (64, 34))):
            out += coin(x, y, 10, sw=2.5)
        out.append(rect(22, 62, 84, 10, GOLD, sw=2.5))
        out.append(rect(56, 66, 16, 18, GOLD, rx=3, sw=2.5))
        out.append(circle(64, 74, 3, OUTLINE, sw=0))
    for (x, y, n) in (piles if "bag" not in extra else []):
        for k in range(n):
            out.append(ellipse(x, y - k * 7, 18, 7, "#e9b52e", sw=2.5))
            out.append(ellipse(x, y - k * 7 - 1, 13, 4, "#f7d04f", sw=0))
    if name == "Gold_50000":
        out += coin(64, 48, 22)
    if name == "Gold_250000":
        out += coin(60, 46, 22)
        out += coin(90, 60, 14)
    return out


# ------------------------------------------------------------ tabs, badges, buttons

def tab(w, h, on, hue_on=AMBER, hue_off="#3b4a5e"):
    col = hue_on if on else hue_off
    out = [rect(3, 5, w - 6, h - 6, "#000000", rx=12, sw=0, opacity=0.3)]
    out.append(rect(2, 2, w - 6, h - 6, col, rx=12))
    out.append(rect(8, 7, w - 18, (h - 6) * 0.38, tone(col, 0.25), rx=8, sw=0))
    out.append(rect(8, h - 15, w - 18, 5, tone(col, -0.25), rx=2.5, sw=0))
    if on:
        out.append(rect(2, 2, w - 6, h - 6, "none", rx=12, stroke="#fff2c4", sw=2))
        out.append(rect(2, 2, w - 6, h - 6, "none", rx=12))
    return out


def badge(w, h, col, trim):
    out = [rect(2, 3, w - 4, h - 4, "#000000", rx=h / 2 - 2, sw=0, opacity=0.3)]
    out.append(rect(2, 1, w - 5, h - 5, col, rx=h / 2 - 3))
    out.append(rect(8, 5, w - 17, (h - 5) * 0.35, tone(col, 0.3), rx=(h - 5) * 0.17, sw=0))
    out.append(rect(5, 4, w - 11, h - 11, "none", rx=h / 2 - 6, stroke=trim, sw=1.5))
    return out


def skill_button(on):
    w, h = 140, 60
    col = GREEN if on else "#6d737b"
    out = [rect(3, 6, w - 6, h - 6, "#000000", rx=14, sw=0, opacity=0.3)]
    out.append(rect(2, 2, w - 6, h - 6, col, rx=14))
    out.append(rect(8, 7, w - 18, 18, tone(col, 0.28), rx=8, sw=0))
    out.append(rect(8, h - 16, w - 18, 6, tone(col, -0.25), rx=3, sw=0))
    return out


def achievement_slot(kind):
    w, h = 560, 120
    col = "#34465e" if kind == "B" else "#3b3357"
    edge = "#e0a82e" if kind == "B" else "#43c6e8"
    out = [rect(4, 6, w - 8, h - 8, "#000000", rx=14, sw=0, opacity=0.3)]
    out.append(rect(2, 2, w - 8, h - 8, col, rx=14))
    out.append(rect(10, 10, w - 24, h - 24, tone(col, -0.25), rx=9, stroke=tone(col, 0.25), sw=2))
    out.append(rect(10, 10, 10, h - 24, edge, rx=4, sw=0))
    # reward well at the right end
    out.append(rect(w - 132, 20, 112, h - 44, tone(col, 0.12), rx=10, stroke=edge, sw=2.5))
    return out


# ------------------------------------------------------------ in-battle slot icons

def slot_icon(kind, active):
    out = []
    plate = "#2f5d8f" if active else "#2a2f36"
    out.append(rect(4, 6, 120, 120, "#000000", rx=18, sw=0, opacity=0.3))
    out.append(rect(2, 2, 120, 120, plate, rx=18))
    out.append(rect(10, 10, 104, 104, tone(plate, -0.3), rx=12, stroke=tone(plate, 0.3), sw=2))
    if kind is None:
        out.append(rect(28, 28, 68, 68, "none", rx=10, stroke="#59616c", sw=4, stroke_dasharray="10 8"))
        out.append(rect(56, 46, 12, 32, "#59616c", rx=3, sw=0))
        out.append(rect(46, 56, 32, 12, "#59616c", rx=3, sw=0))
        return out
    body = tanks.whole_tank(kind, 1)
    inner = "".join(body)
    if not active:
        inner = desaturate(inner)
    out.append('<g transform="translate(14 14) scale(0.75)"%s>%s</g>'
               % ("" if active else ' opacity="0.55"', inner))
    if active:
        out.append(rect(2, 2, 120, 120, "none", rx=18, stroke="#7fd8ff", sw=2))
        out.append(rect(2, 2, 120, 120, "none", rx=18))
    return out


def desaturate(svg_text):
    import re
    return re.sub(r"#[0-9a-fA-F]{6}", lambda m: tone(grey(m.group(0)), -0.25), svg_text)


def make():
    make_stage_sheet()
    write("UI/setting/Btn_checkON", doc(check_box("check"), 60))
    write("UI/setting/Btn_NcheckOff", doc(check_box("off"), 60))
    write("UI/setting/Btn_NcheckON", doc(check_box("select"), 60))
    write("UI/pop/popup_littlecoil", doc(core_icon(), 64))
    write("UI/pop/popup_littlegold", doc(coin(32, 32, 26), 64))
    write("UI/Main/blink", doc(blink_icon(), 64))
    for name in ("슬롯확장", "Coil_10000", "특수무기고급상자", "보조장비고급상자", "특수무기고급화물",
                 "보조장비고급화물", "Gold_50000", "Gold_250000", "Gold_500000", "Gold_1500000"):
        write("UI/shop/" + name, doc(shop_icon(name), 128))
    write("UI/partsmanagement/Btn_PartsOff", doc(tab(200, 72, False), 200, 72))
    write("UI/partsmanagement/Btn_PartsOn", doc(tab(200, 72, True), 200, 72))
    write("UI/gamestart/Btn_level", doc(tab(160, 64, False), 160, 64))
    write("UI/gamestart/Btn_levelOn", doc(tab(160, 64, True, hue_on="#e0523a"), 160, 64))
    write("UI/shop/Btn_shopOff", doc(tab(200, 72, False), 200, 72))
    write("UI/shop/Btn_shopOn", doc(tab(200, 72, True, hue_on="#2fb5a5"), 200, 72))
    write("UI/Tankmanagement/Tank_own", doc(badge(120, 44, "#4a5a70", "#9fb2c8"), 120, 44))
    write("UI/Tankmanagement/Tank_selected", doc(badge(120, 44, "#3c9a45", "#c8f5c0"), 120, 44))
    write("UI/Tankmanagement/Tank_buy", doc(badge(120, 44, "#d08a1e", "#ffe3a0"), 120, 44))
    write("UI/partsmanagement/Btn_skillOn", doc(skill_button(True), 140, 60))
    write("UI/partsmanagement/Btn_skillOff", doc(skill_button(False), 140, 60))
    write("UI/Achivement/slot_basic_B", doc(achievement_slot("B"), 560, 120))
    write("UI/Achivement/slot_basic_C", doc(achievement_slot("C"), 560, 120))
    for kind in tanks.ORDER:
        write("UI/Ingame/ingame_%s/00" % kind, doc(slot_icon(kind, True), 124))
        write("UI/Ingame/ingame_%s/01" % kind, doc(slot_icon(kind, False), 124))
    write("UI/Ingame/ingame_미정", doc(slot_icon(None, False), 124))


if __name__ == "__main__":
    make()
