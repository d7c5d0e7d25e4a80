#pragma once
// The boot scene: a Korean or English splash, the scene names stored for later, and the main
// scene loaded in the background behind a gauge (loading step 1 of 3).
#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace eng {
class AsyncLoad;
class Image;
class Object;
class Text;
}

namespace game {

class LoadingGame : public eng::Component<LoadingGame> {
public:
    static constexpr const char* kType = "LoadingGame";
    std::shared_ptr<eng::AsyncLoad> ao;
    eng::Image* lodinggage = nullptr;
    eng::Text* lodingvelu = nullptr;

    void OnBegin() override;
    void Tick() override;
    eng::Routine SceneLoad();

    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;

private:
    void ShowSplash(bool korean);
};

// Switches its bound object on when the scene begins.
class loadstart : public eng::Component<loadstart> {
public:
    static constexpr const char* kType = "loadstart";
    eng::Object* WLLObj = nullptr;
    void OnBegin() override;
    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;
};

}  // namespace game
