#include "ui/language.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/device.h"
#include "ui/language_fonts.h"

namespace game {
namespace {

// The scene labels by key. Keys 69 to 74 have no label; 95 and 146 repeat 61 and 132 and are
// never produced, because the first equal label wins.
constexpr std::array<std::string_view, kLastTextNum + 1> kTextNumTable{
    "",
    "배경음", "효과음", "확인", "한국어", "설정", "품질", "저", "중", "고", "언어",                      // 1..10
    "판매하기", "특수무기", "탱크선택", "탱크관리", "탱크강화", "조합하기", "장비조합", "장비장착",       // 11..18
    "장비관리", "장비", "일시정지", "이름", "업적명", "업적", "업데이트가 필요합니다.", "업데이트",     // 19..26
    "상점", "사용중", "보조장비", "방어실패", "방어성공", "메뉴", "레벨", "대기", "구매", "다시하기",  // 27..36
    "골드", "게임포기", "게임종료", "게임시작", "강화하기", "스테이지 선택", "정보",                    // 37..43
    "특수 공격에 대한 저항력 30% 획득", "탱크 장갑 강화", "탱크의 체력이 증가합니다.",                 // 44..46
    "수리 기술 증진", "탱크의 수리 속도가 증가합니다.", "포신 강화", "탱크의 공격력이 증가합니다.",     // 47..50
    "탱크 보호막 개발", "외부 효과에 대해서 저항능력이 증가합니다.", "본진 장갑 강화",                 // 51..53
    "본진의 체력이 증가합니다.", "보급 기술 강화", "전투 최초 지급 비용이 증가합니다.", "EMP 강화",    // 54..57
    "EMP 스킬의 대기 시간이 감소합니다.", "강화 효율 증진", "전투 중 탱크 업그레이드 비용이 감소합니다.", // 58..60
    "초기화", "스킬설명", "연구개발", "획득가능 보상", "선택취소", "추천", "스폰서보급품", "일일보급품", // 61..68
    "", "", "", "", "", "",                                                                              // 69..74
    "슬롯확장", "보급 상자", "보급 화물", "탱크이름입니다.", "이 탱크에 대한 설명입니다.", "구매취소",  // 75..80
    "획득 장비", "강화확인", "판매확인", "판매", "0.25배", "0.5배", "체력", "슬롯", "광고보상",         // 81..89
    "광고보기", "획득내역", "구매확인", "구매내역", "영어", "초기화",                                   // 90..95
    "케스트렐무어에 오신것을 환영합니다.", "튜토리얼을 진행하겠습니다.", "MuL 탱크를 선택해 주세요.",        // 96..98
    "탱크 배치가 끝났습니다.", "게임시작 버튼을 터치해주세요.", "전투에 대해서 알려드리겠습니다.",     // 99..101
    "드래그를 통해서", "원하는 탱크를 이동할수 있습니다.", "전투", "준비가 끝났습니다.",               // 102..105
    "임무를 따라주세요.", "탱크 구매", "새로운 탱크를 구매하겠습니다.", "탱크관리를 터치하세요.",      // 106..109
    "구매하려는 탱크를 선택해 주세요", "구매하기를 눌러주세요.", "튜토리얼이 끝났습니다.",             // 110..112
    "패치후 로딩에", "시간이 걸릴 수 있습니다.", "로딩중입니다...", "START", "임  무",                 // 113..117
    "적군 건물 파괴", "임무 완료", "생명 10 유지", "모든 건물 파괴", "게임계속", "선택중", "리뷰",     // 118..124
    "제작진", "강화할 탱크를 선택하세요.", "강화를 통해 더 강력한 탱크를 만드세요",                    // 125..127
    "보유한 무기를 확인하고 판매할수 있습니다.",                                                       // 128
    "동일한 등급의 장비 3개로 더 높은 등급의 장비를 획득하세요.",                                       // 129
    "기술개발을 통해 더 강력한 부대를 만드세요.", "업적을 통해 자원을 획득하세요.",                    // 130..131
    "아직 보상을 받을 수 없습니다.", "장착해제", "새로운 탱크가 지급되었습니다",                       // 132..134
    "EMP 스킬의 범위가 증가합니다.", "EMP 스킬의 지속 시간이 증가합니다.", "2라운드 클리어시 지급",    // 135..137
    "3라운드 클리어시 지급", "탱크구매확인", "보관함을 더 늘릴 수 없습니다.",                          // 138..140
    "아직 광고를 볼 수 없습니다.", "인벤토리에 빈공간이 부족합니다.", "골드가 부족합니다.", "획득",    // 141..144
    "강화최대치", "아직 보상을 받을 수 없습니다.", "화면을 터치해주세요.", "접속중입니다...",          // 145..148
    "로딩중입니다", "공격력", "1번", "2번", "3번", "4번", "5번",                                        // 149..155
    "건물 공격 시 데미지 50% 증가", "특수무기 확률 2배 증가", "공격 유지 시 데미지 증가", "폭발공격",  // 156..159
    "특수무기 확률 50% 감소", "관통공격", "건물 공격 시 데미지 90% 감소", "광역공격", "사정거리 고정", // 160..164
};

// Labels the scene gained after the first table, keys kFirstLateLabel onwards (rows 165..170 are
// code texts and carry no label).
constexpr std::array<std::string_view, kLastLabelKey - kFirstLateLabel + 1> kLateLabels{
    "케스트렐무어", "기지", "부품", "웨이브", "전장을 준비하고 있습니다...", "탱크 정보", "적 정보",  // 171..177
    "방어력", "소환", "빈칸", "포격", "지원", "위험도",                                            // 178..183
    "단계 0", "단계 1", "단계 2", "단계 3", "단계 4", "단계 5", "단계 6", "단계 7", "단계 8",         // 184..192
    "단계 9", "단계 10", "휴식", "초", "자동", "다음 웨이브 ▶", "지원 공격을 사용할 곳을 터치하세요", // 193..199
    "임무 목표", "적의 메인타워를 파괴하세요.\n적이 기지에 닿지 않도록 막으세요.", "전투 시작",      // 200..202
    "기지가 무너졌습니다.", "나가기", "광고 보고\n2배 받기", "포기하기", "계속하기", "강화", "수리", // 203..209
    "코어", "공격속도", "사거리", "이동속도",                                                        // 210..213
};

// The reverse of TextNumLabel, built once at the first call. The map's views point into the
// constant label tables, so they stay valid for the whole run.
const std::unordered_map<std::string_view, int>& labelKeys() {
    static const std::unordered_map<std::string_view, int> keys = [] {
        std::unordered_map<std::string_view, int> m;
        // Runs upwards so that the lowest key of a repeated label is the one kept. Keys without a
        // label, 165 to 170 among them, come back empty and are skipped, so an empty text has no
        // key.
        for (int k = 1; k <= kLastLabelKey; ++k)
            if (const std::string_view label = TextNumLabel(k); !label.empty()) m.emplace(label, k);  // emplace keeps the first key
        return m;
    }();
    return keys;
}

// --- XML helpers ------------------------------------------------------------------------------

template <class Fn>
void forEachCharData(pugi::xml_node node, Fn&& fn) {
    // Walks in document order and descends into nested elements, so "a<b>b</b>c" arrives as the
    // parts a, b, c. Comments and processing instructions are passed over. The recursion hands on
    // the same fn object, which keeps its captured state across levels.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) fn(std::string_view(c.value()));
        else if (c.type() == pugi::node_element) forEachCharData(c, fn);
    }
}

// InnerText(node) == s, without building the inner text.
bool innerTextEquals(pugi::xml_node node, std::string_view s) {
    // pos is how much of s the parts have matched so far. For "abc" against the parts "a" and "b"
    // it ends at 2, not 3, so the texts differ. A null node yields no parts and equals just the
    // empty string.
    size_t pos = 0;
    bool same = true;
    forEachCharData(node, [&](std::string_view part) {
        // After a mismatch pos may lie beyond the end of s, where substr would throw; this return
        // keeps later parts from reaching it.
        if (!same) return;
        if (s.substr(pos, part.size()) != part) same = false;
        pos += part.size();
    });
    return same && pos == s.size();
}

// Index of the <wd> row that a byte offset falls in (or follows); -1 before the first row.
long rowAtOffset(const std::string& text, size_t offset) {
    // Counts the row tags that start before the offset, beginning at -1 so that the first tag
    // gives row 0. With tags at 10, 40 and 70, offset 50 gives row 1.
    long row = -1;
    const size_t end = std::min(offset, text.size());
    for (size_t p = text.find("<wd"); p != std::string::npos && p < end; p = text.find("<wd", p + 3)) {
        // The character after "<wd" must end the tag name, otherwise a longer name such as "<wdx"
        // would count as a row. A tag cut off by the end of the text is not counted.
        const char next = p + 3 < text.size() ? text[p + 3] : '\0';
        if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' || next == '\n') ++row;
    }
    return row;
}

// One parsed pack. The rows are handles into doc and dangle without it, so the two have to be kept
// together; text is the unparsed source that error offsets are turned into line numbers with.
struct Pack {
    std::shared_ptr<pugi::xml_document> doc = std::make_shared<pugi::xml_document>();
    std::vector<pugi::xml_node> rows;
    std::string text;
};

// Loads and checks one pack; `minRows` rows at least (language_N carries the scene keys).
bool loadPack(const std::string& path, size_t minRows, Pack& pack, std::string& error) {
    std::string why;
    auto text = eng::Resources::readText(path, &why);
    if (!text) {
        error = path + ": " + why;
        return false;
    }
    pack.text = std::move(*text);
    // load_buffer parses a copy of its own, which leaves pack.text unchanged for the line and row
    // counts in the messages below.
    const pugi::xml_parse_result parsed = pack.doc->load_buffer(pack.text.data(), pack.text.size());
    if (!parsed) {
        const size_t at = parsed.offset > 0 ? static_cast<size_t>(parsed.offset) : 0;
        const long row = rowAtOffset(pack.text, at);
        error = path + " line " + std::to_string(eng::lineOfOffset(pack.text, at)) +
                (row >= 0 ? " (row " + std::to_string(row) + ")" : std::string()) + ": malformed XML (" +
                parsed.description() + ")";
        return false;
    }
    const pugi::xml_node root = pack.doc->document_element();
    if (std::string_view(root.name()) != "language") {
        error = path + ": the root element is <" + root.name() + ">, not <language>";
        return false;
    }
    // A row's number is its position among the <wd> elements, counted from 0. Inserting or
    // removing a row in the language_N pack therefore shifts every later label key.
    for (pugi::xml_node wd = root.child("wd"); wd; wd = wd.next_sibling("wd")) pack.rows.push_back(wd);

    // Names row k, and its line too when the parser can give the node's offset; a negative offset
    // leaves the line out.
    auto where = [&](size_t k, pugi::xml_node n) {
        const ptrdiff_t off = n.offset_debug();
        return path + " row " + std::to_string(k) +
               (off >= 0 ? " (line " + std::to_string(eng::lineOfOffset(pack.text, static_cast<size_t>(off))) + ")"
                         : std::string());
    };
    // All rows are checked here, also in packs without a minimum length, so the lookups can rely
    // on one non-empty Korean text per row and on known column names.
    for (size_t k = 0; k < pack.rows.size(); ++k) {
        const pugi::xml_node wd = pack.rows[k];
        std::vector<std::string_view> seen;
        for (pugi::xml_node col = wd.first_child(); col; col = col.next_sibling()) {
            if (col.type() != pugi::node_element) continue;
            const std::string_view code = col.name();
            if (!IsLanguageCode(code)) {
                error = where(k, col) + ": <" + std::string(code) + "> is not a language column";
                return false;
            }
            // child() returns the first column of a name, so a second one would be ignored without
            // notice; it is refused instead.
            if (std::find(seen.begin(), seen.end(), code) != seen.end()) {
                error = where(k, col) + ": <" + std::string(code) + "> appears twice";
                return false;
            }
            seen.push_back(code);
            // An empty translation is a translation (tools/check_packs.py flags it before
            // shipping); only the Korean key must say something.
            if (code == "ko" && innerTextEquals(col, "")) {
                error = where(k, col) + ": <ko> is empty";
                return false;
            }
        }
        // Lookup finds rows by their Korean text, so a row without one could not be found by it.
        if (!wd.child("ko")) {
            error = where(k, wd) + ": no <ko> text";
            return false;
        }
    }
    // Rows count from 0, so the size is also the number of the first missing row: a pack of 200
    // rows lacks row 200. The label keys end at 213, which makes the minimum 214.
    if (pack.rows.size() < minRows) {
        error = path + ": row " + std::to_string(pack.rows.size()) + " is missing (the pack has " +
                std::to_string(pack.rows.size()) + " rows; the scene keys need rows 0 to " +
                std::to_string(minRows - 1) + ")";
        return false;
    }
    return true;
}

// --- scene walks ----------------------------------------------------------------------------------

std::vector<eng::Object*> activeObjects(const eng::Scene& scene) {
    // These are plain pointers taken at one moment. A caller that waits between frames must check
    // them against a fresh TextIndex before it uses them.
    std::vector<eng::Object*> out;
    scene.visit([&](eng::Object& o) {
        if (!o.activeSelf()) return false;
        out.push_back(&o);
        return true;
    });
    return out;
}

// A text seen by a pass, with what is needed to tell, after a wait, that it still exists
// without touching it: its object must still be in the scene and still carry it.
struct TextRef {
    eng::Text* text;
    // The same component as text, seen through its base class. StillThere compares this address
    // with the host's present behaviours, so a removed text is not dereferenced.
    const eng::Behaviour* behaviour;
    const eng::Object* host;
};

// Every text of the scene in depth-first order (an object's own, then its children's, on or
// off), so that the texts in an object's subtree are one run of it. The passes walk the
// subtree of every active object, which meets a deep text once per active ancestor: with the
// index each walk reads a run instead of casting every behaviour again at every level. It
// stands while the scene's tree does (objects and behaviours come and go only through it).
class TextIndex {
public:
    // Fills the index from nothing and notes the structure version it belongs to. A null scene
    // gives an empty index in which no object is found.
    void Build(const eng::Scene* scene) {
        texts_.clear();
        below_.clear();
        version_ = scene ? scene->structureVersion() : 0;
        if (!scene) return;
        for (size_t i = 0; i < scene->rootCount(); ++i) Add(*scene->root(i));
        // Find searches by address, so the runs are sorted by it. The texts themselves keep their
        // depth-first order, which the first and last positions depend on.
        std::sort(below_.begin(), below_.end(), [](const Run& a, const Run& b) { return a.object < b.object; });
    }
    bool Current(const eng::Scene* scene) const { return !scene || scene->structureVersion() == version_; }
    bool Has(const eng::Object* o) const { return Find(o) != nullptr; }
    // The texts in o's subtree, in the order a depth-first walk meets them.
    std::vector<TextRef> Below(const eng::Object* o) const {
        const Run* run = Find(o);
        if (!run) return {};
        // Returns a copy, so LanguageRenew can rebuild the index in the middle of its loop without
        // invalidating the list it is walking.
        return {texts_.begin() + static_cast<long>(run->first), texts_.begin() + static_cast<long>(run->last)};
    }
    // Reads the run in place, unlike Below, so fn must not rebuild this index.
    template <class Fn>
    void ForEachBelow(const eng::Object* o, Fn&& fn) const {
        if (const Run* run = Find(o))
            for (size_t i = run->first; i < run->last; ++i) fn(*texts_[i].text);
    }
    // The address is looked up before the host is dereferenced; the order matters because the host
    // may be gone. The answer is as recent as the last Build, so check Current first after a wait.
    bool StillThere(const TextRef& ref) const {
        if (!Has(ref.host)) return false;
        for (auto& b : ref.host->behaviours())
            if (b.get() == ref.behaviour) return true;
        return false;
    }

private:
    // A half-open range of texts_. If a parent and its two leaf children carry one text each, the
    // parent has 0 to 3, the first child 1 to 2 and the second 2 to 3.
    struct Run {
        const eng::Object* object;
        size_t first, last;
    };
    // Takes the start before the object's own texts and the end after its children's, so the run
    // spans the whole subtree. An object without texts still gets an empty run, which is how Has
    // can tell that it exists.
    void Add(eng::Object& o) {
        const size_t first = texts_.size();
        for (auto& b : o.behaviours())
            if (b->hasComponentTag(eng::Text::componentTag()))
                texts_.push_back({static_cast<eng::Text*>(b.get()), b.get(), &o});
        for (size_t i = 0; i < o.childCount(); ++i) Add(*o.child(i));
        below_.push_back({&o, first, texts_.size()});
    }
    const Run* Find(const eng::Object* o) const {
        const auto it = std::lower_bound(below_.begin(), below_.end(), o,
                                         [](const Run& r, const eng::Object* x) { return r.object < x; });
        // lower_bound stops at the first address that is not smaller, which may belong to another
        // object, hence the equality test.
        return it != below_.end() && it->object == o ? &*it : nullptr;
    }
    std::vector<TextRef> texts_;
    std::vector<Run> below_;  // by object address
    uint64_t version_ = 0;
};

// Accepts digits alone: no sign, space or empty string, though leading zeros pass, so "007" is 7.
// The nine-digit limit keeps the value within a 32-bit long. On failure out is left untouched.
bool parseDecimal(std::string_view s, long& out) {
    if (s.empty() || s.size() > 9) return false;  // no row number has ten digits
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

// An exact comparison, case included; device tags have to go through FindLanguage first.
bool IsLanguageCode(std::string_view code) {
    return std::find(kLanguageCodes.begin(), kLanguageCodes.end(), code) != kLanguageCodes.end();
}

// The first table is indexed by the key itself, the second from its first key, so 171 reads entry
// 0. Keys in the gap, below 1 or past the end give an empty view.
std::string_view TextNumLabel(int key) {
    if (key >= 1 && key <= kLastTextNum) return kTextNumTable[static_cast<size_t>(key)];
    if (key >= kFirstLateLabel && key <= kLastLabelKey) return kLateLabels[static_cast<size_t>(key - kFirstLateLabel)];
    return {};
}

// Matches the whole text, line breaks included. 0 means no label, which is free for that use
// because the keys start at 1.
int TextNumKey(std::string_view text) {
    const auto& keys = labelKeys();
    auto it = keys.find(text);
    return it == keys.end() ? 0 : it->second;
}

// Joins the text parts without separators; a null node gives an empty string.
std::string InnerText(pugi::xml_node node) {
    std::string out;
    forEachCharData(node, [&](std::string_view part) { out += part; });
    return out;
}

// Calls fn once for each active object whose subtree holds the text: a text two levels below a
// root, with all three objects active, is visited three times. fn must tolerate repeats and must
// not add or remove objects, since the index and the list are built once beforehand.
void VisitTexts(eng::Scene& scene, const std::function<void(eng::Text&)>& fn) {
    TextIndex index;
    index.Build(&scene);
    for (eng::Object* o : activeObjects(scene)) index.ForEachBelow(o, fn);
}

// --- language codes -------------------------------------------------------------------------------

std::string LanguageState::FindLanguage(const std::string& deviceLanguage) {
    // Splits the device tag at '-' or '_' into lower-case pieces: "zh_Hant-TW" becomes zh, hant,
    // tw. Starting with one empty piece makes tags[0] exist even for an empty input.
    std::vector<std::string> tags(1);
    for (char c : deviceLanguage) {
        if (c == '-' || c == '_') tags.emplace_back();
        else tags.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string language = tags[0];
    // Chinese in any script or region reads a Chinese column: a plain "zh" is what SDL and many
    // devices report, and the English fallback served none of these players. Traditional
    // script, or a region that writes it, reads the Traditional column ("ar").
    // A script named outright wins over the region.
    if (language == "zh") {
        // "zh-HK" gives "ar" and plain "zh" gives "cn". "hans" returns at once whatever came
        // before it, so "zh-Hans-HK" gives "cn".
        bool traditional = false;
        for (size_t i = 1; i < tags.size(); ++i) {
            if (tags[i] == "hans") return "cn";
            if (tags[i] == "hant" || tags[i] == "tw" || tags[i] == "hk" || tags[i] == "mo") traditional = true;
        }
        return traditional ? "ar" : "cn";
    }
    struct Row {
        std::string_view language, code;
    };
    // Just the first piece is compared, so "pt-BR" reads "pt". A language without a row here, such
    // as "nl", falls through to English.
    static constexpr Row kRows[] = {
        {"ko", "ko"}, {"en", "en"}, {"fr", "fr"}, {"es", "es"}, {"pt", "pt"}, {"it", "it"},
        {"ru", "ru"}, {"ja", "ja"}, {"vi", "vi"}, {"th", "th"}, {"de", "de"},
    };
    for (const Row& r : kRows)
        if (r.language == language) return std::string(r.code);
    return "en";
}

// The stored value goes first, with "kr" read as the column name "ko"; a value that is no language
// code gives way to the device's language.
std::string LanguageState::StoredLanguage(const std::string& stored, const std::string& deviceLanguage) {
    if (stored == "kr") return "ko";
    if (IsLanguageCode(stored)) return stored;
    return FindLanguage(deviceLanguage);
}

// Sets the language for every later lookup and then applies its font, so it belongs before the
// translation pass. The resolved code is not written back to the preferences.
void LanguageState::ReadLanguageSetting() {
    const std::string device = platform::Device::get().systemLanguage();
    const bool stored = eng::Prefs::has(kPrefsKey);
    const std::string value = eng::Prefs::getString(kPrefsKey, "");
    g_languageseting = StoredLanguage(stored ? value : std::string(), device);
    ApplyLanguageFont(g_languageseting);
    // Warns about a value that is present but unusable. "kr" is left out because StoredLanguage
    // understands it.
    if (stored && value != "kr" && !IsLanguageCode(value))
        eng::logWarn("stored language \"%s\" is not a language code; using the device's (%s)", value.c_str(),
                     g_languageseting.c_str());
}

// --- packs ----------------------------------------------------------------------------------------

bool LanguageState::GetLangXml(std::string* error) {
    // The packs load into locals and are moved into the members after all three have passed, so a
    // failure leaves the earlier packs in use. Loading stops at the first bad pack, whose message
    // is the one reported.
    Pack n, a, i;
    std::string why;
    // Label keys are row numbers of the N pack, so that pack needs a minimum length; the other two
    // are searched by text and may be of any size.
    if (!loadPack(kPackN, kLastLabelKey + 1, n, why) || !loadPack(kPackA, 0, a, why) || !loadPack(kPackI, 0, i, why)) {
        if (error) *error = why;
        return false;
    }
    // The documents are stored along with the rows because the row handles point into them.
    langNxml = n.doc;
    langAxml = a.doc;
    langIxml = i.doc;
    langNnodes = std::move(n.rows);
    langAnodes = std::move(a.rows);
    langInodes = std::move(i.rows);
    txtLnAsset = std::move(i.text);
    return true;
}

// Searches from the top for the row whose Korean text equals the whole string. A column that
// exists but is empty counts as a translation and returns an empty string; a missing row or column
// returns the input and notes it in langt.
std::string LanguageState::Lookup(const std::vector<pugi::xml_node>& rows, const std::string& findparsing) {
    for (const pugi::xml_node& row : rows) {
        if (!innerTextEquals(row.child("ko"), findparsing)) continue;
        // The first matching row decides, even when a later one has the translation.
        if (pugi::xml_node col = row.child(g_languageseting.c_str())) return InnerText(col);
        break;
    }
    langt += findparsing;
    langt += "\n\n";
    return findparsing;
}

std::string LanguageState::LanguageNRenew(const std::string& findparsing) {
    if (!langNxml) return findparsing;
    return Lookup(langNnodes, findparsing);
}

std::string LanguageState::LanguageARenew(const std::string& findparsing) {
    if (!langAxml) return findparsing;
    return Lookup(langAnodes, findparsing);
}

std::string LanguageState::LanguageIRenew(const std::string& findparsing) {
    if (!langIxml) return findparsing;
    return Lookup(langInodes, findparsing);
}

// Reads by row number instead of searching. A row outside the pack or a missing column returns
// false with out untouched; an empty column returns true with an empty text.
bool LanguageState::LabelText(long row, std::string& out) const {
    if (row < 0 || static_cast<size_t>(row) >= langNnodes.size()) return false;
    const pugi::xml_node col = langNnodes[static_cast<size_t>(row)].child(g_languageseting.c_str());
    if (!col) return false;
    out = InnerText(col);
    return true;
}

// --- scene texts ----------------------------------------------------------------------------------

void LanguageState::Setfont(eng::Scene& scene) {
    // Counts visits, not distinct texts. LanguageRenew counts repeats the same way and uses this
    // total for its gauge, so the two must keep the same walk or the gauge will not end at its
    // total.
    int visits = 0;
    VisitTexts(scene, [&](eng::Text& t) {
        t.font = kFont;
        ++visits;
    });
    alltextval = visits;
}

// Has to run while the texts still hold their Korean labels. "설정" has key 5 and becomes "L:5"; a
// repeat visit finds no label in "L:5" and leaves it alone.
void LanguageState::SetTextNum(eng::Scene& scene) {
    VisitTexts(scene, [](eng::Text& t) {
        if (const int key = TextNumKey(t.text)) t.text = "L:" + std::to_string(key);
    });
}

void LanguageState::TranslateLabel(eng::Text& text) {
    const std::string& s = text.text;
    // The pieces between colons: a key is "L", a colon and a row number (more pieces are ignored).
    const size_t first = s.find(':');
    if (first != std::string::npos && std::string_view(s).substr(0, first) == "L") {
        const size_t second = s.find(':', first + 1);
        // For "L:12:x" the colons are at 1 and 4, so the number is the two characters from
        // position 2, "12". Without a second colon it runs to the end.
        const std::string_view number =
            std::string_view(s).substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        long row = 0;
        std::string translated;
        if (parseDecimal(number, row) && LabelText(row, translated)) {
            text.text = std::move(translated);
            return;
        }
    }
    // Reached by plain texts, malformed keys and rows without the current column. The text stays
    // as shown and is noted for GetLangText, as is one that an earlier visit of the same pass has
    // already translated.
    langt += s;
    langt += "\n\n";
}

// The hooks are taken by value so that the routine owns them across its waits. A null scene leaves
// nothing to translate, yet onDone still runs after one frame.
eng::Routine LanguageState::LanguageRenew(eng::Scene* scene, LanguagePassHooks hooks) {
    std::vector<eng::Object*> objects;
    if (scene) objects = activeObjects(*scene);
    int textval = 0;
    int langval = 0;
    co_await eng::NextFrame{};

    // Objects can be removed while the pass waits (a timed loading window, say): after every
    // wait, only what is still in the scene is touched.
    TextIndex index;
    // Built after the first wait, so it describes the tree as it stands then; objects listed
    // earlier and removed since fail the Has test, which compares addresses without touching the
    // object.
    index.Build(scene);
    for (eng::Object* object : objects) {
        if (!index.Has(object)) continue;
        const std::vector<TextRef> texts = index.Below(object);
        for (const TextRef& ref : texts) {
            if (!index.StillThere(ref)) continue;
            // textval counts empty texts too, to match the total from Setfont, while langval
            // counts the non-empty ones and decides when to give up the frame.
            ++textval;
            if (ref.text->text.empty()) continue;
            ++langval;
            if (langval % kTextsPerFrame == 0) {
                co_await eng::NextFrame{};
                if (hooks.gauge)
                    hooks.gauge(textval, alltextval, g_languageseting == "ko" ? "언어팩 로드중" : "Loading language packs");
                // Comes after the gauge hook, so changes that the hook itself makes to the tree
                // are noticed as well. The rebuild is skipped while the structure version is
                // unchanged.
                if (!index.Current(scene)) index.Build(scene);
                // This text was checked before the wait and may have gone during it, so it is
                // checked again against the renewed index.
                if (!index.StillThere(ref)) continue;
            }
            TranslateLabel(*ref.text);
        }
    }
    if (hooks.onDone) hooks.onDone();
}

eng::RoutineRef LanguageState::StartLanguageRenew(eng::Behaviour& host, LanguagePassHooks hooks) {
    // The host's attachment is tested before its object is asked for the scene; without one the
    // pass gets a null scene and just finishes.
    return host.StartRoutine(LanguageRenew(host.host() ? host.object().scene() : nullptr, std::move(hooks)));
}

// --- language change ------------------------------------------------------------------------------

bool LanguageState::LanguageChange(const std::string& selectlang, eng::Behaviour& host,
                                   const std::function<void()>& save) {
    // Refused before anything is changed, so a bad code leaves the language and the stored setting
    // as they were.
    if (!IsLanguageCode(selectlang)) {
        eng::logWarn("language change refused: \"%s\" is not a language code", selectlang.c_str());
        return false;
    }
    g_languageseting = selectlang;
    // The save below does not go ahead during the tutorial or signed out; the reloaded game must
    // start in the chosen language all the same.
    eng::Prefs::setString(kPrefsKey, selectlang);
    if (save) save();
    // The visible texts are not translated again here; the reloaded scene does that. If the reload
    // cannot start the result is false, but the new language is already set and stored.
    if (!host.StartRoutine(AllReLoad()).valid()) {
        eng::logError("language change: the reload could not be started");
        return false;
    }
    return true;
}

eng::Routine LanguageState::AllReLoad() {
    co_await eng::WaitSeconds{0.5};
    // Tested after the wait, right before the engine is used, because it could have stopped in the
    // meantime.
    if (!eng::Engine::running()) {
        eng::logError("language change: no engine to load the scene \"%s\"", kBootScene);
        co_return;
    }
    eng::Engine::scenes().loadAsync(kBootScene);
}

bool LanguageState::GetLangText(const std::string& folder, std::string* error) const {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(folder.empty() ? eng::Engine::userDir() : folder) / "testtext";
    std::error_code ec;
    // A failure here is not acted on at once: the file then cannot be opened, and the reason in ec
    // is added to that message. A folder that already exists is no error.
    fs::create_directories(dir, ec);
    const fs::path file = dir / "langtest.txt";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(langt.data(), static_cast<std::streamsize>(langt.size()));
    // Closing writes out what is still buffered, so the test below covers opening, writing and the
    // final flush together.
    if (out) out.close();
    if (!out) {
        if (error) *error = file.string() + ": cannot be written" + (ec ? " (" + ec.message() + ")" : std::string());
        return false;
    }
    return true;
}

}  // namespace game
