#include "persistence/save_state.h"

#include "core/core_system.h"

#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace game {
namespace {

// The load gives up the frame before these loop indexes (about fifty frames in all).
bool LoadWaitsBefore(int group, int index) {
    // With Inventory indexes 1..899 the default case waits before 101, 202 and so on up to 808,
    // eight frames in all. Tank kinds 1..100 hold no multiple of 101 and never wait, while Maps
    // and Achievements start at 0 and so wait before their first index.
    switch (group) {
        case SaveGroup::Player: return index == 1;  // before roundstar[0]
        case SaveGroup::Skills: return index < 4;
        default: return index % 101 == 0;
    }
}

}  // namespace

// --- wiring ---------------------------------------------------------------------------------

SaveRecords SaveState::Records() {
    // A fresh copy on each call, so pointers the controller sets later are picked up. fsDtime
    // points at this object's own member, which lets the keyed walks read and write the save time
    // like the other values.
    SaveRecords r = savehooks.records;
    r.fsDtime = &fsDtime;
    return r;
}

SaveTime SaveState::Now() const { return savehooks.now ? savehooks.now() : LocalNow(); }

// The host has to be set before DataLoad runs: that routine waits for b_setdata, which only the
// routine started here will set.
void SaveState::StartRoutine(eng::Routine r) {
    if (savehooks.StartRoutine) savehooks.StartRoutine(std::move(r));
    else eng::logError("saved game: no host for its routines");
}

bool SaveState::CanWrite(const char* what) const {
    // Before the load has read the stored table, the table holds no keys (or the start-up
    // values): writing it would replace the player's save with an empty one.
    if (!loadfinished) {
        eng::logInfo("%s before the saved game was loaded: nothing written", what);
        return false;
    }
    return true;
}

// Zero means the template has not been built yet; BeginLoad relies on this to tell a first load
// from a repeated one.
int SaveState::GetDataCount() const {
    int n = 0;
    for (const SaveArray& g : asavedata) n += static_cast<int>(g.savedata.size());
    return n;
}

// --- saving ---------------------------------------------------------------------------------

void SaveState::DataSave() {
    // Test mode needs no sign-in. Otherwise a missing CheckLogin counts as not signed in, and the
    // request ends in Relogin without being queued for later.
    const bool signedIn = g_test == 0 && savehooks.CheckLogin && savehooks.CheckLogin();
    if (g_test != 0 || signedIn) {
        const PlayerData* pd = savehooks.records.playerdata;
        if (!pd || pd->tutorial < kTutorialFinished) return;  // no save while the tutorial runs
        if (!CanWrite("save requested")) return;
        StartRoutine(CoDataSave(-1));
        return;
    }
    if (savehooks.Relogin) savehooks.Relogin();
}

eng::Routine SaveState::CoDataSave(int changenum) {
    (void)changenum;
    if (savehooks.GetTime) savehooks.GetTime();
    co_await eng::WaitRealtime{0.1};
    // The fetch just started has normally not finished: the stamp is the last one that did.
    fsDtime = savehooks.timenow ? savehooks.timenow() : std::nullopt;
    // One request, one pass: in test mode with a running game both conditions hold.
    const bool running = savehooks.g_gameload && *savehooks.g_gameload == 1;
    // Outside test mode a request made while g_gameload is 0 or 2 still stamps fsDtime but starts
    // no save pass.
    if (g_test == 1 || running) SetData(-1);
    co_await eng::NextFrame{};
}

void SaveState::SetData(int changenum) { StartRoutine(SetSaveData(changenum)); }

void SaveState::WriteSettings() {
    if (!savehooks.settings) return;
    const SaveSettings s = savehooks.settings();
    eng::Prefs::setString("g_languageseting", s.g_languageseting);
    eng::Prefs::setInt("g_bgm", s.g_bgm);
    eng::Prefs::setInt("g_sfx", s.g_sfx);
    eng::Prefs::setInt("g_grapqul", s.g_grapqul);
}

bool SaveState::StoreText(const std::string& text) {
    if (g_test == 1) return StoreResult(savestore.Submit(text));
    if (savehooks.CloudWrite) savehooks.CloudWrite(text);
    return true;
}

bool SaveState::StoreResult(uint64_t save) {
    const bool ok = savestore.Wait(save);
    TellIfWriteFailed();
    return ok;
}

void SaveState::TellIfWriteFailed() {
    // Once per failed write, whichever pass sees it first; the next save writes again.
    if (savestore.TakeFailure() && savehooks.TellPlayer) savehooks.TellPlayer(kSaveFailedMessage);
}

eng::Routine SaveState::SetSaveData(int changenum) {
    changenum = -1;
    (void)changenum;
    if (!CanWrite("save pass")) co_return;
    WriteSettings();
    for (int g = SaveGroup::Player; g <= SaveGroup::Achievements; ++g) {
        const GroupLoop loop = GroupLoopOf(g);
        WriteEntries(asavedata, Records(), g, loop.first, loop.last);
    }
    for (int i = 0; i < 4; ++i) {
        co_await eng::NextFrame{};
        if (savehooks.DataLoadUPdate) savehooks.DataLoadUPdate(lodingstring);
        WriteEntries(asavedata, Records(), SaveGroup::Skills, i, i);
    }
    WriteEntries(asavedata, Records(), SaveGroup::Skills, 4, 7);
    if (g_test != 1) {
        StoreText(GetStringJson::getsj(asavedata));
        b_setdata = true;
        co_await eng::NextFrame{};
        co_return;
    }
    // The file is written and flushed off the main thread; the pass waits for it in frames.
    const uint64_t save = savestore.Submit(GetStringJson::getsj(asavedata));
    b_setdata = true;
    co_await eng::NextFrame{};
    co_await eng::WaitUntil{[this, save] { return savestore.Done(save); }};
    TellIfWriteFailed();
}

void SaveState::WriteTable() {
    WriteSettings();
    for (int g = SaveGroup::Player; g <= SaveGroup::Skills; ++g) {
        const GroupLoop loop = GroupLoopOf(g);
        WriteEntries(asavedata, Records(), g, loop.first, loop.last);
    }
}

bool SaveState::SaveNow() {
    if (g_test == 1) {
        const uint64_t save = SaveStart();
        return save != 0 && StoreResult(save);
    }
    if (!CanWrite("save")) return false;
    WriteTable();
    const bool ok = StoreText(GetStringJson::getsj(asavedata));
    b_setdata = true;
    return ok;
}

uint64_t SaveState::SaveStart() {
    if (g_test != 1 || !CanWrite("save")) return 0;
    WriteTable();
    const uint64_t save = savestore.Submit(GetStringJson::getsj(asavedata));
    b_setdata = true;
    return save;
}

// --- the template ---------------------------------------------------------------------------

void SaveState::SetData1() { StartRoutine(SetSaveData1()); }

eng::Routine SaveState::SetSaveData1() {
    for (int g = SaveGroup::Player; g <= SaveGroup::Achievements; ++g) {
        const GroupLoop loop = GroupLoopOf(g);
        TemplateEntries(asavedata, Records(), g, loop.first, loop.last);
    }
    for (int i = 0; i < 4; ++i) {
        co_await eng::NextFrame{};
        if (savehooks.DataLoadUPdate) savehooks.DataLoadUPdate(lodingstring);
        TemplateEntries(asavedata, Records(), SaveGroup::Skills, i, i);
    }
    TemplateEntries(asavedata, Records(), SaveGroup::Skills, 4, 7);
    b_setdata = true;
    co_await eng::NextFrame{};
}

// --- loading --------------------------------------------------------------------------------

bool SaveState::BeginLoad() {
    lastload = SaveLoadResult{};
    std::string why;
    if (!Records().complete(&why)) {
        eng::logError("saved game not loaded: %s", why.c_str());
        lastload.refused = true;
        return false;
    }
    // A second load would append a second copy of every key and run the set-up twice.
    if (gameloding || GetDataCount() > 0) {
        eng::logError("saved game not loaded: it was loaded once already in this scene");
        lastload.refused = true;
        return false;
    }
    loadnum = 0;
    loadgage = 0;
    loadfound = 0;
    gameloding = 1;
    b_setdata = false;
    jsavedata = StoredTable{};
    return true;
}

void SaveState::TakeStored() {
    SaveFileRead& file = lastload.file;
    // Both roads keep the local file: the cloud road writes every save there first.
    savestore.Open(savehooks.userDir.empty() ? eng::Engine::userDir() : savehooks.userDir);
    if (g_test == 1) {
        file = savestore.Read(jsavedata);
    } else if (savehooks.PreferLocal && savehooks.PreferLocal()) {
        // The last save reached the local file but not the cloud.
        file = savestore.Read(jsavedata);
        if (file.source != SaveSource::None) eng::logInfo("saved game: the local file is newer than the cloud's");
    }
    if (g_test != 1 && file.source == SaveSource::None) {
        const std::string bytes = savehooks.CloudBytes ? savehooks.CloudBytes() : std::string();
        if (bytes.size() >= SaveStore::kMinBytes) {
            std::string why;
            if (ParseStoredTable(bytes, jsavedata, &why) == StoredProblem::None) {
                file.source = SaveSource::Main;
            } else {
                file.damaged = true;
                file.why = why;
                eng::logError("cloud saved game: %s; a new game starts", why.c_str());
            }
        }
    }
    // No save: the template is read, and the migration then makes a new game of it.
    if (file.source == SaveSource::None) jsavedata = StoredFromTable(asavedata);
    if (file.damaged && savehooks.TellPlayer)
        savehooks.TellPlayer(file.source == SaveSource::Backup ? kSaveRestoredMessage : kSaveLostMessage);
}

void SaveState::FinishRead() {
    RepairLinks(Records(), lastload.values);
    const SaveSource from = lastload.file.source;
    // A stored table that gave fewer than half of its values is no whole save: keep the backup
    // (the last save that was) until this run has written a whole one.
    if (from != SaveSource::None && (loadfound - lastload.values.badValues) * 2 < loadgage) {
        lastload.file.partial = true;
        if (from == SaveSource::Main) savestore.NotWhole();
        eng::logWarn("saved game: only %d of %d values were read; the backup is kept", loadfound - lastload.values.badValues,
                     loadgage);
    }
    // Told once, and not on top of the damaged-save message.
    if ((lastload.values.badValues > 0 || lastload.file.partial) && !lastload.file.damaged && savehooks.TellPlayer)
        savehooks.TellPlayer(kSaveRepairedMessage);
    lastload.values.Log(from == SaveSource::Main     ? (g_test == 1 ? savestore.MainPath() : "cloud saved game")
                        : from == SaveSource::Backup ? savestore.BackupPath()
                                                     : "new game");
    jsavedata = StoredTable{};  // read once; the memory goes back
}

eng::Routine SaveState::DataLoad() {
    if (!BeginLoad()) co_return;
    SetData1();
    co_await eng::WaitUntil{[this] { return b_setdata; }};

    TakeStored();
    // Counts the template's keys, which are the ones the load walks through, not the entries found
    // in the stored table.
    loadfull = GetDataCount();
    if (savehooks.DataLoadUPdate) savehooks.DataLoadUPdate("");
    loadnum = 0;
    co_await eng::NextFrame{};

    // Taken once, so values read many frames apart are all handled with the same time.
    const SaveTime now = Now();
    for (int g = SaveGroup::Player; g <= SaveGroup::Skills; ++g) {
        if (g == SaveGroup::Inventory && savehooks.GetcRoundXml) savehooks.GetcRoundXml(0);
        loadnum = 0;
        const GroupLoop loop = GroupLoopOf(g);
        int i = loop.first;
        while (i <= loop.last) {
            if (LoadWaitsBefore(g, i)) {
                co_await eng::NextFrame{};
                if (savehooks.DataLoadUPdate) savehooks.DataLoadUPdate(lodingstring);
            }
            // Extends the block up to the next waiting index. Inventory is read as 1..100, then
            // 101..201; Skills as 0, 1, 2 and then 3..7, since no index from 4 on waits.
            int next = i + 1;
            while (next <= loop.last && !LoadWaitsBefore(g, next)) ++next;
            ReadEntries(*this, Records(), g, i, next - 1, lastload.values, now);
            i = next;
        }
    }
    FinishRead();

    if (savehooks.g_gameload) *savehooks.g_gameload = 2;
    if (savehooks.AfterLoad) savehooks.AfterLoad();
    // Raised last, so a save requested from within AfterLoad is still turned down by CanWrite.
    loadfinished = true;
}

SaveLoadResult SaveState::LoadNow() {
    if (!BeginLoad()) return lastload;
    for (int g = SaveGroup::Player; g <= SaveGroup::Skills; ++g) {
        const GroupLoop loop = GroupLoopOf(g);
        TemplateEntries(asavedata, Records(), g, loop.first, loop.last);
    }
    b_setdata = true;
    TakeStored();
    loadfull = GetDataCount();
    const SaveTime now = Now();
    for (int g = SaveGroup::Player; g <= SaveGroup::Skills; ++g) {
        loadnum = 0;
        const GroupLoop loop = GroupLoopOf(g);
        ReadEntries(*this, Records(), g, loop.first, loop.last, lastload.values, now);
    }
    FinishRead();
    loadfinished = true;
    return lastload;
}

void SaveState::Checkver() {
    if (!savehooks.records.playerdata) return;
    const SaveRecords r = Records();
    RepairGrades(r);
    // With kSaveVersion 7, a stored ver of 6 or less starts a new game and 7 keeps the save. The
    // new ver is set after the reset, so it holds whatever the reset writes.
    if (r.playerdata->ver <= kSaveVersion - 1) {
        DataReset();
        r.playerdata->ver = kSaveVersion;
    }
}

// Changes the records only; the table keeps its old values until the next save pass. The hooks run
// after the new values are in place.
void SaveState::DataReset() {
    const SaveRecords r = Records();
    if (!r.complete()) return;
    NewGameValues(r);
    if (savehooks.InfoWindowRe) savehooks.InfoWindowRe();
    if (r.playerdata->tutorial == 0 && savehooks.ShowFirstHint) savehooks.ShowFirstHint();
}

// A save request of the game: counted, then the saved game's own save.
void CoreSystem::DataSave() {
    ++savecount;
    saved().DataSave();
}

}  // namespace game
