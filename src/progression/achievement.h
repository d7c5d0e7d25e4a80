#pragma once
// The twelve achievements: counters computed from the player's records, ladders of up to six
// levels with their titles, conditions and core rewards, and one box per achievement in the
// achievement window. A level is reached (acvclear) when its counter meets the threshold and
// claimed (acv) by a tap on the box, which pays its reward.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "persistence/save_keys.h"

namespace eng {
class Object;
}

namespace game {

struct PlayerData;
struct InvenTory;

struct AchievementLevel {
    std::string title;      // language_A key
    std::string condition;  // language_A key
    int threshold = 0;
    int reward = 0;         // cores
};

inline constexpr const char* kAchievementTemplate = "프리팹모음 / 업적박스";
inline constexpr const char* kAchievementList = "메뉴모음 / 업적 / 업적슬라이드 / 내부창 / 슬라이드";
inline constexpr const char* kAchievementBox = "업적박스";  // + number 1..12

class Achievement {
public:
    static constexpr int kCount = 12;
    static constexpr int kCoresReward = 2;  // acvgetcat of every level

    // What the table reads and pays: the player's records and inventory, and the translation
    // of its keys (language_A). Set by the controller; without a player nothing is counted.
    struct Sources {
        PlayerData* player = nullptr;
        const std::vector<InvenTory>* inventory = nullptr;
        std::function<std::string(const std::string&)> translate;
        std::function<void()> infoWindowRe;
    };
    Sources src;

    int acvnum = kCount;
    std::array<eng::Object*, kAchievementSlots> acvobj{};
    std::array<int, kAchievementSlots> acv{};       // claimed levels (saved)
    std::array<int, kAchievementSlots> acvclear{};  // reached levels (saved)
    std::array<std::string, kAchievementSlots> acvs{}, acvinfo{}, acvinfocount{};
    std::array<int, kAchievementSlots> acvget{}, acvgetcat{}, acvcount{};
    std::array<std::string, 3> acvimg{};

    // The ladder of achievement n (1..12); empty for any other n.
    static const std::vector<AchievementLevel>& Levels(int n);

    // Backgrounds and the twelve boxes cloned from the template into the list. False, with a
    // message, when the template or the list is missing (the table still counts and pays).
    bool Init(eng::Object* Allobj, std::string* error = nullptr);
    void CheckAll();
    // Recounts and raises the reached level by at most one, then refreshes the box.
    void Clearacv(int n);
    // Recounts and fills the next level's texts and reward (the last level's once all are claimed).
    void Checkacv(int n);
    // The box: claim marker, title, condition with progress, background and reward.
    void TextRenew(int n);
    int RenewAcvcount(int n);
    // Claims one reached level: pays it and moves on to the next.
    void LevelUpacv(int n);
    void AcvPay(int n);
    void CheckAndTextRen(int n);
    // A tap on box n: test one more level, then claim one.
    void Tap(int n);
};

}  // namespace game
