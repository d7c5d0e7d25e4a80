#pragma once
// Drawing. The window backend uses SDL's hardware renderer when there is one; without one it
// draws each frame off-screen as the headless backend does and copies it to the window. The
// headless backend opens no window and draws with the software renderer only when a
// screenshot is asked.
#include <string>

#include "engine/math.h"

struct SDL_Surface;

namespace eng {

class Scene;

class Renderer {
public:
    struct Config {
        bool headless = false;
        int width = 1600, height = 900;  // window or off-screen size in pixels
        std::string title = "Kestrelmoor";
    };
    static bool init(const Config& cfg, std::string* error = nullptr);
    static void shutdown();
    static bool headless();
    // Pixels the scene is drawn in: the window's, or fewer when a drawing width is set.
    static Vec2 screenSize();
    static Vec2 windowSize();         // output pixels of the window (or the headless size)
    static float pixelScale();        // drawing pixels per window point (high-DPI, drawing width)
    // Draws the scene at this width (the height keeps the window's shape) and scales the
    // picture up to the window, which keeps its size; 0, or a width not below the window's,
    // draws at the window's own size. Smooth picks linear over nearest scaling for the step up.
    static void setDrawingWidth(int width, bool smooth = true);
    static void setVSync(bool on);
    // Draws the scene and presents it (window); headless does nothing here.
    static void present(Scene& scene);
    // Headless: draws the scene into the off-screen image and returns it (ARGB8888, owned by
    // the renderer, valid until the next draw or shutdown); nullptr in the window backend or
    // on failure. Benchmarks and pixel comparisons use it; screenshots encode it.
    static SDL_Surface* drawOffscreen(Scene& scene, std::string* error = nullptr);
    // Draws the scene into an image file. Works in both backends.
    static bool screenshot(Scene& scene, const std::string& pngPath, std::string* error = nullptr);
    // For tests and benchmarks: draw by the plain path (every draw blended, every turned sprite
    // as two triangles, no map layer texture) that the faster drawing is checked and timed
    // against.
    static void useReferencePath(bool on);
    // For tests and benchmarks: off, every draw of the off-screen image goes through SDL's
    // software renderer, none straight into its pixels (the same pixels either way).
    static void useDirectDrawing(bool on);
    // For tests: were the last frame's costly draws made straight into its pixels (the headless
    // image, or a window drawn in software)?
    static bool drawnDirectly();
    // Drops cached textures (sprites, text) — quality change, scene change.
    static void clearCaches();
};

}  // namespace eng
