/*
 * Decides, without calling a service, what the online road should do. The functions work from
 * their arguments alone and keep no state, except SaveMetaNow(), which reads the device clock and
 * hands the result to SaveMetaAt(). The caller carries out the returned steps, so nothing here
 * saves, pauses or pays out.
 */
#include "platform/online_rules.h"

#include <ctime>
#include <locale>
#include <sstream>

namespace platform {

SavedGameMeta SaveMetaAt(date::local_seconds now) {
    // The floor is local midnight, so 13:05:09 gives a played time of 47,109,000 ms.
    const auto day = date::floor<date::days>(now);
    SavedGameMeta m;
    m.playedTime = std::chrono::duration_cast<std::chrono::milliseconds>(now - day);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "Saved game at " << date::format("%m/%d/%Y %H:%M:%S", now);
    m.description = text.str();
    return m;
}

SavedGameMeta SaveMetaNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0. A leap second can report 60, which the clamp
    // keeps inside its own minute.
    const date::local_seconds now = date::local_days{date::year{local.tm_year + 1900} /
                                                     static_cast<unsigned>(local.tm_mon + 1) /
                                                     static_cast<unsigned>(local.tm_mday)} +
                                    std::chrono::hours{local.tm_hour} + std::chrono::minutes{local.tm_min} +
                                    std::chrono::seconds{std::min(local.tm_sec, 59)};
    return SaveMetaAt(now);
}

std::optional<std::chrono::seconds> CloudRetryPause(int failures) {
    // This test also keeps the shift between 0 and 4: three failures give 1 << 2, a pause of 4 s.
    if (failures < 1 || failures > kCloudWriteTries) return std::nullopt;
    return std::chrono::seconds{1 << (failures - 1)};
}

PauseSteps OnPauseSteps(bool pause, int gameload, int gamestart, bool loaderStarted) {
    PauseSteps s;
    if (gameload == 1) {
        if (pause) {
            s.save = true;
            return s;
        }
        s.versionCheck = gamestart != 0;
        s.offlineCheck = true;
        return s;
    }
    // While the game is not running, pausing and resuming are treated alike and nothing is saved.
    s.offlineCheck = !loaderStarted;
    return s;
}

AdGrant AdsReward(int adstype, int addgetcorevel) {
    AdGrant g;
    if (adstype == static_cast<int>(AdRewardKind::DoubleCore)) {
        g.cores = addgetcorevel;
        // The text shows the doubled total while only the extra half is granted: for 30 cores, 30
        // are added and 60 is shown.
        g.resultCoreText = 2 * addgetcorevel;
        g.hideDoubleButton = true;
    } else if (adstype == static_cast<int>(AdRewardKind::AdBox)) {
        g.cores = kAdBoxCores;
        g.rewardPopup = kAdBoxCores;
        g.freeboxtime = kAdBoxWait;
    }
    return g;
}

}  // namespace platform
