#pragma once
// Registers every game behaviour with the scene-file registry. Called once by the app after
// the engine is up and before the first scene loads.
namespace game {
void registerComponents();
// The scene the app starts in.
inline constexpr const char* kBootScene = "Load";
}  // namespace game
