#pragma once
// The two ways of telling the player something between battles: the popup window, one scene
// object holding every confirmation and result dialog, of which PopupWindows shows exactly one;
// and the message line, a small window that shows one short text while its animation plays.
// Neither queues anything: each call replaces what was shown.
//
// Popups is a part of the controller (CoreSystem::popups()) holding the popup root bound in the
// scene. The message line (mentobj) is the controller's, found at start-up, and what the
// popups read from the rest of the controller comes in as PopupSources at the moment one is
// shown.
#include <functional>
#include <string>
#include <vector>

#include "core/item_data.h"
#include "engine/routine.h"

namespace eng {
class Behaviour;
class Fields;
class Object;
class SceneLoadContext;
}  // namespace eng

namespace game {

struct PlayerData;
struct InvenTory;
struct ItemTables;

inline constexpr const char* kMentState = "자동안내";
inline constexpr double kMentDelay = 0.1;  // seconds of real time before the window is sized
inline constexpr float kMentPadding = 30;  // window = text + this on each axis

// Currency icon of a pay kind: 1 cores, 2 gold, anything else the blink sprite.
inline constexpr const char* kIconCores = "Imagekr/UI/pop/popup_littlecoil";
inline constexpr const char* kIconGold = "Imagekr/UI/pop/popup_littlegold";
inline constexpr const char* kIconOther = "Imagekr/UI/Main/blink";
inline constexpr const char* kShopIconFolder = "Imagekr/UI/shop/";
const char* CurrencyIconPath(int kind);

// The popups' numbers, as pure functions.
// The sale price is ItemSalePrice (core/item_data.h): the popup shows what the sale pays.
// Mixing or upgrading an item of grade g = n / 1000 costs (g + 1)² × 50.
int ItemUpgradePrice(int itemnum);
// A tank's figures at stored level L: damage bonus factor m(L), extra HP h(L), open slots s(L).
float TankDamageFactor(int level);
int TankExtraHp(int level);
int TankSlots(int level);

// What the popups read from the rest of the controller, gathered when one is shown.
struct PopupSources {
    const PlayerData* playerdata = nullptr;          // selections and the tank roster
    const std::vector<InvenTory>* inventory = nullptr;
    const ItemTables* items = nullptr;               // item rows and grade frames
    // The store's pending purchase.
    std::string paytext, payrettext, payicon;
    int paytype = 0, payrettype = 0, paycash = 0;
    std::function<int()> GetTupPrice;                               // next level of the selected tank
    std::function<std::string(const std::string&)> LanguageIRenew;  // item pack lookup

    // The records every popup reads; the caller adds what its popup needs beyond them.
    static PopupSources Of(const PlayerData& playerdata, const std::vector<InvenTory>& inventory,
                           const ItemTables& items) {
        PopupSources src;
        src.playerdata = &playerdata;
        src.inventory = &inventory;
        src.items = &items;
        return src;
    }
};

struct Popups {
    static constexpr const char* kKinds = "종류";
    static constexpr const char* kDivider1 = "구분선1";
    static constexpr const char* kDivider2 = "구분선2";

    eng::Object* payconfobj = nullptr;  // the popup root, bound in the scene

    // Scene field "payconfobj" (an object path), resolved relative to `from`.
    void LoadPopupFields(eng::Object* from, const eng::Fields& f, eng::SceneLoadContext& ctx);

    // Shows the popup of that name, filled from `src`, hiding whichever was open. A name that is
    // not a popup of the root's "종류" changes nothing; a missing part of a popup is logged and
    // left as it is.
    void PopupWindows(const std::string& popup, const PopupSources& src);

    // Shows `ment`, already translated, on the message line mentobj (Allobj / "최상위 / 자동안내") and
    // starts PrintMentTime on host. Without the line or its text nothing happens (logged).
    static void PrintMent(const std::string& ment, eng::Object* mentobj, eng::Behaviour& host);
    // Waits kMentDelay of real time (so it runs while the battle is paused), sizes the window to
    // the text, plays the line's animation from its start, and sizes the window again.
    static eng::Routine PrintMentTime(eng::Object* mentobj);
};

}  // namespace game
