#pragma once
// Holders of the scene's audio sources, so game code plays a click or a fanfare without
// looking the objects up each time. The data build makes them (Sound::InitSound); until then
// the controller holds none and every sound stays silent.
//
// Music and effects each follow one exposed level of the mixer: "배경음" and "환경음", 0 dB
// when the setting is on, -80 dB when it is off.
#include <string>

#include "engine/audio.h"
#include "engine/object.h"

namespace eng {
class Scene;
}

namespace game {

// The mixer the scene's sources play through. The engine has a single one (eng::Audio); this
// is the controller's binding to it, which the holders keep a copy of.
struct Mixer {
    static constexpr const char* kMusic = "배경음";
    static constexpr const char* kEffects = "환경음";
    static constexpr float kOnDecibels = 0;
    static constexpr float kOffDecibels = -80;
    void SetFloat(const std::string& parameter, float decibels) const { eng::Audio::setParameter(parameter, decibels); }
};

// Music: "배경음" and its two looping sources (only their mute state ever changes).
struct BGM {
    eng::Object* bgm = nullptr;
    eng::AudioSource* mainbgm = nullptr;
    eng::AudioSource* ingamebgm = nullptr;
    Mixer mixerGroup;

    // Finds "배경음" in the scene and the sources of its children "mainbgm" and "ingamebgm".
    void Initsound(const Mixer& mixer, const eng::Scene& scene);
    // The music level for this setting: on unless it is 0.
    void bgmonoff(int g_bgm) const;
};

// Effects: children of "환경음"; each is rewound to 0 and played.
struct EFT {
    eng::Object* eft = nullptr;
    eng::AudioSource* mainbutton = nullptr;      // "메인버튼사운드": a button outside a battle
    eng::AudioSource* ingmaebutton = nullptr;    // "인게임버튼사운드": a button during a battle
    eng::AudioSource* tilevelup = nullptr;       // "탱크아이템강화"
    eng::AudioSource* tieq = nullptr;            // "탱크아이템장착"
    eng::AudioSource* missionsuccess = nullptr;  // "전투성공"
    eng::AudioSource* missionfailed = nullptr;   // "전투실패"
    Mixer mixerGroup;

    // Finds "환경음" in the scene and the sources of its six children.
    void Initsound(const Mixer& mixer, const eng::Scene& scene);
    // The effects level for this setting: on unless it is 0.
    void eftonoff(int g_sfx) const;
};

struct Sound {
    BGM bgm;
    EFT eft;

    // Fresh holders, filled from the scene. A holder is the first object of its name in scene
    // order (the main scene keeps both at its top level); a missing object or source is
    // logged and left empty, and plays nothing.
    void InitSound(const Mixer& mixer, const eng::Scene& scene);
};

}  // namespace game
