#include "persistence/online_road.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "persistence/save_state.h"
#include "persistence/save_store.h"
#include "platform/device.h"
#include "platform/online_rules.h"
#include "platform/services.h"

namespace game {
namespace {

using platform::ServiceStatus;
using platform::Services;

// Tries of a start-up read before the player is asked; pauses of 1, 2, 4 s between them.
constexpr int kCloudReadTries = 3;
constexpr double kSignInWait = 5.0;  // scaled seconds

platform::GameService& Game() { return *Services::get().game; }

}  // namespace

OnlineRoad& OnlineRoad::operator=(const OnlineRoad& o) {
    if (this == &o) return *this;
    hooks = {};
    logincheck = o.logincheck;
    bSaving = o.bSaving;
    bsavedata = o.bsavedata;
    timenow = o.timenow;
    totalsec = o.totalsec;
    version = o.version;
    versionstore = o.versionstore;
    bcheckversion = o.bcheckversion;
    cloudWrites = o.cloudWrites;
    cloudWriteFailures = o.cloudWriteFailures;
    cloudWritesGivenUp = o.cloudWritesGivenUp;
    loadsStarted = o.loadsStarted;
    readRetryOffered = o.readRetryOffered;
    read_ = o.read_;
    readFailures_ = o.readFailures_;
    newestText_ = o.newestText_;
    return *this;  // alive_ stays this road's own
}

void OnlineRoad::StartRoutine(eng::Routine r) {
    if (hooks.StartRoutine) hooks.StartRoutine(std::move(r));
    else eng::logError("online: no host for its routines");
}

void OnlineRoad::Gauge(const std::string& m) const {
    if (hooks.Gauge) hooks.Gauge(m);
}

// --- start-up -------------------------------------------------------------------------------

void OnlineRoad::gpInit() {
    platform::GameServiceConfig config;
    config.savedGames = true;
    config.debugLog = true;
    Game().configure(config);
    Gauge("로딩중입니다...");
    if (Game().isSignedIn()) Gauge("이미로그인입니다...");
    else Game().activate();
}

bool OnlineRoad::CheckLogin() const { return Game().isSignedIn(); }

void OnlineRoad::StartLogin() {
    if (hooks.g_signout && *hooks.g_signout != 0) return;
    if (Test()) {
        StartLoader();
        return;
    }
    StartRoutine(checkAppVersion());
}

void OnlineRoad::StartLoader() {
    // One load per start of the main scene: a second would append every key again.
    if (loadsStarted > 0) {
        eng::logWarn("online: the saved game is loaded already; a second load is not started");
        return;
    }
    ++loadsStarted;
    if (hooks.DataLoad) hooks.DataLoad();
}

eng::Routine OnlineRoad::checkAppVersion() {
    Gauge(kConnectingMessage);
    version = platform::Device::get().appVersion();
    auto published = std::make_shared<std::optional<std::optional<std::string>>>();
    Services::get().web().fetchPublishedVersion([published](std::optional<std::string> v) { *published = std::move(v); });
    // Waiting in frames: the page's thread never holds one up.
    // A plain pointer in the condition: g++ 12 frees a waited-on lambda's captures twice.
    const auto* answer = published.get();
    co_await eng::WaitUntil{[answer] { return answer->has_value(); }};
    Gauge(kConnectingMessage);
    if (!bcheckversion) co_return;
    std::string why;
    const std::optional<std::string> v = **published;
    if (v) versionstore = *v;
    if (platform::JudgeVersion(version, v, &why) == platform::VersionVerdict::Update) {
        eng::logInfo("version check: %s", why.c_str());
        if (hooks.ShowUpdatePanel) hooks.ShowUpdatePanel();
        co_return;
    }
    const bool loading = hooks.g_gameload && *hooks.g_gameload == 0;
    if (loading && !Test()) StartRoutine(SaveToCloud());
}

eng::Routine OnlineRoad::SaveToCloud() {
    auto check = std::make_shared<bool>(false);
    logincheck = false;
    co_await eng::NextFrame{};
    if (CheckLogin()) {
        logincheck = true;
        OpenSavedGame(platform::kSavedGameName, false);
        co_return;
    }
    if (hooks.logintry && *hooks.logintry >= 2) {
        eng::logWarn("sign-in failed twice at start-up: the game ends");
        if (hooks.QuitApp) hooks.QuitApp();
        co_return;
    }
    Game().signIn([alive = Token(), this, check](bool ok) {
        if (alive.expired()) return;
        *check = ok;
        logincheck = true;
        if (ok) OpenSavedGame(platform::kSavedGameName, false);
        else if (Test()) StartLoader();
        else logincheck = false;
    });
    if (*check) co_return;
    co_await eng::WaitSeconds{kSignInWait};
    if (logincheck) co_return;
    if (hooks.logintry) ++*hooks.logintry;
    char line[160];
    std::snprintf(line, sizeof line, "접속중입니다...%d회 재시도 %s", hooks.logintry ? *hooks.logintry : 0,
                  *check ? "True" : "False");
    Gauge(line);
    if (hooks.AfterLang) hooks.AfterLang();
}

void OnlineRoad::RetryCloudRead() {
    if (!readRetryOffered) return;
    readRetryOffered = false;
    readFailures_ = 0;
    Gauge(kConnectingMessage);
    OpenSavedGame(platform::kSavedGameName, false);
}

// --- the saved game -------------------------------------------------------------------------

void OnlineRoad::OpenSavedGame(const std::string& filename, bool bSave) {
    if (!bSave) {
        // A late sign-in of an earlier pass and the next pass both arrive here: one read.
        if (read_ != Read::Idle) return;
        read_ = Read::Reading;
        Game().open(filename, [alive = Token(), this](ServiceStatus s, platform::SavedGame g) {
            if (!alive.expired()) OnSavedGameOpenedToRead(s, std::move(g));
        });
        return;
    }
    if (bSaving) return;  // the open write sends the newest bytes when its game is open
    bSaving = true;
    if (Test()) return;
    Game().open(filename, [alive = Token(), this](ServiceStatus s, platform::SavedGame g) {
        if (!alive.expired()) OnSavedGameOpenedToSave(s, std::move(g));
    });
}

void OnlineRoad::OnSavedGameOpenedToRead(ServiceStatus s, platform::SavedGame g) {
    if (s != ServiceStatus::Success) {
        eng::logWarn("cloud saved game not opened: %s", platform::StatusText(s));
        return ReadFailed();
    }
    Game().read(g, [alive = Token(), this](ServiceStatus st, std::string bytes) {
        if (!alive.expired()) OnSavedGameDataRead(st, std::move(bytes));
    });
}

void OnlineRoad::OnSavedGameDataRead(ServiceStatus s, std::string bytes) {
    if (s != ServiceStatus::Success) {
        eng::logWarn("cloud saved game not read: %s", platform::StatusText(s));
        return ReadFailed();
    }
    read_ = Read::Done;
    bsavedata = std::move(bytes);
    StartLoader();
}

void OnlineRoad::ReadFailed() {
    read_ = Read::Idle;
    ++readFailures_;
    if (readFailures_ < kCloudReadTries) {
        StartRoutine(RetryReadAfter(static_cast<double>(1 << (readFailures_ - 1))));
        return;
    }
    // Never a new game over a save that may be there: the player decides when to try again.
    readRetryOffered = true;
    Gauge(kCloudReadRetryMessage);
}

eng::Routine OnlineRoad::RetryReadAfter(double seconds) {
    co_await eng::WaitRealtime{seconds};
    OpenSavedGame(platform::kSavedGameName, false);
}

std::string OnlineRoad::PendingMarker() const {
    return hooks.store && hooks.store->IsOpen() ? hooks.store->MainPath() + ".cloudpending" : std::string();
}

void OnlineRoad::SetPending(bool on) const {
    const std::string marker = PendingMarker();
    if (marker.empty()) return;
    std::error_code ec;
    if (!on) {
        std::filesystem::remove(marker, ec);
        return;
    }
    if (std::filesystem::exists(marker, ec)) return;
    std::filesystem::create_directories(std::filesystem::path(marker).parent_path(), ec);
    std::ofstream(marker, std::ios::binary) << "1";
}

bool OnlineRoad::LocalIsNewer() const {
    const std::string marker = PendingMarker();
    std::error_code ec;
    return !marker.empty() && std::filesystem::exists(marker, ec);
}

void OnlineRoad::KeepLocal(const std::string& text) {
    // Marked as not yet in the cloud before it is written: a kill from here on loses nothing.
    if (!hooks.store || !hooks.store->IsOpen()) return;
    SetPending(true);
    newestText_ = text;
    StartRoutine(WatchLocal(hooks.store->Submit(text)));  // written off the main thread
}

eng::Routine OnlineRoad::WatchLocal(uint64_t save) {
    SaveStore* store = hooks.store;
    co_await eng::WaitUntil{[store, save] { return store->Done(save); }};
    TellIfLocalFailed();
}

void OnlineRoad::TellIfLocalFailed() {
    // Once per failed write; the next save writes the whole file again.
    if (hooks.store && hooks.store->TakeFailure() && hooks.TellPlayer) hooks.TellPlayer(kSaveFailedMessage);
}

void OnlineRoad::CloudWrite(const std::string& text) {
    KeepLocal(text);
    bsavedata = text;
    if (CheckLogin()) {
        OpenSavedGame(platform::kSavedGameName, true);
        return;
    }
    Game().signIn([alive = Token(), this](bool ok) {
        if (alive.expired()) return;
        if (ok) OpenSavedGame(platform::kSavedGameName, true);
        else if (!Test() && hooks.DataSave) hooks.DataSave();
    });
}

void OnlineRoad::OnSavedGameOpenedToSave(ServiceStatus s, platform::SavedGame g) {
    if (s != ServiceStatus::Success) {
        eng::logWarn("cloud saved game not opened for writing: %s", platform::StatusText(s));
        return WriteFailed();
    }
    SaveGame(g, bsavedata, platform::SaveMetaNow());
}

void OnlineRoad::SaveGame(const platform::SavedGame& g, const std::string& bytes, platform::SavedGameMeta meta) {
    Game().commit(g, bytes, std::move(meta), [alive = Token(), this, bytes](ServiceStatus s, platform::SavedGame) {
        if (!alive.expired()) OnSavedGameWritten(s, bytes);
    });
}

void OnlineRoad::OnSavedGameWritten(ServiceStatus s, const std::string& bytes) {
    bSaving = false;
    if (s != ServiceStatus::Success) {
        eng::logWarn("cloud saved game not written: %s", platform::StatusText(s));
        return WriteFailed();
    }
    ++cloudWrites;
    cloudWriteFailures = 0;
    // The cloud now holds the local file's newest text; a newer one keeps its mark.
    if (bytes == newestText_) SetPending(false);
    // A save refused while this one was open left newer bytes: they go now.
    if (bytes != bsavedata) OpenSavedGame(platform::kSavedGameName, true);
}

void OnlineRoad::WriteFailed() {
    bSaving = false;
    if (!CheckLogin()) {
        cloudWriteFailures = 0;
        Game().signIn([alive = Token(), this](bool ok) {
            if (alive.expired()) return;
            if (ok) OpenSavedGame(platform::kSavedGameName, true);
            else if (hooks.DataSave) hooks.DataSave();
        });
        return;
    }
    ++cloudWriteFailures;
    const auto pause = platform::CloudRetryPause(cloudWriteFailures);
    if (!pause) {
        // The local file keeps it, marked, until a later save reaches the cloud.
        eng::logWarn("cloud saved game: given up after %d tries; the next save tries again", cloudWriteFailures - 1);
        cloudWriteFailures = 0;
        ++cloudWritesGivenUp;
        return;
    }
    StartRoutine(RetryWriteAfter(static_cast<double>(pause->count())));
}

eng::Routine OnlineRoad::RetryWriteAfter(double seconds) {
    co_await eng::WaitRealtime{seconds};
    OpenSavedGame(platform::kSavedGameName, true);
}

// --- the relogin loop -----------------------------------------------------------------------

eng::Routine OnlineRoad::LoginStart() {
    logincheck = false;
    co_await eng::NextFrame{};
    if (CheckLogin()) {
        if (hooks.DataSave) hooks.DataSave();
        if (hooks.ShowRelogin) hooks.ShowRelogin(false);
        logincheck = true;
    } else {
        Game().signIn([alive = Token(), this](bool ok) {
            if (alive.expired()) return;
            logincheck = true;
            if (ok) {
                if (hooks.DataSave) hooks.DataSave();
                if (hooks.ShowRelogin) hooks.ShowRelogin(false);
            } else {
                logincheck = false;
            }
        });
    }
    co_await eng::WaitSeconds{kSignInWait};
    if (logincheck) co_return;
    if (hooks.logintry) ++*hooks.logintry;
    if (hooks.ReloginText) hooks.ReloginText(kConnectingMessage);
    StartRoutine(LoginStart());
}

// --- web time -------------------------------------------------------------------------------

void OnlineRoad::GetTime() {
    Services::get().web().fetchTime([alive = Token(), this](std::optional<platform::PageTime> t) {
        if (alive.expired() || !t) return;
        timenow = t;
    });
}

void OnlineRoad::GetTimeLogin() {
    Services::get().web().fetchTime([alive = Token(), this](std::optional<platform::PageTime> t) {
        if (alive.expired() || !t) return;  // no time: the timers are not advanced
        timenow = t;
        TimeFlow();
    });
}

void OnlineRoad::TimeFlow() {
    if (!hooks.freeboxtime || !hooks.dayboxtime) return;
    const std::optional<SaveTime> stamp = hooks.fsDtime ? *hooks.fsDtime : std::nullopt;
    const platform::BoxTimerAdvance a = platform::AdvanceBoxTimers(timenow, stamp, *hooks.freeboxtime, *hooks.dayboxtime);
    totalsec = a.totalsec;
    *hooks.freeboxtime = a.freeboxtime;
    *hooks.dayboxtime = a.dayboxtime;
}

}  // namespace game
