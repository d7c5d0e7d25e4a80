/*
 * Binds the music and effects holders to the scene's audio sources and turns each group on or off
 * through one mixer level. InitSound looks everything up once and keeps plain pointers into the
 * scene, so it has to run again for another scene. The on/off methods use just the mixer and work
 * even when sources are missing.
 */
#include "ui/sound.h"

#include "engine/log.h"
#include "engine/scene.h"

namespace game {
namespace {

// The first object of this name in scene order, inactive ones included.
eng::Object* findHolder(const eng::Scene& scene, const char* name) {
    eng::Object* found = nullptr;
    scene.visit([&](eng::Object& o) {
        // Testing found first keeps the earliest match when several objects share the name.
        if (!found && o.name() == name) found = &o;
        return !found;
    });
    if (!found) eng::logError("sound: the scene has no \"%s\"; its sounds stay silent", name);
    return found;
}

eng::AudioSource* sourceOf(eng::Object* holder, const char* child) {
    // findHolder has already logged a missing holder; its children add no further messages.
    if (!holder) return nullptr;
    eng::Object* o = holder->findChild(child);
    eng::AudioSource* src = o ? o->get<eng::AudioSource>() : nullptr;
    if (!src) eng::logError("sound: \"%s / %s\" has no audio source", holder->name().c_str(), child);
    return src;
}

float level(int setting) { return setting != 0 ? Mixer::kOnDecibels : Mixer::kOffDecibels; }

}  // namespace

void BGM::Initsound(const Mixer& mixer, const eng::Scene& scene) {
    mixerGroup = mixer;
    bgm = findHolder(scene, "배경음");
    mainbgm = sourceOf(bgm, "mainbgm");
    ingamebgm = sourceOf(bgm, "ingamebgm");
}

void BGM::bgmonoff(int g_bgm) const { mixerGroup.SetFloat(Mixer::kMusic, level(g_bgm)); }

void EFT::Initsound(const Mixer& mixer, const eng::Scene& scene) {
    mixerGroup = mixer;
    eft = findHolder(scene, "환경음");
    mainbutton = sourceOf(eft, "메인버튼사운드");
    ingmaebutton = sourceOf(eft, "인게임버튼사운드");
    tilevelup = sourceOf(eft, "탱크아이템강화");
    tieq = sourceOf(eft, "탱크아이템장착");
    missionsuccess = sourceOf(eft, "전투성공");
    missionfailed = sourceOf(eft, "전투실패");
}

void EFT::eftonoff(int g_sfx) const { mixerGroup.SetFloat(Mixer::kEffects, level(g_sfx)); }

void Sound::InitSound(const Mixer& mixer, const eng::Scene& scene) {
    // Empty holders first, so no pointer from an earlier scene is carried over.
    bgm = BGM{};
    eft = EFT{};
    bgm.Initsound(mixer, scene);
    eft.Initsound(mixer, scene);
}

}  // namespace game
