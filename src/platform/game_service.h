#pragma once
// The game service: sign-in and the saved game kept in the cloud.
//
// Every completion runs on the main thread through eng::MainThreadQueue, at the earliest in
// the next drain, never inside the call that started it. A status is a success only when the
// service says so.
//
// Saved games: open a saved game by name (when several versions exist, the one with the
// longest played time is taken, ties to the one written last), read its whole content, or
// commit new content with a played time and a description. A handle serves one commit.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform {

enum class ServiceStatus { Success, NotSignedIn, Failed };
const char* StatusText(ServiceStatus s);

struct SavedGameMeta {
    std::chrono::milliseconds playedTime{0};
    std::string description;
};

struct SavedGame {
    uint64_t id = 0;  // 0: no saved game
    std::string name;
    SavedGameMeta meta;  // of the version that was opened (empty for a new saved game)
    bool valid() const { return id != 0; }
};

struct GameServiceConfig {
    bool savedGames = true;
    bool debugLog = false;
};

class GameService {
public:
    using SignInDone = std::function<void(bool success)>;
    using OpenDone = std::function<void(ServiceStatus, SavedGame)>;
    using ReadDone = std::function<void(ServiceStatus, std::string bytes)>;
    using CommitDone = std::function<void(ServiceStatus, SavedGame)>;

    virtual ~GameService() = default;
    // Configure and initialise (saved games, debug log).
    virtual void configure(const GameServiceConfig& config) = 0;
    // Make it the service the game signs in through.
    virtual void activate() = 0;
    virtual bool isSignedIn() const = 0;
    virtual void signIn(SignInDone done) = 0;
    virtual void signOut() = 0;
    virtual void open(const std::string& name, OpenDone done) = 0;
    virtual void read(const SavedGame& game, ReadDone done) = 0;
    virtual void commit(const SavedGame& game, std::string bytes, SavedGameMeta meta, CommitDone done) = 0;
};

// The desktop service: the saved games live in a folder (a synced folder makes it a cloud).
//
//   <folder>/<name>/<written ms>-<sequence>-<pid>.save   one version per commit
//
// A version is a header line, {"playedTimeMs":N,"description":"...","size":N}, then the bytes.
// It is written to a ".tmp-" file in the same folder, flushed, and renamed into place, so a
// version is whole or absent; a file whose header or size does not check out is passed over
// (logged). A commit removes, once its own version is in place, the versions that the open
// before it saw: the open settled that conflict. Versions that arrived since (another device)
// stay for the next open. Without that, a save written after midnight (short played time)
// would lose every later open to the day before's.
//
// Sign-in succeeds when the folder exists or can be made and is writable.
class DesktopGameService final : public GameService {
public:
    explicit DesktopGameService(std::string folder);

    void configure(const GameServiceConfig& config) override;
    void activate() override {}
    bool isSignedIn() const override { return signedIn_; }
    void signIn(SignInDone done) override;
    void signOut() override { signedIn_ = false; }
    void open(const std::string& name, OpenDone done) override;
    void read(const SavedGame& game, ReadDone done) override;
    void commit(const SavedGame& game, std::string bytes, SavedGameMeta meta, CommitDone done) override;

    const std::string& folder() const { return folder_; }
    // Saved-game names are plain words: letters, digits, '-' and '_'.
    static bool ValidName(const std::string& name);
    // Leftover ".tmp-" files older than this are removed by an open (a write cut off by a kill).
    static constexpr std::chrono::seconds kStaleTemp{60};

private:
    struct Opened {
        std::string name;
        std::string file;                 // the version taken; empty for a new saved game
        std::vector<std::string> seen;    // every whole version the open found
    };
    static constexpr size_t kMaxOpen = 16;

    std::string folder_;
    bool signedIn_ = false;
    bool debugLog_ = false;
    uint64_t nextId_ = 1;
    uint32_t sequence_ = 0;
    std::map<uint64_t, Opened> opened_;
};

// A scripted service for tests and the headless runner.
class FakeGameService final : public GameService {
public:
    enum Op { SignIn, Open, Read, Commit, kOps };

    // --- the plan -----------------------------------------------------------------------------
    bool signedIn = false;
    std::array<int, kOps> failures{};     // the next n calls of each operation fail
    std::array<int, kOps> delayFrames{};  // extra drains before each operation's callback
    std::string cloud;                    // the stored saved game ("" : none yet)
    SavedGameMeta cloudMeta;

    // --- what happened ------------------------------------------------------------------------
    std::array<int, kOps> calls{};
    int configureCalls = 0, activateCalls = 0, signOutCalls = 0;
    GameServiceConfig config;
    struct Written {
        std::string bytes;
        SavedGameMeta meta;
    };
    std::vector<Written> commits;  // successful commits, in order
    std::set<uint64_t> openHandles;

    // Sets the plan from words, for the headless runner: "signed-in", "fail-signin=N",
    // "fail-open=N", "fail-read=N", "fail-commit=N", "delay-signin=F", "delay-open=F",
    // "delay-read=F", "delay-commit=F" (N and F from 0 to 10000), separated by spaces. False,
    // with the offending word in `error` and the plan unchanged, on anything else.
    bool applyPlan(const std::string& plan, std::string* error = nullptr);

    void configure(const GameServiceConfig& c) override;
    void activate() override { ++activateCalls; }
    bool isSignedIn() const override { return signedIn; }
    void signIn(SignInDone done) override;
    void signOut() override;
    void open(const std::string& name, OpenDone done) override;
    void read(const SavedGame& game, ReadDone done) override;
    void commit(const SavedGame& game, std::string bytes, SavedGameMeta meta, CommitDone done) override;

private:
    bool fails(Op op);
    uint64_t nextId_ = 1;
};

}  // namespace platform
