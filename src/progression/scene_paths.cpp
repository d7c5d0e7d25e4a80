/*
 * Resolves a path once per call through Find, which does the logging, and lets the setters skip
 * whatever is missing.
 */
#include "progression/scene_paths.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace game::screens {

eng::Object* Find(const char* screen, eng::Object* from, const std::string& path) {
    // Silent on purpose of the contract: only a missing path under a real parent is logged, with
    // `screen` as the prefix.
    if (!from) return nullptr;
    eng::Object* o = from->find(path);
    if (!o) eng::logWarn("%s: no \"%s\" under \"%s\"", screen, path.c_str(), from->name().c_str());
    return o;
}

void SetActive(const char* screen, eng::Object* from, const std::string& path, bool on) {
    if (eng::Object* o = Find(screen, from, path)) o->setActive(on);
}

void SetText(const char* screen, eng::Object* from, const std::string& path, const std::string& text) {
    eng::Object* o = Find(screen, from, path);
    // An object that exists but lacks the component is skipped without a log line.
    if (auto* t = o ? o->get<eng::Text>() : nullptr) t->setText(text);
}

void SetSprite(const char* screen, eng::Object* from, const std::string& path, const std::string& sprite) {
    eng::Object* o = Find(screen, from, path);
    if (auto* img = o ? o->get<eng::Image>() : nullptr) img->setSprite(sprite);
}

}  // namespace game::screens
