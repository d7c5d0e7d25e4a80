#!/usr/bin/env python3
"""Writes the twelve stage maps of the battle field.

Output:
  data/scenes/qz/maps.xml              the object "맵모음": "재생이미지", "외각벽" and one include per map
  data/scenes/qz/maps/맵N.xml          one map: size, ground picture, walls, markers, spawn points
  data/Imagekr/배경/field/맵N.svg      the ground picture of a map (roads, walls, rough ground)

Every map is centred on the battle field's origin (the camera clamp and the touch test are
centred there) and sized larger than the 1600 x 900 view. The player's base stands in
field.xml at BASE; every monster path ends on it. Enemy land is the far (+x) side.

A map is described by its size, its walls, its monster paths and a few placement hints; the
enemy-building and buff-area markers are spread along the roads by the script, so that
no marker lands on a road or a wall. The script refuses a layout whose walls cut a road
or leave the map, and prints a short summary per map.

Run from the repository root:  python3 tools/make_maps.py
"""
import math
import os
import random
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SCENE_DIR = os.path.join(ROOT, "data", "scenes", "qz")
MAP_DIR = os.path.join(SCENE_DIR, "maps")
ART_DIR = os.path.join(ROOT, "data", "Imagekr", "배경", "field")
ART_PATH = "Imagekr/배경/field/"

BASE = (-560.0, 0.0)     # "플레이어기지" in field.xml
BASE_HALF = 75.0         # its box collider is 150 x 150
WALL_LAYER = 8           # the physics layer "bolck"
ROAD_HALF = 55.0         # half the drawn road width
WALL_CLEAR = 45.0        # free ground between a road's edge and a wall
DESPAWN = 2500.0         # enemies this far from the player root are removed
TANK_RADIUS = 48.0       # the tank objects' circle collider

# Drawing orders below everything of the field (the floor is 1, areas 3-5, the base 7-8).
ORDER_BACK = -30
ORDER_GROUND = -20

# Tank start points around the base (slot 1 in front of it). A map may override them.
TANK_SPAWNS = [(-390, 0), (-430, 170), (-430, -170), (-600, 205), (-600, -205)]

# Buildings per map ("적기지" children): slot 0 is the main tower, the stage table gives the
# other listed slots, unlisted slots below the highest listed one are bunkers.
#   stage:        0  1  2   3   4   5   6   7   8   9   69  70
#   highest slot: 0  6  12  11  10  16  14  17  17  21  23  -
BUILDINGS = {1: 3, 2: 8, 3: 13, 4: 13, 5: 14, 6: 17, 7: 18, 8: 20, 9: 20, 10: 22, 70: 24, 71: 0}


def R(cx, cy, w, h):
    return ("rect", float(cx), float(cy), float(w), float(h))


def C(cx, cy, r):
    return ("circle", float(cx), float(cy), float(r))


# A path is a list of points from the spawn point on; its last item may instead be a list of
# branches (each a path of its own). The base is appended to every path end.
MAPS = {
    # Map 1: one road from the far side; two spawn points feed it.
    1: dict(size=(2400, 1400), theme="meadow",
            paths=[[(1120, 260), (640, 260), (240, 0), (-100, 0)],
                   [(1120, -260), (640, -260), (240, 0), (-100, 0)]],
            walls=[R(0, 430, 340, 140), R(0, -430, 340, 140), R(760, 0, 200, 150),
                   R(-930, 470, 260, 170), R(-930, -470, 260, 170), C(420, 520, 80), C(420, -520, 80)],
            tower=(1030, 0), buffs=2, goal=(-140, 190), enemy_x=450),
    # Map 2: an S-bend and a second road from below.
    2: dict(size=(2400, 1400), theme="meadow",
            paths=[[(1120, 560), (600, 560), (300, 250), (-100, 250), (-300, 0)],
                   [(1120, -520), (800, -520), (800, -150), (300, -150), (-100, -150), (-300, 0)]],
            walls=[R(300, 50, 300, 160), R(1010, 60, 180, 300), R(-150, 540, 400, 140),
                   R(-150, -500, 400, 150), R(-950, 420, 220, 260), R(-950, -420, 220, 260),
                   C(1080, -300, 60)],
            tower=(1050, 300), buffs=2, enemy_x=250),
    # Map 3: three roads, top and bottom bend in towards the base.
    3: dict(size=(2600, 1500), theme="meadow",
            paths=[[(1220, 620), (700, 620), (400, 350), (0, 350), (-250, 100)],
                   [(1220, 0), (850, 0), (450, 0), (0, 0)],
                   [(1220, -620), (700, -620), (400, -350), (0, -350), (-250, -100)]],
            walls=[R(200, 175, 300, 120), R(200, -175, 300, 120), R(840, 330, 200, 160),
                   R(840, -330, 200, 160), R(-760, 470, 300, 160), R(-760, -470, 300, 160),
                   R(-100, 600, 300, 140), R(-100, -600, 300, 140)],
            tower=(1150, 330), buffs=3, enemy_x=250),
    # Map 4: three roads gather into one zigzag before the base.
    4: dict(size=(2600, 1500), theme="dry",
            paths=[[(1220, 640), (300, 640), (300, 0)],
                   [(1220, 0), (700, 0), (300, 0)],
                   [(1220, -640), (300, -640), (300, 0)]],
            trunk=[(300, 0), (-50, 0), (-50, 380), (-330, 380), (-330, 0)],
            walls=[R(800, 330, 560, 200), R(800, -330, 560, 200), R(125, 330, 150, 320),
                   R(-180, -330, 420, 220), R(-190, 600, 380, 120), C(-760, 500, 110),
                   C(-780, -480, 120), R(-1050, 0, 140, 380)],
            tower=(1180, 330), buffs=3, enemy_x=200),
    # Map 5: four spawn points; the side roads split at their junctions.
    5: dict(size=(2800, 1600), theme="dry",
            paths=[[(1320, 500), (800, 500), (400, 200), (0, 200), (-300, 0)],
                   [(1320, -500), (800, -500), (400, -200), (0, -200), (-300, 0)],
                   [(200, 720), (200, 480), [[(0, 200), (-300, 0)], [(-350, 480), (-560, 300)]]],
                   [(200, -720), (200, -480), [[(0, -200), (-300, 0)], [(-350, -480), (-560, -300)]]]],
            walls=[R(330, 0, 300, 180), R(900, 0, 260, 500), C(-200, 340, 40),
                   C(-200, -340, 40), R(620, 700, 420, 140), R(620, -700, 420, 140),
                   R(-1000, 520, 300, 200), R(-1000, -520, 300, 200), C(1150, 700, 80), C(1150, -700, 80)],
            tower=(1250, 0), buffs=3, enemy_x=300),
    # Map 6: a long serpentine from the far corner, joined by three feeders.
    6: dict(size=(2800, 1600), theme="dry",
            paths=[[(1320, 680), (500, 680), (500, 300)],
                   [(1320, 120), (900, 120), (900, 300), (500, 300)],
                   [(1320, -420), (900, -420), (500, -420), (500, -120)],
                   [(1320, -700), (200, -700), (200, -420), (500, -420), (500, -120)]],
            trunk=None,
            merge=[(500, 300), (500, -120), (100, -120), (100, 320), (-250, 320), (-250, 0)],
            walls=[R(900, 490, 500, 180), R(1150, -140, 300, 260), R(700, 90, 200, 220),
                   R(300, 100, 200, 200), R(-80, 550, 360, 130), R(-80, -430, 360, 180),
                   R(-950, 450, 300, 200), R(-950, -450, 300, 200), C(750, -560, 40), C(1200, 300, 60)],
            tower=(1250, -560), buffs=3, enemy_x=150),
    # Map 7: five spawn points, one of them on the flank behind the base.
    7: dict(size=(3000, 1700), theme="snow",
            paths=[[(1420, 600), (900, 600), (500, 300), (100, 300), (-250, 80)],
                   [(1420, 0), (1000, 0), (600, 0), [[(500, 300), (100, 300), (-250, 80)],
                                                     [(300, -250), (-100, -250), (-250, -80)]]],
                   [(1420, -600), (900, -600), (300, -250), (-100, -250), (-250, -80)],
                   [(400, 770), (400, 550), (100, 300), (-250, 80)],
                   [(-1250, 770), (-1250, 450), (-800, 450), (-560, 250)]],
            walls=[R(1050, 300, 260, 160), R(1050, -300, 260, 160), C(750, -250, 50),
                   R(200, 20, 280, 160), R(-50, 600, 320, 140), R(0, -600, 520, 160),
                   R(-1000, 150, 240, 300), R(-1000, -500, 400, 220), R(-700, 720, 260, 140),
                   C(700, 700, 70)],
            tower=(1320, 300), buffs=4, enemy_x=300),
    # Map 8: two long roads cross the field; a flank road comes from below the base.
    8: dict(size=(3000, 1700), theme="snow",
            paths=[[(1420, 720), (700, 720), (700, 350), (200, 350), (200, 0), (-250, 0)],
                   [(1420, 250), (1000, 250), (1000, 350), (700, 350), (200, 350), (200, 0), (-250, 0)],
                   [(1420, -250), (1000, -250), (1000, -400), (500, -400), [[(200, 0), (-250, 0)],
                                                                          [(0, -400), (-300, -250)]]],
                   [(1420, -720), (400, -720), (0, -400), (-300, -250)],
                   [(-1250, -770), (-1250, -500), (-800, -500), (-560, -280)]],
            walls=[R(1150, 560, 340, 120), R(800, 0, 400, 200), R(450, 150, 240, 180),
                   C(600, -220, 60), R(-50, 200, 260, 160), R(-60, -160, 160, 100),
                   R(-300, 600, 440, 180), R(-1000, 350, 300, 300), R(-850, -730, 420, 110),
                   R(700, -560, 300, 100), C(1250, -500, 70)],
            tower=(1330, 0), buffs=4, enemy_x=200),
    # Map 9: six spawn points; the middle road splits twice; flanks above and below the base.
    9: dict(size=(3200, 1800), theme="ash",
            paths=[[(1520, 780), (1000, 780), (600, 450), (100, 450), (-250, 120)],
                   [(1520, 300), (1100, 300), (800, 0), [[(600, 450), (100, 450), (-250, 120)],
                                                          [(300, 0), (-250, 0)],
                                                          [(600, -450), (100, -450), (-250, -120)]]],
                   [(1520, -300), (1100, -300), (800, 0), [[(300, 0), (-250, 0)],
                                                           [(600, -450), (100, -450), (-250, -120)]]],
                   [(1520, -780), (1000, -780), (600, -450), (100, -450), (-250, -120)],
                   [(-1350, 820), (-1350, 500), (-900, 500), (-560, 280)],
                   [(-1350, -820), (-1350, -500), (-900, -500), (-560, -280)]],
            walls=[R(1250, 0, 220, 330), R(1100, 560, 200, 100), R(1100, -560, 200, 100),
                   R(400, 230, 300, 160), R(400, -230, 300, 160), C(100, 220, 40),
                   C(100, -220, 40), R(-200, 700, 520, 160), R(-200, -700, 520, 160),
                   R(-1150, 0, 260, 520)],
            tower=(1450, 0), buffs=4, enemy_x=300),
    # Map 10: six spawn points over two serpentines and a split middle; walls everywhere.
    10: dict(size=(3200, 1800), theme="ash",
             paths=[[(1520, 830), (700, 830), (700, 540), (1250, 540), (1250, 250), (350, 250), (-250, 110)],
                    [(1520, 0), (950, 0), [[(600, 0), (200, 0), (-250, 0)],
                                          [(950, 250), (350, 250), (-250, 110)]]],
                    [(1520, -830), (700, -830), (700, -540), (1250, -540), (1250, -250), (350, -250), (-250, -110)],
                    [(150, 850), (150, 560), (-250, 110)],
                    [(-1400, 820), (-1400, 560), (-850, 560), (-560, 280)],
                    [(-1400, -820), (-1400, -560), (-850, -560), (-560, -280)]],
             walls=[R(1050, 685, 400, 80), R(1050, -685, 400, 80), R(950, 395, 400, 80),
                    R(950, -395, 400, 80), R(1450, 300, 120, 200), R(1450, -300, 120, 200),
                    R(-150, 600, 200, 140), R(150, -600, 500, 200), R(-1100, 0, 300, 620),
                    R(-600, 750, 300, 120), R(-600, -750, 300, 120), C(500, 560, 70)],
             tower=(1460, 600), buffs=4, enemy_x=50, min_gap=100, buff_x=200),
    # Map 70 (stage index 69): a fortress, four roads through a field of buildings.
    70: dict(size=(3000, 1700), theme="dusk",
             paths=[[(1420, 650), (1000, 650), (1000, 250), (400, 250), (0, 250), (-250, 80)],
                    [(1420, -650), (1000, -650), (1000, -250), (400, -250), (0, -250), (-250, -80)],
                    [(600, 770), (600, 520), (0, 520), (0, 250), (-250, 80)],
                    [(600, -770), (600, -520), (0, -520), (0, -250), (-250, -80)]],
             walls=[R(1230, 0, 200, 300), R(700, 0, 420, 220), R(250, 0, 220, 200),
                    R(300, 720, 300, 80), R(300, -720, 300, 80), R(-250, 520, 300, 180),
                    R(-250, -520, 300, 180), R(-1000, 450, 350, 250), R(-1000, -450, 350, 250)],
             tower=(1350, 420), buffs=3, enemy_x=100, building_gap=150, min_gap=100),
    # Map 71 (stage index 70): an open arena with no buildings; the roads come from every side.
    71: dict(size=(3200, 1800), theme="dusk",
             paths=[[(1520, 600), (900, 600), (300, 300), (-250, 100)],
                    [(1520, -600), (900, -600), (300, -300), (-250, -100)],
                    [(700, 850), (700, 550), (300, 300), (-250, 100)],
                    [(700, -850), (700, -550), (300, -300), (-250, -100)],
                    [(-1100, 850), (-1100, 500), (-700, 350), (-560, 200)],
                    [(-1100, -850), (-1100, -500), (-700, -350), (-560, -200)]],
             walls=[R(1000, 0, 400, 260), R(350, 0, 200, 300), R(1150, 320, 160, 140),
                    R(1150, -320, 160, 140), R(-200, 550, 340, 140), R(-200, -550, 340, 140),
                    R(-1300, 0, 200, 500), R(-400, 350, 160, 120), R(-400, -350, 160, 120),
                    C(300, 620, 80), C(300, -620, 80)],
             tower=None, buffs=4, enemy_x=0, buff_x=300),
}

THEMES = {
    #         ground     patches    road edge  road       wall edge  wall       enemy land
    "meadow": ("#5d8f45", "#6ea352", "#6b5a3c", "#b59a68", "#3c3f46", "#7b8089", "#4f6b3a"),
    "dry":    ("#9a8a55", "#ad9c63", "#6d5534", "#d2b47c", "#4a4038", "#8c7d6c", "#857543"),
    "snow":   ("#c9d6df", "#dde7ee", "#7f8b99", "#9aa6b3", "#4b5866", "#6f8194", "#b3c2cd"),
    "ash":    ("#4b4a4f", "#57565c", "#2c2b2f", "#7a6f66", "#1f1e22", "#5b5960", "#5a3f3c"),
    "dusk":   ("#3f5a4b", "#4a6a59", "#2d3a34", "#8c8b6e", "#25302b", "#5e6b64", "#4f4a3a"),
}


# ---------------------------------------------------------------- geometry

def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def seg_dist(p, a, b):
    ab = sub(b, a)
    L2 = ab[0] ** 2 + ab[1] ** 2
    if L2 == 0:
        return dist(p, a)
    t = max(0.0, min(1.0, ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1]) / L2))
    return dist(p, (a[0] + ab[0] * t, a[1] + ab[1] * t))


def seg_seg_dist(a, b, c, d):
    def cross(o, p, q):
        return (p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0])
    d1, d2, d3, d4 = cross(c, d, a), cross(c, d, b), cross(a, b, c), cross(a, b, d)
    if ((d1 > 0) != (d2 > 0)) and ((d3 > 0) != (d4 > 0)) and d1 and d2 and d3 and d4:
        return 0.0
    return min(seg_dist(a, c, d), seg_dist(b, c, d), seg_dist(c, a, b), seg_dist(d, a, b))


def shape_point_dist(s, p):
    """Distance from p to the shape (0 inside)."""
    if s[0] == "circle":
        return max(0.0, dist(p, (s[1], s[2])) - s[3])
    _, cx, cy, w, h = s
    dx = max(abs(p[0] - cx) - w / 2, 0.0)
    dy = max(abs(p[1] - cy) - h / 2, 0.0)
    return math.hypot(dx, dy)


def shape_seg_dist(s, a, b):
    if s[0] == "circle":
        return max(0.0, seg_dist((s[1], s[2]), a, b) - s[3])
    _, cx, cy, w, h = s
    x0, x1, y0, y1 = cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2
    if x0 <= a[0] <= x1 and y0 <= a[1] <= y1:
        return 0.0
    corners = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    return min(seg_seg_dist(a, b, corners[i], corners[(i + 1) % 4]) for i in range(4))


# ---------------------------------------------------------------- paths

class Node:
    def __init__(self, pos):
        self.pos = pos
        self.children = []


def build_tree(path, tail):
    """Waypoint nodes of a path (without its spawn point); `tail` continues every end."""
    first = None
    last = None
    for item in path:
        if isinstance(item, list):
            for branch in item:
                sub_first = build_tree(branch, tail)
                last.children.append(sub_first)
            return first
        n = Node((float(item[0]), float(item[1])))
        if last is None:
            first = n
        else:
            last.children.append(n)
        last = n
    for t in tail:
        n = Node((float(t[0]), float(t[1])))
        last.children.append(n)
        last = n
    n = Node(BASE)
    last.children.append(n)
    return first


def spawn_trees(m):
    """A path that ends on a point of the map's shared trunk continues along the trunk."""
    tail = [tuple(float(v) for v in t) for t in (m.get("merge") or m.get("trunk") or [])]
    trees = []
    for path in m["paths"]:
        start = (float(path[0][0]), float(path[0][1]))
        rest = list(path[1:])
        more = []
        if tail and rest and not isinstance(rest[-1], list):
            end = (float(rest[-1][0]), float(rest[-1][1]))
            if end in tail:
                more = tail[tail.index(end) + 1:]
        trees.append((start, build_tree(rest, more)))
    return trees


def segments(trees):
    segs = set()
    def walk(prev, n):
        segs.add((prev, n.pos))
        for c in n.children:
            walk(n.pos, c)
    for start, first in trees:
        walk(start, first)
    return [s for s in segs if s[0] != s[1]]


def polylines(trees):
    """Road strokes for drawing: each chain of single children as one polyline."""
    lines = []
    def walk(line, n):
        line.append(n.pos)
        if len(n.children) == 1:
            walk(line, n.children[0])
        else:
            lines.append(line)
            for c in n.children:
                walk([n.pos], c)
    for start, first in trees:
        walk([start], first)
    return lines


def leaves(n):
    if not n.children:
        return [n]
    out = []
    for c in n.children:
        out += leaves(c)
    return out


# ---------------------------------------------------------------- markers

def spread(cands, chosen, count, gap):
    """Farthest-point picks from `cands`, each at least `gap` from the others."""
    out = []
    pool = list(cands)
    while len(out) < count and pool:
        best, bestd = None, -1.0
        for p in pool:
            d = min([dist(p, q) for q in chosen + out] or [1e9])
            if d > bestd:
                best, bestd = p, d
        if bestd < gap:
            break
        out.append(best)
        pool.remove(best)
    return out


def road_side_points(segs, offset, step=40.0):
    pts = []
    for a, b in segs:
        L = dist(a, b)
        n = max(1, int(L // step))
        ux, uy = (b[0] - a[0]) / L, (b[1] - a[1]) / L
        for i in range(n + 1):
            t = i / n
            px, py = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            for s in (1, -1):
                pts.append((round(px - uy * offset * s), round(py + ux * offset * s)))
    return sorted(set(pts))


def free_of(p, segs, walls, road_gap, wall_gap):
    if any(seg_dist(p, a, b) < road_gap for a, b in segs):
        return False
    return all(shape_point_dist(w, p) >= wall_gap for w in walls)


def inside(p, size, margin):
    return abs(p[0]) <= size[0] / 2 - margin and abs(p[1]) <= size[1] / 2 - margin


# ---------------------------------------------------------------- checks

def check_map(num, m, trees, segs):
    errs = []
    W, H = m["size"]
    for w in m["walls"]:
        for a, b in segs:
            if shape_seg_dist(w, a, b) < ROAD_HALF + WALL_CLEAR:
                errs.append("wall %s is %.0f from the road %s-%s" % (w, shape_seg_dist(w, a, b), a, b))
        if w[0] == "rect":
            ok = abs(w[1]) + w[3] / 2 <= W / 2 and abs(w[2]) + w[4] / 2 <= H / 2
        else:
            ok = abs(w[1]) + w[3] <= W / 2 and abs(w[2]) + w[3] <= H / 2
        if not ok:
            errs.append("wall %s leaves the map" % (w,))
        if shape_point_dist(w, BASE) < BASE_HALF + 40:
            errs.append("wall %s touches the base" % (w,))
    for start, first in trees:
        if not inside(start, (W, H), 40):
            errs.append("spawn %s is off the map" % (start,))
        if dist(start, (0, 0)) >= DESPAWN - 300:
            errs.append("spawn %s is too far from the player root" % (start,))
        for leaf in leaves(first):
            if dist(leaf.pos, BASE) > 1:
                errs.append("a path of %s does not end at the base" % (start,))
    for a, b in segs:
        for p in (a, b):
            if not inside(p, (W, H), 40):
                errs.append("waypoint %s is off the map" % (p,))
    for t in m.get("tanks", TANK_SPAWNS):
        if any(shape_point_dist(w, t) < TANK_RADIUS + 10 for w in m["walls"]):
            errs.append("tank spawn %s touches a wall" % (t,))
    if errs:
        raise SystemExit("map %d:\n  " % num + "\n  ".join(errs))


# ---------------------------------------------------------------- output

def fmt(v):
    v = round(v, 1)
    return str(int(v)) if v == int(v) else str(v)


def pos_attr(p):
    return 'pos="%s %s 0"' % (fmt(p[0]), fmt(p[1]))


def wall_xml(name, w, ind):
    """A wall: a block for path finding (layer "bolck") where no move marker may be dropped;
    its core pushes a tank that drives into it back out."""
    if w[0] == "rect":
        _, cx, cy, ww, hh = w
        col = '<Collider shape="box" size="%s %s"/>' % (fmt(ww), fmt(hh))
        core = '<Collider shape="box" size="%s %s"/>' % (fmt(max(20, ww - 60)), fmt(max(20, hh - 60)))
    else:
        _, cx, cy, r = w
        col = '<Collider shape="circle" radius="%s"/>' % fmt(r)
        core = '<Collider shape="circle" radius="%s"/>' % fmt(max(10, r - 30))
    return (ind + '<object name="%s" tag="notmovepointP" layer="%d" %s>%s\n' % (name, WALL_LAYER, pos_attr((cx, cy)), col)
            + ind + '  <object name="막힘" tag="notmovepoint">%s</object>\n' % core
            + ind + '</object>\n')


def border_walls(W, H, gap=30, thick=200):
    """Four blocks just outside the map edge: path finding never routes a tank off the map."""
    return [R(0, H / 2 + gap + thick / 2, W + 2 * (gap + thick), thick),
            R(0, -(H / 2 + gap + thick / 2), W + 2 * (gap + thick), thick),
            R(W / 2 + gap + thick / 2, 0, thick, H),
            R(-(W / 2 + gap + thick / 2), 0, thick, H)]


def waypoint_xml(n, parent, ind, counter):
    """A waypoint nested under the previous one; positions are local to the parent."""
    counter[0] += 1
    s = ind + '<object name="경로%d" %s><Collider shape="circle" radius="24"/><findnext/>' % (counter[0], pos_attr(sub(n.pos, parent)))
    if not n.children:
        return s + '</object>\n'
    s += '\n'
    for c in n.children:
        s += waypoint_xml(c, n.pos, ind + '  ', counter)
    return s + ind + '</object>\n'


def map_xml(num, m, trees, buildings, buffs):
    W, H = m["size"]
    ind = '  '
    out = ['<?xml version="1.0" encoding="utf-8"?>\n',
           '<!-- Map %d (stage index %d), %d x %d. Generated by tools/make_maps.py; edit the script. -->\n'
           % (num, num - 1, W, H), '<scene>\n']
    out.append(ind + '<object name="맵%d" active="false">\n' % num)
    i2 = ind + '  '
    out.append(i2 + '<RectTransform size="%d %d"/>\n' % (W, H))
    out.append(i2 + '<object name="바닥그림"><SpriteRenderer sprite="%s맵%d" size="%d %d" order="%d"/></object>\n'
               % (ART_PATH, num, W, H, ORDER_GROUND))
    out.append(i2 + '<!-- Walls (drawn in the ground picture). -->\n')
    out.append(i2 + '<object name="벽">\n')
    for k, w in enumerate(m["walls"]):
        out.append(wall_xml("벽%d" % (k + 1), w, i2 + '  '))
    for k, w in enumerate(border_walls(W, H)):
        out.append(i2 + '  <object name="테두리%d" layer="%d" %s><Collider shape="box" size="%s %s"/></object>\n'
                   % (k + 1, WALL_LAYER, pos_attr((w[1], w[2])), fmt(w[3]), fmt(w[4])))
    out.append(i2 + '</object>\n')
    out.append(i2 + '<!-- Enemy buildings: child j takes the stage\'s building type of slot j (0: main tower). -->\n')
    out.append(i2 + '<object name="적기지">\n' if buildings else i2 + '<object name="적기지"/>\n')
    for k, p in enumerate(buildings):
        out.append(i2 + '  <object name="기지%d" %s/>\n' % (k, pos_attr(p)))
    if buildings:
        out.append(i2 + '</object>\n')
    out.append(i2 + '<object name="버프지역">\n')
    for k, p in enumerate(buffs):
        out.append(i2 + '  <object name="버프%d" %s/>\n' % (k, pos_attr(p)))
    out.append(i2 + '</object>\n')
    out.append(i2 + '<object name="탱크스폰">\n')
    for k, p in enumerate(m.get("tanks", TANK_SPAWNS)):
        out.append(i2 + '  <object name="탱크스폰%d" %s/>\n' % (k + 1, pos_attr(p)))
    out.append(i2 + '</object>\n')
    out.append(i2 + '<!-- Monster spawn points; each child is the first waypoint of a chain to the base\n'
               + i2 + '     (a waypoint with several children is a fork: a monster takes one at random). -->\n')
    for k, (start, first) in enumerate(trees):
        out.append(i2 + '<object name="스폰%d" %s><spawn/>\n' % (k + 1, pos_attr(start)))
        out.append(waypoint_xml(first, start, i2 + '  ', [0]))
        out.append(i2 + '</object>\n')
    if "goal" in m:
        out.append(i2 + '<!-- Tutorial goal (step 5): switched on by the tutorial. -->\n')
        out.append(i2 + '<object name="목표지점" active="false" tag="T5" %s>\n' % pos_attr(m["goal"]))
        out.append(i2 + '  <Collider shape="circle" radius="60"/>\n')
        out.append(i2 + '  <object name="테두리"><SpriteRenderer sprite="Imagekr/UI/pop/popup_littlegold" color="#f2a93b99" size="130 130" order="3"/></object>\n')
        out.append(i2 + '  <object name="표시"><SpriteRenderer sprite="Imagekr/UI/Main/blink" color="#f2a93b" size="60 60" order="4"/></object>\n')
        out.append(i2 + '</object>\n')
    out.append(ind + '</object>\n</scene>\n')
    return ''.join(out)


def svg_for(num, m, trees, segs):
    W, H = m["size"]
    ground, patch, edge, road, wedge, wall, enemy = THEMES[m["theme"]]
    rnd = random.Random(num * 7919)

    def X(x):
        return fmt(x + W / 2)

    def Y(y):
        return fmt(H / 2 - y)

    s = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % (W, H, W, H)]
    s.append('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>\n' % (W, H, ground))
    # Enemy land, darker towards the far side.
    ex = m.get("enemy_x", 300)
    s.append('<rect x="%s" y="0" width="%s" height="%d" fill="%s" opacity="0.55"/>\n' % (X(ex), fmt(W / 2 - ex), H, enemy))
    for _ in range(int(W * H / 60000)):
        cx, cy = rnd.uniform(0, W), rnd.uniform(0, H)
        s.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="0.7"/>\n'
                 % (fmt(cx), fmt(cy), fmt(rnd.uniform(30, 110)), fmt(rnd.uniform(15, 60)), patch))
    # Roads: a dark edge under a lighter bed, round joins.
    lines = polylines(trees)
    for width, colour in ((2 * ROAD_HALF + 14, edge), (2 * ROAD_HALF, road)):
        for line in lines:
            pts = " ".join("%s,%s" % (X(p[0]), Y(p[1])) for p in line)
            s.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"/>\n'
                     % (pts, colour, fmt(width)))
    # Wheel ruts along the road.
    for line in lines:
        pts = " ".join("%s,%s" % (X(p[0]), Y(p[1])) for p in line)
        s.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="6" stroke-opacity="0.35" stroke-linejoin="round" stroke-dasharray="24 18"/>\n'
                 % (pts, edge))
    # Spawn pits.
    for start, _ in trees:
        s.append('<circle cx="%s" cy="%s" r="70" fill="%s"/>\n' % (X(start[0]), Y(start[1]), edge))
        s.append('<circle cx="%s" cy="%s" r="48" fill="#1a1410" opacity="0.8"/>\n' % (X(start[0]), Y(start[1])))
    # Base pad.
    s.append('<circle cx="%s" cy="%s" r="120" fill="%s" opacity="0.6"/>\n' % (X(BASE[0]), Y(BASE[1]), edge))
    # Walls.
    for w in m["walls"]:
        if w[0] == "rect":
            _, cx, cy, ww, hh = w
            s.append('<rect x="%s" y="%s" width="%s" height="%s" rx="10" fill="%s"/>\n'
                     % (X(cx - ww / 2), Y(cy + hh / 2), fmt(ww), fmt(hh), wedge))
            s.append('<rect x="%s" y="%s" width="%s" height="%s" rx="8" fill="%s"/>\n'
                     % (X(cx - ww / 2 + 8), Y(cy + hh / 2 - 8), fmt(ww - 16), fmt(hh - 20), wall))
            s.append('<rect x="%s" y="%s" width="%s" height="%s" rx="6" fill="#ffffff" opacity="0.12"/>\n'
                     % (X(cx - ww / 2 + 14), Y(cy + hh / 2 - 14), fmt(ww - 28), fmt(min(24, hh / 4))))
        else:
            _, cx, cy, r = w
            s.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (X(cx), Y(cy), fmt(r), wedge))
            s.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (X(cx - 4), Y(cy + 4), fmt(r - 9), wall))
            s.append('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="0.12"/>\n' % (X(cx - r * 0.3), Y(cy + r * 0.3), fmt(r * 0.4)))
    # Map edge.
    s.append('<rect x="4" y="4" width="%d" height="%d" fill="none" stroke="%s" stroke-width="8"/>\n' % (W - 8, H - 8, wedge))
    s.append('</svg>\n')
    return ''.join(s)


def place_markers(num, m, segs, trees):
    W, H = m["size"]
    walls = m["walls"]
    spawns = [st for st, _ in trees]
    count = BUILDINGS[num]
    buildings = []
    if count:
        tower = tuple(float(v) for v in m["tower"])
        if not free_of(tower, segs, walls, 130, 80):
            raise SystemExit("map %d: the main tower %s is on a road or a wall" % (num, tower))
        gap = m.get("building_gap", 170)
        cands = []
        for off in (150, 230, 320):
            cands += [p for p in road_side_points(segs, off)
                      if m["enemy_x"] < p[0] <= tower[0] and inside(p, (W, H), 90)
                      and free_of(p, segs, walls, 130, 80)
                      and all(dist(p, s) >= 160 for s in spawns) and dist(p, BASE) > 700]
        rest = spread(cands, [tower], count - 1, gap)
        while len(rest) < count - 1 and gap > m.get("min_gap", 120):  # a crowded map packs its buildings tighter
            gap -= 10
            rest = spread(cands, [tower], count - 1, gap)
        if len(rest) < count - 1:
            raise SystemExit("map %d: room for %d buildings only" % (num, len(rest) + 1))
        rest.sort(key=lambda p: (-p[0], -p[1]))  # deeper slots first
        buildings = [tower] + [(float(a), float(b)) for a, b in rest]
    cands = [p for p in road_side_points(segs, 125)
             if BASE[0] + 250 < p[0] < m.get("buff_x", min(m["enemy_x"] - 50, 150)) and inside(p, (W, H), 100)
             and free_of(p, segs, walls, 110, 90)
             and all(dist(p, t) > 120 for t in m.get("tanks", TANK_SPAWNS))]
    if "goal" in m:
        cands = [p for p in cands if dist(p, m["goal"]) > 200]
    buffs = spread(cands, [], m["buffs"], 250)
    buffs.sort(key=lambda p: (p[0], -p[1]))
    if len(buffs) < m["buffs"]:
        raise SystemExit("map %d: room for %d buff areas only" % (num, len(buffs)))
    return buildings, [(float(a), float(b)) for a, b in buffs]


def main():
    os.makedirs(MAP_DIR, exist_ok=True)
    os.makedirs(ART_DIR, exist_ok=True)
    order = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 70, 71]
    for num in order:
        m = MAPS[num]
        trees = spawn_trees(m)
        segs = segments(trees)
        check_map(num, m, trees, segs)
        buildings, buffs = place_markers(num, m, segs, trees)
        with open(os.path.join(MAP_DIR, "맵%d.xml" % num), "w", encoding="utf-8") as f:
            f.write(map_xml(num, m, trees, buildings, buffs))
        with open(os.path.join(ART_DIR, "맵%d.svg" % num), "w", encoding="utf-8") as f:
            f.write(svg_for(num, m, trees, segs))
        print("맵%-3d %4dx%-4d spawns %d  buildings %2d  buffs %d  walls %2d"
              % (num, m["size"][0], m["size"][1], len(trees), len(buildings), len(buffs), len(m["walls"])))
    big = (max(MAPS[n]["size"][0] for n in order), max(MAPS[n]["size"][1] for n in order))
    out = ['<?xml version="1.0" encoding="utf-8"?>\n',
           '<!-- The stage maps ("맵모음", under the battle field). A stage switches every child off, then\n'
           '     "재생이미지", "외각벽" and its own map on. Generated by tools/make_maps.py; edit the script. -->\n',
           '<scene>\n  <object name="맵모음">\n',
           '    <!-- Backdrop under every map. -->\n',
           '    <object name="재생이미지" active="false"><SpriteRenderer color="#1c2a1f" size="%d %d" order="%d"/></object>\n'
           % (big[0] + 2000, big[1] + 2000, ORDER_BACK),
           '    <!-- Outer walls around the largest map (layer "bolck"): path finding stays on the field. -->\n',
           '    <object name="외각벽" active="false">\n']
    for k, w in enumerate(border_walls(big[0], big[1], gap=300, thick=400)):
        out.append('      <object name="외각벽%d" layer="%d" %s><Collider shape="box" size="%s %s"/></object>\n'
                   % (k + 1, WALL_LAYER, pos_attr((w[1], w[2])), fmt(w[3]), fmt(w[4])))
    out.append('    </object>\n')
    for num in order:
        out.append('    <include file="scenes/qz/maps/맵%d.xml"/>\n' % num)
    out.append('  </object>\n</scene>\n')
    with open(os.path.join(SCENE_DIR, "maps.xml"), "w", encoding="utf-8") as f:
        f.write(''.join(out))


if __name__ == "__main__":
    main()
