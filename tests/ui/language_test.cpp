/*
 * Checks the language support on small packs written for one test, on the shipped packs and on a
 * headless engine. A typical path loads the three packs, sets a language code, looks texts up, and
 * compares both the returned text and langt, where lookups note what they could not translate. For
 * scene texts the order is SetTextNum, which turns labels into "L:n" keys, then GetLangXml, then
 * StartLanguageRenew, which swaps the keys for translations over several frames. The data folder,
 * preferences, device and time are global to the process, so tests that redirect the data folder,
 * preferences or device put them back at the end.
 */
#include <gtest/gtest.h>

#include "support/log_capture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "platform/device.h"
#include "ui/language.h"
#include "support/build_paths.h"

namespace fs = std::filesystem;
using game::LanguageState;

namespace {

// A behaviour that carries the language state the way the controller does.
struct LangHost : eng::Component<LangHost>, LanguageState {
    static constexpr const char* kType = "LangHost";
};

// Returns a folder that exists and that the caller must remove. The process id keeps test programs
// running side by side apart, and the counter keeps calls within one process apart, so the first
// call with "packs" in process 4711 gives km_lang_packs_4711_1.
fs::path scratch(const std::string& tag) {
    static int counter = 0;
    fs::path dir = fs::temp_directory_path() /
                   ("km_lang_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    fs::create_directories(dir);
    return dir;
}

void writeFile(const fs::path& file, const std::string& text) {
    // An ofstream creates the file but not its folders, so they have to exist before it opens.
    fs::create_directories(file.parent_path());
    // Binary mode keeps "\n" as one byte on every platform, and opening this way replaces the old
    // content.
    std::ofstream(file, std::ios::binary) << text;
}

std::string pack(const std::vector<std::string>& rows) {
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<language>\n";
    for (auto& r : rows) s += "  " + r + "\n";
    return s + "</language>\n";
}

// Both texts are inserted raw, so a caller that needs & or < in a cell must write it escaped.
std::string wd(const std::string& ko, const std::string& en) { return "<wd><ko>" + ko + "</ko><en>" + en + "</en></wd>"; }

// Rows 0..213 of a small general pack (a row for every label key): "행n" / "Row n", with some
// rows replaced.
std::vector<std::string> generalRows(const std::map<int, std::string>& replaced = {}) {
    std::vector<std::string> rows;
    // The whole range is needed because GetLangXml refuses a general pack that stops before
    // kLastLabelKey. A replacement numbered above that key is never looked up and so has no
    // effect.
    for (int n = 0; n <= game::kLastLabelKey; ++n) {
        auto it = replaced.find(n);
        rows.push_back(it != replaced.end() ? it->second : wd("행" + std::to_string(n), "Row " + std::to_string(n)));
    }
    return rows;
}

// Packs written to a scratch data folder for the length of a test.
class TempPacks : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so this initialiser gives each test
    // its own folder.
    fs::path dir = scratch("packs");
    void SetUp() override { eng::Resources::setDataDir(dir.string()); }
    void TearDown() override {
        // The data folder is shared by the whole process. The tests that load the shipped packs
        // without this fixture need it pointing back at KM_DATA_DIR.
        eng::Resources::setDataDir(KM_DATA_DIR);
        // With an error_code remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void write(const std::string& name, const std::string& text) { writeFile(dir / "xml" / (name + ".xml"), text); }
    // An empty list still produces a valid pack with a root and no rows. The loader accepts that
    // for A and I, but not for N, which must hold every label row.
    void writeAll(const std::vector<std::string>& n, const std::vector<std::string>& a, const std::vector<std::string>& i) {
        write("language_N", pack(n));
        write("language_A", pack(a));
        write("language_I", pack(i));
    }
};

// Frames stepped on a manual clock, as the engine runs them.
struct Frames {
    // Declared before the scene, so the clock is destroyed after it.
    eng::ManualClock clock;
    eng::Scene scene{"QZ"};
    Frames() {
        eng::Time::reset(&clock);
        // The time scale is global as well, so it is set here instead of relying on what an
        // earlier test left.
        eng::Time::setTimeScale(1);
    }
    ~Frames() { scene.clear(); }
    // The clock moves first, so that beginFrame sees 1/60 s more than in the last frame before the
    // scene is stepped.
    void step() {
        clock.advance(1.0 / 60);
        eng::Time::beginFrame();
        eng::stepScene(scene);
    }
    // The new object owns the component. Tests step one frame after this call so that the host has
    // begun before it starts a pass.
    LangHost* host() { return scene.createRoot("GameSystem")->add<LangHost>(); }
    // Without a parent the text gets a root object of its own. Roots are visited in the order of
    // creation, so the order of these calls is the order in which a pass reaches the texts.
    eng::Text* text(eng::Object* parent, const std::string& name, const std::string& s) {
        eng::Object* o = parent ? parent->createChild(name) : scene.createRoot(name);
        auto* t = o->add<eng::Text>();
        t->text = s;
        return t;
    }
};


// --- lookups ----------------------------------------------------------------------------------------

using LangLookup = TempPacks;

TEST_F(LangLookup, FirstMatchingRowDecidesExactlyAndMissingTextsAreLogged) {
    writeAll(generalRows({{0, wd("사과", "Apple")}, {1, "<wd><ko>중복</ko><ja>ダブり</ja></wd>"}, {2, wd("중복", "Second")},
                          {3, wd("임  무", "MISSION")}, {4, "<wd><ko>가 &amp; 나</ko><en>A &amp; B&#10;C</en></wd>"},
                          {5, "<wd><ko><![CDATA[<태그>]]></ko><en>tag</en></wd>"}}),
             {}, {});
    struct Case {
        const char* code;
        const char* key;
        const char* shown;
        bool logged;
    };
    const Case cases[] = {
        {"en", "사과", "Apple", false},
        {"ko", "사과", "사과", false},           // Korean reads the key row itself
        {"ja", "사과", "사과", true},            // row without the language
        {"en", "중복", "중복", true},            // first row lacks "en": the second is never consulted
        {"ja", "중복", "ダブり", false},
        {"en", "임  무", "MISSION", false},
        {"en", "임 무", "임 무", true},          // spaces count
        {"en", "사과 ", "사과 ", true},
        {"en", "가 & 나", "A & B\nC", false},    // escapes and character references
        {"en", "<태그>", "tag", false},          // CDATA
        {"en", "Apple", "Apple", true},          // only the Korean column is a key
        {"en", "", "", true},
    };
    for (const Case& c : cases) {
        // A new host for each case starts with an empty langt, so the log can be compared as a
        // whole and not just searched.
        LangHost s;
        ASSERT_TRUE(s.GetLangXml());
        s.g_languageseting = c.code;
        EXPECT_EQ(s.LanguageNRenew(c.key), c.shown) << c.code << " " << c.key;
        // A miss returns the key unchanged and adds it to the log with two line breaks: "Apple"
        // gives "Apple\n\n". A hit adds nothing, even where the translation equals the key, as
        // with Korean.
        EXPECT_EQ(s.langt, c.logged ? std::string(c.key) + "\n\n" : "") << c.code << " " << c.key;
    }
}

TEST_F(LangLookup, EachLookupReadsItsOwnPackAndTheLogGrows) {
    writeAll(generalRows({{0, wd("일반", "General")}}), {wd("업적", "Achievement")}, {wd("아이템", "Item")});
    LangHost s;
    ASSERT_TRUE(s.GetLangXml());
    s.g_languageseting = "en";
    EXPECT_EQ(s.LanguageNRenew("일반"), "General");
    EXPECT_EQ(s.LanguageARenew("업적"), "Achievement");
    EXPECT_EQ(s.LanguageIRenew("아이템"), "Item");
    // Every text is now asked of a pack that lacks it, although another pack has it. Getting the
    // text back shows that a lookup does not fall through to the other packs.
    EXPECT_EQ(s.LanguageNRenew("업적"), "업적");
    EXPECT_EQ(s.LanguageARenew("아이템"), "아이템");
    EXPECT_EQ(s.LanguageIRenew("일반"), "일반");
    // The three lookups share one log, which keeps the order of the calls.
    EXPECT_EQ(s.langt, "업적\n\n아이템\n\n일반\n\n");
}

// Unlike a miss in a loaded pack, a lookup before loading leaves no entry in the log.
TEST_F(LangLookup, BeforeThePacksAreLoadedTextsStandForThemselves) {
    LangHost s;
    s.g_languageseting = "en";
    EXPECT_EQ(s.LanguageNRenew("획득"), "획득");
    EXPECT_EQ(s.LanguageARenew("영웅"), "영웅");
    EXPECT_EQ(s.LanguageIRenew("총"), "총");
    EXPECT_EQ(s.langt, "");
}

// --- language codes ------------------------------------------------------------------------------------

TEST(LangCodes, DeviceLanguageTable) {
    // Case is ignored, "-" and "_" both separate the parts, and the whole first part must match,
    // so "zhx" is not Chinese. "ar" is the game's code for Traditional Chinese, which is why a
    // device reporting "ar" gets "en". For Chinese the script outweighs the region: "zh-Hans-TW"
    // gives "cn", while "zh-TW" without a script gives "ar".
    const std::pair<const char*, const char*> cases[] = {
        {"ko", "ko"},      {"en", "en"},      {"fr", "fr"},      {"es", "es"},      {"pt", "pt"},  {"it", "it"},
        {"ru", "ru"},      {"ja", "ja"},      {"vi", "vi"},      {"th", "th"},      {"de", "de"},  {"en-US", "en"},
        {"pt_BR", "pt"},   {"KO", "ko"},      {"ko-kr", "ko"},   {"nl", "en"},      {"", "en"},    {"kr", "en"},
        {"ko-", "ko"},     {"-", "en"},       {"ar", "en"},      {"zhx", "en"},     {"z", "en"},
        // Chinese in every form SDL and the devices report: with or without script and region.
        {"zh", "cn"},      {"ZH", "cn"},      {"zh-CN", "cn"},   {"zh_CN", "cn"},   {"zh-cn", "cn"}, {"zh-SG", "cn"},
        {"zh_Hans", "cn"}, {"zh-Hans-CN", "cn"}, {"zh-TW", "ar"}, {"zh-HK", "ar"},  {"zh-Hant", "ar"}, {"zh-MO", "ar"},
        {"zh-Hant-HK", "ar"}, {"zh_TW", "ar"}, {"zh-Hans-TW", "cn"}, {"zh-", "cn"},
    };
    for (auto& [device, code] : cases) EXPECT_EQ(LanguageState::FindLanguage(device), code) << device;
}

TEST(LangCodes, StoredCodesOutsideTheKnownThirteenReadAsTheDeviceLanguage) {
    // A stored code must match exactly, with its case and without extra characters. The exception
    // is "kr", which reads as "ko". Anything else falls back to the device through the same table
    // as FindLanguage: "xx" on "zh-Hant" gives "ar", and "language/wd" on an empty device language
    // gives "en".
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"kr", "ja", "ko"},       {"ko", "ja", "ko"},       {"ar", "en", "ar"},     {"de", "ko", "de"},
        {"", "ja", "ja"},         {"xx", "zh-Hant", "ar"},  {"EN", "ko", "ko"},     {"en ", "fr", "fr"},
        {"language/wd", "", "en"}, {"../ko", "ru", "ru"},   {"ko\n", "vi", "vi"},   {"zh", "th", "th"},
    };
    for (auto& [stored, device, code] : cases)
        EXPECT_EQ(LanguageState::StoredLanguage(stored, device), code) << '"' << stored << "\" on " << device;
}

TEST(LangCodes, StartUpReadsThePreferencesAndTheDevice) {
    const fs::path dir = scratch("prefs");
    eng::Prefs::open(dir.string());
    auto device = std::make_unique<platform::FakeDevice>();
    // Ownership moves to Device in the next statement, so this plain pointer is kept to change the
    // language between cases. It must not be used after install(nullptr) below.
    platform::FakeDevice* fake = device.get();
    platform::Device::install(std::move(device));
    struct Case {
        const char* stored;  // nullptr: no key
        const char* device;
        const char* code;
        bool warned;
    };
    const Case cases[] = {
        {nullptr, "ja", "ja", false}, {nullptr, "", "en", false}, {"kr", "en", "ko", false},
        {"fr", "ko", "fr", false},    {"<ko>", "de", "de", true},  {"", "ko", "ko", true},
    };
    for (const Case& c : cases) {
        LogLines log;
        // Without this the value of the previous case would still be stored when a case wants no
        // key at all.
        eng::Prefs::clearAll();
        if (c.stored) eng::Prefs::setString(LanguageState::kPrefsKey, c.stored);
        fake->language = c.device;
        LanguageState s;
        s.ReadLanguageSetting();
        EXPECT_EQ(s.g_languageseting, c.code) << (c.stored ? c.stored : "(none)");
        // A warning is expected just for a stored value that cannot be used, here "<ko>" and the
        // empty string. A missing key is the normal first start, and "kr" is converted silently.
        EXPECT_EQ(!log.lines.empty(), c.warned) << (c.stored ? c.stored : "(none)");
    }
    {
        // An int under the key (the boot screen's kind of read) is no code either.
        LogLines log;
        eng::Prefs::clearAll();
        // The value has the wrong type for a string read, so the setting must fall back to the
        // device language "it".
        eng::Prefs::setInt(LanguageState::kPrefsKey, 3);
        fake->language = "it";
        LanguageState s;
        s.ReadLanguageSetting();
        EXPECT_EQ(s.g_languageseting, "it");
    }

    // The globals are released before the folder goes: the device first, then the preferences,
    // which are emptied and closed because they were opened in this folder.
    platform::Device::install(nullptr);
    eng::Prefs::clearAll();
    eng::Prefs::close();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// --- malformed packs -----------------------------------------------------------------------------------

using LangPacks = TempPacks;

TEST_F(LangPacks, AMalformedOrMissingPackFailsNamingTheResourceAndTheRow) {
    const std::string goodN = pack(generalRows());
    const std::string goodA = pack({wd("영웅", "Hero")});
    const std::string goodI = pack({wd("총", "Gun")});
    auto rows = [](std::map<int, std::string> r) { return pack(generalRows(r)); };
    struct Case {
        const char* what;
        std::string n, a, i;  // "" = file absent
        std::vector<std::string> expected;
    };
    // The 12 bytes are "<wd><ko>" (8), the UTF-8 syllable (3) and the digit (1), so the file ends
    // inside an open <ko> of row 8. Searching with the closing tag keeps rows 80 to 89 from
    // matching.
    std::string truncated = goodN.substr(0, goodN.find("<wd><ko>행8</ko>") + 12);
    std::vector<std::string> short213 = generalRows();
    // Leaves 213 rows, numbered 0 to 212, one short of the last label key.
    short213.pop_back();
    const Case cases[] = {
        {"missing N", "", goodA, goodI, {"xml/language_N", "no such resource"}},
        {"missing I", goodN, goodA, "", {"xml/language_I", "no such resource"}},
        {"cut short", truncated, goodA, goodI, {"xml/language_N line 11 (row 8)", "malformed XML"}},
        {"bad tag", rows({{7, "<wd><ko>행7</ko><en>Row 7</wd>"}}), goodA, goodI, {"xml/language_N line", "(row 7)"}},
        {"root", "<languages>" + wd("a", "b") + "</languages>", goodA, goodI, {"xml/language_N", "<languages>"}},
        {"no ko", rows({{12, "<wd><en>Row 12</en></wd>"}}), goodA, goodI, {"xml/language_N row 12 (line 15)", "<ko>"}},
        {"empty ko", rows({{4, "<wd><ko/><en>x</en></wd>"}}), goodA, goodI, {"xml/language_N row 4", "<ko> is empty"}},
        {"unknown column", rows({{5, "<wd><kr>행5</kr><ko>행5</ko></wd>"}}), goodA, goodI, {"xml/language_N row 5", "<kr>"}},
        {"twice", rows({{6, "<wd><ko>행6</ko><en>a</en><en>b</en></wd>"}}), goodA, goodI,
         {"xml/language_N row 6", "appears twice"}},
        {"213 rows", pack(short213), goodA, goodI, {"xml/language_N", "row 213 is missing"}},
        {"A row", goodN, pack({wd("a", "b"), wd("c", "d"), "<wd><en>x</en></wd>"}), goodI, {"xml/language_A row 2"}},
        {"I xml", goodN, goodA, "<language><wd><ko>총</ko></language>", {"xml/language_I line 1 (row 0)"}},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        // The files of the previous case must go, or a pack meant to be absent would still be
        // found.
        fs::remove_all(dir / "xml", ec);
        if (!c.n.empty()) write("language_N", c.n);
        if (!c.a.empty()) write("language_A", c.a);
        if (!c.i.empty()) write("language_I", c.i);
        LangHost s;
        std::string error;
        EXPECT_FALSE(s.GetLangXml(&error)) << c.what;
        for (const std::string& part : c.expected)
            EXPECT_NE(error.find(part), std::string::npos) << c.what << ": " << error;
        // Nothing half-loaded: lookups behave as before the load.
        s.g_languageseting = "en";
        // With the packs loaded this key would give "Row 1". In the cases where one pack is bad
        // and the other two are good, the good ones must not be kept either, which the three empty
        // vectors below confirm.
        EXPECT_EQ(s.LanguageNRenew("행1"), "행1") << c.what;
        EXPECT_TRUE(s.langNnodes.empty() && s.langAnodes.empty() && s.langInodes.empty()) << c.what;
        EXPECT_EQ(s.langt, "") << c.what;
    }
}

// An empty cell is an empty translation: start-up goes on, the lookup and the pass show it.
TEST_F(LangPacks, AnEmptyTranslationCellIsAnEmptyText) {
    // Covers both spellings of an empty cell, <en></en> and <en/>. This differs from a row without
    // the column, where the Korean text stays and is logged, and from an empty <ko>, which makes
    // loading fail.
    writeAll(generalRows({{3, "<wd><ko>행3</ko><en></en></wd>"}, {5, "<wd><ko>행5</ko><en/></wd>"}}),
             {"<wd><ko>영웅</ko><en></en></wd>"}, {"<wd><ko>총</ko><en/></wd>"});
    Frames f;
    LangHost* host = f.host();
    eng::Text* label = f.text(nullptr, "label", "효과음");  // key 2 ... row 3 is the label "확인"
    // The key is written directly, so the test needs no SetTextNum and does not depend on the
    // label table.
    label->text = "L:3";
    f.step();
    host->g_languageseting = "en";
    std::string error;
    ASSERT_TRUE(host->GetLangXml(&error)) << error;
    EXPECT_EQ(host->LanguageNRenew("행5"), "");
    EXPECT_EQ(host->LanguageARenew("영웅"), "");
    EXPECT_EQ(host->LanguageIRenew("총"), "");
    EXPECT_EQ(host->LanguageNRenew("행4"), "Row 4");
    int done = 0;
    // The first hook, the gauge, is left empty, and the second is onDone.
    host->StartLanguageRenew(*host, {{}, [&] { ++done; }});
    // The limit of three frames turns a pass that never finishes into a failed check instead of an
    // endless loop.
    for (int k = 0; k < 3 && !done; ++k) f.step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(host->langt, "");  // found, so not logged as missing
}

// --- scene texts ------------------------------------------------------------------------------------------

TEST(LangSceneTexts, LabelsBecomeTheirFirstKeyOnlyOnAnExactMatch) {
    // Exact includes case and every space: the label with two inner spaces becomes L:117, the same
    // word with one space stays as it is. A label that stands under several keys gets the lowest
    // one.
    const std::pair<const char*, const char*> cases[] = {
        {"배경음", "L:1"},
        {"초기화", "L:61"},                                 // never L:95
        {"아직 보상을 받을 수 없습니다.", "L:132"},         // never L:146
        {"임  무", "L:117"},
        {"사정거리 고정", "L:164"},
        {"START", "L:116"},
        {"케스트렐무어", "L:171"},                          // the labels the scene gained later
        {"적의 메인타워를 파괴하세요.\n적이 기지에 닿지 않도록 막으세요.", "L:201"},
        {"이동속도", "L:213"},
        {"특수무기1개", "특수무기1개"},                     // rows 165..170 are code texts, not labels
        {"임 무", "임 무"},
        {"start", "start"},
        {"배경음 ", "배경음 "},
        {"L:7", "L:7"},                                     // a second pass changes nothing
        {"", ""},
        {"세계 구축중 입니다....", "세계 구축중 입니다...."},
    };
    Frames f;
    std::vector<eng::Text*> texts;
    for (auto& [before, after] : cases) texts.push_back(f.text(nullptr, "t", before));
    LanguageState s;
    // No pack has been loaded here, so SetTextNum must get its keys without one. That is what
    // allows it to run before GetLangXml.
    s.SetTextNum(f.scene);
    for (size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(texts[k]->text, cases[k].second) << cases[k].first;
}

TEST(LangSceneTexts, TextsAreVisitedOncePerActiveObjectAboveThem) {
    Frames f;
    eng::Object* a = f.scene.createRoot("A");
    eng::Text* t1 = a->add<eng::Text>();
    eng::Object* b = a->createChild("B");
    eng::Text* t2 = b->add<eng::Text>();
    eng::Object* c = b->createChild("C");
    c->setActive(false);
    eng::Text* t3 = c->add<eng::Text>();          // inactive, but below two active objects
    eng::Object* d = f.scene.createRoot("D");
    d->setActive(false);
    eng::Text* t4 = d->add<eng::Text>();          // below no active object
    eng::Object* e = f.scene.createRoot("E");
    eng::Object* g = e->createChild("F");
    g->setActive(false);
    eng::Text* t5 = g->createChild("G")->add<eng::Text>();  // active itself, hidden by F; E still sees it
    // A font that Setfont does not use makes it visible which texts were reached and which were
    // not.
    for (eng::Text* t : {t1, t2, t3, t4, t5}) t->font = "Other";

    LanguageState s;
    // Setfont also counts its visits in alltextval. A text counts once for every active object at
    // or above it, so this is not the number of different texts.
    s.Setfont(f.scene);
    EXPECT_EQ(s.alltextval, 3 + 2 + 1);  // A sees t1 t2 t3, B sees t2 t3, E sees t5
    for (eng::Text* t : {t1, t2, t3, t5}) EXPECT_EQ(t->font, "Sorvel");
    EXPECT_EQ(t4->font, "Other");

    std::vector<eng::Text*> order;
    // The walk goes object by object, and each one that is active in the scene yields every text
    // at or below it. Hence t2 and t3 come back when B has its turn. C, D and F yield nothing, and
    // neither does G, which is hidden by F. A visitor must therefore cope with seeing the same
    // text twice.
    game::VisitTexts(f.scene, [&](eng::Text& t) { order.push_back(&t); });
    EXPECT_EQ(order, (std::vector<eng::Text*>{t1, t2, t3, t2, t3, t5}));
}

// The shipped packs through the whole start-up sequence: 202 labels on their own objects, so the
// pass must wait three frames: once at its start, then before the 101st and the 202nd text.
TEST(LangSceneTexts, ThePassRewritesTheSceneInBatchesOfOneHundredAndOne) {
    for (const char* code : {"en", "ko"}) {
        Frames f;
        LangHost* host = f.host();
        const std::vector<std::string> labels = {"배경음", "효과음", "확인", "임  무"};
        const std::map<std::string, std::string> english = {
            {"배경음", "Music"}, {"효과음", "Sound Effects"}, {"확인", "OK"}, {"임  무", "MISSION"}};
        std::vector<eng::Text*> texts;
        eng::Text* blank = f.text(nullptr, "blank", "");
        // The labels repeat in fours, so texts[100] is "L:1" and texts[201] is "L:2" until the
        // pass reaches them.
        for (int k = 0; k < 202; ++k) texts.push_back(f.text(nullptr, "t" + std::to_string(k), labels[k % 4]));
        eng::Text* plain = f.text(nullptr, "plain", "12:34");
        f.step();  // the host's OnBegin

        // Setfont counts 204 texts: 202 labels, the blank and the plain one. SetTextNum adds
        // nothing to the count, which is the total the gauge reports below.
        host->Setfont(f.scene);
        host->SetTextNum(f.scene);
        host->g_languageseting = code;
        std::string error;
        ASSERT_TRUE(host->GetLangXml(&error)) << error;
        EXPECT_EQ(host->alltextval, 204);
        EXPECT_EQ(texts[0]->text, "L:1");

        std::vector<std::tuple<int, int, std::string>> gauge;
        int done = 0;
        game::LanguagePassHooks hooks;
        hooks.gauge = [&](int t, int all, const std::string& m) { gauge.emplace_back(t, all, m); };
        hooks.onDone = [&] { ++done; };
        ASSERT_TRUE(host->StartLanguageRenew(*host, hooks).valid());

        auto shown = [&](int k) {
            const std::string& label = labels[k % 4];
            return std::string(code) == "en" ? english.at(label) : label;
        };
        const std::string message = std::string(code) == "ko" ? "언어팩 로드중" : "Loading language packs";
        EXPECT_EQ(texts[0]->text, "L:1");  // nothing before the first wait
        // The first wait ends and 100 labels are translated. The blank text does not count towards
        // the batch, otherwise texts[99] would still be a key here.
        f.step();
        EXPECT_EQ(texts[99]->text, shown(99)) << code;
        EXPECT_EQ(texts[100]->text, "L:" + std::to_string(game::TextNumKey(labels[100 % 4])));
        EXPECT_TRUE(gauge.empty());
        f.step();  // the gauge shows after the wait, before the 101st text is translated
        // The gauge does count the blank one, so texts[100], the 101st label, is number 102 of
        // 204. In the same way texts[201] is reported as number 203 in the next frame.
        EXPECT_EQ(gauge, (std::vector<std::tuple<int, int, std::string>>{{102, 204, message}}));
        // This batch holds 101 labels, texts[100] to texts[200], because the one before which the
        // pass waited is handled after the wait.
        EXPECT_EQ(texts[200]->text, shown(200));
        EXPECT_EQ(texts[201]->text, "L:" + std::to_string(game::TextNumKey(labels[201 % 4])));
        EXPECT_EQ(done, 0);
        // The rest is texts[201] and the plain text, after which onDone is called in the same
        // frame.
        f.step();
        EXPECT_EQ(done, 1) << code;
        EXPECT_EQ(gauge.size(), 2u);
        EXPECT_EQ(gauge.back(), std::make_tuple(203, 204, message));
        for (int k = 0; k < 202; ++k) ASSERT_EQ(texts[k]->text, shown(k)) << code << " " << k;
        EXPECT_EQ(blank->text, "");
        EXPECT_EQ(plain->text, "12:34");
        EXPECT_EQ(host->langt, "12:34\n\n");  // the only visited text that is no key
        // More frames must neither restart the pass nor report its end again.
        for (int k = 0; k < 5; ++k) f.step();
        EXPECT_EQ(done, 1);
    }
}

using LangPass = TempPacks;

TEST_F(LangPass, KeysOutsideThePackOrWithoutTheLanguageStayAsTheyAre) {
    writeAll(generalRows({{5, "<wd><ko>행5</ko><ja>五</ja></wd>"}}), {}, {});
    // Only digits may follow "L:", without sign or space, though leading zeros are fine.
    // 4294967297 is 2^32 + 1 and would turn into row 1 if it were cut to 32 bits, and the 20-digit
    // number does not even fit 64 bits. L:214 is the first key past the pack's last row.
    const std::pair<const char*, const char*> cases[] = {
        {"L:0", "Row 0"},     {"L:164", "Row 164"},     {"L:1:x", "Row 1"},  // the pieces after the number are ignored
        {"L:007", "Row 7"},   {"L:213", "Row 213"},     {"L:214", "L:214"},       {"L:4294967297", "L:4294967297"},
        {"L:99999999999999999999", "L:99999999999999999999"},
        {"L:-1", "L:-1"},     {"L:+1", "L:+1"},         {"L: 1", "L: 1"},     {"L:", "L:"},
        {"L:abc", "L:abc"},   {"l:1", "l:1"},           {"L1", "L1"},         {":1", ":1"},
        {"L:5", "L:5"},       // row 5 has no English
        {"배경음", "배경음"},
    };
    Frames f;
    LangHost* host = f.host();
    std::vector<eng::Text*> texts;
    for (auto& c : cases) texts.push_back(f.text(nullptr, "t", c.first));
    f.step();
    ASSERT_TRUE(host->GetLangXml());
    host->g_languageseting = "en";
    int done = 0;
    host->StartLanguageRenew(*host, {{}, [&] { ++done; }});
    // One frame is enough, since the 18 texts stay below the batch size.
    f.step();
    ASSERT_EQ(done, 1);
    std::string logged;
    for (size_t k = 0; k < texts.size(); ++k) {
        EXPECT_EQ(texts[k]->text, cases[k].second) << cases[k].first;
        // A text expected to stay unchanged is also expected in the log, once and in scene order,
        // because each has its own root object. This includes L:5, whose row exists but has no
        // English.
        if (std::string(cases[k].first) == cases[k].second) logged += std::string(cases[k].first) + "\n\n";
    }
    EXPECT_EQ(host->langt, logged);
}

TEST(LangSceneTexts, ObjectsRemovedWhileThePassWaitsAreSkipped) {
    Frames f;
    LangHost* host = f.host();
    std::vector<eng::Text*> early;
    // With 150 texts ahead of the window, the wait before the 202nd text falls at the window's
    // 52nd.
    for (int k = 0; k < 150; ++k) early.push_back(f.text(nullptr, "t", "L:1"));
    // The pass waits in the middle of this window's texts, and the window is gone when it goes on.
    eng::Object* window = f.scene.createRoot("로딩창");
    for (int k = 0; k < 60; ++k) f.text(window, "w", "L:2");
    eng::Object* keeper = f.scene.createRoot("남는것");
    eng::Text* kept = f.text(keeper, "k", "L:3");
    f.step();
    ASSERT_TRUE(host->GetLangXml());
    host->g_languageseting = "en";
    int done = 0;
    host->StartLanguageRenew(*host, {{}, [&] { ++done; }});
    f.step();  // texts 1..100
    window->destroy();  // gone at the end of the next frame, before the pass goes on
    f.step();
    f.step();
    EXPECT_EQ(done, 1);
    // Some of these come after the first wait, and the kept text comes after the removed window,
    // so together they show that the pass went on past the gap to the end of the scene.
    for (eng::Text* t : early) EXPECT_EQ(t->text, "Music");
    EXPECT_EQ(kept->text, "OK");
}

// --- language change -------------------------------------------------------------------------------------

class LangChange : public ::testing::Test {
protected:
    fs::path dir = scratch("change");
    eng::ManualClock clock;
    void SetUp() override {
        // A language change ends in the scene "Load", so the scratch data folder needs that scene
        // file. The main scene needs none, as an empty one named "QZ" is adopted below.
        writeFile(dir / "data" / "scenes" / "Load.xml", "<scene name=\"Load\"><object name=\"부트\"/></scene>\n");
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.dataDir = (dir / "data").string();
        cfg.userDir = (dir / "user").string();
        cfg.clock = &clock;
        std::string error;
        // If this fails, googletest skips the test body but still calls TearDown.
        ASSERT_TRUE(eng::Engine::init(cfg, &error)) << error;
        eng::Engine::scenes().adopt(std::make_unique<eng::Scene>("QZ"));
    }
    void TearDown() override {
        // The engine is shut down before its data and user folders are deleted. The data folder is
        // then set back for the tests that follow.
        eng::Engine::shutdown();
        eng::Resources::setDataDir(KM_DATA_DIR);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) {
            clock.advance(1.0 / 60);
            eng::Engine::frame();
        }
    }
};

TEST_F(LangChange, TheNewCodeIsStoredAtOnceEvenWhenTheSaveDoesNotGoAhead) {
    LangHost* host = eng::Engine::scene()->createRoot("GameSystem")->add<LangHost>();
    frames(1);
    int saves = 0;
    // During the tutorial the save is refused, so it writes nothing.
    ASSERT_TRUE(host->LanguageChange("en", *host, [&] { ++saves; }));
    // No frame has run since the call, so the callback, the new code and the stored preference
    // must all be done when LanguageChange returns. The callback here writes nothing, so the
    // stored value can come only from LanguageChange itself.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(host->g_languageseting, "en");
    EXPECT_EQ(eng::Prefs::getString(LanguageState::kPrefsKey), "en");

    frames(25);  // 0.42 s: still the main scene
    EXPECT_EQ(eng::Engine::scene()->name(), "QZ");
    // That makes 35 frames, about 0.58 s, so the scene has to change after the 25th frame and no
    // later than the 35th.
    frames(10);
    ASSERT_NE(eng::Engine::scene(), nullptr);
    EXPECT_EQ(eng::Engine::scene()->name(), "Load");
    // The restarted game reads what was stored.
    LanguageState fresh;
    // A separate state starts without the code held by the host, so "en" can reach it only through
    // the preferences.
    fresh.ReadLanguageSetting();
    EXPECT_EQ(fresh.g_languageseting, "en");
}

TEST_F(LangChange, AnUnknownCodeChangesNothing) {
    LangHost* host = eng::Engine::scene()->createRoot("GameSystem")->add<LangHost>();
    frames(1);
    eng::Prefs::setString(LanguageState::kPrefsKey, "ja");
    host->g_languageseting = "ja";
    LogLines log;
    int saves = 0;
    // "kr" is refused here even though StoredLanguage reads it as "ko": the conversion applies to
    // stored values, not to a requested change.
    for (const char* code : {"kr", "", "EN", "language", "en/../ko"}) {
        EXPECT_FALSE(host->LanguageChange(code, *host, [&] { ++saves; })) << code;
    }
    // One second is well beyond the 0.58 s within which an accepted change has replaced the scene,
    // so a reload started by mistake would show.
    frames(60);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(host->g_languageseting, "ja");
    EXPECT_EQ(eng::Prefs::getString(LanguageState::kPrefsKey), "ja");
    EXPECT_EQ(eng::Engine::scene()->name(), "QZ");
}

TEST(LangText, TheLogIsWrittenBelowTheDataFolder) {
    const fs::path dir = scratch("text");
    LanguageState s;
    s.langt = "획득\n\nL:5\n\n";
    std::string error;
    // The scratch folder is empty, so GetLangText has to create the testtext folder itself.
    ASSERT_TRUE(s.GetLangText(dir.string(), &error)) << error;
    // Shorter than the first text, so that any remainder of the old content would show in the
    // comparison.
    s.langt = "짧게\n\n";
    ASSERT_TRUE(s.GetLangText(dir.string(), &error)) << error;  // replaces the old content
    std::ifstream in(dir / "testtext" / "langtest.txt", std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "짧게\n\n");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// --- the shipped packs --------------------------------------------------------------------------------------

// Every Korean text the game passes to the general lookup.
const char* const kGeneralLookups[] = {
    "획득", "광고보기", "방어성공", "방어실패", "강화최대치", "아직 보상을 받을 수 없습니다.", "아직 광고를 볼 수 없습니다.",
    "인벤토리에 빈공간이 부족합니다.", "골드가 부족합니다.", "보관함을 더 늘릴 수 없습니다.", "2라운드 클리어시 지급",
    "3라운드 클리어시 지급", "장착해제", "장비장착", "특수무기", "보조장비", "대기", "구매", "1번", "2번", "3번", "4번", "5번",
    "EMP 스킬의 대기 시간이 감소합니다.", "EMP 스킬의 범위가 증가합니다.", "EMP 스킬의 지속 시간이 증가합니다.",
    "건물 공격 시 데미지 50% 증가", "특수무기 확률 2배 증가", "일반공격, 3타겟 공격", "공격 유지 시 데미지 증가", "범위공격",
    "특수무기 확률 50% 감소", "관통공격", "건물 공격 시 데미지 90% 감소", "광역공격", "사정거리 고정", "사거리 무제한",
    "몬스터만 공격가능", "로딩중입니다...", "접속중입니다...", "화면을 터치해주세요.", "로딩중입니다", "이미로그인입니다...",
};

// Builds 136 keys: 40 from the fixed names and the simple series, and 96 from four grades, two
// kinds, six levels and two texts per level. The pieces must match the pack's Korean column to the
// space, since lookups are exact.
std::vector<std::string> achievementKeys() {
    std::vector<std::string> keys = {"영웅놀이", "골목대장", "베테랑", "학살자", "영웅", "전설", "탱크 루키", "탱크 기술자", "탱크 전문가"};
    for (int t : {10, 100, 1000, 5000, 10000, 100000}) keys.push_back("적 " + std::to_string(t) + "마리 제거");
    for (int l : {1, 5, 10}) keys.push_back("탱크 레벨 " + std::to_string(l) + " 만들기");
    for (int i = 1; i <= 5; ++i) keys.push_back("탱크 수집가 " + std::to_string(i));
    for (int n : {3, 5, 7, 9, 11}) keys.push_back("탱크 " + std::to_string(n) + "개 소유");
    for (int i = 1; i <= 6; ++i) keys.push_back("탱크 전문가 " + std::to_string(i));
    for (int n : {1, 3, 5, 7, 9, 11}) keys.push_back("10레벨 탱크 " + std::to_string(n) + "개 소유");
    for (const char* grade : {"C", "B", "A", "S"})
        for (const char* kind : {"특수무기", "보조장비"}) {
            // Level l belongs to thresholds[l - 1]: level 3 of a grade pairs the key ending in 3
            // with the one asking for 10 items.
            const int thresholds[] = {1, 5, 10, 15, 20, 25};
            for (int l = 1; l <= 6; ++l) {
                keys.push_back(std::string(grade) + "등급 " + kind + " 수집가 " + std::to_string(l));
                keys.push_back(std::string(grade) + "등급 " + kind + " " + std::to_string(thresholds[l - 1]) + "개 소유");
            }
        }
    return keys;
}

TEST(LangShippedPacks, LoadWithEveryLabelRowAndEnglishForEveryRow) {
    LanguageState s;
    std::string error;
    ASSERT_TRUE(s.GetLangXml(&error)) << error;
    // Fatal on purpose, because the loop below indexes the rows up to kLastLabelKey.
    ASSERT_GT(s.langNnodes.size(), static_cast<size_t>(game::kLastLabelKey));
    for (int n = 1; n <= game::kLastLabelKey; ++n) {
        // Keys without a label, such as rows 165 to 170, are skipped. For the others the pack's
        // Korean must equal the label, or a text turned into "L:n" would come back as a different
        // one.
        if (!game::TextNumLabel(n).empty()) {
            EXPECT_EQ(game::InnerText(s.langNnodes[n].child("ko")), game::TextNumLabel(n)) << "row " << n;
        }
    }

    const std::pair<const char*, const std::vector<pugi::xml_node>*> packs[] = {
        {"N", &s.langNnodes}, {"A", &s.langAnodes}, {"I", &s.langInodes}};
    for (auto& [name, rows] : packs) {
        std::map<std::string, size_t> first;
        for (size_t k = 0; k < rows->size(); ++k) {
            const pugi::xml_node row = (*rows)[k];
            const std::string ko = game::InnerText(row.child("ko"));
            EXPECT_FALSE(ko.empty()) << name << " row " << k;
            // Stricter than the loader, which accepts an empty translation cell: in the shipped
            // packs English must be filled in everywhere.
            EXPECT_FALSE(game::InnerText(row.child("en")).empty()) << name << " row " << k;
            // A repeated key must read the same in every language, or the later row is silently lost.
            auto [it, fresh] = first.emplace(ko, k);
            if (fresh) continue;
            for (const auto& code : game::kLanguageCodes) {
                EXPECT_EQ(game::InnerText((*rows)[it->second].child(std::string(code).c_str())),
                          game::InnerText(row.child(std::string(code).c_str())))
                    << name << " rows " << it->second << " and " << k << " (" << ko << ") differ in " << code;
            }
        }
    }
}

TEST(LangShippedPacks, EveryTextTheGameLooksUpHasEnglish) {
    LanguageState s;
    ASSERT_TRUE(s.GetLangXml());
    s.g_languageseting = "en";
    // A lookup that finds nothing returns its key, so a result different from the key means that
    // an English text was found.
    for (const char* key : kGeneralLookups) EXPECT_NE(s.LanguageNRenew(key), key) << key;
    for (const std::string& key : achievementKeys()) EXPECT_NE(s.LanguageARenew(key), key) << key;
    // Item names and descriptions as the item table holds them ("&#10;" marks a line break).
    int items = 0;
    for (const char* list : {"S0", "A0", "B0", "C0", "S1", "A1", "B1", "C1", "S2", "A2", "B2", "C2"}) {
        pugi::xml_document doc;
        std::string error;
        ASSERT_TRUE(eng::Resources::loadXml(std::string("xml/ItemData") + list, doc, &error)) << error;
        for (pugi::xml_node item : doc.child("Itemset").children("Item")) {
            // pugixml returns an empty string for a missing child. An item without a name or
            // description therefore fails the check below, since an empty key is a miss.
            std::string info = item.child("iteminfo").child_value();
            // Here the five characters "&#10;" are still in the parsed text, while the pack's keys
            // hold a real line break. Each is replaced by one character, "a&#10;b" becoming
            // "a\nb", and the search resumes at that place.
            for (size_t at = info.find("&#10;"); at != std::string::npos; at = info.find("&#10;", at))
                info.replace(at, 5, "\n");
            for (const std::string& key : {std::string(item.child("itemname").child_value()), info}) {
                EXPECT_NE(s.LanguageIRenew(key), key) << list << ": " << key;
                ++items;
            }
        }
    }
    // Guards against a pass without any checks, should the Itemset or Item elements not be found.
    EXPECT_GT(items, 0);
    // Covers the lookups of all three packs at once, as a miss in any of them would have been
    // logged.
    EXPECT_EQ(s.langt, "");
}

}  // namespace
