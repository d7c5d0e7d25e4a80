// Stars, stage unlocking and the stage screen: the star totals derived from the stage records,
// the ten stage buttons of the main menu, and the screen that opens before a battle with its
// star marks, difficulty tabs and deployment slots.
#include <algorithm>
#include <string>

#include "progression/stage_screen.h"
#include "core/core_system.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "progression/deployment.h"
#include "progression/skill_tree.h"
#include "ui/info_panels.h"
#include "ui/language.h"

namespace game {

namespace {

constexpr int kMenuStages = 10;  // stage buttons on the main menu, stage indexes 0..9
constexpr const char* kStageButton = "메뉴모음 / 메인메뉴 / 스테이지 / MBT게임시작";  // + index + 1
constexpr const char* kStageScreen = "메뉴모음 / 게임시작";
constexpr const char* kMinimapPath = "맵 / 맵 / 미니맵";
constexpr const char* kTitlePath = "설명 / 스테이지";
constexpr const char* kStageTitle = "STAGE {0}";  // pack key; {0} is the stage number
constexpr const char* kStarMarks = "클리어등급";
constexpr const char* kDeploySlot = "탱크배치 / 탱크들 / 배치";  // + slot 1..5
constexpr const char* kMinimapSprite = "Imagekr/배경/map";      // + index + 1

// stageimg: [0..2] one to three stars, [3] open without stars, [6] locked.
constexpr int kIconOpen = 3;
constexpr int kIconLocked = 6;

// Silent when `from` itself is null, so one lost parent logs a single warning and not another for
// each child looked up beneath it.
eng::Object* FindOrWarn(eng::Object* from, const std::string& path) {
    eng::Object* o = from ? from->find(path) : nullptr;
    if (!o && from) eng::logWarn("stage screen: no \"%s\" under \"%s\"", path.c_str(), from->name().c_str());
    return o;
}

void SetActiveAt(eng::Object* from, const std::string& path, bool on) {
    if (eng::Object* o = FindOrWarn(from, path)) o->setActive(on);
}

void SetSpriteAt(eng::Object* from, const std::string& path, const std::string& sprite) {
    eng::Object* o = FindOrWarn(from, path);
    if (auto* img = o ? o->get<eng::Image>() : nullptr) img->setSprite(sprite);
}

}  // namespace


// Summed from the levels on each call, so nothing needs updating when a level changes.
int CoreSystem::CheckSkillStar() const { return SkillStarsSpent(playerdata.skilllevel); }

// Redraws the stage buttons from the stage records. Only clearstar[0], the first difficulty,
// chooses the star picture; the other difficulties show on the stage screen through
// StartClearCheck.
void StageScreen::MapClearCheck() {
    if (!cs->Allobj) return;
    // A result outside 0..3 (never written by a battle) keeps the icon of the stage before.
    int icon = kIconOpen;
    for (int i = 0; i < kMenuStages; ++i) {
        const MapData* stage = cs->Stage(i);
        // Ends the whole pass, not just this button: later buttons keep what they showed before.
        if (!stage) return;
        // Stars map to the picture one below their count, so 3 stars use stageimg[2], while 0
        // stars use the separate open icon.
        switch (stage->clearstar[0]) {
            case 0: icon = kIconOpen; break;
            case 1: icon = 0; break;
            case 2: icon = 1; break;
            case 3: icon = 2; break;
            default: break;
        }
        // The clear flag of the stage before decides, not its stars; the first stage has no
        // predecessor and is open from the start.
        const bool open = i == 0 || cs->mapdata[static_cast<size_t>(i - 1)].clear;
        eng::Object* button = FindOrWarn(cs->Allobj, kStageButton + std::to_string(i + 1));
        if (!button) continue;
        if (auto* img = button->get<eng::Image>())
            img->setSprite(cs->playerdata.stageimg[static_cast<size_t>(open ? icon : kIconLocked)]);
        SetActiveAt(button, "stagetext", open);
    }
}

// Opens the stage screen for index k and fills it in. The checks come before any write, so a
// refused press leaves the chosen stage and the deployment as they were.
void StageScreen::GameStartMenu(int k) {
    if (!cs->Stage(k)) {
        eng::logWarn("GameStartMenu: no stage %d", k);
        return;
    }
    // Locked: the button does nothing, without a word.
    if (k > 0 && !cs->mapdata[static_cast<size_t>(k - 1)].clear) return;
    PutDefaultTankFirst(cs->playerdata.batchtank);
    // Set before the refresh calls below, since StartClearCheck reads the stage from here and not
    // from a parameter.
    cs->g_gamelevel = k;

    if (eng::Object* screen = FindOrWarn(cs->Allobj, kStageScreen)) {
        screen->setActive(true);
        SetSpriteAt(screen, kMinimapPath, kMinimapSprite + std::to_string(k + 1));
        eng::Object* title = FindOrWarn(screen, kTitlePath);
        if (auto* text = title ? title->get<eng::Text>() : nullptr) {
            std::string shown = cs->language().LanguageNRenew(kStageTitle);
            // Replaces the three characters of "{0}", so index 4 turns "STAGE {0}" into "STAGE 5".
            // A text without the placeholder is shown as it is.
            if (const size_t at = shown.find("{0}"); at != std::string::npos) shown.replace(at, 3, std::to_string(k + 1));
            text->setText(shown);
        }
    }
    // BatchTankRef has to come before RenewBatch: it sets slots with unowned tanks to 0, and
    // RenewBatch marks slots that hold 0.
    StartClearCheck();
    BatchTankRef();
    TabRenew();
    RenewBatch();
}

void StageScreen::StartClearCheck() {
    const MapData* stage = cs->Stage(cs->g_gamelevel);
    // A difficulty outside 0..2 or a stage that does not exist counts as no stars, which leaves
    // all marks dark.
    const int stars = stage && cs->diflevel >= 0 && cs->diflevel <= 2 ? stage->clearstar[static_cast<size_t>(cs->diflevel)] : 0;
    eng::Object* marks = FindOrWarn(cs->Allobj, std::string(kStageScreen) + " / " + kStarMarks);
    if (!marks) return;
    // All marks go out before the earned ones are lit, so none stay on from a stage viewed
    // earlier. With 2 stars, star1 and star2 come back on.
    for (int s = 1; s <= 3; ++s) SetActiveAt(marks, "star" + std::to_string(s), false);
    for (int s = 1; s <= 3; ++s)
        if (stars > s - 1) SetActiveAt(marks, "star" + std::to_string(s), true);
}

void StageScreen::BatchTankRef() {
    eng::Object* screen = FindOrWarn(cs->Allobj, kStageScreen);
    for (size_t i = 0; i < cs->playerdata.batchtank.size(); ++i) {
        // A reference on purpose: the correction below is written into the player's deployment
        // itself, not just into the picture.
        int& kind = cs->playerdata.batchtank[i];
        if (kind < 0 || kind >= static_cast<int>(cs->playerdata.tank.size()) ||
            cs->playerdata.tank[static_cast<size_t>(kind)].tgrade < 1)
            kind = 0;
        // Read after the correction, so an emptied slot uses the grade of kind 0.
        const int grade = cs->playerdata.tank[static_cast<size_t>(kind)].tgrade;
        const auto& pictures = cs->tankimg.tankimg;
        // Kinds and grades beyond the picture table have no deployment picture.
        const bool pictured = static_cast<size_t>(kind) < pictures.size() && grade >= 0 &&
                              static_cast<size_t>(grade) < pictures[0].size();
        // The loop runs even when the screen was not found, because the slots still have to be
        // corrected; only the drawing depends on it.
        if (screen)
            SetSpriteAt(screen, kDeploySlot + std::to_string(i + 1) + " / 탱크이미지",
                        pictured ? pictures[static_cast<size_t>(kind)][static_cast<size_t>(grade)] : pictures[0][0]);
    }
}

// Looks for one owned, real tank that is in no slot. A single one is enough to light the mark on
// all empty slots, so the search stops at the first.
void StageScreen::RenewBatch() {
    auto fielded = [this](int kind) {
        return std::find(cs->playerdata.batchtank.begin(), cs->playerdata.batchtank.end(), kind) != cs->playerdata.batchtank.end();
    };
    bool spare = false;
    // Starts at 1 because kind 0 stands for an empty slot.
    for (int k = 1; k < static_cast<int>(cs->playerdata.tank.size()) && !spare; ++k) {
        const PlonData& t = cs->playerdata.tank[static_cast<size_t>(k)];
        spare = t.modelname != kPlaceholderModel && t.tgrade >= 1 && !fielded(k);
    }
    eng::Object* screen = FindOrWarn(cs->Allobj, kStageScreen);
    if (!screen) return;
    for (size_t i = 0; i < cs->playerdata.batchtank.size(); ++i)
        SetActiveAt(screen, kDeploySlot + std::to_string(i + 1) + " / 가능", spare && cs->playerdata.batchtank[i] == 0);
}

// Counts only kinds above 0, so a deployment of nothing but empty slots does not qualify.
bool StageScreen::CheckStartSelectTank() const {
    return std::any_of(cs->playerdata.batchtank.begin(), cs->playerdata.batchtank.end(), [](int kind) { return kind > 0; });
}

void StageScreen::StartMenuRen() {
    const MapData* stage = cs->Stage(cs->g_gamelevel);
    eng::Object* table = FindOrWarn(cs->Allobj, std::string(kStageScreen) + " / 아이템테이블");
    // Checked after both lookups and before stage->pmitem is read, since either can be null.
    if (!stage || !table) return;
    for (int i = 0; i < 3; ++i)
        SetSpriteAt(table, std::to_string(i + 1) + "번아이템 / 아이템",
                    cs->ItemAt(stage->pmitem[static_cast<size_t>(i)]).itemimg);
}

// Changes the balance and refreshes the display but does not call DataSave itself.
void CoreSystem::AddGold(int gold) {
    playerdata.Addmoney(gold);
    InfoWindowRe();
}

void StageScreen::TabRenew() const { cs->info().TabRenew(cs->Allobj, cs->diflevel); }

// Every way to the part passes here, so it always works on the controller it belongs to.
StageScreen& CoreSystem::stages() const {
    // The accessor is const while the part edits the controller's records, hence the cast. Writing
    // through it is valid only as long as the CoreSystem was not itself created const.
    stages_->cs = const_cast<CoreSystem*>(this);
    return *stages_;
}

}  // namespace game
