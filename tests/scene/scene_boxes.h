#pragma once
// Where a widget of the shipped scene file lies on the 1600 x 900 reference screen (canvas
// scale 1), worked out from the RectTransforms alone: the scene file need not run.
#include "engine/object.h"
#include "engine/ui.h"

namespace scenebox {

// The widget's rectangle in screen units, lower-left origin; a parent without a
// RectTransform is a zero-size box at its parent's pivot (as the layout treats it).
inline eng::Rect screenRect(const eng::Object& o) {
    const auto* rt = o.get<eng::RectTransform>();
    const eng::Object* parent = o.parent();
    const bool root = !parent || (o.get<eng::Canvas>() && !parent->getInParent<eng::Canvas>());
    if (root) return {0, 0, 1600, 900};
    const eng::Rect p = screenRect(*parent);
    if (!rt) return {p.x + p.w * 0.5f, p.y + p.h * 0.5f, 0, 0};
    const eng::Vec2 lo{p.x + rt->anchorMin.x * p.w, p.y + rt->anchorMin.y * p.h};
    const eng::Vec2 hi{p.x + rt->anchorMax.x * p.w, p.y + rt->anchorMax.y * p.h};
    const eng::Vec2 size{hi.x - lo.x + rt->sizeDelta.x, hi.y - lo.y + rt->sizeDelta.y};
    const eng::Vec2 pivotAt{lo.x + (hi.x - lo.x) * rt->pivot.x + rt->anchoredPosition.x,
                            lo.y + (hi.y - lo.y) * rt->pivot.y + rt->anchoredPosition.y};
    return {pivotAt.x - rt->pivot.x * size.x, pivotAt.y - rt->pivot.y * size.y, size.x, size.y};
}

inline bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace scenebox
