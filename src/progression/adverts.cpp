// Rewarded adverts: the store's advert buttons, the result of a shown advert and its reward.
#include <string>

#include "core/core_system.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "platform/adverts.h"
#include "platform/online_rules.h"
#include "platform/services.h"
#include "progression/scene_paths.h"
#include "ui/popups.h"

namespace game {
namespace {

constexpr const char* kScreen = "adverts";
constexpr const char* kResultCoreText = "게임컨트롤러 / 게임결과 / 획득물품 / 코어 / 코어text";
constexpr const char* kDoubleButton = "게임컨트롤러 / 게임결과 / BT2배광고";

}  // namespace

// --- rewarded adverts -----------------------------------------------------------------------

void CoreSystem::ShowRewardedAd() {
    // The advert answers later through a callback, so the outcome is handled in HandleShowResult
    // and not here.
    platform::Adverts& ads = *platform::Services::get().adverts;
    if (!ads.isReady(platform::kRewardedPlacement)) {
        AdsResult();  // no advert to show: the reward all the same
        return;
    }
    // The callback holds a handle instead of `this`, because the controller may be gone by the
    // time the advert ends; the result is then dropped.
    eng::Handle<CoreSystem> self(this);
    ads.show(platform::kRewardedPlacement, [self](platform::AdResult r) {
        if (CoreSystem* cs = self.get()) cs->HandleShowResult(r);
    });
}

static void HideAdvertCover(CoreSystem& cs) {
    if (eng::Object* cover = cs.popups().payconfobj ? cs.popups().payconfobj->find(CoreSystem::kAdvertCover) : nullptr)
        cover->setActive(false);
}

// The cover goes away for every result, so a cancelled or failed advert does not leave the popup
// blocked; only a granting result goes on to the reward.
void CoreSystem::HandleShowResult(platform::AdResult r) {
    HideAdvertCover(*this);
    if (platform::AdResultGrants(r)) AdsResult();
}

void CoreSystem::AdsResult() {
    // Repeated here because ShowRewardedAd can come straight to this method.
    HideAdvertCover(*this);
    // The rules decide from the advert type and addgetcorevel what is granted; the steps below
    // apply only the fields that are set.
    const platform::AdGrant g = platform::AdsReward(adstype, addgetcorevel);
    if (g.cores != 0) playerdata.Addcash(g.cores);
    if (g.resultCoreText)
        if (eng::Object* o = screens::Find(kScreen, Allobj, kResultCoreText))
            if (auto* t = o->get<eng::Text>()) t->setText(std::to_string(*g.resultCoreText));
    if (g.hideDoubleButton)
        if (eng::Object* o = screens::Find(kScreen, Allobj, kDoubleButton)) o->setActive(false);
    if (g.rewardPopup) ShowPopup("보상확인", *g.rewardPopup);
    if (g.freeboxtime) playerdata.freeboxtime = *g.freeboxtime;
    // Saving comes last so that the new cores and box time are part of it.
    if (g.save) DataSave();
}

void CoreSystem::AdsConfirm() { ShowPopup("광고보기", 0); }

void CoreSystem::ShowPopup(const char* popup, int paycash) {
    // Of() fills the sources from the current records; paycash is then replaced with the amount
    // this popup is to show.
    PopupSources src = PopupSources::Of(playerdata, inventory, *this);
    src.paycash = paycash;
    popups().PopupWindows(popup, src);
}

}  // namespace game
