#pragma once
// Audio: a mixer with named exposed volume parameters (decibels, as the settings write them)
// and sources that play, rewind and mute. Silent (but fully stateful) in headless runs.
#include <memory>
#include <string>

#include "engine/behaviour.h"

namespace eng {

class Audio {
public:
    static bool init(bool silent);
    static void shutdown();
    static bool silent();
    // Exposed mixer parameter, e.g. "배경음" and "환경음"; -80 dB is off, 0 dB full.
    static void setParameter(const std::string& name, float decibels);
    static float parameter(const std::string& name, float def = 0);
};

// A sound source on a scene object. `clip` is a resource path ("Sound/..."), `group` names
// the mixer parameter it follows.
class AudioSource : public Component<AudioSource> {
public:
    static constexpr const char* kType = "AudioSource";
    AudioSource() = default;
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    std::string clip;
    std::string group;
    bool loop = false;
    bool playOnShow = false;
    bool mute = false;
    float volume = 1;

    void Play();
    void Stop();
    void setTime(float seconds);  // 0 rewinds
    float time() const;
    bool isPlaying() const;

    void OnShow() override;
    void OnHide() override;
    void load(const Fields& f, SceneLoadContext& ctx) override;

    struct Impl;
private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
