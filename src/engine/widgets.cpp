// Widget fields from scene files, text measuring, the scroll view, and the registry.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/collider.h"
#include "engine/font.h"
#include "engine/object.h"
#include "engine/scene_file.h"
#include "engine/ui.h"
#include "engine/ui_internal.h"

namespace eng {
namespace {

// "upper-left", "UpperLeft", "upper_left" all read the same.
std::string keyword(const std::string& s) {
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
    // which a plain char above 127 can become.
    std::string k;
    for (char c : s)
        if (c != '-' && c != '_' && c != ' ') k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

std::string quoted(const std::string& s) {
    std::string q;
    q.reserve(s.size() + 2);
    q += '"';
    q += s;
    q += '"';
    return q;
}

// Turns the two characters backslash and n into a line break. Any other backslash, including one
// at the very end, is copied unchanged.
std::string unescapeNewlines(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

void Graphic::loadGraphic(const Fields& f) {
    color = f.color("color", color);
    raycastTarget = f.flag("raycast", raycastTarget);
}

void Canvas::load(const Fields& f, SceneLoadContext&) {
    sortOrder = f.integer("sortOrder", sortOrder);
    referenceSize = f.vec2("reference", referenceSize);
    match = f.number("match", match);
    // Without the replacement scaleFactorFor() would return 1 on every screen and the canvas would
    // no longer scale.
    if (referenceSize.x <= 0 || referenceSize.y <= 0) {
        f.bad("reference", "must be two positive numbers");
        referenceSize = {1600, 900};
    }
}

void RectTransform::load(const Fields& f, SceneLoadContext&) {
    // The shorthand sets both corners and has to be read first, so that anchorMin or anchorMax in
    // the same record can still override one of them.
    if (f.has("anchor")) anchorMin = anchorMax = f.vec2("anchor", anchorMin);
    anchorMin = f.vec2("anchorMin", anchorMin);
    anchorMax = f.vec2("anchorMax", anchorMax);
    pivot = f.vec2("pivot", pivot);
    anchoredPosition = f.vec2("apos", anchoredPosition);
    sizeDelta = f.vec2("size", sizeDelta);
    // The file's own position is the baseline, so a clone moved by code before its first
    // layout keeps that move (it is folded into anchoredPosition like any later one).
    if (host()) {
        const Vec3 lp = object().localPosition();
        written_ = {lp.x, lp.y};
        baseline_ = true;
    }
}

void Image::load(const Fields& f, SceneLoadContext&) {
    loadGraphic(f);
    sprite = f.str("sprite", sprite);
    // An unknown word is reported and leaves the current type in place; the fill below behaves the
    // same way.
    if (f.has("type")) {
        const std::string t = keyword(f.str("type"));
        if (t == "simple") type = ImageType::Simple;
        else if (t == "sliced") type = ImageType::Sliced;
        else if (t == "filled") type = ImageType::Filled;
        else f.bad("type", quoted(f.str("type")) + " is not simple, sliced or filled");
    }
    if (f.has("fill")) {
        const std::string m = keyword(f.str("fill"));
        if (m == "horizontal") fillMethod = FillMethod::Horizontal;
        else if (m == "vertical") fillMethod = FillMethod::Vertical;
        else if (m == "radial" || m == "radial360") fillMethod = FillMethod::Radial360;
        else f.bad("fill", quoted(f.str("fill")) + " is not horizontal, vertical or radial");
    }
    fillOrigin = f.integer("origin", fillOrigin);
    // The allowed origins depend on the fill method, which is why the method is read first: four
    // for a radial fill, two for a straight one. An origin of 2 is valid for radial but is
    // reported and reset to 0 for horizontal.
    const int maxOrigin = fillMethod == FillMethod::Radial360 ? 3 : 1;
    if (fillOrigin < 0 || fillOrigin > maxOrigin) {
        f.bad("origin", "must be 0.." + std::to_string(maxOrigin) + " for this fill");
        fillOrigin = 0;
    }
    // Unlike the origin, an amount outside 0..1 is clamped without a report.
    fillAmount = clampf(f.number("amount", fillAmount), 0, 1);
    preserveAspect = f.flag("aspect", preserveAspect);
}

void Text::load(const Fields& f, SceneLoadContext&) {
    loadGraphic(f);
    // Only a key that is present replaces the text, so an absent one keeps what was there.
    if (f.has("text")) text = unescapeNewlines(f.str("text"));
    font = f.str("font", font);
    fontSize = f.integer("fontSize", fontSize);
    if (fontSize <= 0) {
        f.bad("fontSize", "must be positive");
        fontSize = 32;
    }
    if (f.has("align")) {
        // The position in this list is cast straight to TextAlign, so the order must match the
        // enum. "Upper-Right" becomes "upperright", index 2.
        static const char* const kNames[] = {"upperleft",  "uppercenter", "upperright", "middleleft", "middlecenter",
                                             "middleright", "lowerleft",   "lowercenter", "lowerright"};
        const std::string a = keyword(f.str("align"));
        const auto it = std::find_if(std::begin(kNames), std::end(kNames), [&](const char* n) { return a == n; });
        if (it == std::end(kNames)) f.bad("align", quoted(f.str("align")) + " is not UpperLeft ... LowerRight");
        else alignment = static_cast<TextAlign>(it - std::begin(kNames));
    }
    lineSpacing = f.number("lineSpacing", lineSpacing);
    wrap = f.flag("wrap", wrap);
    bestFit = f.flag("bestFit", bestFit);
}

namespace ui_detail {
TextRequest textRequest(const Text& t, float s, const Rect& rect) {
    TextRequest r;
    r.font = t.font;
    // Text is laid out in whole screen pixels: size 32 at 1.5 pixels per unit becomes 48. The
    // lower bound of 1 keeps very small scales from asking for a size of zero.
    r.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.fontSize) * s)));
    r.lineSpacing = t.lineSpacing;
    const int w = static_cast<int>(std::lround(rect.w * s));
    const int h = static_cast<int>(std::lround(rect.h * s));
    // A width that rounds to zero or less sets no wrap width; preferredWidth() relies on this by
    // passing an empty rectangle.
    if (t.wrap && w > 0) r.wrapWidth = w;
    if (t.bestFit) {
        // The fit box is in pixels too, with negative sizes raised to 0.
        r.fitWidth = std::max(w, 0);
        r.fitHeight = std::max(h, 0);
    }
    return r;
}
}  // namespace ui_detail

namespace {
// The callers divide by this value, so an object scaled to nothing counts as 1, as does a text
// without a host.
float textScale(const Text& t) {
    const float s = t.host() ? ui_detail::pixelsPerUnit(t.object()) : 1.0f;
    return s > 0 ? s : 1.0f;
}
}  // namespace

// Measures against an empty rectangle, so lines break only where the text itself breaks them. The
// pixel width is divided by the scale to get back to local units.
float Text::preferredWidth() const {
    const float s = textScale(*this);
    TextRequest r = ui_detail::textRequest(*this, s, {});
    return static_cast<float>(Fonts::layout(text, r).width) / s;
}

// Unlike the width, this depends on the current rectangle: its width decides where wrapped lines
// break. A layout pass that changes the width can therefore change the result.
float Text::preferredHeight() const {
    const float s = textScale(*this);
    const auto* rt = host() ? object().get<RectTransform>() : nullptr;
    Rect rect = rt ? rt->localRect() : Rect{};
    rect.h = 0;  // no best fit: the height it wants at its own size
    TextRequest r = ui_detail::textRequest(*this, s, rect);
    // textRequest() may have set a fit width for a best-fit text, so both limits are cleared here
    // to measure at the nominal font size.
    r.fitWidth = r.fitHeight = 0;
    return static_cast<float>(Fonts::layout(text, r).height) / s;
}

// --- scroll view ----------------------------------------------------------------------------

namespace {
struct Span {
    Vec2 lo, hi;
};

// The spans mean something only when ok is true; callers must test it before using them.
struct ScrollGeometry {
    bool ok = false;
    Span view, content;  // both in the viewport's local space
};

// Measures the content by carrying its four corners into the viewport's local space and taking
// their bounds, so scale or rotation between the two is accounted for. It fails when an object or
// its RectTransform is missing, or when the viewport's matrix cannot be inverted.
ScrollGeometry geometry(Object* viewObj, Object* contentObj) {
    ScrollGeometry g;
    if (!viewObj || !contentObj) return g;
    const auto* vrt = viewObj->get<RectTransform>();
    const auto* crt = contentObj->get<RectTransform>();
    if (!vrt || !crt) return g;
    const Affine vm = viewObj->worldMatrix();
    if (vm.det() == 0) return g;
    const Rect v = vrt->localRect();
    g.view = {{v.x, v.y}, {v.x + v.w, v.y + v.h}};
    const Affine toView = vm.inverse() * contentObj->worldMatrix();
    const Rect c = crt->localRect();
    const Vec2 corners[4] = {{c.x, c.y}, {c.x + c.w, c.y}, {c.x + c.w, c.y + c.h}, {c.x, c.y + c.h}};
    // Starts inside out, so the first corner sets both ends.
    g.content = {{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (const Vec2& p : corners) {
        const Vec3 q = toView.apply(p);
        g.content.lo = {std::min(g.content.lo.x, q.x), std::min(g.content.lo.y, q.y)};
        g.content.hi = {std::max(g.content.hi.x, q.x), std::max(g.content.hi.y, q.y)};
    }
    g.ok = true;
    return g;
}

// How far the content can travel along one axis (content longer than the view).
float travel(const Span& view, const Span& content, int axis) {
    // Axis 0 is x, anything else y. A view of 300 with content of 1000 leaves 700 to travel;
    // content shorter than the view gives a negative number.
    const float vl = axis ? view.hi.y - view.lo.y : view.hi.x - view.lo.x;
    const float cl = axis ? content.hi.y - content.lo.y : content.hi.x - content.lo.x;
    return cl - vl;
}

// At or below this the content counts as fitting, which also keeps the normalized positions from
// dividing by almost nothing.
constexpr float kNoTravel = 1e-4f;
}  // namespace

// Takes a movement in viewport units through world space into the units of the content's parent,
// where positions are stored. content must not be null; the callers ensure that through
// geometry(). Going through shift() keeps the next layout from counting the move twice.
void ScrollRect::moveContent(Object& view, Vec2 viewDelta) {
    const Vec2 world = view.worldMatrix().applyVector(viewDelta);
    Vec2 local = world;
    if (Object* p = content->parent()) {
        const Affine pm = p->worldMatrix();
        // A parent flattened to zero scale has no inverse, so the content stays where it is.
        if (pm.det() == 0) return;
        local = pm.inverse().applyVector(world);
    }
    if (auto* rt = content->get<RectTransform>()) rt->shift(local);
}

float ScrollRect::horizontalNormalizedPosition() const {
    Object* view = viewport ? viewport : host();
    const ScrollGeometry g = geometry(view, content);
    if (!g.ok) return 0;
    const float t = travel(g.view, g.content, 0);
    if (t <= kNoTravel) return 0;
    // This is 0 when the low ends meet and 1 when the high ends do. With the view starting at 0,
    // the content at -175 and 700 to travel, it is 0.25. Nothing clamps it, so content placed
    // beyond its limits gives values outside 0..1.
    return (g.view.lo.x - g.content.lo.x) / t;
}

float ScrollRect::verticalNormalizedPosition() const {
    Object* view = viewport ? viewport : host();
    const ScrollGeometry g = geometry(view, content);
    if (!g.ok) return 0;
    const float t = travel(g.view, g.content, 1);
    if (t <= kNoTravel) return 0;
    // As for the horizontal position, 0 means that the ends with the smallest y coincide.
    return (g.view.lo.y - g.content.lo.y) / t;
}

void ScrollRect::setHorizontalNormalizedPosition(float v) {
    Object* view = viewport ? viewport : host();
    const ScrollGeometry g = geometry(view, content);
    if (!g.ok) return;
    const float t = travel(g.view, g.content, 0);
    if (t <= kNoTravel) return;
    // Solves the getter's formula for the content's low end: v = 0.25 with 700 to travel and a
    // view starting at 0 asks for -175. The move is then the difference from where that end is
    // now.
    const float lo = g.view.lo.x - clampf(v, 0, 1) * t;
    moveContent(*view, {lo - g.content.lo.x, 0});
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
    Object* view = viewport ? viewport : host();
    const ScrollGeometry g = geometry(view, content);
    if (!g.ok) return;
    const float t = travel(g.view, g.content, 1);
    if (t <= kNoTravel) return;
    // The same inversion along y, so reading the position back after the move gives v, up to
    // rounding.
    const float lo = g.view.lo.y - clampf(v, 0, 1) * t;
    moveContent(*view, {0, lo - g.content.lo.y});
}

void ScrollRect::OnDragMove(const PointerEvent& e) {
    Object* view = viewport ? viewport : host();
    const ScrollGeometry g = geometry(view, content);
    if (!g.ok) return;
    const Affine vm = view->worldMatrix();
    // The inverse exists because geometry() has already rejected a zero determinant. Converting
    // the delta makes the content follow the pointer whatever the viewport's scale.
    Vec2 d = vm.inverse().applyVector(e.delta);
    // Each axis stays between "content's low end at the view's low end" and the same at the
    // high ends; an axis that is off, or whose content fits, does not move.
    const float tx = travel(g.view, g.content, 0), ty = travel(g.view, g.content, 1);
    // Clamping the target and subtracting the present position leaves just the part of the drag
    // that fits. With the view at 0, 700 to travel and the content at -690, a drag of -50 is cut
    // to -10.
    if (!horizontal || tx <= kNoTravel) d.x = 0;
    else d.x = clampf(g.content.lo.x + d.x, g.view.lo.x - tx, g.view.lo.x) - g.content.lo.x;
    if (!vertical || ty <= kNoTravel) d.y = 0;
    else d.y = clampf(g.content.lo.y + d.y, g.view.lo.y - ty, g.view.lo.y) - g.content.lo.y;
    if (d.x != 0 || d.y != 0) moveContent(*view, d);
}

void ScrollRect::load(const Fields& f, SceneLoadContext& ctx) {
    ctx.refObject(host(), f.str("content"), content);
    ctx.refObject(host(), f.str("viewport"), viewport);
    horizontal = f.flag("horizontal", horizontal);
    vertical = f.flag("vertical", vertical);
}

void ScrollRect::remapClone(const CloneMap& map) {
    // Both pointers have to be remapped together, because geometry() measures one against the
    // other.
    content = map.map(content);
    viewport = map.map(viewport);
}

// Camera, SpriteRenderer and Collider are registered here along with the widgets.
void registerUIComponents() {
    ComponentRegistry::add<Canvas>();
    ComponentRegistry::add<RectTransform>();
    ComponentRegistry::add<Image>();
    ComponentRegistry::add<Text>();
    ComponentRegistry::add<ScrollRect>();
    ComponentRegistry::add<Mask>();
    ComponentRegistry::add<Camera>();
    ComponentRegistry::add<SpriteRenderer>();
    ComponentRegistry::add<Collider>();
}

}  // namespace eng
