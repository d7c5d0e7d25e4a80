#pragma once
// The device road of the saved game: sign-in with the game service, the cloud saved game
// (read at start-up, written by every save), the web time with the offline box timers, the
// version check, and the relogin loop. The controller holds one OnlineRoad and tells it what
// it needs through OnlineHooks; the road talks to platform::Services::get().
//
// Start-up: StartLogin → checkAppVersion → SaveToCloud (at most two sign-in passes 5 s apart,
// the third ends the app) → OpenSavedGame(read) → the loader, once per start of the main
// scene however many passes succeed. A failed open or read is tried again (1, 2, 4 s); after
// that the loading display offers the player a retry: a new game never starts over a cloud
// save that could not be read.
//
// Saving: every save is first kept as the local file (its text named in a marker of the texts
// the cloud may lack), then written to the cloud, one write at a time (bSaving). A failed write
// is tried again while signed in, at most platform::kCloudWriteTries times with a growing
// pause; a write the service reports a success takes its text and every older one off the
// marker. At the next start the local file is read instead of the cloud copy only when it
// holds a text the marker names. A local file that cannot be written is told to the player on
// the message line, and the next save writes it whole again.
//
// Every callback from a service checks that this road still exists: a language change
// destroys the controller while replies may still be on their way.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/routine.h"
#include "persistence/save_values.h"
#include "platform/game_service.h"
#include "platform/web_checks.h"

namespace game {

class SaveStore;

// Shown on the loading display when the cloud save could not be read: a touch tries again.
inline constexpr const char* kCloudReadRetryMessage = "저장 데이터를 불러오지 못했습니다. 화면을 터치하면 다시 시도합니다.";
inline constexpr const char* kConnectingMessage = "접속중입니다...";

struct OnlineHooks {
    // The controller's fields the road reads and writes.
    int* g_test = nullptr;
    int* g_gameload = nullptr;
    int* g_signout = nullptr;
    int* logintry = nullptr;
    std::optional<SaveTime>* fsDtime = nullptr;
    float* freeboxtime = nullptr;
    float* dayboxtime = nullptr;
    SaveStore* store = nullptr;  // the local file every save is also kept in

    std::function<void(eng::Routine)> StartRoutine;         // on the controller
    std::function<void(const std::string&)> Gauge;          // the loading display's message
    std::function<void()> AfterLang;
    std::function<void()> DataLoad;                         // starts the loader
    std::function<void()> DataSave;
    std::function<void()> ShowUpdatePanel;                  // "업데이트게임" on
    std::function<void(bool)> ShowRelogin;                  // the relogin overlay on or off
    std::function<void(const std::string&)> ReloginText;    // its text
    std::function<void()> QuitApp;                          // the third failed start-up pass
    std::function<void(const std::string&)> TellPlayer;     // a Korean text for the message line
};

class OnlineRoad {
public:
    OnlineRoad() = default;
    // A copy keeps the state but not the hooks (they lead to the original's controller) and
    // answers none of the original's replies; the copy's controller wires its own.
    OnlineRoad(const OnlineRoad& o) { *this = o; }
    OnlineRoad& operator=(const OnlineRoad& o);

    OnlineHooks hooks;

    // --- the controller's fields -------------------------------------------------------------
    bool logincheck = false;  // the last sign-in result was a success (or already signed in)
    bool bSaving = false;     // a cloud write is open
    std::string bsavedata;    // the bytes of the last cloud read, then of the next write
    std::optional<SaveTime> timenow;  // the last web time; none before a fetch succeeded
    double totalsec = 0;              // seconds taken off the box timers by the last TimeFlow
    std::string version;              // installed
    std::string versionstore;         // published
    bool bcheckversion = true;

    // --- what happened (the screens and the tests read these) ----------------------------------
    int cloudWrites = 0;          // writes the service reported a success
    int cloudWriteFailures = 0;   // failures of the current write in a row
    int cloudWritesGivenUp = 0;
    int loadsStarted = 0;         // the loader was started this many times (never more than 1)
    bool readRetryOffered = false;  // the loading display waits for a touch to read again

    // --- start-up ------------------------------------------------------------------------------
    void gpInit();
    // Test mode: the loader at once; otherwise the version check, then sign-in and the read.
    void StartLogin();
    bool CheckLogin() const;
    eng::Routine SaveToCloud();
    eng::Routine checkAppVersion();
    // The touch on the loading display after the read failed.
    void RetryCloudRead();

    // --- in game -------------------------------------------------------------------------------
    eng::Routine LoginStart();
    // Opens the saved game to read (start-up) or to write bsavedata.
    void OpenSavedGame(const std::string& filename, bool bSave);
    // A save pass's text: kept as the local file, then sent to the cloud.
    void CloudWrite(const std::string& text);
    // Only the local file, marked as not yet in the cloud (a save while signed out that
    // cannot wait for a sign-in). A failed write is told to the player once it is known.
    void KeepLocal(const std::string& text);
    // Tells the player when the local file's last write failed (after a flush of the store).
    void TellIfLocalFailed();
    // The text the loader reads: the local file's when it holds a save the cloud has not had.
    bool LocalIsNewer() const;
    std::string CloudBytes() const { return bsavedata; }

    // --- web time --------------------------------------------------------------------------------
    void GetTime();
    void GetTimeLogin();
    void TimeFlow();

    // The marker file beside the local save while the cloud lacks its newest text.
    std::string PendingMarker() const;

private:
    struct Alive {};
    // A copy of the road is another road: replies addressed to the original never reach it.
    struct Life {
        std::shared_ptr<Alive> p = std::make_shared<Alive>();
        Life() = default;
        Life(const Life&) {}
        Life& operator=(const Life&) { return *this; }
    };
    std::weak_ptr<Alive> Token() const { return alive_.p; }
    void OnSavedGameOpenedToRead(platform::ServiceStatus s, platform::SavedGame g);
    void OnSavedGameDataRead(platform::ServiceStatus s, std::string bytes);
    void OnSavedGameOpenedToSave(platform::ServiceStatus s, platform::SavedGame g);
    void SaveGame(const platform::SavedGame& g, const std::string& bytes, platform::SavedGameMeta meta);
    void OnSavedGameWritten(platform::ServiceStatus s, const std::string& bytes);
    void WriteFailed();
    void ReadFailed();
    eng::Routine RetryWriteAfter(double seconds);
    eng::Routine RetryReadAfter(double seconds);
    eng::Routine WatchLocal(uint64_t save);
    void StartRoutine(eng::Routine r);
    void Gauge(const std::string& m) const;
    void MarkPending(const std::string& text) const;
    void CloudHas(const std::string& text) const;
    void StartLoader();
    bool Test() const { return hooks.g_test && *hooks.g_test != 0; }

    Life alive_;
    enum class Read { Idle, Reading, Done };
    Read read_ = Read::Idle;
    int readFailures_ = 0;
    std::string newestText_;  // the newest text handed to the local file
};

}  // namespace game
