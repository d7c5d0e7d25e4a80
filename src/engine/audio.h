#pragma once
// Audio: a mixer with named exposed volume parameters (decibels, as the settings write them)
// and sources that play, rewind and mute. Silent (but fully stateful) in headless runs.
//
// Every source plays on one of 32 mixer channels, music included. Playback state follows the
// frame clock (Time::realtimeSinceStartup) and the clip's length, so a silent run answers
// isPlaying() and time() exactly as a run with sound does.
#include <memory>
#include <string>

#include "engine/behaviour.h"

namespace eng {

class Audio {
public:
    // Opens the sound device unless silent. A device that cannot be opened is logged and the
    // game runs silent: init never fails the game (false only tells that it fell back).
    static bool init(bool silent);
    static void shutdown();
    // True when no device is open (silent by request, after a failed open, or before init).
    static bool silent();
    // Exposed mixer parameter, e.g. "배경음" and "환경음"; -80 dB is off, 0 dB full.
    static void setParameter(const std::string& name, float decibels);
    static float parameter(const std::string& name, float def = 0);
};

// A sound source on a scene object. `clip` is a resource path ("Sound/..."), `group` names
// the mixer parameter it follows.
// Clips are read as "<clip>.wav" or "<clip>.ogg" below the data folder and cached per path; a
// missing or unplayable clip is logged once and its sources stay silent.
class AudioSource : public Component<AudioSource> {
public:
    static constexpr const char* kType = "AudioSource";
    AudioSource();
    AudioSource(const AudioSource& o);  // the fields, not the playing state
    ~AudioSource() override;

    std::string clip;
    std::string group;
    bool loop = false;
    bool playOnShow = false;
    bool mute = false;  // silences it but it keeps playing
    float volume = 1;   // 0..1

    // Plays from the start, or from the position given to setTime while stopped; a playing
    // source starts over.
    void Play();
    void Stop();
    void setTime(float seconds);  // 0 rewinds; a playing source goes on from there
    float time() const;
    bool isPlaying() const;
    // volume x the group's parameter as a gain (0 when muted), as the mixer applies it.
    float effectiveVolume() const;

    void Tick() override;  // passes changes of volume and mute on to the mixer
    void OnShow() override;
    void OnHide() override;
    void load(const Fields& f, SceneLoadContext& ctx) override;

    struct Impl;
private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
