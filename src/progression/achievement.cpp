/*
 * Recounts the player's progress on a table of ladders, keeps how far each ladder is reached and
 * claimed, and draws the result into cloned boxes. A tap or a full check leads to a recount that
 * may raise the reached level; a claim then pays and moves on to the next level. The arrays share
 * one index, the achievement number, so slot 0 stays unused. A redraw and a payment both use what
 * the last refill stored, so Checkacv has to run before TextRenew and before AcvPay.
 */
#include "progression/achievement.h"

#include <algorithm>

#include "core/inventory.h"
#include "core/player_data.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace game {

namespace {

constexpr const char* kBackgroundB = "Imagekr/UI/Achivement/slot_basic_B";
constexpr const char* kBackgroundC = "Imagekr/UI/Achivement/slot_basic_C";

// Row n is the ladder of achievement n, hence one row more than kCount and an empty row 0.
// Thresholds have to rise along a ladder, because Clearacv tests the counter against one level at
// a time.
std::vector<std::vector<AchievementLevel>> BuildTable() {
    std::vector<std::vector<AchievementLevel>> t(Achievement::kCount + 1);
    t[1] = {{"영웅놀이", "적 10마리 제거", 10, 10},        {"골목대장", "적 100마리 제거", 100, 20},
            {"베테랑", "적 1000마리 제거", 1000, 30},      {"학살자", "적 5000마리 제거", 5000, 40},
            {"영웅", "적 10000마리 제거", 10000, 50},      {"전설", "적 100000마리 제거", 100000, 100}};
    t[2] = {{"탱크 루키", "탱크 레벨 1 만들기", 1, 10},
            {"탱크 기술자", "탱크 레벨 5 만들기", 5, 20},
            {"탱크 전문가", "탱크 레벨 10 만들기", 10, 50}};
    const int owned[] = {3, 5, 7, 9, 11}, ownedReward[] = {10, 20, 30, 40, 50};
    for (int i = 0; i < 5; ++i)
        t[3].push_back({"탱크 수집가 " + std::to_string(i + 1), "탱크 " + std::to_string(owned[i]) + "개 소유", owned[i],
                        ownedReward[i]});
    const int top[] = {1, 3, 5, 7, 9, 11}, topReward[] = {10, 20, 30, 40, 50, 100};
    for (int i = 0; i < 6; ++i)
        t[4].push_back({"탱크 전문가 " + std::to_string(i + 1), "10레벨 탱크 " + std::to_string(top[i]) + "개 소유",
                        top[i], topReward[i]});
    struct ItemLadder {
        int n;
        const char* grade;
        const char* word;
        int first, step;  // rewards first + step × (L − 1)
    };
    // Achievements 5 to 12 share their thresholds and differ in grade, word and reward. The
    // numbering has to agree with kItemRanges. For n = 7 the rewards run 30, 33, 36, 39, 42, 45.
    const ItemLadder ladders[] = {
        {5, "C", "특수무기", 10, 1},  {6, "B", "특수무기", 20, 2},  {7, "A", "특수무기", 30, 3},
        {8, "C", "보조장비", 10, 1},  {9, "B", "보조장비", 20, 2},  {10, "A", "보조장비", 30, 3},
        {11, "S", "특수무기", 40, 5}, {12, "S", "보조장비", 40, 5},
    };
    const int thresholds[] = {1, 5, 10, 15, 20, 25};
    for (const ItemLadder& l : ladders)
        for (int i = 0; i < 6; ++i) {
            const std::string head = std::string(l.grade) + "등급 " + l.word + " ";
            t[static_cast<size_t>(l.n)].push_back({head + "수집가 " + std::to_string(i + 1),
                                                   head + std::to_string(thresholds[i]) + "개 소유", thresholds[i],
                                                   l.first + l.step * i});
        }
    return t;
}

// Item numbers counted by achievements 5..12.
struct ItemRange {
    int lo, hi;
};
// Indexed by n - 5, both ends included: n = 9 takes the fifth entry, 1200 to 1299, the range of
// its grade B ladder.
constexpr ItemRange kItemRanges[] = {{100, 199},   {1100, 1199}, {2100, 2199}, {200, 299},
                                     {1200, 1299}, {2200, 2299}, {3100, 3199}, {3200, 3299}};

bool Valid(int n) { return n >= 1 && n <= Achievement::kCount; }

// A missing object and an object without a Text end in the same warning, and the other texts of
// the box are still filled.
void SetText(eng::Object* box, const char* path, const std::string& text) {
    eng::Object* o = box->find(path);
    if (auto* t = o ? o->get<eng::Text>() : nullptr) t->setText(text);
    else eng::logWarn("achievement box \"%s\": no text \"%s\"", box->name().c_str(), path);
}

}  // namespace

// The table is built on the first call and lives as long as the program, so callers may keep the
// returned reference.
const std::vector<AchievementLevel>& Achievement::Levels(int n) {
    static const std::vector<std::vector<AchievementLevel>> table = BuildTable();
    static const std::vector<AchievementLevel> none;
    return Valid(n) ? table[static_cast<size_t>(n)] : none;
}

bool Achievement::Init(eng::Object* Allobj, std::string* error) {
    // Indexed by acvgetcat, so the core rewards (category 2) get background C.
    acvimg = {kBackgroundB, kBackgroundB, kBackgroundC};
    eng::Object* tmpl = Allobj ? Allobj->find(kAchievementTemplate) : nullptr;
    eng::Object* list = Allobj ? Allobj->find(kAchievementList) : nullptr;
    if (!tmpl || !list) {
        if (error)
            *error = std::string("achievements: no object 전체오브젝트 / ") + (!tmpl ? kAchievementTemplate : kAchievementList) +
                     "; the boxes are not made";
        return false;
    }
    for (int i = 1; i <= acvnum; ++i) {
        eng::Object* box = tmpl->cloneInto(list);
        box->setName(kAchievementBox + std::to_string(i));
        box->setLocalScale({1, 1, 1});
        // The list grows with the boxes, two to a row; the last pass decides its height: 12 / 2 *
        // 200 + 70 = 1270.
        if (auto* rt = list->get<eng::RectTransform>()) rt->sizeDelta = {1356, static_cast<float>((i / 2) * 200 + 70)};
        // Odd numbers stand left and even ones right. Box 4 gets x = 676 - 640 = 36 and y = -200 -
        // 50 = -250.
        const eng::Vec2 at{static_cast<float>(((i - 1) % 2) * 676 - 640), static_cast<float>(-((i - 1) / 2) * 200 - 50)};
        box->setLocalPosition({at.x, at.y, 0});
        acvobj[static_cast<size_t>(i)] = box;
    }
    return true;
}

void Achievement::CheckAll() {
    for (int n = 1; n <= acvnum; ++n) Clearacv(n);
}

// Counts from the records each time instead of adding to the old value, so it can be called at any
// moment and the counter may also fall, for example after items are sold.
int Achievement::RenewAcvcount(int n) {
    if (!Valid(n) || !src.player) return 0;
    const PlayerData& p = *src.player;
    int count = 0;
    if (n == 1) {
        count = p.killpoint;
    } else if (n <= 4) {
        for (const PlonData& t : p.tank) {
            // Placeholder kinds share the tank table with the real ones and must not count as
            // owned or levelled.
            if (t.modelname == kPlaceholderModel) continue;
            // Achievement 2 takes the highest level found, 3 counts owned tanks and 4 counts tanks
            // of level 10 and up.
            if (n == 2) count = std::max(count, t.level);
            else if (n == 3) count += t.tgrade > 0;
            else count += t.level > 9;
        }
    } else if (src.inventory) {
        const ItemRange r = kItemRanges[n - 5];
        const auto& inv = *src.inventory;
        for (size_t i = 1; i < inv.size() && i < static_cast<size_t>(kInventoryEntries); ++i)
            count += inv[i].itemnum >= r.lo && inv[i].itemnum <= r.hi;
    }
    acvcount[static_cast<size_t>(n)] = count;
    return count;
}

void Achievement::Clearacv(int n) {
    if (!Valid(n)) return;
    const auto& levels = Levels(n);
    const int count = RenewAcvcount(n);
    int& reached = acvclear[static_cast<size_t>(n)];
    // `reached` is both the number of levels reached and the index of the next one to test. With
    // 1200 kills and reached = 0, one call gives 1; two more are needed for the 1000 step. The
    // size test comes first, so a finished ladder is not read past its end.
    if (reached < static_cast<int>(levels.size()) && count >= levels[static_cast<size_t>(reached)].threshold) ++reached;
    // Every box is refreshed, also at its top level, so a loaded game shows its real state.
    Checkacv(n);
    TextRenew(n);
}

void Achievement::Checkacv(int n) {
    if (!Valid(n)) return;
    const auto& levels = Levels(n);
    const int count = RenewAcvcount(n);
    // Once every level is claimed the box goes on showing the last one.
    const size_t next = std::min(static_cast<size_t>(std::max(acv[static_cast<size_t>(n)], 0)), levels.size() - 1);
    const AchievementLevel& l = levels[next];
    const auto i = static_cast<size_t>(n);
    acvs[i] = l.title;
    acvinfo[i] = l.condition;
    acvinfocount[i] = " " + std::to_string(count) + "/" + std::to_string(l.threshold);
    acvgetcat[i] = kCoresReward;
    acvget[i] = l.reward;
}

void Achievement::TextRenew(int n) {
    if (!Valid(n)) return;
    const auto i = static_cast<size_t>(n);
    eng::Object* box = acvobj[i];
    if (!box) return;
    auto tr = [this](const std::string& key) { return src.translate ? src.translate(key) : key; };
    // The claim marker shows while at least one reached level is still unclaimed.
    if (eng::Object* mark = box->findChild("버튼on")) mark->setActive(acv[i] < acvclear[i]);
    SetText(box, "이름text", tr(acvs[i]));
    // Only the condition is a translation key; the progress, such as " 7/10", is appended after
    // the lookup, or the key would not be found.
    SetText(box, "내용text", tr(acvinfo[i]) + acvinfocount[i]);
    if (auto* img = box->get<eng::Image>())
        if (acvgetcat[i] >= 0 && acvgetcat[i] < static_cast<int>(acvimg.size())) img->setSprite(acvimg[static_cast<size_t>(acvgetcat[i])]);
    SetText(box, "획득아이콘 / 획득량text", std::to_string(acvget[i]));
}

void Achievement::LevelUpacv(int n) {
    if (!Valid(n)) return;
    // Refills acvget and acvgetcat for the level about to be claimed, since AcvPay pays from those
    // fields.
    Checkacv(n);
    TextRenew(n);
    const auto i = static_cast<size_t>(n);
    if (acv[i] >= acvclear[i]) return;
    AcvPay(n);
    // Moves on only after the payment; the refill below then shows the next level, and the marker
    // stays lit if that one is reached too.
    ++acv[i];
    Checkacv(n);
    TextRenew(n);
}

// Pays whatever Checkacv stored last: category 1 is money, category 2 is cash. The info window
// callback follows so that the new balance can be shown.
void Achievement::AcvPay(int n) {
    if (!Valid(n) || !src.player) return;
    const auto i = static_cast<size_t>(n);
    if (acvgetcat[i] == 1) src.player->Addmoney(acvget[i]);
    else if (acvgetcat[i] == 2) src.player->Addcash(acvget[i]);
    if (src.infoWindowRe) src.infoWindowRe();
}

void Achievement::CheckAndTextRen(int n) {
    Checkacv(n);
    TextRenew(n);
}

// The test has to precede the claim: a level whose threshold was just met is reached and paid by
// the same tap.
void Achievement::Tap(int n) {
    Clearacv(n);
    LevelUpacv(n);
}

}  // namespace game
