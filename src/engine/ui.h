#pragma once
// Widgets. Screen space is output pixels with the origin at the lower-left corner, y up.
// A Canvas root maps its subtree to the screen: its rectangle is the screen divided by its
// scale factor (reference view 1600 x 900, matched between width and height), so a UI object's
// world position is its screen position in pixels. RectTransform lays children out inside
// their parent's rectangle each frame, before input and drawing.
//
// Widgets outside every canvas (no Canvas component, on or off, on the object or above it)
// live in the world: their RectTransform is not laid out, so its rectangle is sizeDelta in
// world units around the pivot at the object's position; they are drawn through each camera
// with its SpriteRenderers, with the object's world position, rotation and scale, and fills
// as on a canvas. Their sorting order is that of the nearest SpriteRenderer before them in the tree:
// on their own object, else on the closest earlier sibling, else the same one level up, and
// so on (shown or not); none at all is 0. Ties go by scene order, so a gauge that follows its
// frame's sprite draws over it. Masks clip on canvases only. World widgets take no pointer
// hits: a world object is touched through its Collider (see Input::hitTest).
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace eng {

class Scene;
class Sprite;

class Canvas : public Component<Canvas> {
public:
    static constexpr const char* kType = "Canvas";
    int sortOrder = 0;
    Vec2 referenceSize{1600, 900};
    float match = 0.5f;  // 0 matches width, 1 height (logarithmic blend between them)
    float scaleFactor() const;  // pixels per canvas unit for the current screen
    // The scale factor for a screen of this many pixels.
    float scaleFactorFor(Vec2 screenPixels) const;
    // Scene attributes: sortOrder, reference ("1600 900"), match.
    void load(const Fields& f, SceneLoadContext& ctx) override;
private:
    friend class UILayout;
    Vec2 screen_{};  // screen of the last layout (zero: not laid out yet)
};

class RectTransform : public Component<RectTransform> {
public:
    static constexpr const char* kType = "RectTransform";
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    // Size in canvas units after layout.
    Vec2 size() const;
    // Rectangle in this object's local space (pivot at the local origin).
    Rect localRect() const;
    // Rectangle on screen in pixels (axis-aligned bounds of the rotated rect).
    Rect screenRect() const;
    // Scene attributes: anchorMin, anchorMax, anchor (both), pivot, apos (anchoredPosition),
    // size (sizeDelta).
    void load(const Fields& f, SceneLoadContext& ctx) override;
private:
    friend class UILayout;
    friend class ScrollRect;
    // Moves the widget now: anchoredPosition and local position together.
    void shift(Vec2 localDelta);
    Vec2 size_{};
    Vec2 written_{};        // local position the last layout wrote
    bool laidOut_ = false;  // code moving the object since then is folded into anchoredPosition
    bool baseline_ = false; // written_ holds the position the scene file gave (not yet laid out)
};

// Lays out every canvas of the scene (sizes, then positions) — run once per frame.
// A root canvas object is put at the screen centre with the scale factor as its scale, so
// its rectangle (pivot 0.5) is the screen divided by the scale factor. Objects under a canvas
// without a RectTransform keep their local position and are a zero-size rect for their
// children. Inactive subtrees are skipped. Until its first layout a widget's place is its
// anchoredPosition; after that, moving its object moves it too.
void layoutUI(Scene& scene, Vec2 screenPixels);

class Graphic : public Behaviour {
public:
    Color color{};
    bool raycastTarget = true;
    // Is the screen point (pixels) on this widget? Only when live and a raycast target, and
    // not outside a Mask above it. Meant for widgets under a canvas: a world widget's
    // rectangle is in world units.
    virtual bool hit(Vec2 screen) const;
    // Scene attributes common to graphics: color, raycast.
    void loadGraphic(const Fields& f);
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Component<Image, Graphic> {
public:
    static constexpr const char* kType = "Image";
    std::string sprite;  // resource path; empty draws a plain coloured rectangle
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;   // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom,1 right,2 top,3 left
    float fillAmount = 1; // 0..1
    bool preserveAspect = false;
    void setSprite(const std::string& path) { sprite = path; }
    // Scene attributes: sprite, color, type (simple|sliced|filled), fill (horizontal|vertical|
    // radial), origin (number as above), amount, aspect, raycast. Sliced keeps the sprite's
    // borders at their size and stretches or tiles the rest (see sprite.h); a sprite without
    // borders draws as simple. Radial fills run clockwise.
    void load(const Fields& f, SceneLoadContext& ctx) override;
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Component<Text, Graphic> {
public:
    static constexpr const char* kType = "Text";
    Text() { raycastTarget = false; }
    std::string text;        // UTF-8; "\n" breaks lines
    std::string font = "Sorvel";
    int fontSize = 32;       // canvas units
    TextAlign alignment = TextAlign::MiddleCenter;
    float lineSpacing = 1;
    bool wrap = true;        // break long lines at the rectangle's width
    bool bestFit = false;
    // Size the text wants at its font size, in canvas units (width of the widest line).
    float preferredWidth() const;
    float preferredHeight() const;
    void setText(const std::string& t) { text = t; }
    // Scene attributes: text (a literal "\n" breaks the line), font, fontSize, align
    // (UpperLeft ... LowerRight), lineSpacing, wrap, bestFit, color, raycast.
    void load(const Fields& f, SceneLoadContext& ctx) override;
};

// A scroll view: moves its content inside its viewport when dragged.
class ScrollRect : public Component<ScrollRect> {
public:
    static constexpr const char* kType = "ScrollRect";
    Object* content = nullptr;
    Object* viewport = nullptr;  // defaults to this object
    bool horizontal = false;
    bool vertical = true;
    // 0..1: horizontal 0 = left end, vertical 0 = bottom end.
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float v);
    void setVerticalNormalizedPosition(float v);
    uint32_t pointerEvents() const override { return kPointerPress | kPointerDrag | kPointerRelease; }
    // The drag delta is taken in screen pixels and moved into the content's parent's units.
    void OnDragMove(const PointerEvent& e) override;
    // Scene attributes: content, viewport (object paths), horizontal, vertical.
    void load(const Fields& f, SceneLoadContext& ctx) override;
    void remapClone(const CloneMap& map) override;
private:
    void moveContent(Object& view, Vec2 viewDelta);  // a vector in the viewport's local space
};

// Clips its children's drawing to its rectangle.
class Mask : public Component<Mask> {
public:
    static constexpr const char* kType = "Mask";
};

// Widgets that take pointer hits, topmost first (canvases by sort order, then reverse
// drawing order), for the pointer pipeline.
std::vector<Graphic*> uiHitOrder(Scene& scene);

// World objects --------------------------------------------------------------------------

class Camera : public Component<Camera> {
public:
    static constexpr const char* kType = "Camera";
    float orthographicSize = 450;  // half the view height in world units
    Color background{0.07f, 0.08f, 0.1f, 1};
    int depth = 0;
    Vec2 worldToScreen(Vec3 world) const;  // pixels, y up
    Vec3 screenToWorld(Vec2 screen) const; // z = 0
    static Camera* main();                 // the first live camera with the "MainCamera" tag, else the first live camera
    // World units to screen pixels for a screen of this size (the camera is not rotated).
    Affine projection(Vec2 screenPixels) const;
    void OnShow() override;
    void OnHide() override;
    ~Camera() override;
    // Scene attributes: size (orthographicSize), background, depth.
    void load(const Fields& f, SceneLoadContext& ctx) override;
};

class SpriteRenderer : public Component<SpriteRenderer> {
public:
    static constexpr const char* kType = "SpriteRenderer";
    std::string sprite;
    Color color{};
    Vec2 size{100, 100};  // world units
    int sortingOrder = 0;
    bool flipX = false, flipY = false;
    // Scene attributes: sprite, color, size, order (sortingOrder), flipX, flipY.
    void load(const Fields& f, SceneLoadContext& ctx) override;
};

// Registers the widgets, Camera, SpriteRenderer and Collider with the scene-file registry.
void registerUIComponents();

}  // namespace eng
