// The menus and the top layer of the shipped main scene "QZ" (scenes/qz/menus.xml with the
// screens under scenes/qz/menus/, and scenes/qz/top.xml) against what the game's code finds in
// them by name: the objects and the widgets it writes, the dispatched buttons with a bridge, the
// panels its close operation hides, what shows at start-up, the canvases' stacking, the tags the
// contacts test, and the scene texts the language pass has to recognise. The tables below are
// the contract; another area's objects join them as rows.
#include <gtest/gtest.h>

#include "scene/shipped_scene.h"

#include <set>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "engine/object.h"
#include "engine/scene_file.h"
#include "engine/ui.h"
#include "ui/button_handler.h"
#include "ui/language.h"

namespace {

// Each constant extends an earlier one, and they are initialised in the order written, so a path
// must stay below its prefix. Note that kModels is a path in this file, the parent of the nine
// model pictures; their names are in kModelNames.
const std::string kAll = "전체오브젝트";
const std::string kMenus = kAll + " / 메뉴모음";
const std::string kMain = kMenus + " / 메인메뉴";
const std::string kStage = kMenus + " / 게임시작";
const std::string kStore = kMenus + " / 상점";
const std::string kTanks = kMenus + " / 탱크관리";
const std::string kPrep = kTanks + " / 장착준비창";
const std::string kModels = kPrep + " / 장착내부창 / 장비장착";
const std::string kFit = kTanks + " / 장착창";
const std::string kGear = kMenus + " / 장비관리";
const std::string kSettings = kMenus + " / 메인설정창";
const std::string kReveal = kMenus + " / 아이템오픈";
const std::string kTop = kAll + " / 최상위";
const std::string kTutorial = kTop + " / 튜토리얼";
const std::string kPopup = kTop + " / 팝업창";  // the popup root (payconfobj)
const std::string kKinds = kPopup + " / 종류";
const std::string kTpl = kAll + " / 프리팹모음";

// Used three times: for the pictures, for the equipment buttons and for the start-up visibility. A
// name added here becomes part of the contract in all three.
const char* const kModelNames[] = {"메인T", "단발T", "3연발T", "지속T", "폭탄T", "저격T", "레이져T", "지진T", "미사일T"};

std::string num(int n) { return std::to_string(n); }

// What the code does with an object.
enum class Needs { Object, Text, Image, Fill, Rect, Scroll };

// The text completes the sentence "<path> has no ...", so each entry has its article. As the
// switch has no default, a new enumerator can draw a compiler warning here and in meets().
const char* needsName(Needs n) {
    switch (n) {
        case Needs::Object: return "the object";
        case Needs::Text: return "a Text";
        case Needs::Image: return "an Image";
        case Needs::Fill: return "a filled Image";
        case Needs::Rect: return "a RectTransform";
        case Needs::Scroll: return "a ScrollRect";
    }
    return "?";
}

bool meets(const eng::Object& o, Needs n) {
    switch (n) {
        case Needs::Object: return true;
        case Needs::Text: return o.get<eng::Text>() != nullptr;
        case Needs::Image: return o.get<eng::Image>() != nullptr;
        case Needs::Fill: {
            // The component alone is not enough: an Image of another type leaves the need unmet.
            const auto* im = o.get<eng::Image>();
            return im && im->type == eng::ImageType::Filled;
        }
        case Needs::Rect: return o.get<eng::RectTransform>() != nullptr;
        // Asks for the component only. Whether it scrolls the right content is left to
        // GridsScrollTheContentTheCodeFills, which knows the object each view should move.
        case Needs::Scroll: return o.get<eng::ScrollRect>() != nullptr;
    }
    return false;
}

struct PathRow {
    std::string path;
    Needs needs;
};

// Appends the five rows of an item information panel. The fitting panel and the equipment screen
// have the same subtree in different places, so the caller passes the path above it, without a
// trailing separator.
void itemPanel(std::vector<PathRow>& r, const std::string& at) {
    r.push_back({at + " / 아이템선택창 / 아이템정보", Needs::Text});
    r.push_back({at + " / 아이템이름창", Needs::Image});
    r.push_back({at + " / 아이템이름창 / 아이템이미지", Needs::Image});
    r.push_back({at + " / 아이템이름창 / 아이템이름", Needs::Text});
    r.push_back({at + " / 아이템이름창 / 아이템레벨", Needs::Text});
}

// Appends two rows for each of nine tank entries, 18 per call. The entry's number is added to its
// name prefix, so "MBT탱크선택" becomes "MBT탱크선택1" to "MBT탱크선택9". The stage screen and the tank
// management share this structure under different prefixes.
void tankList(std::vector<PathRow>& r, const std::string& at, const std::string& entry) {
    for (int k = 1; k <= 9; ++k) {
        const std::string e = at + " / 탱크슬롯 / 탱크슬라이드 / " + entry + num(k);
        r.push_back({e + " / 정비", Needs::Image});
        r.push_back({e + " / 탱크상태", Needs::Text});
    }
}

// Assembles the table from single rows, loops and the two helpers for repeated subtrees. The rows
// do not depend on each other, so a new object can be added in the block of its screen.
std::vector<PathRow> contractPaths() {
    std::vector<PathRow> r;
    auto add = [&r](std::string p, Needs n = Needs::Object) { r.push_back({std::move(p), n}); };

    // Main menu and information bar.
    for (const char* n : {"숫자10", "숫자100", "숫자1000"}) add(kMain + " / " + n, Needs::Text);
    add(kMain + " / SBT광고상자 / 메인버튼text", Needs::Text);
    add(kMain + " / SBT일일랜덤 / 메인버튼text", Needs::Text);
    add(kMain + " / 별바 / 별", Needs::Text);
    add(kMain + " / 디버그로그 / 디버그로그", Needs::Text);
    // A stage button itself must be an Image, whereas its stagetext only has to exist. The
    // start-up test adds that the one of stage 1 is active.
    for (int k = 1; k <= 10; ++k) {
        add(kMain + " / 스테이지 / MBT게임시작" + num(k), Needs::Image);
        add(kMain + " / 스테이지 / MBT게임시작" + num(k) + " / stagetext");
    }
    add(kMenus + " / 정보창 / 정보바 / 골드바 / 골드", Needs::Text);
    add(kMenus + " / 정보창 / 정보바 / 코어바 / 코어", Needs::Text);

    // Stage screen.
    add(kStage + " / 맵 / 맵 / 미니맵", Needs::Image);
    add(kStage + " / 설명 / 스테이지", Needs::Text);
    for (int s = 1; s <= 3; ++s) add(kStage + " / 클리어등급 / star" + num(s) + " / clear");
    for (int n = 1; n <= 5; ++n) {
        add(kStage + " / 탱크배치 / 탱크들 / 배치" + num(n) + " / 탱크이미지", Needs::Image);
        add(kStage + " / 탱크배치 / 탱크들 / 배치" + num(n) + " / 가능");
    }
    tankList(r, kStage + " / 탱크선택", "MBT배치탱크선택");
    for (int i = 1; i <= 3; ++i) add(kStage + " / 아이템테이블 / " + num(i) + "번아이템 / 아이템", Needs::Image);

    // Store.
    const std::string slide = kStore + " / 추천상점 / 상점슬롯 / 상점슬라이드";
    add(slide + " / SBT광고상자 / 가격text", Needs::Text);
    add(slide + " / SBT일일랜덤 / 가격text", Needs::Text);
    for (const char* t : {"장비상점", "골드상점", "코어상점"}) add(kStore + " / " + t);

    // Tank management: preparation panel, the nine models, the fitting panel, the list.
    const std::string info = kPrep + " / 장착내부창 / 탱크정보";
    add(info + " / 탱크이름창 / 탱크이름", Needs::Text);
    add(info + " / 탱크이름창 / 탱크설명", Needs::Text);
    // The value's Text has the same name as the row that holds it, hence the doubled name: "레벨 /
    // 레벨". A path that stops one level earlier would test the row, not the text.
    for (const char* s : {"레벨", "공격력", "공격속도", "체력", "사거리", "이동속도"})
        add(info + " / 탱크정보입력 / " + s + " / " + s, Needs::Text);
    // Each model gives 3 rows here and 5 for each of the numbers 1 to 6, so 3 + 30 = 33, and 297
    // for the nine models. These are canvas Images; the tanks on the battle field have bodies with
    // the same names under another root.
    for (const std::string m : kModelNames) {
        const std::string g = kModels + " / " + m;
        add(g, Needs::Image);
        add(g + " / 포탑", Needs::Image);
        add(g + " / 포탑 / 주무기 / 포탑", Needs::Image);
        for (int i = 1; i <= 6; ++i) {
            add(g + " / 포탑 / 주무기 / " + num(i), Needs::Image);
            add(g + " / 포탑 / 특수무기 / " + num(i), Needs::Image);
            // The group strings end in an unfinished name that the number completes: "주무기 / meq"
            // and 2 give "주무기 / meq2 / 장착이미지".
            for (const char* group : {"주무기 / meq", "특수무기 / seq", "보조장비 / ieq"})
                add(g + " / 포탑 / " + group + num(i) + " / 장착이미지", Needs::Image);
        }
    }
    // These four sit directly in the preparation panel. The models hold buttons with the same
    // names deeper down, so a search by bare name would not tell them apart; the full path does.
    for (const char* a : {"seq1", "ieq1", "ieq2", "ieq3"}) add(kPrep + " / " + a, Needs::Rect);
    const std::string picker = kFit + " / 장착내부창 / 아이템선택";
    // Only a RectTransform is needed here. The 인벤토리 that scrolls and holds the cells is a
    // different object, directly under kMenus.
    add(picker + " / 인벤토리", Needs::Rect);
    itemPanel(r, picker);
    add(kFit + " / MBT장비장착 / 장비장착text", Needs::Text);
    tankList(r, kTanks + " / 탱크선택", "MBT탱크선택");

    // Equipment screen: item information, mixing, player skills.
    add(kGear + " / 아이템선택 / 인벤토리", Needs::Rect);
    itemPanel(r, kGear + " / 아이템선택 / 아이템정보창");
    const std::string mix = kGear + " / 아이템선택 / 조합창";
    for (int k = 1; k <= 3; ++k) {
        add(mix + " / 조합" + num(k), Needs::Image);
        add(mix + " / 조합" + num(k) + " / 아이템이미지", Needs::Image);
    }
    add(mix + " / 조합결과 / 등급1 / 등급text", Needs::Text);
    add(mix + " / 조합결과 / 등급2 / 등급text", Needs::Text);
    add(mix + " / 조합결과 / 게이지1", Needs::Fill);
    add(mix + " / 조합결과 / 게이지2", Needs::Fill);
    add(kGear + " / 아이템선택 / 합성창");
    add(kGear + " / 스킬 / 스킬바 / 스킬포인트", Needs::Text);
    // Two groups of four skills. The group number appears twice in the path, as in "스킬2 / 스킬2-3",
    // and each skill adds 5 rows, 40 in total.
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 4; ++j) {
            const std::string s = kGear + " / 스킬 / 스킬" + num(i) + " / 스킬" + num(i) + "-" + num(j);
            add(s + " / 강화설명");
            add(s + " / 상세설명");
            add(s + " / 스킬+", Needs::Image);
            add(s + " / 스킬+ / 필요량", Needs::Text);
            add(s + " / 스킬+ / Skill_needstar");
        }

    // Shared inventory and achievements: the grids the code fills with clones.
    add(kMenus + " / 인벤토리", Needs::Scroll);
    add(kMenus + " / 인벤토리 / 내부창", Needs::Rect);
    add(kMenus + " / 인벤토리 / 내부창 / 슬라이드", Needs::Rect);
    add(kMenus + " / 업적 / 업적슬라이드", Needs::Scroll);
    add(kMenus + " / 업적 / 업적슬라이드 / 내부창 / 슬라이드", Needs::Rect);

    // Settings and box reveal.
    add(kSettings + " / 언어창");
    add(kReveal + " / 1개 / 박스1 / 아이템", Needs::Image);
    add(kReveal + " / 1개 / 박스1 / 아이템 / 아이템이미지", Needs::Image);
    // The ten-box view repeats the structure of the single box, including its own 박스1. Both views
    // need their rows, because 박스1 under 1개 says nothing about the one under 10개.
    for (int j = 1; j <= 10; ++j) {
        add(kReveal + " / 10개 / 박스" + num(j) + " / 아이템", Needs::Image);
        add(kReveal + " / 10개 / 박스" + num(j) + " / 아이템 / 아이템이미지", Needs::Image);
    }
    add(kReveal + " / 물음표");

    // Top layer: message line, tutorial, gate, popups.
    add(kTop + " / 자동안내 / 윈도우", Needs::Rect);
    add(kTop + " / 자동안내 / 윈도우 / 글자", Needs::Text);
    // The names are written out because they do not form a plain count: T6.5 sits between T6 and
    // T9, and there is no T7 or T8. The start-up test has the same list, so a new hint belongs in
    // both.
    for (const char* t : {"T1", "T2", "T3", "T4", "T5", "T6", "T6.5", "T9", "T10", "T11", "T12"}) add(kTutorial + " / " + t);
    add(kTop + " / LodingGate");
    add(kKinds + " / 구분선1");
    add(kKinds + " / 구분선2");
    add(kKinds + " / 광고보기 / 골드text", Needs::Text);
    add(kKinds + " / 광고보기 / 코어text", Needs::Text);
    add(kKinds + " / 보상확인 / 코어text", Needs::Text);
    add(kKinds + " / 탱크구매확인 / 구매아이콘", Needs::Image);
    add(kKinds + " / 탱크구매확인 / SBT탱크구매확인 / 구매가격text", Needs::Text);
    add(kKinds + " / 탱크지급확인 / 구매아이콘", Needs::Image);
    // Four values, each with a text for before and one for after, such as "레벨강화전" and "레벨강화후".
    // That makes 8 rows.
    for (const char* s : {"레벨", "공격력", "체력", "슬롯"}) {
        add(kKinds + " / 탱크강화확인 / 강화표 / " + std::string(s) + "강화전", Needs::Text);
        add(kKinds + " / 탱크강화확인 / 강화표 / " + std::string(s) + "강화후", Needs::Text);
    }
    add(kKinds + " / 탱크강화확인 / MBT탱크강화 / 구매가격text", Needs::Text);
    add(kKinds + " / 아이템강화확인 / 아이템", Needs::Image);
    add(kKinds + " / 아이템강화확인 / 아이템 / 아이템이미지", Needs::Image);
    add(kKinds + " / 아이템강화확인 / 강화표 / 레벨강화전", Needs::Text);
    add(kKinds + " / 아이템강화확인 / 강화표 / 레벨강화후", Needs::Text);
    add(kKinds + " / 아이템강화확인 / 구매가격text", Needs::Text);
    add(kKinds + " / 아이템강화결과 / 아이템", Needs::Image);
    add(kKinds + " / 아이템강화결과 / 아이템 / 아이템이미지", Needs::Image);
    add(kKinds + " / 판매확인 / 아이템", Needs::Image);
    add(kKinds + " / 판매확인 / 아이템 / 아이템이미지", Needs::Image);
    add(kKinds + " / 판매확인 / 아이템 / 정보", Needs::Text);
    add(kKinds + " / 판매확인 / 구매가격text", Needs::Text);
    add(kKinds + " / 구매확인 / 구매내역text", Needs::Text);
    // The picture is a child of the text, not its neighbour. Rebuilding the popup with the two
    // side by side would break this path.
    add(kKinds + " / 구매확인 / 구매내역text / 구매내역", Needs::Image);
    add(kKinds + " / 구매확인 / 구매아이콘", Needs::Image);
    add(kKinds + " / 구매확인 / SBT구매확인 / 구매가격text", Needs::Text);
    add(kKinds + " / 구매확인 / SBT구매확인 / 구매가격text / 필요재화", Needs::Image);
    add(kKinds + " / 구매결과 / 구매아이콘", Needs::Image);
    add(kKinds + " / 구매결과 / 구매내역text", Needs::Text);
    add(kPopup + " / 예비커버");

    // Templates the menus clone.
    add(kTpl + " / 인벤토리박스", Needs::Image);
    add(kTpl + " / 인벤토리박스 / 아이템이미지", Needs::Image);
    add(kTpl + " / 인벤토리박스 / 레벨", Needs::Text);
    add(kTpl + " / 인벤토리박스 / 사용중이미지");
    add(kTpl + " / 인벤토리박스 / 선택중이미지");
    add(kTpl + " / 업적박스", Needs::Image);
    add(kTpl + " / 업적박스 / 버튼on");
    add(kTpl + " / 업적박스 / 이름text", Needs::Text);
    add(kTpl + " / 업적박스 / 내용text", Needs::Text);
    add(kTpl + " / 업적박스 / 획득아이콘 / 획득량text", Needs::Text);

    // Update prompt and relogin overlay.
    add(kAll + " / 업데이트게임");
    add(kAll + " / relogin / relogincanvas / text", Needs::Text);
    return r;
}


// Not placed, on purpose: "MBT게임시작70" and "MBT게임시작71" (stages that never open),
// "MBT탱크선택" without a number (no entry carries that name), and the tools without a screen:
// "MBT레벨수정1" .. "MBT레벨수정3" (they set a tank's grade), "MBT데이터초기화" and
// "MBT테스트아이템" (no effect).
std::vector<ButtonRow> menuButtons() {
    // Collects the buttons in two ways: in() takes an area and several names, push_back a complete
    // path. Complete paths serve numbered entries and names that occur in many places.
    std::vector<ButtonRow> r;
    auto in = [&r](const std::string& where, std::initializer_list<std::string> names) {
        for (const std::string& n : names) r.push_back({where, n});
    };
    // SBT광고상자 and SBT일일랜덤 exist here and again in the store, where they are listed with their full
    // paths. Each copy is a button of its own.
    in(kMain, {"SBT광고상자", "SBT일일랜덤", "MBT상점메뉴", "MBT탱크관리", "MBT업적", "MBT장비관리", "메인설정버튼"});
    for (int k = 1; k <= 10; ++k) r.push_back({kMain + " / 스테이지 / MBT게임시작" + num(k), ""});

    in(kStage + " / 설명", {"BT난이도하", "BT난이도중", "BT난이도상"});
    for (int n = 1; n <= 5; ++n) r.push_back({kStage + " / 탱크배치 / 탱크들 / 배치" + num(n), ""});
    for (int k = 1; k <= 9; ++k) r.push_back({kStage + " / 탱크선택 / 탱크슬롯 / 탱크슬라이드 / MBT배치탱크선택" + num(k), ""});
    in(kStage, {"BT라운드시작"});

    in(kStore, {"BT추천상점", "BT장비상점", "BT골드상점", "BT코어상점"});
    r.push_back({kStore + " / 추천상점 / 상점슬롯 / 상점슬라이드 / SBT광고상자", ""});
    r.push_back({kStore + " / 추천상점 / 상점슬롯 / 상점슬라이드 / SBT일일랜덤", ""});
    in(kStore, {"SBT슬롯확장", "SBT특수골드", "SBT보조골드", "SBT특수다이아1", "SBT보조다이아1", "SBT특수다이아10",
                "SBT보조다이아10", "SBT골드5만", "SBT골드30만", "SBT골드65만", "SBT골드210만"});

    for (int k = 1; k <= 9; ++k) r.push_back({kTanks + " / 탱크선택 / 탱크슬롯 / 탱크슬라이드 / MBT탱크선택" + num(k), ""});
    in(kPrep, {"MBT탱크강화확인"});
    // meq1 to meq6, seq1 to seq6 and ieq1 to ieq6 recur in each model, so only the full path
    // identifies one of them. 9 models * 6 numbers * 3 groups give 162 buttons.
    for (const std::string m : kModelNames)
        for (int i = 1; i <= 6; ++i) {
            r.push_back({kModels + " / " + m + " / 포탑 / 주무기 / meq" + num(i), ""});
            r.push_back({kModels + " / " + m + " / 포탑 / 특수무기 / seq" + num(i), ""});
            r.push_back({kModels + " / " + m + " / 포탑 / 보조장비 / ieq" + num(i), ""});
        }
    r.push_back({kFit + " / MBT장비장착", ""});

    in(kGear, {"BT주무기", "BT특수무기", "BT보조장비", "BT장비조합", "BT등급강화", "BT지원공격", "MBT조합", "BT강화하기",
               "BT아이템삭제", "BT스킬초기화", "BT스킬설명"});
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 4; ++j) r.push_back({kGear + " / 스킬 / 스킬" + num(i) + " / 스킬" + num(i) + "-" + num(j), ""});

    // The cells "인벤토리" + k and the boxes "업적박스" + k are clones of these.
    r.push_back({kTpl + " / 인벤토리박스", ""});
    r.push_back({kTpl + " / 업적박스", ""});

    in(kKinds, {"SBT구매확인", "SBT탱크구매확인", "MBT탱크강화", "BT강화하기확인", "BT강화결과확인", "BT아이템삭제확인"});
    in(kPopup, {"PBT팝업닫기"});

    in(kSettings, {"MBT배경음소리체크박스", "MBT환경음소리체크박스", "MBT성능저", "MBT성능중", "MBT성능고", "MBT언어선택", "MBT게임종료"});
    in(kSettings + " / 언어창", {"MBT한글", "MBT영어", "MBT중국어간체", "MBT중국어번체", "MBT프랑스어", "MBT독일어", "MBT스페인어",
                                 "MBT포루투갈어", "MBT이탈리아어", "MBT러시아어", "MBT일본어"});

    // A panel's tutorial buttons are its own children.
    const std::pair<const char*, std::vector<const char*>> hints[] = {
        {"T1", {"BT1-1", "BT1"}}, {"T2", {"BT2-1", "BT2"}}, {"T3", {"BT3"}},   {"T4", {"BT4-1", "BT4"}},
        {"T5", {"BT5-1", "BT5"}}, {"T6", {"BT6"}},          {"T9", {"BT9-1", "BT9"}}, {"T10", {"BT10"}},
        {"T11", {"BT11"}},        {"T12", {"BT12"}}};
    // Joins panel and button to "T1 / BT1-1" and so on. Five panels have a "-1" button besides the
    // plain one; the start-up test requires the first to be active and the second hidden. T6.5 is
    // absent because it lists no button.
    for (const auto& [panel, buttons] : hints)
        for (const char* b : buttons) r.push_back({kTutorial + " / " + panel + " / " + b, ""});

    r.push_back({kAll + " / 업데이트게임 / B업데이트", ""});
    return r;
}

// Every panel that can be closed; its direct child "Close" hides it (the close operation hides
// the parent of the pressed button).
const char* const kClosable[] = {"게임시작", "게임시작 / 탱크선택", "상점", "탱크관리", "탱크관리 / 장착준비창",
                                 "탱크관리 / 장착창", "장비관리", "업적", "메인설정창", "메인설정창 / 언어창", "아이템오픈"};


// Appends the object and then its whole subtree, parents before children. It does not look at the
// active flag, so hidden screens are included. The object must not be null.
void collectAll(eng::Object* o, std::vector<eng::Object*>& out) {
    out.push_back(o);
    for (size_t i = 0; i < o->childCount(); ++i) collectAll(o->child(i), out);
}


bool hasHangul(const std::string& s) {
    // Hangul syllables U+AC00..U+D7A3 are EA B0 80 .. ED 9E A3 in UTF-8.
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        // The cast matters where char is signed: there the byte EA would be -22 and fail the
        // comparison. Only the first byte of a sequence is tested, as in 가, which is EA B0 80. The
        // loop bound i + 2 < size also copes with texts shorter than three bytes, where size() - 2
        // would wrap around.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xEA && c <= 0xED) return true;
    }
    return false;
}

// Adds to the ShippedQz fixture the list of objects that the finger-size and language tests walk
// through.
class QzMenuScene : public ShippedQz {
protected:

    // Every object of the menus' and the top layer's areas.
    static std::vector<eng::Object*> areaObjects() {
        // The two templates are included because the cells and boxes on screen are clones of them,
        // and the two prompts because they lie outside both the menus and the top layer.
        std::vector<eng::Object*> out;
        // An area that is not found adds no objects. Its absence does not go unnoticed: each of
        // these paths is also a row of contractPaths() or of the start-up table.
        for (const std::string& a : {kMenus, kTop, kTpl + " / 인벤토리박스", kTpl + " / 업적박스", kAll + " / 업데이트게임", kAll + " / relogin"})
            if (eng::Object* o = find(a)) collectAll(o, out);
        return out;
    }

};

TEST_F(QzMenuScene, EveryObjectTheCodeFindsIsThereWithWhatItWrites) {
    for (const PathRow& row : contractPaths()) {
        eng::Object* o = find(row.path);
        if (!o) {
            // Reported without stopping, so one run shows all the gaps in the menus; continue
            // keeps the null pointer from being dereferenced below.
            ADD_FAILURE() << "missing: " << row.path;
            continue;
        }
        EXPECT_TRUE(meets(*o, row.needs)) << row.path << " has no " << needsName(row.needs);
    }
}

TEST_F(QzMenuScene, GridsScrollTheContentTheCodeFills) {
    const std::pair<std::string, std::string> grids[] = {
        {kMenus + " / 인벤토리", kMenus + " / 인벤토리 / 내부창 / 슬라이드"},
        {kMenus + " / 업적 / 업적슬라이드", kMenus + " / 업적 / 업적슬라이드 / 내부창 / 슬라이드"},
    };
    for (const auto& [view, content] : grids) {
        eng::Object* v = find(view);
        ASSERT_NE(v, nullptr) << view;
        const auto* sr = v->get<eng::ScrollRect>();
        ASSERT_NE(sr, nullptr) << view;
        // Compares the objects themselves, not their names. If the view moved another object, the
        // code would still fill the grid, but dragging would not scroll the cells.
        EXPECT_EQ(sr->content, find(content)) << view << " scrolls something other than " << content;
        EXPECT_TRUE(sr->vertical) << view;
    }
}

TEST_F(QzMenuScene, DispatchedButtonsCarryABridgeAndCanBeTouched) {
    expectButtonsBridged(menuButtons(), touchableWidget);
}

TEST_F(QzMenuScene, ButtonsAreBigEnoughForAFinger) {
    for (eng::Object* o : areaObjects()) {
        // Only objects with a bridge are measured; plain pictures and texts may be any size.
        if (!o->get<game::ButtonHandler>()) continue;
        const auto* rt = o->get<eng::RectTransform>();
        ASSERT_NE(rt, nullptr) << o->path();
        // A button stretched over its parent is as big as the parent; only fixed sizes are checked.
        if (rt->anchorMin.x != rt->anchorMax.x || rt->anchorMin.y != rt->anchorMax.y) continue;
        // With equal anchors sizeDelta is the size itself, in canvas units. On a stretched widget
        // it is the difference from the parent, often 0, which would fail here for a button that
        // fills its parent.
        EXPECT_GE(rt->sizeDelta.x, 80) << o->path();
        EXPECT_GE(rt->sizeDelta.y, 80) << o->path();
    }
}

TEST_F(QzMenuScene, ClosablePanelsCarryTheirOwnClose) {
    for (const char* p : kClosable) {
        eng::Object* panel = find(kMenus + " / " + p);
        ASSERT_NE(panel, nullptr) << p;
        // findChild() is used because depth decides: a Close one level further down would hide the
        // group around it and leave the panel open.
        eng::Object* close = panel->findChild("Close");
        ASSERT_NE(close, nullptr) << p << " has no direct child Close";
        EXPECT_NE(close->get<game::ButtonHandler>(), nullptr) << p;
    }
    // The fit button closes the fitting panel the same way: it must sit directly in it.
    eng::Object* fit = find(kFit + " / MBT장비장착");
    ASSERT_NE(fit, nullptr);
    // Compares the actual parent, since the path above would also have to change if the button
    // were moved into a subgroup, while its effect depends on what directly holds it.
    EXPECT_EQ(fit->parent(), find(kFit));
    // A "Close" anywhere else would hide whatever holds it.
    std::vector<eng::Object*> closes;
    // This is the opposite check to the loop above: there each panel must have a Close, here each
    // Close below kMenus must belong to a listed panel. A new closable panel therefore needs an
    // entry in kClosable.
    collectNamed(find(kMenus), "Close", closes);
    std::set<const eng::Object*> panels;
    // No null gets into the set, because the ASSERT in the first loop has already ended the test
    // if a panel is missing.
    for (const char* p : kClosable) panels.insert(find(kMenus + " / " + p));
    for (eng::Object* c : closes) EXPECT_TRUE(panels.count(c->parent())) << c->path() << " closes a panel not meant to close";
}

TEST_F(QzMenuScene, StartUpVisibilityIsWhatTheCodeExpects) {
    struct Row {
        std::string path;
        bool active;
        const char* why;
    };
    // The flag is each object's own, so kMain can be active under the inactive kMenus. Switching
    // on kMenus alone then shows the main menu and the information bar, while the other screens
    // stay hidden.
    std::vector<Row> rows = {
        {kMenus, false, "the start-up switches it on, after 게임컨트롤러"},
        {kTop, false, "the start-up switches it on last"},
        {kMain, true, "the menu the player lands on"},
        {kMenus + " / 정보창", true, "the information bar over every menu"},
        {kMain + " / 스테이지 / MBT게임시작1 / stagetext", true, "stage 1 is always open"},
        {kStage, false, "opened by a stage button"},
        {kStage + " / 탱크선택", false, "opened by a deployment slot"},
        {kStage + " / 아이템테이블", false, "nothing fills it"},
        {kStore, false, "opened from the main menu"},
        {kStore + " / 추천상점", true, "the store opens on this tab"},
        {kStore + " / 장비상점", false, "a tab"},
        {kStore + " / 골드상점", false, "a tab"},
        {kStore + " / 코어상점", false, "a tab"},
        {kTanks, false, "opened from the main menu"},
        {kTanks + " / 탱크선택", true, "the list the screen opens on"},
        {kPrep, false, "opened by choosing a tank"},
        {kFit, false, "opened by choosing a slot"},
        {kGear, false, "opened from the main menu"},
        {kGear + " / 아이템선택", true, "the screen opens on an item tab"},
        {kGear + " / 스킬", false, "the skill tab"},
        {kMenus + " / 업적", false, "opened from the main menu"},
        {kMenus + " / 인벤토리", false, "laid over a screen that shows it"},
        {kSettings, false, "opened by the settings button"},
        {kSettings + " / 언어창", false, "opened from the settings"},
        {kReveal, false, "opened by a box purchase"},
        {kReveal + " / 1개", false, "shown after the reveal's wait"},
        {kReveal + " / 10개", false, "shown after the reveal's wait"},
        {kPopup, false, "opened by a request"},
        {kPopup + " / 예비커버", false, "on while an advert plays"},
        {kTutorial, true, "holds the hints"},
        {kTop + " / 자동안내", true, "the message line"},
        {kAll + " / 업데이트게임", false, "the version check switches it on"},
        {kAll + " / relogin", false, "on while a save finds the player signed out"},
        {kTpl, false, "templates are never live"},
    };
    // All nine models start hidden, including the first, so none shows until a tank has been
    // selected.
    for (const std::string m : kModelNames) rows.push_back({kModels + " / " + m, false, "the tank selection shows one model"});
    for (const char* t : {"T1", "T2", "T3", "T4", "T5", "T6", "T6.5", "T9", "T10", "T11", "T12"})
        rows.push_back({kTutorial + " / " + t, false, "a hint panel is shown by its step"});
    // Two-part hints show their first half first.
    for (const char* b : {"T1 / BT1-1", "T2 / BT2-1", "T4 / BT4-1", "T5 / BT5-1", "T9 / BT9-1"})
        rows.push_back({kTutorial + " / " + b, true, "the first half of a hint"});
    // These sit in panels that are hidden too, but their own flag counts: when a step shows the
    // panel, the second half must not appear together with the first.
    for (const char* b : {"T1 / BT1", "T2 / BT2", "T4 / BT4", "T5 / BT5", "T9 / BT9"})
        rows.push_back({kTutorial + " / " + b, false, "the second half of a hint"});
    for (const Row& r : rows) {
        eng::Object* o = find(r.path);
        if (!o) {
            ADD_FAILURE() << "missing: " << r.path;
            continue;
        }
        // The reason from the row is printed with the path, so a failure says who is expected to
        // switch the object.
        EXPECT_EQ(o->activeSelf(), r.active) << r.path << ": " << r.why;
    }
}

TEST_F(QzMenuScene, CanvasesStackMenusUnderTheTopLayerAndThePrompts) {
    const std::pair<std::string, int> canvases[] = {
        {kMenus, 10}, {kTop, 20}, {kAll + " / 업데이트게임", 40}};
    // Both ASSERTs stop the test at the first canvas that is missing, because the values only mean
    // something relative to each other: 10 for the menus, 20 for the top layer, 40 for the update
    // prompt.
    for (const auto& [path, order] : canvases) {
        eng::Object* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        const auto* c = o->get<eng::Canvas>();
        ASSERT_NE(c, nullptr) << path << " has no Canvas";
        EXPECT_EQ(c->sortOrder, order) << path;
    }
    // The Canvas is on the child relogincanvas, not on relogin, which is the object the start-up
    // table expects to be inactive.
    eng::Object* relogin = find(kAll + " / relogin / relogincanvas");
    ASSERT_NE(relogin, nullptr);
    ASSERT_NE(relogin->get<eng::Canvas>(), nullptr);
    // Any value above 40 will do here, unlike the exact orders above. If the update prompt's order
    // is raised, this bound has to rise with it.
    EXPECT_GT(relogin->get<eng::Canvas>()->sortOrder, 40) << "the relogin overlay covers the update prompt too";
}

TEST_F(QzMenuScene, ContactObjectsCarryTheirTags) {
    struct Row {
        std::string path, tag;
    };
    // The contact objects lie on the battle field, outside 전체오브젝트, so the path starts at a root
    // that none of the constants above covers.
    const std::string field = "게임화면 / 드래그 / 인게임드래그";
    std::vector<Row> rows = {
        {kTpl + " / 적", "monsterS"},
        {kTpl + " / 몬스터미사일", "monstermissile"},
        {field + " / 플레이어 / 플레이캐릭터1", "Player"},
        {field + " / 플레이어기지", "playerbase"},
    };
    // The tutorial goal of the first map arrives with the stage maps; check it once they exist.
    if (find(field + " / 맵모음")) rows.push_back({field + " / 맵모음 / 맵1 / 목표지점", "T5"});
    for (int n = 1; n <= 5; ++n) rows.push_back({field + " / 플레이어 / 플레이어이동지점 / 이동지점" + num(n), "notmovepoint"});
    for (const Row& r : rows) {
        eng::Object* o = find(r.path);
        if (!o) {
            ADD_FAILURE() << "missing: " << r.path;
            continue;
        }
        // Only the tag is compared in this test; the colliders of the shared objects are covered
        // by the battle contract.
        EXPECT_EQ(o->tag, r.tag) << r.path;
    }
}

TEST_F(QzMenuScene, KoreanTextsAreLabelsTheLanguagePassKnows) {
    for (eng::Object* o : areaObjects()) {
        const auto* t = o->get<eng::Text>();
        // Texts without Hangul, such as numbers or Latin words, are left out, as are objects
        // without a Text. Hidden screens are checked as well, since areaObjects() ignores the
        // active flag.
        if (!t || !hasHangul(t->text)) continue;
        // A key of 0 stands for a text the language table does not know. The whole string is
        // looked up, so a Korean label changed in the scene needs a matching entry in the language
        // code.
        EXPECT_NE(game::TextNumKey(t->text), 0) << o->path() << ": \"" << t->text << "\" is no label, so it is never translated";
    }
}

}  // namespace
