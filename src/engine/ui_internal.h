#pragma once
// Shared by layout, hit testing and drawing: which canvases there are and in what order the
// widgets under them are drawn. Engine-internal.
#include <vector>

#include "engine/font.h"
#include "engine/math.h"
#include "engine/ui.h"

namespace eng {

class Object;
class Scene;

namespace ui_detail {

// Live root canvases (no canvas above them) in drawing order: sortOrder, then scene order.
std::vector<Canvas*> rootCanvases(const Scene& scene);
// The same into `out` (cleared first), for the per-frame callers.
void rootCanvases(const Scene& scene, std::vector<Canvas*>& out);

// Is a screen point inside an object's local rectangle (through its world matrix)?
bool insideLocalRect(const Object& o, const Rect& local, Vec2 screen);

// Pixels per local unit of an object (the square root of its world scale's area).
float pixelsPerUnit(const Object& o);

// What to lay out for a Text drawn at `pixelsPerUnit` in its local rect.
TextRequest textRequest(const Text& t, float pixelsPerUnit, const Rect& rect);

}  // namespace ui_detail
}  // namespace eng
