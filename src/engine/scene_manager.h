#pragma once
// Scene loading by name from data/scenes/NAME.xml, at once or in the background with its
// activation held back (progress stops at 0.9 until activation is allowed, as loading screens
// expect). Only one scene is current; activating another removes the old one whole.
#include <memory>
#include <string>

#include "engine/scene.h"
#include "engine/scene_file.h"

namespace eng {

class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }
    const std::string& error() const { return error_; }
private:
    friend class SceneManager;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    // staged work
    int stage_ = 0;
    SceneData data_;
};

class SceneManager {
public:
    SceneManager() = default;
    ~SceneManager();
    Scene* current() const { return current_.get(); }
    // Loads and activates now — or, while a frame is running, reads the file now and puts the
    // scene in place when the frame ends. False, with a logged message naming the file, on
    // failure (the current scene then stays).
    bool load(const std::string& name, std::string* error = nullptr);
    // Set by the engine around each frame.
    void setInFrame(bool on);
    // Starts a background load; the engine advances it once per frame.
    std::shared_ptr<AsyncLoad> loadAsync(const std::string& name);
    // Called by the engine at the start of a frame.
    void advance();
    // Puts an already built scene in place (tests).
    Scene* adopt(std::unique_ptr<Scene> s);
    void unload();

    static std::string fileOf(const std::string& name) { return "scenes/" + name + ".xml"; }

private:
    void activate(SceneData data);
    std::unique_ptr<Scene> current_;
    std::shared_ptr<AsyncLoad> pending_;
    bool inFrame_ = false;
    std::unique_ptr<SceneData> deferred_;  // read during a frame, activated at its end
};

}  // namespace eng
