#pragma once
// Language packs and the text refresh. Every text of the game is written in Korean; the three
// packs "xml/language_N" (general texts and the numbered scene labels), "xml/language_A"
// (achievements) and "xml/language_I" (items) turn a Korean text into the player's language.
//
// The controller inherits LanguageState, so every part of the game reaches the language fields
// on CoreSystem.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/routine.h"

namespace eng {
class Behaviour;
class Object;
class Scene;
class Text;
}  // namespace eng

namespace game {

// The language codes, in the order the device table tests them. A code is also the element
// name of that language's column in the packs ("ar" is the Traditional Chinese column).
inline constexpr std::array<std::string_view, 13> kLanguageCodes{
    "ko", "en", "cn", "ar", "fr", "es", "pt", "it", "ru", "ja", "vi", "th", "de"};
bool IsLanguageCode(std::string_view code);

// Scene labels that SetTextNum turns into keys "L:n"; row n of language_N carries the label's
// translations. Keys 1 .. kLastTextNum are the first label table; the labels the scene gained
// later (battle panels, goal and pause panels, the title's wordmark) take keys
// kFirstLateLabel .. kLastLabelKey, the rows that follow the code texts at 165 .. 170, so no
// earlier row moves. Keys without a label give "".
inline constexpr int kLastTextNum = 164;
inline constexpr int kFirstLateLabel = 171;
inline constexpr int kLastLabelKey = 213;
std::string_view TextNumLabel(int key);
// The key a scene text stands for, or 0 when it equals no label (the first key wins).
int TextNumKey(std::string_view text);

// What the language pass needs from its owner.
struct LanguagePassHooks {
    // Step 2 of the loading display: texts done so far, texts in all, message.
    std::function<void(int textval, int allval, const std::string& message)> gauge;
    // The pass is over (the data build and the sign-in road start here).
    std::function<void()> onDone;
};

struct LanguageState {
    static constexpr const char* kPrefsKey = "g_languageseting";
    static constexpr const char* kFont = "Sorvel";
    static constexpr const char* kPackN = "xml/language_N";
    static constexpr const char* kPackA = "xml/language_A";
    static constexpr const char* kPackI = "xml/language_I";
    static constexpr const char* kBootScene = "Load";
    static constexpr int kTextsPerFrame = 101;  // the pass waits a frame before the 101st, 202nd ... non-empty text

    // --- fields ----------------------------------------------------------------------------------
    std::string g_languageseting = "ko";  // current code: the column read from every pack row
    std::string langt;                    // texts that found no translation, each followed by "\n\n"
    int alltextval = 0;                   // text visits counted by Setfont: the language gauge's total
    std::string txtLnAsset;               // text of the pack resource last loaded
    // Parsed packs, shared by copies of the owner (they are never changed once loaded).
    std::shared_ptr<const pugi::xml_document> langNxml, langAxml, langIxml;
    // The <wd> rows of each pack in document order; empty until GetLangXml.
    std::vector<pugi::xml_node> langNnodes, langAnodes, langInodes;

    // --- language codes ---------------------------------------------------------------------------
    // Code for a device language ("ko", "en-US", "zh-Hant", "zh_CN" ...): the device table, in
    // order; Chinese in any script or region ("zh", "zh-TW", "zh_Hans") is "cn"; anything
    // else, the empty language included, is "en".
    static std::string FindLanguage(const std::string& deviceLanguage);
    // The code a stored setting stands for: "kr" reads as "ko"; a value that is not one of the
    // known codes (a missing key, a damaged store) reads as the device language's code.
    static std::string StoredLanguage(const std::string& stored, const std::string& deviceLanguage);
    // g_languageseting from the preferences store and the device (start-up).
    void ReadLanguageSetting();

    // --- packs --------------------------------------------------------------------------------------
    // Loads N, A and I. A pack that is missing or malformed (unreadable XML, wrong root, a row
    // without its Korean key or with an empty one, an unknown column, language_N without a row for every label key)
    // leaves every pack unloaded and returns false with a message naming the resource and the row.
    // An empty translation cell is valid: the lookup returns the empty text.
    bool GetLangXml(std::string* error = nullptr);

    // A Korean text in the current language through pack N, A or I. The first row whose Korean
    // text equals the argument exactly decides; without a translation there the text itself is
    // returned and logged in langt. Before GetLangXml the text is returned and nothing is logged.
    std::string LanguageNRenew(const std::string& findparsing);
    std::string LanguageARenew(const std::string& findparsing);
    std::string LanguageIRenew(const std::string& findparsing);

    // --- scene texts ----------------------------------------------------------------------------------
    // Text visits: for each active object of the scene, every text in it and its descendants
    // (active or not), so a text is visited once per active object among its own object and
    // that object's ancestors. Setfont sets the font on every visit; alltextval = the visits.
    void Setfont(eng::Scene& scene);
    // Replaces each visited text equal to a label by its key "L:n".
    void SetTextNum(eng::Scene& scene);

    // The start-up language pass, a timed routine; start it on a live behaviour that owns this
    // state (StartLanguageRenew). It rewrites the L:n keys of the scene in batches of 101
    // non-empty texts, one batch a frame, then calls hooks.onDone.
    eng::Routine LanguageRenew(eng::Scene* scene, LanguagePassHooks hooks);
    eng::RoutineRef StartLanguageRenew(eng::Behaviour& host, LanguagePassHooks hooks);

    // --- language change --------------------------------------------------------------------------------
    // Switches to a known code, writes it to the preferences store at once (so the reload finds
    // it even when the save does not go ahead, as during the tutorial), calls save (DataSave),
    // and starts AllReLoad on host. False, changing nothing, for an unknown code; false, too,
    // when host cannot run the reload.
    bool LanguageChange(const std::string& selectlang, eng::Behaviour& host, const std::function<void()>& save);
    // Waits 0.5 s of scaled time, then loads the boot scene "Load" (in the background, so the
    // scene that runs this routine is not torn down under it).
    static eng::Routine AllReLoad();

    // Writes langt to "testtext/langtest.txt" below the given folder (the application's data
    // folder when empty), creating the folder and file when needed. No caller in the game: it
    // collects the texts that still lack translations.
    bool GetLangText(const std::string& folder = "", std::string* error = nullptr) const;

private:
    std::string Lookup(const std::vector<pugi::xml_node>& rows, const std::string& findparsing);
    // Row n of language_N in the current language; false when the row or its column is missing.
    bool LabelText(long row, std::string& out) const;
    // One visit of the pass: an "L:n" key becomes row n's translation, anything else is logged.
    void TranslateLabel(eng::Text& text);
};

// The element's inner text: every character data below it, in document order.
std::string InnerText(pugi::xml_node node);

// The text visits in order (see LanguageState::Setfont).
void VisitTexts(eng::Scene& scene, const std::function<void(eng::Text&)>& fn);

}  // namespace game
