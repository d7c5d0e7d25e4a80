#pragma once
// The saved game's state and operations on the controller: the save request and its chain
// (saving step, save pass), the load with its template, the version migration and the
// new-game reset. CoreSystem inherits SaveState, so the fields keep their names there.
//
// Saving: DataSave → CoDataSave (starts a web time fetch, waits 0.1 s of real time, stamps
// fsDtime with the last web time) → one save pass SetSaveData (settings into the preferences
// store, every value into the table by key, the table's JSON text into the local file in test
// mode or to the cloud otherwise). A request before the load has finished, or while the
// tutorial runs, writes nothing.
//
// Loading (DataLoad, once per start of the main scene): builds the template, takes the
// stored table (the local file in test mode, the cloud bytes otherwise; the template itself
// when there is no save), reads every key into the records over many frames, repairs the
// fitting links, sets g_gameload to 2 and calls AfterLoad, whose end calls Checkver.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/routine.h"
#include "persistence/save_keys.h"
#include "persistence/save_store.h"
#include "persistence/save_table.h"
#include "persistence/save_values.h"

namespace game {

// Shown on the message line (through the language pack) when a damaged save was set aside.
inline constexpr const char* kSaveRestoredMessage = "저장 데이터가 손상되어 이전 저장 데이터를 불러왔습니다.";
inline constexpr const char* kSaveLostMessage = "저장 데이터가 손상되어 새 게임을 시작합니다.";
// Shown when values of the save were unusable (or most were missing) and took their defaults.
inline constexpr const char* kSaveRepairedMessage = "저장 데이터 일부가 손상되어 기본값으로 복구했습니다.";
// Shown when a save could not be written; the next save tries again.
inline constexpr const char* kSaveFailedMessage = "저장하지 못했습니다. 다음 저장 때 다시 시도합니다.";

inline constexpr int kTutorialFinished = 9999;
inline constexpr int kSaveVersion = 7;

// The settings the save pass copies into the preferences store.
struct SaveSettings {
    std::string g_languageseting = "ko";
    int g_bgm = 1;
    int g_sfx = 1;
    int g_grapqul = 2;
};

// What the save road needs from the rest of the game. The controller fills it once its
// records exist (after the data build) and before it starts the load. Empty callbacks are
// skipped.
struct SaveHooks {
    SaveRecords records;               // fsDtime is SaveState's own and need not be set
    int* g_gameload = nullptr;         // 0 loading, 2 waiting for the title touch, 1 running
    std::string userDir;               // the save file's folder; empty: eng::Engine::userDir()

    std::function<void(eng::Routine)> StartRoutine;             // on the controller
    std::function<SaveSettings()> settings;                     // read by each save pass
    std::function<void(const std::string&)> DataLoadUPdate;     // the loading gauge's message
    std::function<void(const std::string&)> TellPlayer;         // a Korean text for the message line
    std::function<void(int)> GetcRoundXml;                      // wave scripts of a block of stages
    std::function<void()> AfterLoad;
    std::function<void()> InfoWindowRe;
    std::function<void()> ShowFirstHint;                        // tutorial panel T1, BT1-1 on, BT1 off
    std::function<void()> GetTime;                              // starts a web time fetch
    std::function<std::optional<SaveTime>()> timenow;           // the last web time; none before one arrived
    std::function<SaveTime()> now;                              // empty: the device clock

    // The cloud road (g_test 0).
    std::function<bool()> CheckLogin;
    std::function<void()> Relogin;                              // relogin overlay and loop
    std::function<void(const std::string&)> CloudWrite;         // the JSON text of a save pass
    std::function<std::string()> CloudBytes;                    // the bytes read from the cloud
    std::function<bool()> PreferLocal;                          // the local file holds a newer save
};

// What a load found.
struct SaveLoadResult {
    bool refused = false;   // not loaded at all (a second load, or records not built)
    SaveFileRead file;      // where the stored table came from, and what was set aside
    SaveReadReport values;  // values that took their defaults, links cleared
};

struct SaveState : SaveReadState {
    // --- the controller's fields, by the names the rest of the game uses ----------------------
    int g_test = 0;           // 1 off Android: the local file instead of the cloud
    SaveTable asavedata;      // the table: ten groups, filled once by the template
    bool b_setdata = false;   // the template routine or a save pass has finished its table work
    int gameloding = 0;       // 1 from the moment the first load starts
    // The save time: stamped by every saving step from the last web time and saved under
    // "fsDtime". None while no web time has arrived: such a save says so instead of holding a
    // made-up time, and the offline timers are not advanced from it after the next load.
    std::optional<SaveTime> fsDtime;

    // --- ours ---------------------------------------------------------------------------------
    bool loadfinished = false;  // the load and its after-load set-up are done: saves may write
    SaveHooks savehooks;
    SaveStore savestore;
    SaveLoadResult lastload;

    // --- saving -------------------------------------------------------------------------------
    void DataSave();
    eng::Routine CoDataSave(int changenum);
    void SetData(int changenum);               // starts the save pass
    eng::Routine SetSaveData(int changenum);   // the save pass

    // --- the table ----------------------------------------------------------------------------
    void SetData1();                           // starts the template routine
    eng::Routine SetSaveData1();
    int GetDataCount() const;

    // --- loading ------------------------------------------------------------------------------
    eng::Routine DataLoad();
    void Checkver();
    void DataReset();

    // --- the same roads without waits (tests, tools, the restart test) -------------------------
    // A save pass: false when nothing was written.
    bool SaveNow();
    // The same pass handing the text to the save file's writer without waiting for the disk:
    // the save's number for savestore.Wait, 0 when nothing was handed over.
    uint64_t SaveStart();
    // Template, stored table, every value, link repair; no AfterLoad and no Checkver.
    SaveLoadResult LoadNow();

private:
    SaveRecords Records();
    SaveTime Now() const;
    bool CanWrite(const char* what) const;
    void StartRoutine(eng::Routine r);
    bool BeginLoad();
    void TakeStored();
    void FinishRead();
    void WriteSettings();
    void WriteTable();
    bool StoreText(const std::string& text);
    bool StoreResult(uint64_t save);  // waits for the save file's writer
    void TellIfWriteFailed();
};

}  // namespace game
