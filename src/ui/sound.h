#pragma once
// Holders of the scene's audio sources, so game code plays a click or a fanfare without
// looking the objects up each time. The data build fills them; until then the controller
// holds none and every sound stays silent.
#include "engine/audio.h"
#include "engine/object.h"

namespace game {

// Music: "배경음" and its two looping sources (only their mute state ever changes).
struct BGM {
    eng::Object* bgm = nullptr;
    eng::AudioSource* mainbgm = nullptr;
    eng::AudioSource* ingamebgm = nullptr;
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
};

struct Sound {
    BGM bgm;
    EFT eft;
};

}  // namespace game
