#pragma once
// Scene description files (data/scenes/NAME.xml) and the component registry they name.
//
//   <scene name="Load">
//     <object name="캔버스" active="true" tag="" layer="0" pos="0 0 0" rot="0" scale="1 1 1">
//       <RectTransform size="1600 900"/>          <!-- a behaviour: element name = registered type -->
//       <object name="child"> ... </object>        <!-- children, in order -->
//       <include file="scenes/part.xml"/>          <!-- the objects of another file, here -->
//     </object>
//   </scene>
//
// Behaviour attributes are fields read by the behaviour's load(); `enabled="false"` is common
// to all. Object references are paths: "a / b" from a scene root, "./a / b" below the object
// carrying the behaviour, "." the object itself, "../x" beside it. They resolve after the
// whole file is built.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/math.h"
#include "engine/object.h"

namespace eng {

class Scene;

// Problems found while reading a file. Loading goes on past a bad field (it keeps its default)
// so one message can list every fault; an unreadable file fails the load.
class LoadReport {
public:
    void error(const std::string& file, int line, const std::string& what);
    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    std::string text() const;
private:
    std::vector<std::string> errors_;
};

class SceneLoadContext;

class Fields {
public:
    Fields(pugi::xml_node node, SceneLoadContext& ctx) : node_(node), ctx_(ctx) {}
    bool has(const char* key) const;
    std::string str(const char* key, const std::string& def = {}) const;
    int integer(const char* key, int def = 0) const;
    float number(const char* key, float def = 0) const;
    bool flag(const char* key, bool def = false) const;
    Vec2 vec2(const char* key, Vec2 def = {}) const;
    Vec3 vec3(const char* key, Vec3 def = {}) const;
    Color color(const char* key, Color def = {}) const;  // "r g b [a]" in 0..1 or "#rrggbb[aa]"
    std::vector<std::string> list(const char* key) const;  // ';'-separated
    pugi::xml_node node() const { return node_; }
    // Records a malformed value against this element's line.
    void bad(const char* key, const std::string& why) const;
private:
    pugi::xml_node node_;
    SceneLoadContext& ctx_;
};

class SceneLoadContext {
public:
    SceneLoadContext(std::string file, LoadReport& report) : file_(std::move(file)), report_(report) {}
    // Resolve `path` once the tree is built; `from` is the object the path is relative to.
    void ref(Object* from, const std::string& path, std::function<void(Object*)> set);
    template <class T>
    void ref(Object* from, const std::string& path, T*& slot) {
        if (path.empty()) return;
        ref(from, path, [&slot, path, this](Object* o) {
            slot = o ? o->get<T>() : nullptr;
            if (o && !slot) report_.error(file_, 0, "\"" + path + "\" has no " + T::kType);
        });
    }
    void refObject(Object* from, const std::string& path, Object*& slot) {
        if (path.empty()) return;
        ref(from, path, [&slot](Object* o) { slot = o; });
    }
    void error(pugi::xml_node at, const std::string& what);
    void setLineTable(const std::string* text) { text_ = text; }
    const std::string& file() const { return file_; }
    LoadReport& report() { return report_; }

    // Runs the deferred references against the built roots.
    void resolve(const std::vector<Object*>& roots);

private:
    friend class SceneBuilder;
    struct Pending {
        Object* from;
        std::string path;
        std::function<void(Object*)> set;
        int line;
    };
    std::string file_;
    LoadReport& report_;
    const std::string* text_ = nullptr;
    std::vector<Pending> pending_;
    int lineOf(pugi::xml_node n) const;
};

// name -> factory for every behaviour a scene file may name.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Behaviour>()>;
    static void add(const std::string& type, Factory f);
    template <class T>
    static void add() { add(T::kType, [] { return std::make_unique<T>(); }); }
    static std::unique_ptr<Behaviour> make(const std::string& type);
    static bool known(const std::string& type);
};

// Resolves a relative reference path from an object ("." / "./a / b" / "../x" / absolute).
Object* resolveObjectPath(Object* from, const std::vector<Object*>& roots, const std::string& path);

// Reads a scene file into detached root objects (not yet in any scene, no hooks sent).
// Fails with a report naming the file and what is wrong.
struct SceneData {
    std::string name;
    std::vector<std::unique_ptr<Object>> roots;
};
bool readSceneFile(const std::string& resourcePath, SceneData& out, LoadReport& report);
// Parses scene text directly (tests).
bool readSceneText(const std::string& text, const std::string& fileLabel, SceneData& out, LoadReport& report);

}  // namespace eng
