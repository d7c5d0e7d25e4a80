/*
 * Keeps one current scene and swaps it whole. Both ways of loading read the file into a SceneData
 * first and touch the current scene only in activate(), so a failed read leaves it standing. A
 * load() made inside a frame waits in deferred_ until setInFrame(false); advance() moves a queued
 * AsyncLoad on by at most one stage per call.
 */
#include "engine/scene_manager.h"

#include "engine/log.h"

namespace eng {

SceneManager::~SceneManager() { unload(); }

void SceneManager::unload() {
    // Cleared before the reset, so current() still gives the scene while clear() runs.
    if (current_) current_->clear();
    current_.reset();
}

Scene* SceneManager::adopt(std::unique_ptr<Scene> s) {
    unload();
    current_ = std::move(s);
    return current_.get();
}

void SceneManager::activate(SceneData data) {
    unload();
    current_ = std::make_unique<Scene>(data.name);
    // Roots go in one by one; each becomes live (OnCreate, OnShow) as it is added.
    for (auto& r : data.roots) current_->addRoot(std::move(r));
}

bool SceneManager::load(const std::string& name, std::string* error) {
    SceneData data;
    LoadReport report;
    if (!readSceneFile(fileOf(name), data, report)) {
        const std::string msg = "scene \"" + name + "\" not loaded:\n" + report.text();
        logError("%s", msg.c_str());
        if (error) *error = msg;
        return false;
    }
    if (inFrame_) {
        // A second load in the same frame replaces the first.
        deferred_ = std::make_unique<SceneData>(std::move(data));
        return true;
    }
    activate(std::move(data));
    return true;
}

void SceneManager::setInFrame(bool on) {
    inFrame_ = on;
    if (!on && deferred_) {
        auto data = std::move(deferred_);
        activate(std::move(*data));
    }
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    op->name_ = name;
    pending_ = op;
    return op;
}

void SceneManager::advance() {
    if (!pending_) return;
    // A copy, since pending_ is reset below while op is still in use.
    auto op = pending_;
    switch (op->stage_) {
        case 0: {
            // Reading and building happen in this frame; activation waits for permission.
            LoadReport report;
            if (!readSceneFile(fileOf(op->name_), op->data_, report)) {
                op->failed_ = true;
                op->done_ = true;
                op->error_ = "scene \"" + op->name_ + "\" not loaded:\n" + report.text();
                logError("%s", op->error_.c_str());
                pending_.reset();
                return;
            }
            op->progress_ = 0.9f;
            op->stage_ = 1;
            return;  // at least one frame shows 0.9 before activation
        }
        case 1:
            if (!op->allowSceneActivation) return;
            // Reset before activate(), so a loadAsync() made while the new scene comes alive is
            // not wiped out.
            pending_.reset();
            op->progress_ = 1.0f;
            op->done_ = true;
            activate(std::move(op->data_));
            return;
    }
}

}  // namespace eng
