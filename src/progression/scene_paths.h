#pragma once
// Small lookups the between-battle screens share: an object by path below another, logged
// when missing (a missing part of a screen is skipped, never fatal), and setting its state.
#include <string>

namespace eng {
class Object;
}

namespace game::screens {

// `from`'s descendant at `path`, or nullptr (logged under `screen` unless `from` is null).
eng::Object* Find(const char* screen, eng::Object* from, const std::string& path);
void SetActive(const char* screen, eng::Object* from, const std::string& path, bool on);
void SetText(const char* screen, eng::Object* from, const std::string& path, const std::string& text);
void SetSprite(const char* screen, eng::Object* from, const std::string& path, const std::string& sprite);

}  // namespace game::screens
