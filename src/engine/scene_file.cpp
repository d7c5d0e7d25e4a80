/*
 * Turns scene XML into a tree of detached objects in two passes. SceneBuilder walks the elements
 * in document order, creates objects, attaches the behaviours that ComponentRegistry makes and
 * lets each read its attributes through Fields; references met on the way are queued in
 * SceneLoadContext. Once the whole tree stands, resolve() turns the queued paths into pointers.
 * All steps share one context, whose file label and text locate an error, and one LoadReport: a
 * single entry makes the result false, though reading goes on past a bad element.
 */
#include "engine/scene_file.h"

#include <charconv>
#include <sstream>
#include <unordered_map>

#include "engine/log.h"
#include "engine/resources.h"

namespace eng {

// --- report -------------------------------------------------------------------------------
void LoadReport::error(const std::string& file, int line, const std::string& what) {
    errors_.push_back(line > 0 ? file + ":" + std::to_string(line) + ": " + what : file + ": " + what);
}

std::string LoadReport::text() const {
    std::string out;
    for (auto& e : errors_) out += e + "\n";
    return out;
}

// --- registry -----------------------------------------------------------------------------
namespace {
std::unordered_map<std::string, ComponentRegistry::Factory>& registry() {
    // Built on the first call, so add() also works from the static initialisers of other source
    // files, whatever order those run in.
    static std::unordered_map<std::string, ComponentRegistry::Factory> r;
    return r;
}
}  // namespace

void ComponentRegistry::add(const std::string& type, Factory f) { registry()[type] = std::move(f); }

std::unique_ptr<Behaviour> ComponentRegistry::make(const std::string& type) {
    auto it = registry().find(type);
    return it == registry().end() ? nullptr : it->second();
}

bool ComponentRegistry::known(const std::string& type) { return registry().count(type) != 0; }

// --- fields -------------------------------------------------------------------------------
namespace {
// Reads at most want numbers split by spaces, commas or tabs and counts them in got. True means
// the whole string was used, not that enough numbers were found: an empty string gives true with
// got 0, so callers test got too. With want 2, "1, 2 3" stores 1 and 2, then stops at the 3 and
// gives false.
bool parseFloats(std::string_view s, float* out, int want, int& got) {
    got = 0;
    size_t i = 0;
    while (i < s.size() && got < want) {
        while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != ',' && s[j] != '\t') ++j;
        float v = 0;
        auto r = std::from_chars(s.data() + i, s.data() + j, v);
        if (r.ec != std::errc() || r.ptr != s.data() + j) return false;
        out[got++] = v;
        i = j;
    }
    while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '\t')) ++i;
    return i == s.size();
}
}  // namespace

// empty() on a pugixml attribute means it is absent, so tag="" counts as present here and in the
// readers below.
bool Fields::has(const char* key) const { return !node_.attribute(key).empty(); }

std::string Fields::str(const char* key, const std::string& def) const {
    auto a = node_.attribute(key);
    return a.empty() ? def : std::string(a.value());
}

void Fields::bad(const char* key, const std::string& why) const {
    ctx_.error(node_, std::string("<") + node_.name() + "> " + key + ": " + why);
}

int Fields::integer(const char* key, int def) const {
    auto a = node_.attribute(key);
    if (a.empty()) return def;
    std::string_view s = a.value();
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Trailing characters, a leading space or plus sign, and values too big for int end here; each
    // is reported and the default used.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        bad(key, "\"" + std::string(s) + "\" is not a whole number");
        return def;
    }
    return v;
}

float Fields::number(const char* key, float def) const {
    auto a = node_.attribute(key);
    if (a.empty()) return def;
    float v[1];
    int got = 0;
    if (!parseFloats(a.value(), v, 1, got) || got != 1) {
        bad(key, std::string("\"") + a.value() + "\" is not a number");
        return def;
    }
    return v[0];
}

bool Fields::flag(const char* key, bool def) const {
    auto a = node_.attribute(key);
    if (a.empty()) return def;
    const std::string_view s = a.value();
    if (s == "true" || s == "1" || s == "True") return true;
    if (s == "false" || s == "0" || s == "False") return false;
    bad(key, "\"" + std::string(s) + "\" is not true or false");
    return def;
}

Vec2 Fields::vec2(const char* key, Vec2 def) const {
    auto a = node_.attribute(key);
    if (a.empty()) return def;
    float v[2];
    int got = 0;
    if (!parseFloats(a.value(), v, 2, got) || got != 2) {
        bad(key, std::string("\"") + a.value() + "\" is not two numbers");
        return def;
    }
    return {v[0], v[1]};
}

Vec3 Fields::vec3(const char* key, Vec3 def) const {
    auto a = node_.attribute(key);
    if (a.empty()) return def;
    // Two numbers are enough, and z then comes from the default: "2 3" for a scale whose default
    // is 1 1 1 gives 2 3 1.
    float v[3] = {0, 0, def.z};
    int got = 0;
    if (!parseFloats(a.value(), v, 3, got) || got < 2) {
        bad(key, std::string("\"") + a.value() + "\" is not two or three numbers");
        return def;
    }
    return {v[0], v[1], got == 3 ? v[2] : def.z};
}

Color Fields::color(const char* key, Color def) const {
    auto a = node_.attribute(key);
    if (a.empty()) return def;
    std::string_view s = a.value();
    if (!s.empty() && s[0] == '#') {
        s.remove_prefix(1);
        unsigned v = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
        if (r.ec != std::errc() || r.ptr != s.data() + s.size() || (s.size() != 6 && s.size() != 8)) {
            bad(key, std::string("\"") + a.value() + "\" is not a colour");
            return def;
        }
        // Six digits get an opaque alpha byte appended so that both forms unpack alike: #ff8000
        // becomes ff8000ff, which gives 1, 0.502, 0 and 1.
        if (s.size() == 6) v = (v << 8) | 0xFF;
        return {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f};
    }
    float v[4] = {1, 1, 1, 1};
    int got = 0;
    if (!parseFloats(s, v, 4, got) || got < 3) {
        bad(key, std::string("\"") + a.value() + "\" is not a colour");
        return def;
    }
    return {v[0], v[1], v[2], got == 4 ? v[3] : 1.0f};
}

// A missing attribute gives an empty list, but an empty one gives a list with one empty string.
// Empty items are kept and spaces are not trimmed: "a;; b" gives "a", "" and " b".
std::vector<std::string> Fields::list(const char* key) const {
    std::vector<std::string> out;
    auto a = node_.attribute(key);
    if (a.empty()) return out;
    std::string s = a.value();
    size_t pos = 0;
    while (true) {
        const size_t sep = s.find(';', pos);
        out.push_back(s.substr(pos, sep == std::string::npos ? std::string::npos : sep - pos));
        if (sep == std::string::npos) break;
        pos = sep + 1;
    }
    return out;
}

// --- references ---------------------------------------------------------------------------
int SceneLoadContext::lineOf(pugi::xml_node n) const {
    if (!text_ || !n) return 0;
    // The offset counts from the start of the text the node was parsed from, so text_ must be that
    // same text; include() swaps it for this reason.
    return lineOfOffset(*text_, static_cast<size_t>(n.offset_debug()));
}

void SceneLoadContext::error(pugi::xml_node at, const std::string& what) { report_.error(file_, lineOf(at), what); }

void SceneLoadContext::ref(Object* from, const std::string& path, std::function<void(Object*)> set) {
    // Queued, not looked up, because the target may stand later in the file and from may have no
    // parent yet. Both from and whatever the callback writes to must stay alive and in place until
    // resolve().
    pending_.push_back({from, path, std::move(set), 0});
}

Object* resolveObjectPath(Object* from, const std::vector<Object*>& roots, const std::string& path) {
    if (path == ".") return from;
    if (path.rfind("./", 0) == 0) return from ? from->find(path.substr(2)) : nullptr;
    if (path.rfind("../", 0) == 0) {
        Object* p = from ? from->parent() : nullptr;
        return p ? p->find(path.substr(3)) : nullptr;
    }
    // For "Menu / Panel / Play" the head is "Menu" and find() gets "Panel / Play". The first root
    // with that name decides; later roots of the same name are not tried.
    const size_t sep = path.find(" / ");
    const std::string head = path.substr(0, sep);
    for (Object* r : roots)
        if (r->name() == head) return sep == std::string::npos ? r : r->find(path.substr(sep + 3));
    return nullptr;
}

void SceneLoadContext::resolve(const std::vector<Object*>& roots) {
    for (auto& p : pending_) {
        Object* o = resolveObjectPath(p.from, roots, p.path);
        if (!o) report_.error(file_, p.line, "reference \"" + p.path + "\" from \"" + (p.from ? p.from->path() : "?") + "\" names no object");
        // Called for a failed lookup too, with null, so callbacks must accept null. They must not
        // call ref(): growing pending_ would invalidate this loop.
        p.set(o);
    }
    pending_.clear();
}

// --- reading ------------------------------------------------------------------------------
class SceneBuilder {
public:
    SceneBuilder(SceneLoadContext& ctx, int depth) : ctx_(ctx), depth_(depth) {}

    // Exactly one of parent and roots is used: a null parent means top level, where new objects go
    // to roots, which then must not be null.
    void children(pugi::xml_node parentNode, Object* parent, std::vector<std::unique_ptr<Object>>* roots) {
        for (auto n : parentNode.children()) {
            if (n.type() != pugi::node_element) continue;
            const std::string tagName = n.name();
            if (tagName == "object") {
                // object() returns a finished subtree, so the behaviours in it load before their
                // object has been added to its parent. Lookups upwards or among siblings have to
                // go through ref().
                auto obj = object(n);
                if (parent) parent->addChild(std::move(obj));
                else roots->push_back(std::move(obj));
            } else if (tagName == "include") {
                include(n, parent, roots);
            } else if (!parent) {
                ctx_.error(n, "<" + tagName + "> outside an object");
            } else {
                component(n, parent);
            }
        }
    }

private:
    std::unique_ptr<Object> object(pugi::xml_node n) {
        auto name = n.attribute("name");
        if (name.empty()) ctx_.error(n, "<object> without a name");
        auto obj = std::make_unique<Object>(name.empty() ? std::string("?") : std::string(name.value()));
        Fields f(n, ctx_);
        obj->setActive(f.flag("active", true));
        obj->tag = f.str("tag");
        obj->layer = f.integer("layer", 0);
        obj->setLocalPosition(f.vec3("pos", {0, 0, 0}));
        obj->setLocalRotation(f.number("rot", 0));
        Vec3 s = f.vec3("scale", {1, 1, 1});
        obj->setLocalScale(s);
        // Attributes this element does not know are most likely typos: say so.
        for (auto a : n.attributes()) {
            const std::string k = a.name();
            if (k != "name" && k != "active" && k != "tag" && k != "layer" && k != "pos" && k != "rot" && k != "scale")
                ctx_.error(n, "<object name=\"" + obj->name() + "\"> has an unknown attribute \"" + k + "\"");
        }
        children(n, obj.get(), nullptr);
        return obj;
    }

    void component(pugi::xml_node n, Object* owner) {
        auto b = ComponentRegistry::make(n.name());
        if (!b) {
            ctx_.error(n, "unknown component <" + std::string(n.name()) + "> on \"" + owner->name() + "\"");
            return;
        }
        Behaviour* raw = owner->attach(std::move(b));
        Fields f(n, ctx_);
        raw->setEnabled(f.flag("enabled", true));
        raw->load(f, ctx_);
    }

    void include(pugi::xml_node n, Object* parent, std::vector<std::unique_ptr<Object>>* roots) {
        const std::string file = n.attribute("file").value();
        if (file.empty()) {
            ctx_.error(n, "<include> without a file");
            return;
        }
        // The outermost builder has depth 0 and each include adds 1, so depths 0 to 8 may include
        // and nine nested levels are possible. A file that includes itself ends here instead of
        // recursing without limit.
        if (depth_ > 8) {
            ctx_.error(n, "includes nested too deeply at \"" + file + "\" (a cycle?)");
            return;
        }
        std::string err;
        auto text = Resources::readText(file, &err);
        if (!text) {
            ctx_.error(n, "include: " + err);
            return;
        }
        // The document lives until this call returns, so a behaviour must not keep its Fields or
        // node beyond load(). The queue holds paths as strings and does not depend on it.
        pugi::xml_document doc;
        auto res = doc.load_buffer(text->data(), text->size());
        if (!res) {
            ctx_.report().error(Resources::fileName(file), lineOfOffset(*text, static_cast<size_t>(res.offset)),
                                std::string("malformed XML (") + res.description() + ")");
            return;
        }
        // The included file reports its own lines; its references resolve with the whole scene.
        const std::string* outerText = ctx_.text_;
        const std::string outerFile = ctx_.file_;
        ctx_.text_ = &*text;
        ctx_.file_ = Resources::fileName(file);
        SceneBuilder inner(ctx_, depth_ + 1);
        // The top element of an included file is a plain wrapper: its name is not checked and its
        // attributes are not read.
        inner.children(doc.document_element(), parent, roots);
        // text_ points at a local buffer of this call; left as it is, it would dangle, and later
        // errors in the outer file would get lines and a label from the wrong file.
        ctx_.text_ = outerText;
        ctx_.file_ = outerFile;
    }

    SceneLoadContext& ctx_;
    int depth_;
};

// On false, out may hold a partly filled scene. Errors already in report also make the result
// false.
bool readSceneText(const std::string& text, const std::string& fileLabel, SceneData& out, LoadReport& report) {
    pugi::xml_document doc;
    auto res = doc.load_buffer(text.data(), text.size());
    if (!res) {
        report.error(fileLabel, lineOfOffset(text, static_cast<size_t>(res.offset)), std::string("malformed XML (") + res.description() + ")");
        return false;
    }
    auto root = doc.document_element();
    if (std::string(root.name()) != "scene") {
        report.error(fileLabel, 1, "the top element must be <scene>, not <" + std::string(root.name()) + ">");
        return false;
    }
    out.name = root.attribute("name").value();
    SceneLoadContext ctx(fileLabel, report);
    ctx.setLineTable(&text);
    SceneBuilder(ctx, 0).children(root, nullptr, &out.roots);
    std::vector<Object*> roots;
    for (auto& r : out.roots) roots.push_back(r.get());
    ctx.resolve(roots);
    return report.ok();
}

bool readSceneFile(const std::string& resourcePath, SceneData& out, LoadReport& report) {
    std::string err;
    auto text = Resources::readText(resourcePath, &err);
    if (!text) {
        report.error(Resources::fileName(resourcePath), 0, "cannot be read");
        return false;
    }
    return readSceneText(*text, Resources::fileName(resourcePath), out, report);
}

}  // namespace eng
