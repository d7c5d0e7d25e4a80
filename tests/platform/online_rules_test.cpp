// The service-free decisions of the online road.
#include <gtest/gtest.h>

#include "platform/online_rules.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

TEST(SaveMeta, PlayedTimeIsTheTimeOfDayAndTheDescriptionTheLocalMoment) {
    const date::local_seconds at = date::local_days{date::year{2026} / 12 / 20} + 9h + 30min + 5s;
    const SavedGameMeta m = SaveMetaAt(at);
    EXPECT_EQ(m.playedTime, 9h + 30min + 5s);
    EXPECT_EQ(m.description, "Saved game at 12/20/2026 09:30:05");
    EXPECT_EQ(SaveMetaAt(date::local_days{date::year{2026} / 12 / 21}).playedTime, 0ms);
    EXPECT_LT(SaveMetaNow().playedTime, 24h);
}

TEST(CloudRetry, PausesGrowAndTheTriesEnd) {
    EXPECT_EQ(CloudRetryPause(0), std::nullopt);
    EXPECT_EQ(CloudRetryPause(1), 1s);
    EXPECT_EQ(CloudRetryPause(2), 2s);
    EXPECT_EQ(CloudRetryPause(5), 16s);
    EXPECT_EQ(CloudRetryPause(kCloudWriteTries + 1), std::nullopt);
}

TEST(PauseHook, StepsByLoadStateAndBattle) {
    struct Case {
        const char* what;
        bool pause;
        int gameload, gamestart;
        bool loaderStarted;
        bool save, versionCheck, offlineCheck;
    };
    const Case cases[] = {
        {"background in the menu", true, 1, 0, true, true, false, false},
        {"background in a battle", true, 1, 1, true, true, false, false},
        {"back in a battle", false, 1, 1, true, false, true, true},
        {"back in the menu", false, 1, 0, true, false, false, true},
        {"background during the language pass", true, 0, 0, false, false, false, true},
        {"back during the language pass", false, 0, 0, false, false, false, true},
        {"back while loading", false, 0, 0, true, false, false, false},
        {"back at the title", false, 2, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PauseSteps s = OnPauseSteps(c.pause, c.gameload, c.gamestart, c.loaderStarted);
        EXPECT_EQ(s.save, c.save);
        EXPECT_EQ(s.versionCheck, c.versionCheck);
        EXPECT_EQ(s.offlineCheck, c.offlineCheck);
    }
}

TEST(AdvertReward, DoubleCoreAdBoxAndUnknownKinds) {
    const AdGrant dbl = AdsReward(static_cast<int>(AdRewardKind::DoubleCore), 40);
    EXPECT_EQ(dbl.cores, 40);
    EXPECT_EQ(dbl.resultCoreText, 80);
    EXPECT_TRUE(dbl.hideDoubleButton);
    EXPECT_FALSE(dbl.rewardPopup);
    EXPECT_FALSE(dbl.freeboxtime);

    const AdGrant box = AdsReward(static_cast<int>(AdRewardKind::AdBox), 40);
    EXPECT_EQ(box.cores, 100);
    EXPECT_EQ(box.rewardPopup, 100);
    EXPECT_EQ(box.freeboxtime, 3600.f);
    EXPECT_FALSE(box.resultCoreText);
    EXPECT_FALSE(box.hideDoubleButton);

    const AdGrant none = AdsReward(7, 40);
    EXPECT_EQ(none.cores, 0);
    EXPECT_FALSE(none.resultCoreText || none.rewardPopup || none.freeboxtime || none.hideDoubleButton);
    for (const AdGrant& g : {dbl, box, none}) EXPECT_TRUE(g.save);

    EXPECT_TRUE(AdResultGrants(AdResult::Finished));
    EXPECT_FALSE(AdResultGrants(AdResult::Skipped));
    EXPECT_FALSE(AdResultGrants(AdResult::Failed));
}

}  // namespace
