// Canvas scaling, anchor layout, hit testing.
#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/ui_internal.h"

namespace eng {

// --- canvas -------------------------------------------------------------------------------

float Canvas::scaleFactorFor(Vec2 screen) const {
    // Without this guard a zero or negative size would reach the logarithms, and layout would
    // later divide by a meaningless scale.
    if (screen.x <= 0 || screen.y <= 0 || referenceSize.x <= 0 || referenceSize.y <= 0) return 1;
    // The two ratios are blended as logarithms, so doubling one side and halving the other cancel
    // out. With ratios 2 and 0.5 and match 0.5 the sum is 0 and the scale is 1, where a plain
    // average would give 1.25. A match of 0 follows the width alone, 1 the height alone.
    const float lw = std::log(screen.x / referenceSize.x);
    const float lh = std::log(screen.y / referenceSize.y);
    return std::exp(lw + (lh - lw) * clampf(match, 0, 1));
}

float Canvas::scaleFactor() const {
    // A nested canvas is drawn as part of the one above it and shares its scale.
    if (host())
        for (const Object* p = object().parent(); p; p = p->parent())
            if (auto* c = p->get<Canvas>(); c && c->enabled()) return c->scaleFactor();
    // screen_ is filled in by the layout pass; until then the renderer's size stands in for it.
    return scaleFactorFor(screen_.x > 0 ? screen_ : Renderer::screenSize());
}

// --- rect transform -----------------------------------------------------------------------

Vec2 RectTransform::size() const { return laidOut_ ? size_ : sizeDelta; }

// The local origin is the pivot, so the low corner lies at minus pivot times size: 100 by 40 with
// pivot 0.5, 0.5 gives {-50, -20, 100, 40}.
Rect RectTransform::localRect() const {
    const Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// Takes the axis-aligned bounds of the four transformed corners, because under rotation two
// opposite corners are not enough. Without a host there is no matrix and the local rectangle is
// returned.
Rect RectTransform::screenRect() const {
    const Rect r = localRect();
    if (!host()) return r;
    const Affine m = object().worldMatrix();
    const Vec2 c[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec2& p : c) {
        const Vec3 q = m.apply(p);
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Moves the anchored position, the object and the remembered written_ by the same amount. If
// written_ stayed behind, the next place() would take the difference for a move by code and add it
// to anchoredPosition a second time.
void RectTransform::shift(Vec2 d) {
    anchoredPosition = anchoredPosition + d;
    if (!host()) return;
    const Vec3 lp = object().localPosition();
    object().setLocalPosition({lp.x + d.x, lp.y + d.y, lp.z});
    if (laidOut_) written_ = written_ + d;  // a pending move by code stays pending
}

// --- layout -------------------------------------------------------------------------------

class UILayout {
public:
    // Lays out one root canvas: centre it on the screen, scale it, then place everything below in
    // canvas units. The position and scale are overwritten on each pass, so moves made by code on
    // the canvas object itself do not last.
    static void canvas(Canvas& c, Vec2 screen) {
        c.screen_ = screen;
        const float s = c.scaleFactorFor(screen);
        Object& o = c.object();
        if (!o.parent()) {
            o.setLocalPosition({screen.x * 0.5f, screen.y * 0.5f, o.localPosition().z});
            o.setLocalRotation(0);
            o.setLocalScale({s, s, 1});
        } else {
            // Under a plain parent the canvas must still cover the screen, so position and
            // rotation are set in world terms and the parent's scale is divided out. For s = 2
            // under a parent scaled by 4 the local scale is 0.5. A zero parent scale cannot be
            // divided out and leaves s.
            o.setPosition({screen.x * 0.5f, screen.y * 0.5f, o.position().z});
            o.setRotation(0);
            const Vec3 ps = o.parent()->lossyScale();
            o.setLocalScale({ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, 1});
        }
        // Children work in unscaled units: a 1600 by 900 screen at scale 2 gives them 800 by 450.
        const Vec2 size = screen / s;
        if (auto* rt = o.get<RectTransform>()) {
            rt->size_ = size;
            rt->pivot = {0.5f, 0.5f};
            const Vec3 lp = o.localPosition();
            rt->written_ = {lp.x, lp.y};
            rt->laidOut_ = true;
        }
        children(o, size, {0.5f, 0.5f});
    }

private:
    // Goes top down, since a child needs the size its parent has just been given. Inactive
    // children keep their previous layout with everything under them. An object without a
    // RectTransform passes on a zero size, so anchors below it contribute nothing and
    // anchoredPosition counts from its origin.
    static void children(Object& o, Vec2 parentSize, Vec2 parentPivot) {
        for (size_t i = 0, n = o.childCount(); i < n; ++i) {
            Object* c = o.child(i);
            if (!c->activeSelf()) continue;
            if (auto* rt = c->get<RectTransform>()) {
                place(*c, *rt, parentSize, parentPivot);
                children(*c, rt->size_, rt->pivot);
            } else {
                children(*c, {0, 0}, {0, 0});
            }
        }
    }

    // P is the parent's size and pp its pivot. In an 800 by 450 parent with pivot 0.5, both
    // anchors and the own pivot at 1, 1 and anchoredPosition -10, -10, the pivot point is 790, 440
    // and the local position 390, 215.
    static void place(Object& o, RectTransform& rt, Vec2 P, Vec2 pp) {
        const Vec3 lp = o.localPosition();
        if (rt.laidOut_ || rt.baseline_) {
            // Moved by code since the last layout (or since the scene file placed it): that
            // move becomes part of anchoredPosition.
            const Vec2 moved{lp.x - rt.written_.x, lp.y - rt.written_.y};
            // written_ is what the previous pass stored, so any difference came from outside it.
            // An object that had neither a layout nor a load has nothing to compare with, and its
            // position is simply replaced.
            if (moved.x != 0 || moved.y != 0) rt.anchoredPosition = rt.anchoredPosition + moved;
        }
        const Vec2 lo{rt.anchorMin.x * P.x, rt.anchorMin.y * P.y};
        const Vec2 box{(rt.anchorMax.x - rt.anchorMin.x) * P.x, (rt.anchorMax.y - rt.anchorMin.y) * P.y};
        // With equal anchors the box is empty and sizeDelta is the whole size. With anchors 0 and
        // 1 it is a correction: -20 in a parent 800 wide gives 780.
        rt.size_ = box + rt.sizeDelta;
        const Vec2 pivotPoint{lo.x + box.x * rt.pivot.x + rt.anchoredPosition.x, lo.y + box.y * rt.pivot.y + rt.anchoredPosition.y};
        const Vec2 local{pivotPoint.x - pp.x * P.x, pivotPoint.y - pp.y * P.y};
        o.setLocalPosition({local.x, local.y, lp.z});
        rt.written_ = local;
        rt.laidOut_ = true;
    }
};

namespace ui_detail {

std::vector<Canvas*> rootCanvases(const Scene& scene) {
    std::vector<Canvas*> out;
    rootCanvases(scene, out);
    return out;
}

void rootCanvases(const Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    // The canvases the walk from the roots meets first: shown, on, the first canvas of their
    // object, and with nothing above them hidden, waiting for removal or itself a canvas that
    // is on.
    for (Canvas* c : const_cast<Scene&>(scene).canvases()) {
        const Object& o = c->object();
        if (!c->enabled() || !o.activeSelf() || o.pendingDestroy() || o.get<Canvas>() != c) continue;
        bool top = true;
        for (const Object* p = o.parent(); p && top; p = p->parent()) {
            if (!p->activeSelf() || p->pendingDestroy()) top = false;
            else if (auto* above = p->get<Canvas>(); above && above->enabled()) top = false;
        }
        if (top) out.push_back(c);
    }
    // Stability is what keeps canvases of equal sortOrder in scene order.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
}

// Brings the point into local space instead of the rectangle onto the screen, so rotation needs no
// special case. A matrix with zero determinant has no inverse, and such an object cannot be hit.
bool insideLocalRect(const Object& o, const Rect& r, Vec2 screen) {
    const Affine m = o.worldMatrix();
    if (m.det() == 0) return false;
    const Vec3 p = m.inverse().apply({screen.x, screen.y, 0});
    return r.contains({p.x, p.y});
}

// Scales of 2 and 8 give an area of 16 and thus 4 pixels per unit. The absolute value keeps
// mirrored objects, whose determinant is negative, from producing NaN.
float pixelsPerUnit(const Object& o) { return std::sqrt(std::fabs(o.worldMatrix().det())); }

}  // namespace ui_detail

void layoutUI(Scene& scene, Vec2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return;  // minimised: keep the last layout
    // Kept between calls so that its capacity is reused; rootCanvases() clears it first.
    static thread_local std::vector<Canvas*> roots;
    ui_detail::rootCanvases(scene, roots);
    for (Canvas* c : roots) UILayout::canvas(*c, screen);
}

// --- hits ---------------------------------------------------------------------------------

bool Graphic::hit(Vec2 screen) const {
    if (!raycastTarget || !isLive()) return false;
    const Object& o = object();
    const auto* rt = o.get<RectTransform>();
    if (!rt || !ui_detail::insideLocalRect(o, rt->localRect(), screen)) return false;
    // What a mask hides cannot be touched either (rows scrolled out of a list).
    for (const Object* p = o.parent(); p; p = p->parent()) {
        if (auto* m = p->get<Mask>(); m && m->enabled())
            if (auto* prt = p->get<RectTransform>(); prt && !ui_detail::insideLocalRect(*p, prt->localRect(), screen))
                return false;
    }
    return true;
}

namespace {
// Adds a parent's graphics before those of its children, so the list runs from back to front. A
// hidden or dying object cuts off its whole subtree.
void collectGraphics(Object& o, std::vector<Graphic*>& out) {
    if (!o.activeSelf() || o.pendingDestroy()) return;
    for (auto& b : o.behaviours())
        if (auto* g = dynamic_cast<Graphic*>(b.get()); g && g->enabled() && g->raycastTarget) out.push_back(g);
    for (size_t i = 0, n = o.childCount(); i < n; ++i) collectGraphics(*o.child(i), out);
}
}  // namespace

std::vector<Graphic*> uiHitOrder(Scene& scene) {
    std::vector<Graphic*> out;
    for (Canvas* c : ui_detail::rootCanvases(scene)) collectGraphics(c->object(), out);
    // Hit testing wants the frontmost graphic first, the opposite of drawing order.
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace eng
