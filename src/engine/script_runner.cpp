/*
 * Turns a line-based text script into player input, checks and output against the running engine,
 * one command at a time. The text is parsed whole into commands first; each is then carried out by
 * execute, which finds objects by path in the current scene, injects pointer events at their
 * screen position and runs frames through step. Time moves only as step advances the manual clock,
 * so the engine must be running on that same clock. The first command that fails ends the script,
 * with a message carrying its line number.
 */
#include "engine/script_runner.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace eng {
namespace {

// Frames run after an injected press or release, so the game gets a frame with the pointer in that
// state before the next command changes it.
constexpr int kPressFrames = 1;
constexpr int kReleaseFrames = 1;
// A drag rests on its start point for these frames before the first movement, and runs the ones
// below after letting go.
constexpr int kDragHoldFrames = 2;
constexpr int kDragAfterFrames = 2;

// '\r' counts as a space, so trimming also takes care of scripts with Windows line ends. The bytes
// of a multi-byte UTF-8 character do not match, so names in other alphabets stay whole.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && isSpace(s[a])) ++a;
    while (b > a && isSpace(s[b - 1])) --b;
    return std::string(s.substr(a, b - a));
}

// Takes off one surrounding pair of quotes and nothing else: quotes inside stay, and a lone quote
// character is returned as it is. A pair with nothing between gives an empty string, which callers
// check for after unquoting.
std::string unquote(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Script text: "\n" is a line break and "\\" a backslash; any other backslash stays as written.
std::string unescape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The bound on i + 1 lets a backslash at the very end through as a plain character.
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
            out += s[i + 1] == 'n' ? '\n' : '\\';
            // Skips the second character of the pair, so it cannot start another one: two
            // backslashes followed by n give one backslash and the letter n, not a line break.
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Line breaks written back as the script writes them, so a message stays on one line.
std::string escapeForMessage(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

// The whole string has to be used up: "12x" fails because parsing stops before the end, and an
// empty or out-of-range value fails through the error code. Leading spaces or a plus sign are not
// accepted either.
bool parseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

bool parseNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // from_chars also reads "inf" and "nan". They are refused here because a NaN would slip
    // through range checks such as seconds < 0.
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Splits off the last whitespace-separated word of `s`.
bool popLastWord(std::string& s, std::string& word) {
    const std::string t = trim(s);
    size_t i = t.size();
    while (i > 0 && !isSpace(t[i - 1])) --i;
    if (i == t.size()) return false;
    word = t.substr(i);
    s = trim(std::string_view(t).substr(0, i));
    return true;
}

// The object path at the start of `s`: quoted, or words joined by " / ". Returns the path and
// leaves in `rest` what follows the separating space.
bool takeLeadingPath(const std::string& s, std::string& path, std::string& rest) {
    if (!s.empty() && s.front() == '"') {
        const size_t close = s.find('"', 1);
        if (close == std::string::npos) return false;
        path = s.substr(1, close - 1);
        size_t after = close + 1;
        // Something glued to the closing quote, as in "A"b, is an error and not the start of the
        // text.
        if (after < s.size() && s[after] != ' ' && s[after] != '\t') return false;
        // Only the one separating character is dropped, so further leading spaces belong to the
        // text.
        rest = after < s.size() ? s.substr(after + 1) : std::string();
        return true;
    }
    size_t i = 0;
    for (;;) {
        while (i < s.size() && !isSpace(s[i])) ++i;
        // Goes on past a separator only if a name follows it. In "A / B Hello" the scan stops
        // after A, jumps to B, stops again and finds no separator, giving the path "A / B" and the
        // text "Hello". A text that itself begins with "/ " and a word would be taken as more
        // path, so such a line needs its path quoted.
        if (s.compare(i, 3, " / ") == 0 && i + 3 < s.size() && !isSpace(s[i + 3])) {
            i += 3;
            continue;
        }
        break;
    }
    path = s.substr(0, i);
    rest = i < s.size() ? s.substr(i + 1) : std::string();
    return !path.empty();
}

// Cuts only at a slash with a space on both sides, so "a/b" remains one name. A path without a
// separator comes back as a single part.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t pos = 0;
    for (;;) {
        const size_t sep = path.find(" / ", pos);
        parts.push_back(path.substr(pos, sep == std::string::npos ? std::string::npos : sep - pos));
        if (sep == std::string::npos) break;
        pos = sep + 3;
    }
    return parts;
}

std::string joinPaths(const std::vector<Object*>& objects) {
    std::string out;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i) out += "; ";
        out += quoted(objects[i]->path());
    }
    return out;
}

// Why an object is not active: itself, or the nearest inactive ancestor.
std::string inactiveReason(const Object& o) {
    std::string why = quoted(o.path()) + " is not active";
    // If the object itself is switched off that is reason enough; the ancestors are searched only
    // when it is on, and the nearest one that is off is named.
    if (o.activeSelf())
        for (const Object* p = o.parent(); p; p = p->parent())
            if (!p->activeSelf()) return why + " (" + quoted(p->path()) + " is inactive)";
    return why;
}

std::string pointText(Vec2 p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}

}  // namespace

// The table is built on first use, so verbs can be registered from static initialisers of other
// source files whatever order those run in.
std::map<std::string, ScriptRunner::ExtraVerb>& ScriptRunner::ExtraVerbs() {
    static std::map<std::string, ExtraVerb> verbs;
    return verbs;
}

// Registering a name again replaces the earlier function. parse tests the built-in commands first,
// so an extra verb under a built-in name is not reached. A verb has to be registered before the
// script using it is parsed.
void ScriptRunner::addVerb(const std::string& name, ExtraVerb run) { ExtraVerbs()[name] = std::move(run); }

ScriptRunner::ScriptRunner(ManualClock& clock) : ScriptRunner(clock, std::cout) {}
ScriptRunner::ScriptRunner(ManualClock& clock, std::ostream& out) : clock_(clock), out_(out) {}

// On failure error and errorLine are set, and out may already hold the commands of earlier lines,
// so callers should use it only after a true result.
bool ScriptRunner::parse(const std::string& text, std::vector<Command>& out, std::string& error, int& errorLine) {
    std::string_view all(text);
    if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);  // editors on Windows add a BOM
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= all.size()) {
        const size_t nl = all.find('\n', pos);
        const std::string_view raw = all.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // After the last line pos goes one past the size to end the loop. A position equal to the
        // size is still a line, the empty one after a final line break, and is skipped below.
        pos = nl == std::string_view::npos ? all.size() + 1 : nl + 1;
        ++lineNo;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;

        size_t v = 0;
        while (v < line.size() && !isSpace(line[v])) ++v;
        const std::string verb = line.substr(0, v);
        // Inner spacing is kept, but trailing spaces are gone, so a script cannot expect text that
        // ends in spaces.
        const std::string arg = trim(std::string_view(line).substr(v));

        Command c;
        c.line = lineNo;
        // Returns false so that a bad line can be recorded and left in one return statement.
        auto fail = [&](const std::string& why) {
            error = why;
            errorLine = lineNo;
            return false;
        };
        auto needPath = [&](Verb verb) {
            c.verb = verb;
            c.path = unquote(arg);
            return !c.path.empty();
        };

        if (verb == "frames") {
            c.verb = Verb::Frames;
            if (!parseInt(arg, c.frames) || c.frames < 0) return fail("frames expects a whole number of frames, 0 or more, not " + quoted(arg));
        } else if (verb == "wait") {
            c.verb = Verb::Wait;
            double seconds = 0;
            if (!parseNumber(arg, seconds) || seconds < 0) return fail("wait expects seconds, 0 or more, not " + quoted(arg));
            // A small tolerance: 4.15 s is 249 frames, though 4.15 x 60 lands a hair above 249.
            const double frames = std::ceil(seconds * kFramesPerSecond - 1e-6);
            // Checked before the cast, because converting a double beyond the range of int is
            // undefined.
            if (frames > INT_MAX) return fail("wait " + arg + " is too long");
            c.frames = std::max(0, static_cast<int>(frames));
        } else if (verb == "tap" || verb == "press" || verb == "expect-active" || verb == "expect-inactive" || verb == "print-text") {
            const Verb which = verb == "tap" ? Verb::Tap
                             : verb == "press" ? Verb::Press
                             : verb == "expect-active" ? Verb::ExpectActive
                             : verb == "expect-inactive" ? Verb::ExpectInactive
                             : Verb::PrintText;
            if (!needPath(which)) return fail(verb + " expects an object path");
        } else if (verb == "release" || verb == "quit" || verb == "background" || verb == "foreground" || verb == "app-quit") {
            c.verb = verb == "release"      ? Verb::Release
                     : verb == "quit"       ? Verb::Quit
                     : verb == "background" ? Verb::Background
                     : verb == "foreground" ? Verb::Foreground
                                            : Verb::AppQuit;
            if (!arg.empty()) return fail(verb + " takes no arguments, found " + quoted(arg));
        } else if (verb == "move") {
            c.verb = Verb::Move;
            std::string rest = arg, ys, xs;
            double x = 0, y = 0;
            // The last word is y, so it comes off first. Only exactly two numbers count as an
            // offset: "move 3 4" is one, while "move Box 3 4" leaves "Box" over and is read as a
            // path. An object really named "3 4" can be reached with quotes, since the quote marks
            // keep the words from parsing as numbers.
            if (popLastWord(rest, ys) && popLastWord(rest, xs) && rest.empty() && parseNumber(xs, x) && parseNumber(ys, y)) {
                c.offset = {static_cast<float>(x), static_cast<float>(y)};
            } else {
                c.toPath = true;
                c.path = unquote(arg);
                if (c.path.empty()) return fail("move expects PATH, or X Y in screen pixels");
            }
        } else if (verb == "drag") {
            c.verb = Verb::Drag;
            std::string rest = arg, ys, xs;
            double x = 0, y = 0;
            // An empty remainder means two words at most were given, so there are numbers but no
            // object to drag.
            if (!popLastWord(rest, ys) || !popLastWord(rest, xs) || rest.empty())
                return fail("drag expects PATH X Y");
            if (!parseNumber(xs, x) || !parseNumber(ys, y))
                return fail("drag expects X Y in screen pixels, not " + quoted(xs + " " + ys));
            c.path = unquote(rest);
            c.offset = {static_cast<float>(x), static_cast<float>(y)};
        } else if (verb == "screenshot") {
            c.verb = Verb::Screenshot;
            c.path = unquote(arg);
            if (c.path.empty()) return fail("screenshot expects a file name");
        } else if (verb == "expect-text") {
            c.verb = Verb::ExpectText;
            std::string rest;
            if (!takeLeadingPath(arg, c.path, rest)) return fail("expect-text expects PATH TEXT (quote a path with spaces in its names)");
            c.text = unescape(rest);
        } else if (ExtraVerbs().count(verb)) {
            // An extra command carries its own name in path and its argument in text, neither
            // unquoted nor unescaped; the registered function gets the argument as written.
            c.verb = Verb::Extra;
            c.path = verb;
            c.text = arg;
        } else {
            return fail("unknown command " + quoted(verb));
        }
        out.push_back(std::move(c));
    }
    return true;
}

ScriptResult ScriptRunner::runFile(const std::string& path) {
    std::error_code ec;
    // Asked first because opening a folder as a file succeeds on some platforms and fails only on
    // reading. With the error code overload a missing path does not throw; it falls through to the
    // open below.
    if (std::filesystem::is_directory(path, ec)) return {false, 0, path + ": is a folder, not a script"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {false, 0, path + ": the script cannot be read (" + std::strerror(errno) + ")"};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return {false, 0, path + ": the script cannot be read"};
    return runText(text.str(), path);
}

ScriptResult ScriptRunner::runText(const std::string& text, const std::string& label) {
    auto failure = [&](int line, const std::string& why) {
        return ScriptResult{false, line, label + ":" + std::to_string(line) + ": " + why};
    };
    std::vector<Command> commands;
    std::string error;
    int errorLine = 0;
    // Parsing everything before the first command means a typo on the last line stops the script
    // before it has touched the game.
    if (!parse(text, commands, error, errorLine)) return failure(errorLine, error);
    if (!Engine::running()) return failure(0, "the engine is not running");
    // step advances clock_. If the engine read another clock, frames would run without the
    // script's time passing in them.
    if (Time::clock() != &clock_) return failure(0, "the engine does not run on the script's clock");

    for (const Command& c : commands) {
        // Tested before the check for a game that quit, so a script ending in quit or app-quit
        // succeeds even if the game has already asked to close.
        if (c.verb == Verb::Quit) break;
        if (c.verb == Verb::AppQuit) {
            // As the window's close button: the engine's shutdown runs the quit hooks.
            Engine::requestQuit();
            break;
        }
        // A game that quit has nothing left to run the rest of the script against.
        if (Engine::quitRequested()) return failure(c.line, "the game quit before this command");
        if (!execute(c, error)) return failure(c.line, error);
    }
    return {};
}

// Advances the clock before each frame, so the frame sees the new time, and calls the hook after
// it. Returns false if a quit was requested before all frames ran. execute ignores that result: a
// quit in the middle of a wait shows up in runText as the failure of the next command.
bool ScriptRunner::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (Engine::quitRequested()) return false;
        clock_.advance(kFrameSeconds);
        Engine::frame();
        ++framesRun_;
        if (frameHook_) frameHook_();
    }
    return true;
}

void ScriptRunner::glide(Vec2 from, Vec2 to) {
    // Starts at 1 because the pointer is already at the start point; each step moves an equal
    // share of the way and gets a frame of its own.
    for (int i = 1; i <= kDragSteps; ++i) {
        // The last step lands exactly on the end point, whatever the rounding on the way.
        Input::injectMove(i == kDragSteps ? to : from + (to - from) * (static_cast<float>(i) / kDragSteps));
        step(1);
    }
}

// A path with separators is followed child by child from a root, and the error names the first
// part that is missing. A bare name is searched through the whole scene and must lead to one
// object, so a script does not silently act on the wrong one of several.
Object* ScriptRunner::resolve(const std::string& path, std::string& error) const {
    Scene* s = Engine::scene();
    if (!s) {
        error = "no scene is loaded";
        return nullptr;
    }
    if (path.find(" / ") != std::string::npos) {
        const auto parts = splitPath(path);
        Object* cur = s->findRoot(parts[0]);
        if (!cur) {
            error = "scene " + quoted(s->name()) + " has no root object " + quoted(parts[0]);
            return nullptr;
        }
        for (size_t i = 1; i < parts.size(); ++i) {
            Object* next = cur->findChild(parts[i]);
            if (!next) {
                error = quoted(cur->path()) + " has no child " + quoted(parts[i]);
                return nullptr;
            }
            cur = next;
        }
        return cur;
    }
    const auto active = s->findAllByName(path, true);
    if (active.size() == 1) return active[0];
    if (active.size() > 1) {
        error = quoted(path) + " is ambiguous: " + std::to_string(active.size()) + " active objects carry it: " + joinPaths(active);
        return nullptr;
    }
    // Reached only when no active object has the name, so a root found here is inactive. This lets
    // expect-inactive name a hidden root directly; a hidden object further down needs its full
    // path, which the error below lists.
    if (Object* root = s->findRoot(path)) return root;
    const auto all = s->findAllByName(path, false);
    if (!all.empty()) error = "no active object is named " + quoted(path) + " (inactive: " + joinPaths(all) + ")";
    else error = "scene " + quoted(s->name()) + " has no object named " + quoted(path);
    return nullptr;
}

// For commands that point at an object. The expect and text commands use resolve instead, since
// they may ask about hidden objects.
Object* ScriptRunner::resolveLive(const std::string& path, std::string& error) const {
    Object* o = resolve(path, error);
    if (o && !o->activeInHierarchy()) {
        error = inactiveReason(*o);
        return nullptr;
    }
    return o;
}

bool ScriptRunner::pointOnScreen(Object& o, Vec2& out, std::string& error) const {
    // A RectTransform takes precedence over the camera, which serves objects placed in the world.
    if (auto* rt = o.get<RectTransform>()) {
        // A scene that has not run a frame yet (the start, or just swapped in) is not laid out.
        if (Scene* s = o.scene()) layoutUI(*s, Renderer::screenSize());
        out = rt->screenRect().center();
    } else if (Camera* cam = Camera::main()) {
        out = cam->worldToScreen(o.position());
    } else {
        error = quoted(o.path()) + " has no on-screen position (no RectTransform, and no main camera)";
        return false;
    }
    const Vec2 screen = Renderer::screenSize();
    // Only the one point is tested: an object whose centre lies outside is refused even if part of
    // it shows.
    if (!(Rect{0, 0, screen.x, screen.y}.contains(out))) {
        error = quoted(o.path()) + " is off screen at " + pointText(out);
        return false;
    }
    return true;
}

bool ScriptRunner::execute(const Command& c, std::string& error) {
    auto heldError = [&] {
        error = "a press is still held (release it first)";
        return false;
    };
    switch (c.verb) {
        case Verb::Frames:
        case Verb::Wait:
            step(c.frames);
            return true;

        case Verb::Tap: {
            // There is a single pointer, so a new press has to wait until the held one is
            // released.
            if (Input::pointerHeld()) return heldError();
            Object* o = resolveLive(c.path, error);
            Vec2 p;
            // The point is taken once, before any frame runs. The object is not used afterwards,
            // because a frame may move, hide or remove it.
            if (!o || !pointOnScreen(*o, p, error)) return false;
            Input::injectPress(p);
            step(kTapHoldFrames);
            // Released at the point of the press, even if the object has moved away in the frames
            // between.
            Input::injectRelease(p);
            step(kTapAfterFrames);
            return true;
        }
        case Verb::Press: {
            if (Input::pointerHeld()) return heldError();
            Object* o = resolveLive(c.path, error);
            Vec2 p;
            if (!o || !pointOnScreen(*o, p, error)) return false;
            Input::injectPress(p);
            step(kPressFrames);
            return true;
        }
        case Verb::Release:
            if (!Input::pointerHeld()) {
                error = "release without a held press";
                return false;
            }
            // Lets go wherever the last press or move left the pointer.
            Input::injectRelease(Input::pointerPosition());
            step(kReleaseFrames);
            return true;

        case Verb::Move: {
            if (!Input::pointerHeld()) {
                error = "move without a held press";
                return false;
            }
            const Vec2 from = Input::pointerPosition();
            // An offset counts from the current pointer position and may lead off screen; a path
            // replaces it with the object's centre, which must be on screen.
            Vec2 to = from + c.offset;
            if (c.toPath) {
                Object* o = resolveLive(c.path, error);
                if (!o || !pointOnScreen(*o, to, error)) return false;
            }
            glide(from, to);
            return true;
        }
        case Verb::Drag: {
            if (Input::pointerHeld()) return heldError();
            Object* o = resolveLive(c.path, error);
            Vec2 start;
            if (!o || !pointOnScreen(*o, start, error)) return false;
            Input::injectPress(start);
            step(kDragHoldFrames);
            // The end is relative to the object's centre and is not checked against the screen, so
            // a drag may finish outside it.
            const Vec2 at = start + c.offset;
            glide(start, at);
            Input::injectRelease(at);
            step(kDragAfterFrames);
            return true;
        }
        case Verb::Screenshot: {
            Scene* s = Engine::scene();
            if (!s) {
                error = "no scene is loaded";
                return false;
            }
            const std::filesystem::path file(c.path);
            std::error_code ec;
            // A folder that already exists leaves the error code clear, as does a bare file name,
            // which skips this call.
            if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
            if (ec) {
                error = "cannot make the folder " + quoted(file.parent_path().string()) + ": " + ec.message();
                return false;
            }
            std::string why;
            if (!Renderer::screenshot(*s, c.path, &why)) {
                error = "screenshot " + quoted(c.path) + " failed: " + (why.empty() ? std::string("no reason given") : why);
                return false;
            }
            return true;
        }
        case Verb::ExpectActive:
        case Verb::ExpectInactive: {
            Object* o = resolve(c.path, error);
            // A missing object fails both checks; expect-inactive does not take absence for being
            // inactive.
            if (!o) return false;
            const bool wantActive = c.verb == Verb::ExpectActive;
            if (o->activeInHierarchy() == wantActive) return true;
            error = wantActive ? inactiveReason(*o) : quoted(o->path()) + " is active";
            return false;
        }
        case Verb::ExpectText:
        case Verb::PrintText: {
            Object* o = resolve(c.path, error);
            if (!o) return false;
            const Text* t = o->get<Text>();
            if (!t) {
                error = quoted(o->path()) + " has no Text";
                return false;
            }
            if (c.verb == Verb::PrintText) {
                // Written as it is, with real line breaks, and flushed so that it appears at once
                // even if a later command stops the run.
                out_ << t->text << '\n' << std::flush;
                return true;
            }
            if (t->text == c.text) return true;
            error = "the text of " + quoted(o->path()) + " is " + quoted(escapeForMessage(t->text)) + ", expected " + quoted(escapeForMessage(c.text));
            return false;
        }
        case Verb::Background:
        case Verb::Foreground: {
            Scene* s = Engine::scene();
            if (!s) {
                error = "no scene is loaded";
                return false;
            }
            // The pause hook goes straight to the behaviours of the scene, true for background and
            // false for foreground; the frame after it lets them react before the next command.
            s->sendPause(c.verb == Verb::Background);
            step(1);
            return true;
        }
        case Verb::Extra: {
            // parse makes this command only for a name found in the table, and entries are not
            // removed, so the lookup succeeds.
            auto it = ExtraVerbs().find(c.path);
            if (!it->second(c.text, error)) return false;
            step(1);
            return true;
        }
        // runText handles both before calling execute; they stand here so the switch covers them.
        case Verb::Quit:
        case Verb::AppQuit:
            return true;
    }
    return true;
}

}  // namespace eng
