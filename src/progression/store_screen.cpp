// The store on screen: the confirmation popup of each good, the purchase it confirms, the
// box reveal, and the two free boxes (advert box and daily box). The rules of what is paid
// and granted are in progression/store.cpp.
#include <string>

#include "core/core_system.h"
#include "progression/scene_paths.h"
#include "ui/popups.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "platform/online_rules.h"
#include "platform/services.h"
#include "progression/store.h"
#include "ui/language.h"

namespace game {

namespace {

constexpr const char* kScreen = "store";
eng::Object* FindOrWarn(eng::Object* from, const std::string& path) { return screens::Find(kScreen, from, path); }
void SetActiveAt(eng::Object* from, const std::string& path, bool on) { screens::SetActive(kScreen, from, path, on); }

constexpr const char* kReveal = "메뉴모음 / 아이템오픈";
constexpr double kRevealDelay = 0.3;  // real seconds before the boxes show

// One revealed box: the grade frame on "아이템", the icon on "아이템 / 아이템이미지".
void ShowBox(eng::Object* box, int itemnum, const ItemTables& items) {
    // Callers pass lookup results directly, so a box that was not found arrives here as null.
    if (!box) return;
    eng::Object* frame = FindOrWarn(box, "아이템");
    eng::Object* icon = FindOrWarn(box, "아이템 / 아이템이미지");
    if (frame) {
        frame->setActive(true);
        // The thousands of an item number are its grade and the frames are offset by one: 3105 /
        // 1000 + 1 picks entry 4.
        if (auto* img = frame->get<eng::Image>()) img->setSprite(items.itemgradeimg[static_cast<size_t>(itemnum / 1000 + 1)]);
    }
    if (icon) {
        icon->setActive(true);
        if (auto* img = icon->get<eng::Image>()) img->setSprite(items.ItemAt(itemnum).itemimg);
    }
}

}  // namespace

void CoreSystem::Say(const std::string& key) { Popups::PrintMent(language().LanguageNRenew(key), mentobj, *this); }

// Gathers the controller's pay fields and records for the popup. They are copied here, so a caller
// has to set them before opening it, as PayConfirm and PayCFresult do.
void CoreSystem::OpenPopup(const std::string& name) {
    PopupSources src = PopupSources::Of(playerdata, inventory, *this);
    src.paytext = paytext;
    src.payrettext = payrettext;
    src.payicon = payicon;
    src.paytype = paytype;
    src.payrettype = payrettype;
    src.paycash = paycash;
    // Both callbacks capture this controller and must not be called after it is gone.
    src.GetTupPrice = [this] { return GetTupPrice(); };
    src.LanguageIRenew = [this](const std::string& s) { return language().LanguageIRenew(s); };
    popups().PopupWindows(name, src);
}

void CoreSystem::PayConfirm(const std::string&, const std::string& price, const std::string& reward,
                            const std::string& icon, int pay, int rettype) {
    paytext = price;
    // The reward reads in the player's language (amounts stay as they are).
    payrettext = language().LanguageNRenew(reward);
    payicon = icon;
    paytype = pay;
    payrettype = rettype;
    OpenPopup("구매확인");
}

// Runs the purchase and shows its outcome. The branches are tried in order with the refusal first,
// so a message is never followed by a popup or a reveal.
void CoreSystem::PayCFresult(const std::string& name, bool confirmed) {
    if (!confirmed) return;
    const int capacity = InventoryCapacity(g_invenadd);
    // StorePurchase may raise g_invenadd, so the free cells passed in are counted with the
    // capacity from before the purchase.
    const PurchaseResult r = StorePurchase(name, playerdata, g_invenadd, GetImptyInvCount(capacity));
    if (!r.message.empty()) {
        Say(r.message);
    } else if (r.expanded) {
        // g_invenadd has already risen at this point, so the grid is renewed to the new size
        // before the popup opens.
        InvenRenew();
        OpenPopup(r.popup);
    } else if (r.returnmoney > 0) {
        returnmoney = r.returnmoney;
        OpenPopup(r.popup);
    } else if (r.boxcount > 0) {
        SetStoreItem(r.boxtype, r.boxcurrency, r.boxcount);
    } else if (r.showAdvert) {
        adstype = static_cast<int>(platform::AdRewardKind::AdBox);
        // The cover goes up before the advert is requested.
        SetActiveAt(popups().payconfobj, kAdvertCover, true);
        ShowRewardedAd();
    } else if (r.paycash > 0) {
        paycash = r.paycash;
        OpenPopup(r.popup);
    }
    // Reached after refusals as well as purchases; only an unconfirmed popup skips the refresh and
    // the save.
    InfoWindowRe();
    DataSave();
}

// Draws the items, prepares the reveal and hands them over. The draw comes first because both
// ShowBox and GiveStoreItem work from storeitem.
void CoreSystem::SetStoreItem(const std::string& type, const std::string& currency, int count) {
    const auto drawn = DrawStoreItems(type, currency, *this);
    // All ten numbers are stored even for a single box; `count` limits what is shown and given.
    for (size_t i = 0; i < drawn.size(); ++i) storeitem[i] = drawn[i];
    eng::Object* reveal = FindOrWarn(Allobj, kReveal);
    if (reveal) {
        ShowBox(FindOrWarn(reveal, "1개 / 박스1"), storeitem[0], *this);
        for (int j = 0; j < count && j < kStoreDraws; ++j)
            ShowBox(FindOrWarn(reveal, "10개 / 박스" + std::to_string(j + 1)), storeitem[static_cast<size_t>(j)], *this);
        reveal->setActive(true);
        // The boxes are already filled but stay hidden behind the question mark until ItemBoxOpen
        // swaps them in.
        SetActiveAt(reveal, "1개", false);
        SetActiveAt(reveal, "10개", false);
        SetActiveAt(reveal, "물음표", true);
    }
    eng::Behaviour::StartRoutine(ItemBoxOpen(count));
    if (popups().payconfobj) popups().payconfobj->setActive(false);
    // Given at once and not when the reveal ends, so the items do not depend on the routine
    // finishing, and PayCFresult saves after they were added.
    GiveStoreItem(count);
}

void CoreSystem::GiveStoreItem(int count) {
    const int capacity = InventoryCapacity(g_invenadd);
    // Takes the first `count` of the ten draws, so a single box gives storeitem[0]. An item
    // without a free cell is logged and the loop goes on.
    for (int i = 0; i < count && i < kStoreDraws; ++i)
        if (AddItem(storeitem[static_cast<size_t>(i)], capacity, *this) == 0)
            eng::logWarn("store: item %d found no free cell", storeitem[static_cast<size_t>(i)]);
}

eng::Routine CoreSystem::ItemBoxOpen(int count) {
    co_await eng::WaitRealtime{kRevealDelay};
    // Asked for again after the wait instead of relying on `this`, since the controller may be
    // gone by then; null ends the routine.
    CoreSystem* cs = SharedSystem();
    // Only boxes of one and of ten have a layout to show.
    if (!cs || (count != 1 && count != 10)) co_return;
    eng::Object* reveal = FindOrWarn(cs->Allobj, kReveal);
    SetActiveAt(reveal, "10개", count == 10);
    SetActiveAt(reveal, "1개", count == 1);
    SetActiveAt(reveal, "물음표", false);
}

}  // namespace game
