#include "persistence/online_road.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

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

namespace {

// Names a save text in the marker: the same text gives the same name in every run.
std::string TextName(const std::string& text) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::vector<std::string> MarkerLines(const std::string& marker) {
    std::vector<std::string> lines;
    std::ifstream in(marker, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Whole or not at all: a kill while the marker changes leaves the one before.
void WriteMarker(const std::string& marker, const std::vector<std::string>& lines) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(marker).parent_path(), ec);
    const std::string tmp = marker + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (const std::string& l : lines) out << l << '\n';
        if (!out.flush()) {
            eng::logWarn("online: %s not written", tmp.c_str());
            return;
        }
    }
    std::filesystem::rename(tmp, marker, ec);
    if (ec) eng::logWarn("online: %s not written: %s", marker.c_str(), ec.message().c_str());
}

std::optional<std::string> FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// The marker names every text handed to the local file that the cloud may lack, oldest first.
// The local file is newer than the cloud only when it holds one of them: a text whose write
// failed leaves the file with an older one, which a cloud write may have overtaken.
void OnlineRoad::MarkPending(const std::string& text) const {
    const std::string marker = PendingMarker();
    if (marker.empty()) return;
    std::vector<std::string> lines = MarkerLines(marker);
    const std::string name = TextName(text);
    if (!lines.empty() && lines.back() == name) return;
    lines.push_back(name);
    WriteMarker(marker, lines);
}

void OnlineRoad::CloudHas(const std::string& text) const {
    const std::string marker = PendingMarker();
    if (marker.empty()) return;
    std::error_code ec;
    if (text == newestText_) {
        std::filesystem::remove(marker, ec);
        return;
    }
    // Texts up to this one are in the cloud or overtaken by it; later ones may not be.
    std::vector<std::string> lines = MarkerLines(marker);
    const auto at = std::find(lines.rbegin(), lines.rend(), TextName(text));
    if (at == lines.rend()) return;
    lines.erase(lines.begin(), at.base());
    if (lines.empty()) std::filesystem::remove(marker, ec);
    else WriteMarker(marker, lines);
}

bool OnlineRoad::LocalIsNewer() const {
    const std::string marker = PendingMarker();
    std::error_code ec;
    if (marker.empty() || !std::filesystem::exists(marker, ec)) return false;
    const std::vector<std::string> lines = MarkerLines(marker);
    hooks.store->Flush();  // the file as the saves handed over left it
    // Between the store's two renames the new save is the temporary file, put in place on reading.
    std::optional<std::string> local = FileText(hooks.store->MainPath());
    if (!local) local = FileText(hooks.store->TempPath());
    return local && std::find(lines.begin(), lines.end(), TextName(*local)) != lines.end();
}

void OnlineRoad::KeepLocal(const std::string& text) {
    // Marked as not yet in the cloud before it is written: a kill from here on loses nothing.
    if (!hooks.store || !hooks.store->IsOpen()) return;
    MarkPending(text);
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
    CloudHas(bytes);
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
