// The save file on disk: replaced whole, the save before kept as the backup, damaged files
// kept aside and never overwritten, and a writer killed at any moment.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <pugixml.hpp>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "persistence/save_state.h"
#include "persistence/save_store.h"
#include "save_fixture.h"
#include "support/log_capture.h"
#include "support/build_paths.h"

using namespace game;
using savetest::MainFile;
using savetest::SaveFolder;
using savetest::Slurp;
using savetest::Spit;

namespace {

// A small stored table whose first entry says which save it is.
std::string TableText(const std::string& mark) {
    SaveTable t;
    t[0].savedata.emplace_back(0, "mark", mark);
    return GetStringJson::getsj(t);
}

std::string MarkOf(const StoredTable& t) { return t[0].savedata.empty() ? "" : t[0].savedata[0].Savevelu; }

TEST(SaveStore, EachWriteKeepsTheSaveBeforeAsBackup) {
    LogLines log;
    const std::string dir = savetest::ScratchDir("rotate");
    SaveStore store;
    store.Open(dir);
    StoredTable t;
    EXPECT_EQ(store.Read(t).source, SaveSource::None);
    ASSERT_TRUE(store.Write(TableText("A")));
    EXPECT_EQ(SaveFolder(dir), (std::vector<std::string>{"SaveData.json"}));
    ASSERT_TRUE(store.Write(TableText("B")));
    ASSERT_TRUE(store.Write(TableText("C")));
    EXPECT_EQ(SaveFolder(dir), (std::vector<std::string>{"SaveData.json", "SaveData.json.bak"}));
    EXPECT_EQ(Slurp(MainFile(dir)), TableText("C"));
    EXPECT_EQ(Slurp(MainFile(dir) + ".bak"), TableText("B"));
    EXPECT_EQ(store.writes(), 3);
}

TEST(SaveStore, NoFileOrAShortOneIsNoSaveAndNothingIsCreated) {
    LogLines log;
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
    };
    for (const Case& c : {Case{"no file", nullptr}, Case{"empty", ""}, Case{"nine bytes", "[{\"save\":"}}) {
        const std::string dir = savetest::ScratchDir("none");
        if (c.content) Spit(MainFile(dir), c.content);
        const auto before = SaveFolder(dir);
        SaveStore store;
        store.Open(dir);
        StoredTable t;
        const SaveFileRead r = store.Read(t);
        EXPECT_EQ(r.source, SaveSource::None) << c.name;
        EXPECT_FALSE(r.damaged) << c.name;
        EXPECT_EQ(SaveFolder(dir), before) << c.name;
        if (c.content) {
            EXPECT_EQ(Slurp(MainFile(dir)), c.content) << c.name;
        }
    }
}

TEST(SaveStore, BetweenTheTwoRenamesTheNewSaveIsPutInPlaceOrTheBackupRead) {
    struct Case {
        const char* name;
        std::string tmp;
        const char* mark;
        SaveSource source;
    };
    const Case cases[] = {
        {"new file whole", TableText("new"), "new", SaveSource::Main},
        {"new file cut short", TableText("new").substr(0, 30), "old", SaveSource::Backup},
        {"new file empty", "", "old", SaveSource::Backup},
    };
    for (const Case& c : cases) {
        LogLines log;
        const std::string dir = savetest::ScratchDir("window");
        // What a kill between "save → backup" and "new → save" leaves: no main file.
        Spit(MainFile(dir) + ".bak", TableText("old"));
        Spit(MainFile(dir) + ".tmp", c.tmp);
        SaveStore store;
        store.Open(dir);
        StoredTable t;
        const SaveFileRead r = store.Read(t);
        EXPECT_EQ(r.source, c.source) << c.name;
        EXPECT_FALSE(r.damaged) << c.name;
        EXPECT_EQ(MarkOf(t), c.mark) << c.name;
        // The next save never pushes the only good old copy out.
        ASSERT_TRUE(store.Write(TableText("next"))) << c.name;
        EXPECT_EQ(Slurp(MainFile(dir) + ".bak"), TableText(c.source == SaveSource::Main ? "new" : "old")) << c.name;
        EXPECT_EQ(SaveFolder(dir), (std::vector<std::string>{"SaveData.json", "SaveData.json.bak"})) << c.name;
    }
}

TEST(SaveStore, DamagedSavesAreKeptAsideAndTheBackupRead) {
    const std::string ten = TableText("x");
    struct Case {
        const char* name;
        std::string text;
        const char* keptAs;
    };
    const Case cases[] = {
        {"not JSON", "ceci n'est pas une sauvegarde", "SaveData.json.notjson"},
        {"truncated", ten.substr(0, ten.size() / 2), "SaveData.json.notjson"},
        {"a JSON object", "{\"savedata\":[1,2,3]}", "SaveData.json.badshape"},
        {"nine groups", "[" + ten.substr(ten.find("{\"savedata\":[]}")), "SaveData.json.badshape"},
        {"wrong types", "[{\"savedata\":[{\"Saveid\":0,\"Savecode\":5,\"Savevelu\":5}]}" + ten.substr(ten.find(",{\"savedata\":[]}")),
         "SaveData.json.badshape"},
    };
    for (const Case& c : cases) {
        for (bool withBackup : {true, false}) {
            LogLines log;
            const std::string dir = savetest::ScratchDir("damaged");
            Spit(MainFile(dir), c.text);
            if (withBackup) Spit(MainFile(dir) + ".bak", TableText("good"));
            SaveStore store;
            store.Open(dir);
            StoredTable t;
            const SaveFileRead r = store.Read(t);
            EXPECT_TRUE(r.damaged) << c.name;
            EXPECT_EQ(r.source, withBackup ? SaveSource::Backup : SaveSource::None) << c.name;
            EXPECT_EQ(MarkOf(t), withBackup ? "good" : "") << c.name;
            ASSERT_EQ(r.setAside.size(), 1u) << c.name;
            EXPECT_EQ(Slurp(r.setAside[0]), c.text) << c.name << ": the original bytes are kept";
            EXPECT_TRUE(log.contains(c.keptAs)) << c.name;

            // Saving afterwards leaves the kept file alone.
            ASSERT_TRUE(store.Write(TableText("new"))) << c.name;
            EXPECT_EQ(Slurp(r.setAside[0]), c.text) << c.name;
            std::vector<std::string> want = {"SaveData.json"};
            if (withBackup) want.push_back("SaveData.json.bak");
            want.push_back(c.keptAs);
            std::sort(want.begin(), want.end());
            EXPECT_EQ(SaveFolder(dir), want) << c.name;
        }
    }
}

TEST(SaveStore, BothCopiesDamagedKeepsBothUnderFreeNames) {
    LogLines log;
    const std::string dir = savetest::ScratchDir("both");
    Spit(MainFile(dir), "garbage garbage");
    Spit(MainFile(dir) + ".bak", "{\"not\":\"a table\"}");
    Spit(MainFile(dir) + ".notjson", "an older casualty");
    SaveStore store;
    store.Open(dir);
    StoredTable t;
    const SaveFileRead r = store.Read(t);
    EXPECT_EQ(r.source, SaveSource::None);
    EXPECT_EQ(r.setAside, (std::vector<std::string>{MainFile(dir) + ".notjson2", MainFile(dir) + ".bak.badshape"}));
    EXPECT_EQ(Slurp(MainFile(dir) + ".notjson"), "an older casualty");
    EXPECT_EQ(Slurp(MainFile(dir) + ".notjson2"), "garbage garbage");
}

// Makes the folder's entries impossible to rename (or undoes it): by its permissions, or for
// root, whom those do not bind, by the file system's immutable flag. False when neither works.
bool FreezeFolder(const std::string& folder, bool frozen) {
    if (::geteuid() != 0) return ::chmod(folder.c_str(), frozen ? 0555 : 0755) == 0;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = frozen ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

TEST(SaveStore, ADamagedSaveThatCannotBeMovedIsNeverOverwritten) {
    LogLines log;
    const std::string dir = savetest::ScratchDir("stuck");
    Spit(MainFile(dir), "garbage garbage");
    const std::string folder = dir + "/Resources";
    if (!FreezeFolder(folder, true)) GTEST_SKIP() << "this file system cannot freeze a folder";
    SaveStore store;
    store.Open(dir);
    StoredTable t;
    const SaveFileRead r = store.Read(t);
    ASSERT_TRUE(FreezeFolder(folder, false));
    EXPECT_TRUE(r.damaged);
    EXPECT_TRUE(r.setAside.empty());
    EXPECT_FALSE(store.Write(TableText("new")));
    EXPECT_EQ(Slurp(MainFile(dir)), "garbage garbage");
    EXPECT_EQ(SaveFolder(dir), (std::vector<std::string>{"SaveData.json"}));
}

// Anything but "no such file" that stops a look at the save hides a save that may be there:
// it is damaged, never "no save" (which would start a new game and write over it).
TEST(SaveStore, AnErrorOtherThanNotFoundIsADamagedSave) {
    struct Case {
        const char* name;
        bool backup;
        SaveSource source;
    };
    for (const Case& c : {Case{"loop, backup good", true, SaveSource::Backup}, Case{"loop, no backup", false, SaveSource::None}}) {
        LogLines log;
        const std::string dir = savetest::ScratchDir("loop");
        std::filesystem::create_directories(dir + "/Resources");
        // A link to itself: looking at it fails with "too many levels of links".
        ASSERT_EQ(::symlink("SaveData.json", MainFile(dir).c_str()), 0);
        if (c.backup) Spit(MainFile(dir) + ".bak", TableText("good"));
        SaveStore store;
        store.Open(dir);
        StoredTable t;
        const SaveFileRead r = store.Read(t);
        EXPECT_TRUE(r.damaged) << c.name;
        EXPECT_EQ(r.source, c.source) << c.name;
        EXPECT_EQ(MarkOf(t), c.backup ? "good" : "") << c.name;
        EXPECT_EQ(r.setAside, (std::vector<std::string>{MainFile(dir) + ".unreadable"})) << c.name;
        EXPECT_TRUE(log.contains("cannot be looked at")) << c.name;
    }
}

// The writer thread: saves handed over while one is being written are one write, of the
// newest text, and nothing handed over is lost when the store closes.
TEST(SaveStoreWriter, SavesHandedOverDuringAWriteBecomeOneWriteOfTheNewest) {
    LogLines log;
    const std::string dir = savetest::ScratchDir("coalesce");
    std::filesystem::create_directories(dir + "/Resources");
    // The first write opens its temporary file, a pipe here, and waits for a reader there.
    const std::string tmp = MainFile(dir) + ".tmp";
    ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0);
    SaveStore store;
    store.Open(dir);
    // Larger than a pipe holds, so the writer is stuck inside the first write until it is read.
    const uint64_t a = store.Submit(TableText(std::string(1 << 20, 'A')));
    const int fd = ::open(tmp.c_str(), O_RDONLY);  // returns once the writer has opened its end
    ASSERT_GE(fd, 0);
    const uint64_t b = store.Submit(TableText("B"));
    const uint64_t c = store.Submit(TableText("C"));
    EXPECT_FALSE(store.Done(a));
    // The first write cannot be flushed to a pipe and fails; the file is not touched.
    char buf[4096];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
    ::close(fd);
    std::string why;
    EXPECT_TRUE(store.Wait(c, &why)) << why;
    EXPECT_TRUE(store.Done(a) && store.Done(b));
    EXPECT_EQ(Slurp(MainFile(dir)), TableText("C"));
    EXPECT_EQ(store.writes(), 1) << "B was never written on its own, and C was not lost";
    EXPECT_TRUE(store.TakeFailure().has_value()) << "the first write's failure is kept for the player";
    EXPECT_FALSE(store.TakeFailure().has_value()) << "and taken once";
}

TEST(SaveStoreWriter, ClosingTheStoreWaitsForTheWriter) {
    LogLines log;
    std::string big(2 << 20, 'x');
    const std::string text = TableText(big);
    for (bool reopen : {false, true}) {
        const std::string dir = savetest::ScratchDir("close");
        {
            SaveStore store;
            store.Open(dir);
            store.Submit(TableText("first"));
            store.Submit(text);
            if (reopen) store.Open(savetest::ScratchDir("elsewhere"));
        }  // quitting the game ends the store here
        EXPECT_EQ(Slurp(MainFile(dir)), text) << (reopen ? "reopened" : "destroyed");
    }
}

// A save that cannot be written says so on the message line, leaves the save before it alone,
// and the next save writes again.
TEST(SaveLoad, AnUnwritableSaveTellsThePlayerAndTheNextSaveTriesAgain) {
    enum class Fault { FullDisk, ReadOnlyFolder };
    for (Fault fault : {Fault::FullDisk, Fault::ReadOnlyFolder}) {
        const char* name = fault == Fault::FullDisk ? "full disk" : "read-only folder";
        LogLines log;
        const std::string dir = savetest::ScratchDir("unwritable");
        savetest::WiredGame game(dir);
        auto& [r, s, told] = game;
        s.LoadNow();
        r.player.Setmoney(1);
        ASSERT_TRUE(s.SaveNow()) << name;
        const std::string before = Slurp(MainFile(dir));
        const std::string folder = dir + "/Resources";
        if (fault == Fault::FullDisk) {
            // The temporary file lands on a device that is always full.
            ASSERT_EQ(::symlink("/dev/full", (MainFile(dir) + ".tmp").c_str()), 0);
        } else if (!FreezeFolder(folder, true)) {
            continue;  // this file system cannot freeze a folder
        }
        r.player.Setmoney(2);
        EXPECT_FALSE(s.SaveNow()) << name;
        EXPECT_EQ(told, std::vector<std::string>{kSaveFailedMessage}) << name;
        if (fault == Fault::ReadOnlyFolder) {
            ASSERT_TRUE(FreezeFolder(folder, false));
        }
        EXPECT_EQ(Slurp(MainFile(dir)), before) << name << ": the save before is whole";
        r.player.Setmoney(3);
        EXPECT_TRUE(s.SaveNow()) << name;
        EXPECT_NE(Slurp(MainFile(dir)).find("\"Savecode\":\"playerdata.money\",\"Savevelu\":\"3\""), std::string::npos)
            << name;
        EXPECT_EQ(told.size(), 1u) << name << ": a save that worked says nothing";
    }
}

// The backup is the last save that was read or written whole. A main file that was not (too
// short, or read with most of its values missing) is replaced, never moved over the backup,
// until this run has written a whole save of its own.
TEST(SaveLoad, AMainFileNotReadWholeNeverPushesTheBackupOut) {
    struct Case {
        const char* name;
        std::string main;
        bool whole;
    };
    std::string backup;
    {
        const std::string dir = savetest::ScratchDir("whole");
        savetest::Records old;
        SaveState s;
        savetest::Wire(s, old, dir);
        s.LoadNow();
        old.player.Setmoney(700);
        old.player.tutorial = kTutorialFinished;
        ASSERT_TRUE(s.SaveNow());
        backup = Slurp(MainFile(dir));
    }
    std::string nearEmpty = TableText("x");
    nearEmpty.replace(nearEmpty.find("\"mark\""), 6, "\"playerdata.money\"");
    const Case cases[] = {
        {"too short", "[]", false},
        {"most keys missing", nearEmpty, false},
        {"whole", backup, true},
    };
    for (const Case& c : cases) {
        LogLines log;
        const std::string dir = savetest::ScratchDir("keepbak");
        Spit(MainFile(dir), c.main);
        Spit(MainFile(dir) + ".bak", backup);
        savetest::WiredGame game(dir);
        auto& [r, s, told] = game;
        const SaveLoadResult got = s.LoadNow();
        EXPECT_EQ(got.file.partial, c.main == nearEmpty) << c.name;
        EXPECT_EQ(told, c.main == nearEmpty ? std::vector<std::string>{kSaveRepairedMessage} : std::vector<std::string>{})
            << c.name;
        r.player.Setmoney(5);
        ASSERT_TRUE(s.SaveNow()) << c.name;
        EXPECT_EQ(Slurp(MainFile(dir) + ".bak"), c.whole ? c.main : backup) << c.name;
        const std::string first = Slurp(MainFile(dir));
        r.player.Setmoney(6);
        ASSERT_TRUE(s.SaveNow()) << c.name;
        EXPECT_EQ(Slurp(MainFile(dir) + ".bak"), first) << c.name << ": a whole save of this run takes its place";
    }
}

// The whole load through SaveState: the player hears about it, the records come from the
// backup or start new, and plain absence stays silent.
TEST(SaveLoad, DamagedSaveTellsThePlayer) {
    struct Case {
        const char* name;
        bool damaged, backup;
        const char* message;  // nullptr: nothing said
        int money;
    };
    const Case cases[] = {
        {"damaged, backup good", true, true, kSaveRestoredMessage, 700},
        {"damaged, no backup", true, false, kSaveLostMessage, 0},
        {"no save at all", false, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        LogLines log;
        const std::string dir = savetest::ScratchDir("tell");
        if (c.backup) {
            savetest::Records old;
            SaveState s;
            savetest::Wire(s, old, dir);
            s.LoadNow();
            old.player.Setmoney(700);
            ASSERT_TRUE(s.SaveNow());
            std::filesystem::rename(MainFile(dir), MainFile(dir) + ".bak");
        }
        if (c.damaged) Spit(MainFile(dir), "{\"truncated\":[");
        savetest::WiredGame game(dir);
        auto& [r, s, told] = game;
        s.LoadNow();
        EXPECT_EQ(r.player.Getmoney(), c.money) << c.name;
        EXPECT_EQ(told, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.name;
        if (!c.damaged && !c.backup) {
            EXPECT_TRUE(SaveFolder(dir).empty()) << c.name << ": no empty file is made";
        }
    }
}

// Makes the killed writers. Forking copies the page tables of the whole process, and the
// test process grows large (sanitizer builds keep freed memory for a while), so the writers
// come from a small process forked before anything big exists. It reads the two save texts
// and the save once, then forks a writer on each request and reports its end.
class WriterSpawner {
public:
    WriterSpawner(std::string dir, std::array<std::string, 2> textFiles)
        : dir_(std::move(dir)), textFiles_(std::move(textFiles)) {
        if (::pipe(requests_) != 0 || ::pipe(answers_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(requests_[1]);
            ::close(answers_[0]);
            Serve();
        }
        ::close(requests_[0]);
        ::close(answers_[1]);
    }
    ~WriterSpawner() {
        ::close(requests_[1]);  // the spawner ends when its requests do
        ::close(answers_[0]);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    bool Ready() {
        char c = 0;
        return pid_ > 0 && Ask('i') && ::read(answers_[0], &c, 1) == 1 && c == 'r';
    }
    // A writer saving the two texts in turn until it is killed; 0 on failure.
    pid_t Spawn() {
        pid_t writer = 0;
        if (!Ask('s') || ::read(answers_[0], &writer, sizeof writer) != sizeof writer) return 0;
        return writer;
    }
    // After the writer was killed: whether it ended by the signal.
    bool Killed() {
        char c = 0;
        return ::read(answers_[0], &c, 1) == 1 && c == 'k';
    }

private:
    bool Ask(char c) { return ::write(requests_[1], &c, 1) == 1; }
    [[noreturn]] void Serve() {
        SaveStore store;
        std::array<std::string, 2> texts;
        char c = 0;
        while (::read(requests_[0], &c, 1) == 1) {
            if (c == 'i') {
                for (size_t i = 0; i < 2; ++i) texts[i] = Slurp(textFiles_[i]);
                store.Open(dir_);
                StoredTable t;
                const char ok = store.Read(t).source == SaveSource::Main ? 'r' : 'x';
                (void)!::write(answers_[1], &ok, 1);
            } else if (c == 's') {
                const pid_t writer = ::fork();
                if (writer == 0)
                    for (size_t n = 0;; ++n) store.Write(texts[n % 2]);
                (void)!::write(answers_[1], &writer, sizeof writer);
                int status = 0;
                const char end = ::waitpid(writer, &status, 0) == writer && WIFSIGNALED(status) ? 'k' : 'x';
                (void)!::write(answers_[1], &end, 1);
            }
        }
        ::_exit(0);
    }

    std::string dir_;
    std::array<std::string, 2> textFiles_;
    int requests_[2] = {-1, -1};
    int answers_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// A writer killed at random moments: after every kill the next read finds a whole save, the
// one written last or the one before it, and nothing was set aside as damaged. The writer
// saves two full saves of the game (made by the save pass) in turn, so each round is cheap
// and the kills land anywhere in the write, the flush and the two renames.
TEST(SaveStoreKill, AWriterKilledAtAnyMomentLeavesAWholeSave) {
    LogLines log;
    const std::string dir = savetest::ScratchDir("kill");
    const std::array<std::string, 2> textFiles = {dir + "/first.json", dir + "/second.json"};
    WriterSpawner spawner(dir, textFiles);

    std::array<std::string, 2> saves;
    {
        savetest::Records r;
        SaveState s;
        savetest::Wire(s, r, dir);
        s.LoadNow();
        r.player.tutorial = kTutorialFinished;
        for (size_t n = 0; n < 2; ++n) {
            r.player.Setmoney(1000 + static_cast<int>(n));
            ASSERT_TRUE(s.SaveNow());
            saves[n] = Slurp(MainFile(dir));
            Spit(textFiles[n], saves[n]);
        }
    }
    ASSERT_TRUE(spawner.Ready());

    std::mt19937 rng(20261220);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int completed = 0;  // rounds stopped between the two renames
    for (int round = 0; round < 50; ++round) {
        log.lines.clear();
        const pid_t writer = spawner.Spawn();
        ASSERT_GT(writer, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(writer, SIGKILL);
        ASSERT_TRUE(spawner.Killed()) << "round " << round;

        // A main file equal to one of the two saves is what the next load reads. Without
        // one (a kill between the renames), and every tenth round anyway, the loader's own
        // read decides.
        const bool whole = [&] {
            if (!std::filesystem::exists(MainFile(dir))) return false;
            const std::string main = Slurp(MainFile(dir));
            return main == saves[0] || main == saves[1];
        }();
        if (!whole || round % 10 == 0) {
            SaveStore store;
            store.Open(dir);
            StoredTable t;
            const SaveFileRead got = store.Read(t);
            ASSERT_EQ(got.source, SaveSource::Main) << "round " << round;
            ASSERT_FALSE(got.damaged) << "round " << round << ": " << got.why;
        }
        const std::string read = Slurp(MainFile(dir));
        ASSERT_TRUE(read == saves[0] || read == saves[1]) << "round " << round;
        if (std::filesystem::exists(MainFile(dir) + ".bak")) {
            const std::string backup = Slurp(MainFile(dir) + ".bak");
            ASSERT_TRUE(backup == saves[0] || backup == saves[1]) << "round " << round;
        }
        if (log.contains("was completed")) ++completed;
    }
    for (const std::string& name : SaveFolder(dir))
        EXPECT_TRUE(name == "SaveData.json" || name == "SaveData.json.bak" || name == "SaveData.json.tmp") << name;
    RecordProperty("replacements_completed", completed);

    // And the game itself reads what is left.
    savetest::Records back;
    SaveState load;
    savetest::Wire(load, back, dir);
    const SaveLoadResult got = load.LoadNow();
    EXPECT_EQ(got.values.badValues, 0);
    EXPECT_TRUE(back.player.Getmoney() == 1000 || back.player.Getmoney() == 1001);
}

}  // namespace

// What the player is told about a damaged save must read in every shipped language.
TEST(SaveLoad, DamagedSaveMessagesAreInTheLanguagePack) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((std::string(KM_DATA_DIR) + "/xml/language_N.xml").c_str()));
    for (const char* message : {game::kSaveRestoredMessage, game::kSaveLostMessage, game::kSaveRepairedMessage,
                                game::kSaveFailedMessage}) {
        bool found = false;
        for (auto wd : doc.document_element().children("wd"))
            if (std::string(wd.child("ko").text().get()) == message) found = !std::string(wd.child("en").text().get()).empty();
        EXPECT_TRUE(found) << message;
    }
}
