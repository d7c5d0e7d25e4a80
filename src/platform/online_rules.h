#pragma once
// The decisions of the online road that need no service: what a saved-game write carries,
// how often a failed cloud write is tried again, what the app hooks do, and what an advert
// grants. The controller calls these and does the steps they name.
#include <chrono>
#include <optional>
#include <string>

#include <date/date.h>

#include "platform/adverts.h"
#include "platform/game_service.h"

namespace platform {

// The saved game's name in the cloud.
inline constexpr const char* kSavedGameName = "Kestrelmoor";

// A write's metadata at the local time `now`: the played time is the time of day (so the
// copy written latest in the day wins a conflict) and the description reads
// "Saved game at MM/dd/yyyy HH:mm:ss".
SavedGameMeta SaveMetaAt(date::local_seconds now);
// The same at the device clock.
SavedGameMeta SaveMetaNow();

// The pause before the next try of a cloud write that failed `failures` times in a row
// (1, 2, 4, 8, 16 s); none after kCloudWriteTries failures: the write is given up until the
// next save (the local file holds it meanwhile).
inline constexpr int kCloudWriteTries = 5;
std::optional<std::chrono::seconds> CloudRetryPause(int failures);

// What the pause hook does. `gameload`: 0 loading, 2 loaded, 1 running; `gamestart` non-zero
// during a battle; `loaderStarted` once the first load has begun.
struct PauseSteps {
    bool save = false;          // save (synchronously: the process may end next)
    bool versionCheck = false;  // run the version check again
    bool offlineCheck = false;  // without internet, start again from the boot scene
};
PauseSteps OnPauseSteps(bool pause, int gameload, int gamestart, bool loaderStarted);

// Which reward the next advert grants.
enum class AdRewardKind { DoubleCore = 0, AdBox = 1 };
inline constexpr int kAdBoxCores = 100;
inline constexpr float kAdBoxWait = 3600.f;

struct AdGrant {
    int cores = 0;                     // added through PlayerData.Addcash
    std::optional<int> resultCoreText;  // the battle result's "코어text" shows this
    bool hideDoubleButton = false;      // "BT2배광고" off: the doubling is had once
    std::optional<int> rewardPopup;     // "보상확인" shows this paycash
    std::optional<float> freeboxtime;   // the advert box's new wait
    bool save = true;                   // DataSave in every case
};
// `adstype` as the controller holds it; an unknown value grants nothing (and still saves).
AdGrant AdsReward(int adstype, int addgetcorevel);

// Whether an advert's result grants the reward (with no advert ready, the caller grants it
// at once without showing one).
inline bool AdResultGrants(AdResult r) { return r == AdResult::Finished; }

}  // namespace platform
