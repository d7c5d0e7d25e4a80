// The battle areas of the shipped main scene "QZ" (scenes/qz/field.xml, gameplay.xml,
// controls.xml and the battle templates of "프리팹모음") against what the game's code finds in
// them by name: the objects and the components it reads, the dispatched buttons with a bridge
// and something to touch, the contact tags and the wall layer, the start-up visibility, and the
// layout of the in-battle controls on phone screens.
#include <gtest/gtest.h>

#include "scene/shipped_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/ui.h"
#include "ui/button_handler.h"
#include "ui/life_time.h"

namespace {

// The physics layer named "bolck" (the walls path finding casts against).
constexpr int kWallLayer = 8;

// A path joins object names with " / ", starting at a root object. These constants build on each
// other, and objects in one file are initialised from top to bottom, so kCtl has to stay above
// kBar and kTop, and kField above kTank and kMarks.
const std::string kPlay = "전체오브젝트 / 게임플레이";
const std::string kCtl = "전체오브젝트 / 게임컨트롤러";
const std::string kBar = kCtl + " / 조작버튼 / 아래메뉴";
const std::string kTop = kCtl + " / 조작버튼 / 위메뉴";
const std::string kField = "게임화면 / 드래그 / 인게임드래그";
const std::string kTank = kField + " / 플레이어 / 플레이캐릭터1";
const std::string kMarks = kField + " / 플레이어 / 플레이어이동지점";
const std::string kTpl = "전체오브젝트 / 프리팹모음";

// Each name is the body of one tank kind directly under kTank. contractPaths() asks the same 19
// objects of each body, so a tenth name here adds 19 required objects to the scene.
const char* const kModels[] = {"메인T", "단발T", "3연발T", "지속T", "폭탄T", "저격T", "레이져T", "지진T", "미사일T"};
const char* const kEnemyTypes[] = {"일반", "불", "얼음", "번개", "독", "투구", "빠른콩", "이속버프", "힐버프", "무리",
                                   "술통", "술통새끼", "대포", "쉴더", "고스트", "메인타워", "데미지타워", "이속감소타워",
                                   "스턴타워", "공격력감소타워", "이속증가타워", "체력회복타워", "벙커타워"};

// What the code reads from an object.
enum class Needs { Object, Text, Image, Fill, Picture, Scroll, Audio, LifeTime, Collider, Camera };

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// Needs grows. The "?" after it is reached only by a value outside the enum.
const char* needsName(Needs n) {
    switch (n) {
        case Needs::Object: return "the object";
        case Needs::Text: return "a Text";
        case Needs::Image: return "an Image";
        case Needs::Fill: return "a filled Image";
        case Needs::Picture: return "an Image or a SpriteRenderer";
        case Needs::Scroll: return "a ScrollRect with content";
        case Needs::Audio: return "an AudioSource";
        case Needs::LifeTime: return "a LifeTime";
        case Needs::Collider: return "a Collider";
        case Needs::Camera: return "a Camera";
    }
    return "?";
}

// Answers whether one object satisfies one need. The object itself must exist before the call,
// since it comes in by reference; callers report a missing object first.
bool meets(const eng::Object& o, Needs n) {
    switch (n) {
        case Needs::Object: return true;
        case Needs::Text: return o.get<eng::Text>() != nullptr;
        case Needs::Image: return o.get<eng::Image>() != nullptr;
        case Needs::Fill: {
            // An Image of another type fails here although the component is present. That is why
            // the failure text says "a filled Image" and not just "an Image".
            const auto* im = o.get<eng::Image>();
            return im && im->type == eng::ImageType::Filled;
        }
        case Needs::Picture: return o.get<eng::Image>() || o.get<eng::SpriteRenderer>();
        case Needs::Scroll: {
            // A ScrollRect that has no content assigned counts as unmet, so this one need covers
            // both the component and its link.
            const auto* sr = o.get<eng::ScrollRect>();
            return sr && sr->content;
        }
        case Needs::Audio: return o.get<eng::AudioSource>() != nullptr;
        case Needs::LifeTime: return o.get<game::LifeTime>() != nullptr;
        case Needs::Collider: return o.get<eng::Collider>() != nullptr;
        case Needs::Camera: return o.get<eng::Camera>() != nullptr;
    }
    return false;
}

struct PathRow {
    std::string path;
    Needs needs;
};

// Builds the whole table anew at each call and returns it by value. Row order has no effect on the
// result, only on the order in which failures are printed. Loops expand numbered objects, so one
// line may stand for many rows.
std::vector<PathRow> contractPaths() {
    std::vector<PathRow> r;
    // Leaving out the second argument asks only that the object exists. Use that for objects that
    // are merely found or switched, and name a need where a component is read.
    auto add = [&r](std::string p, Needs n = Needs::Object) { r.push_back({std::move(p), n}); };

    // Play area.
    add(kPlay + " / 기준점");
    add(kPlay + " / 플레이정보창 / 탱크피격");
    add(kPlay + " / 플레이정보창 / 기지피격");
    add(kPlay + " / 플레이정보창 / 정보바 / 생명 / 생명text", Needs::Text);
    add(kPlay + " / 플레이정보창 / 정보바 / 부품 / 부품text", Needs::Text);
    add(kPlay + " / 플레이정보창 / 정보바 / 웨이브 / 웨이브text", Needs::Text);
    add(kPlay + " / 로딩창", Needs::LifeTime);

    // Lower control bar.
    for (const char* row : {"체력 / 체력text", "레벨 / 레벨text", "공격력 / 공격력text"})
        add(kBar + " / 탱크정보 / 윈도우 / " + row, Needs::Text);
    for (const char* row : {"체력 / 체력text", "방어력 / 방어력text", "공격력 / 공격력text"})
        add(kBar + " / 몬스터정보 / 윈도우 / " + row, Needs::Text);
    // Each slot adds 5 rows of its own and 4 for each of its 4 equipment cells, 5 + 4 * 4 = 21, so
    // the five slots give 105 rows. Slot numbers start at 1 and are part of the object's name.
    for (int n = 1; n <= 5; ++n) {
        const std::string slot = kBar + " / 업그레이드 / 업그레이드탱크" + std::to_string(n);
        add(slot + " / 탱크", Needs::Image);
        add(slot + " / 레벨", Needs::Text);
        add(slot + " / 게이지", Needs::Fill);
        add(slot + " / 탱크정보가림 / 탱크소환 / 가격", Needs::Text);
        add(slot + " / 탱크정보가림 / 탱크소환 / 클릭");
        for (int k = 1; k <= 4; ++k) {
            const std::string eq = slot + " / 탱크정보가림 / 탱크정보 / 장비" + std::to_string(k);
            add(eq, Needs::Image);
            add(eq + " / 아이콘", Needs::Image);
            add(eq + " / 빈칸");
            add(eq + " / 비활성");
        }
    }
    for (const char* s : {"스킬사용1", "스킬사용2"}) {
        add(kBar + " / 스킬 / " + s + " / 쿨타임", Needs::Fill);
        add(kBar + " / 스킬 / " + s + " / 선택");
    }

    // Upper bar, skip button and panels.
    add(kTop + " / wavegage / wavegage / gage", Needs::Scroll);
    add(kTop + " / wavetimer / cover / covertext", Needs::Text);
    add(kTop + " / wavetimer / wavegage / gage", Needs::Fill);
    add(kCtl + " / 스킵버튼 / 스킵버튼 / 타이머", Needs::Fill);
    add(kCtl + " / skillwindow");
    add(kCtl + " / 게임목표");
    add(kCtl + " / 게임실패 / 제목 / 제목text", Needs::Text);
    add(kCtl + " / 게임결과 / 제목 / 제목text", Needs::Text);
    for (const char* s : {"별1", "별2", "별3"}) add(kCtl + " / 게임결과 / 클리어등급 / " + s + " / 별온");
    add(kCtl + " / 게임결과 / 획득물품 / 아이템 / 보상", Needs::Image);
    add(kCtl + " / 게임결과 / 획득물품 / 코어 / 코어text", Needs::Text);
    add(kCtl + " / 게임결과 / 획득물품 / 코어 / 추가", Needs::Text);
    add(kCtl + " / 게임결과 / 획득물품 / 골드 / 골드text", Needs::Text);
    add(kCtl + " / 게임결과 / BT2배광고 / 보상 / 코어text", Needs::Text);
    add(kCtl + " / 게임결과 / BT2배광고S / 보상 / 코어text", Needs::Text);
    add(kCtl + " / 플레이설정창");

    // Camera and battle field.
    add("mcameras / Main Camera", Needs::Camera);
    add(kField + " / 기준점");
    // Per body this gives 3 rows before the inner loop, 2 * 6 weapon pictures in it and 4 rows
    // after it. That makes 19 rows, or 171 for the nine bodies. A body without a special weapon
    // picture still needs the numbered objects 1 to 6.
    for (const std::string m : kModels) {
        const std::string b = kTank + " / " + m;
        add(b, Needs::Picture);
        add(b + " / 포탑", Needs::Picture);
        add(b + " / 포탑 / 주무기 / 포탑", Needs::Picture);
        for (int i = 1; i <= 6; ++i) {
            add(b + " / 포탑 / 주무기 / " + std::to_string(i), Needs::Picture);
            add(b + " / 포탑 / 특수무기 / " + std::to_string(i), Needs::Picture);
        }
        add(b + " / 포탑 / 포구1");
        add(b + " / 포탑빛", Needs::Picture);
        add(b + " / 구동부", Needs::Picture);
        add(b + " / 구동부빛", Needs::Picture);
    }
    // Only these two bodies have sounds in the contract. 지속T has two sources under the same 포구1,
    // and 단발T has one; in each case a source bears the name of its tank kind.
    add(kTank + " / 지속T / 포탑 / 포구1 / 지속T", Needs::Audio);
    add(kTank + " / 지속T / 포탑 / 포구1 / 지속T유지", Needs::Audio);
    add(kTank + " / 단발T / 포탑 / 포구1 / 단발T", Needs::Audio);
    add(kTank + " / 선택범위");
    add(kTank + " / 상태바 / 게이지", Needs::Fill);
    for (const char* d : {"얼음", "번개", "독"}) add(kTank + " / 상태바 / 디버프 / " + d);
    add(kTank + " / 상태바 / 레벨업확인 / 가격", Needs::Text);
    add(kTank + " / 상태바 / 레벨업확인 / 클릭");
    add(kTank + " / 상태바 / 탱크수리 / 가격", Needs::Text);
    add(kTank + " / 상태바 / 클릭");
    add(kTank + " / 상태바 / 레이더", Needs::Picture);
    for (int l = 1; l <= 5; ++l) add(kTank + " / 레벨표시 / 레벨" + std::to_string(l));
    add(kTank + " / 이동연기");
    add(kTank + " / tankmove", Needs::Audio);
    add(kMarks + " / 이동라인", Needs::Picture);
    add(kMarks + " / 이동라인 / 포커스");
    // The need covers only the collider. Their tag is checked in
    // ContactObjectsCarryTheirTagsAndColliders and their hidden start in
    // StartUpVisibilityIsWhatTheCodeExpects, so a sixth point would have to be added to all of
    // those loops.
    for (int n = 1; n <= 5; ++n) add(kMarks + " / 이동지점" + std::to_string(n), Needs::Collider);
    for (const char* g : {"적공격묶음", "총알묶음", "적묶음", "적시체묶음", "몬스터타격묶음", "플레이어이펙트묶음", "스킬묶음",
                          "버프지역묶음", "몬스터스킬묶음", "이펙트묶음"})
        add(kField + " / " + g);
    // One container per enemy type has to stand ready under 적묶음. The rows ask for the container
    // alone, so an empty one passes.
    for (const std::string t : kEnemyTypes) add(kField + " / 적묶음 / " + t);

    // Templates of the battle pools.
    for (const char* t : {"데미지타워", "이속감소타워", "스턴타워", "공격력감소타워"}) {
        add(kTpl + " / 몬스터미사일 / " + t + " / 미사일이미지", Needs::Picture);
        add(kTpl + " / 몬스터미사일 / " + t + " / 미사일이미지빛", Needs::Picture);
    }
    for (const char* c : {"주무기", "주무기빛", "폭발T", "레이져T", "지진T", "지속T", "지속T / 마스크", "화염", "얼음구름", "독구름"})
        add(kTpl + " / 총알 / " + c);
    // The template 지속T takes part through a child: the collider belongs to 타격, while 지속T itself
    // and its 마스크 are only required to exist.
    add(kTpl + " / 총알 / 지속T / 타격", Needs::Collider);
    add(kTpl + " / 빔형총알");
    add(kTpl + " / 적 / 적1", Needs::Picture);
    add(kTpl + " / 적 / 적1빛", Needs::Picture);
    add(kTpl + " / 적 / 적2", Needs::Picture);
    add(kTpl + " / 적 / 적2빛", Needs::Picture);
    for (const char* h : {"적바닥", "적1", "적2"}) add(kTpl + " / 적 / " + h + " / hurt");
    add(kTpl + " / 적 / 이동불가", Needs::Collider);
    add(kTpl + " / 적 / 이동불가블럭", Needs::Collider);
    add(kTpl + " / 적 / 타겟팅");
    add(kTpl + " / 적 / 체력바 / 체력바");
    add(kTpl + " / 적 / 체력바 / 게이지", Needs::Fill);
    add(kTpl + " / 적 / 불빛 / 빠른콩");
    add(kTpl + " / 적 / 빙글본체 / 빙글빙글 / 위성", Needs::Picture);
    add(kTpl + " / 적 / 사거리", Needs::Picture);
    add(kTpl + " / 몬스터시체 / 몬스터죽음 / 몬스터본체", Needs::Picture);
    add(kTpl + " / 피격이펙트");
    add(kTpl + " / 플레이어이펙트 / 애니메이션");
    add(kTpl + " / 플레이어스킬", Needs::Collider);
    add(kTpl + " / 버프지역", Needs::Collider);
    add(kTpl + " / 몬스터스킬", Needs::Collider);
    add(kTpl + " / 이펙트 / 감전");
    return r;
}


// Lists the buttons as pairs of a place and a name. Some rows give the button's complete path;
// others name an area and a button that may lie deeper, as 플레이설정버튼 does, which sits under 조작버튼 /
// 위메뉴 and not directly under kCtl.
std::vector<ButtonRow> battleButtons() {
    std::vector<ButtonRow> r;
    for (const char* s : {"스킬사용1", "스킬사용2"}) r.push_back({kBar + " / 스킬 / " + s, ""});
    r.push_back({kCtl + " / 스킵버튼 / 스킵버튼", ""});
    r.push_back({kCtl, "플레이설정버튼"});
    r.push_back({kCtl, "GBT자동"});
    for (const char* b : {"MBT게임계속", "MBT게임포기", "MBT다시하기", "MBT배경음소리체크박스", "MBT환경음소리체크박스"})
        r.push_back({kCtl + " / 플레이설정창", b});
    // The area matters because names repeat: MBT다시하기 is both in the pause window and in the defeat
    // panel, and BT게임종료확인 is both in the defeat panel and in the victory panel. Each copy needs a
    // row of its own.
    r.push_back({kCtl + " / 게임실패", "MBT다시하기"});
    r.push_back({kCtl + " / 게임실패", "BT게임종료확인"});
    r.push_back({kCtl + " / 게임목표", "BT목표확인"});
    r.push_back({kCtl + " / 게임결과", "BT게임종료확인"});
    r.push_back({kCtl + " / 게임결과", "BT2배광고"});
    // A slot holds two separate buttons, the slot itself and the summon button inside it, whose
    // name carries the slot's number again, such as 탱크소환3 in 업그레이드탱크3.
    for (int n = 1; n <= 5; ++n) {
        const std::string slot = kBar + " / 업그레이드 / 업그레이드탱크" + std::to_string(n);
        r.push_back({slot, ""});
        r.push_back({slot, "탱크소환" + std::to_string(n)});
    }
    // From here on the rows are objects of the battle field and an enemy template, not canvas
    // controls. Their order against each other is checked in TouchesOnTheFieldReachTheRightObject.
    r.push_back({kField + " / 바닥", ""});
    r.push_back({kTank, ""});
    r.push_back({kTank + " / 상태바 / 레벨업확인 / 레벨업확인1", ""});
    r.push_back({kTank + " / 상태바 / 탱크수리 / 탱크수리1", ""});
    r.push_back({kTpl + " / 적 / 적1", ""});
    return r;
}




// Adds nothing to ShippedQz, which supplies the loaded scene, find() and errors_. The derived type
// gives these tests a suite name of their own, so they can be filtered apart from the menu tests.
class QzBattleScene : public ShippedQz {
protected:

};

// A malformed value keeps its default silently at run time; the reader reports it.
TEST_F(QzBattleScene, BattleAreaFilesReadWithoutFaults) {
    // Faults are matched by a piece of the file path in their text, so those from other scene
    // files do not fail this test. With an empty errors_ the loop has nothing to check and the
    // test passes.
    for (const std::string& e : errors_)
        for (const char* file : {"qz/field.xml", "qz/gameplay.xml", "qz/controls.xml", "qz/battle_templates.xml"})
            EXPECT_EQ(e.find(file), std::string::npos) << e;
}

TEST_F(QzBattleScene, EveryObjectTheCodeFindsIsThereWithWhatItReads) {
    for (const PathRow& row : contractPaths()) {
        eng::Object* o = find(row.path);
        // ADD_FAILURE with continue lets one run list all the missing objects; an ASSERT would
        // stop at the first. It also keeps the null pointer away from meets().
        if (!o) {
            ADD_FAILURE() << "missing: " << row.path;
            continue;
        }
        EXPECT_TRUE(meets(*o, row.needs)) << row.path << " has no " << needsName(row.needs);
    }
}

TEST_F(QzBattleScene, DispatchedButtonsCarryABridgeAndCanBeTouched) {
    expectButtonsBridged(battleButtons(), touchable);
}

TEST_F(QzBattleScene, ContactObjectsCarryTheirTagsAndColliders) {
    struct Row {
        std::string path, tag;
    };
    // The first four tags belong to different parties of a contact, while notmovepoint is shared:
    // an enemy's 이동불가 child and the five move points carry the same tag.
    std::vector<Row> rows = {
        {kTank, "Player"},
        {kField + " / 플레이어기지", "playerbase"},
        {kTpl + " / 적", "monsterS"},
        {kTpl + " / 몬스터미사일", "monstermissile"},
        {kTpl + " / 적 / 이동불가", "notmovepoint"},
    };
    for (int n = 1; n <= 5; ++n) rows.push_back({kMarks + " / 이동지점" + std::to_string(n), "notmovepoint"});
    for (const Row& r : rows) {
        eng::Object* o = find(r.path);
        if (!o) {
            ADD_FAILURE() << "missing: " << r.path;
            continue;
        }
        // Tag and collider are checked apart with EXPECT, so an object that lacks both reports
        // both.
        EXPECT_EQ(o->tag, r.tag) << r.path;
        EXPECT_NE(o->get<eng::Collider>(), nullptr) << r.path << " feels no contact without a collider";
    }
    // The enemy's body is a capsule (the code turns it to lie along the picture).
    if (eng::Object* e = find(kTpl + " / 적")) {
        const auto* c = e->get<eng::Collider>();
        // ASSERT leaves the test function at once, so without this collider the shape and the wall
        // layer below are not looked at. A missing enemy object was already reported by the loop
        // above.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->shape, eng::ColliderShape::Capsule);
    }
    // A building's block collider is a wall for path finding.
    if (eng::Object* b = find(kTpl + " / 적 / 이동불가블럭")) {
        // The layer is what matters for this object, so it has no tag row here. That it exists
        // with a collider is a row of contractPaths().
        EXPECT_EQ(b->layer, kWallLayer);
    }
}

TEST_F(QzBattleScene, CanvasesStackAsTheBattleScreenNeeds) {
    const eng::Object* play = find(kPlay);
    const eng::Object* ctl = find(kCtl);
    ASSERT_TRUE(play && ctl);
    ASSERT_TRUE(play->get<eng::Canvas>() && ctl->get<eng::Canvas>());
    // The values are exact because other canvases are placed around them: play information 0 lies
    // under the controls' 5, and the menu contract puts the menus at 10, above both.
    EXPECT_EQ(play->get<eng::Canvas>()->sortOrder, 0);
    EXPECT_EQ(ctl->get<eng::Canvas>()->sortOrder, 5);
}

TEST_F(QzBattleScene, StartUpVisibilityIsWhatTheCodeExpects) {
    struct Row {
        std::string path;
        bool active;
        const char* why;
    };
    // The flag compared is the object's own, independent of its parents. BT2배광고 therefore has a
    // row although its panel 게임결과 is hidden as well: opening the panel must not bring the advert
    // button along.
    std::vector<Row> rows = {
        {kCtl + " / skillwindow", false, "shown only while a skill is selected"},
        {kCtl + " / 게임목표", false, "opened by the battle start"},
        {kCtl + " / 게임실패", false, "opened by a defeat"},
        {kCtl + " / 게임결과", false, "opened by a victory"},
        {kCtl + " / 게임결과 / BT2배광고", false, "shown by the victory"},
        {kCtl + " / 플레이설정창", false, "opened by the pause button"},
        {kPlay + " / 로딩창", false, "shown by the battle start"},
        {kMarks + " / 이동라인", false, "shown while a tank is dragged"},
        {kTank + " / 상태바 / 레이더", false, "shown while a tank is dragged"},
        {kCtl + " / 조작버튼 / 아래메뉴", true, "the lower control bar"},
        {kCtl + " / 조작버튼 / 위메뉴", true, "the upper bar"},
        {kCtl + " / 스킵버튼 / 스킵버튼", true, "nothing shows it again once hidden"},
        {kTank, true, "the tank of slot 1"},
        {kTank + " / 메인T", true, "the body of tank kind 1"},
        {kPlay + " / 플레이정보창 / 탱크피격", true, "its animator must run to flash"},
        {kPlay + " / 플레이정보창 / 기지피격", true, "its animator must run to flash"},
    };
    for (int n = 1; n <= 5; ++n) {
        rows.push_back({kMarks + " / 이동지점" + std::to_string(n), false, "shown while a tank is dragged"});
        rows.push_back({kBar + " / 업그레이드 / 업그레이드탱크" + std::to_string(n) + " / 탱크정보가림", true,
                        "the code switches only its two views"});
    }
    for (const Row& r : rows) {
        const eng::Object* o = find(r.path);
        if (!o) {
            ADD_FAILURE() << "missing: " << r.path;
            continue;
        }
        EXPECT_EQ(o->activeSelf(), r.active) << r.path << ": " << r.why;
    }
    // A live template would be drawn and touched where it stands.
    const eng::Object* templates = find(kTpl);
    // The loop below calls findChild() on this pointer, so the test has to stop here if the holder
    // is gone.
    ASSERT_NE(templates, nullptr);
    for (const char* t : {"몬스터미사일", "총알", "빔형총알", "적", "몬스터시체", "피격이펙트", "플레이어이펙트", "플레이어스킬",
                          "버프지역", "몬스터스킬"}) {
        // findChild() looks only among the direct children, so a template that was moved into a
        // subgroup is reported as missing.
        const eng::Object* o = templates->findChild(t);
        if (!o) {
            ADD_FAILURE() << "missing template: " << t;
            continue;
        }
        EXPECT_FALSE(o->activeSelf()) << "template " << t << " starts active";
    }
}

// On the floor, a touch goes to the collider whose own SpriteRenderer has the highest order.
// The floor must lose to what the player taps on it and win over what only feels contacts.
TEST_F(QzBattleScene, TouchesOnTheFieldReachTheRightObject) {
    // Yields 0 both for a null object and for one without its own SpriteRenderer. If a
    // contact-only object has no picture, the floor must be at least 1 to beat it, the tank at
    // least 2, and the upgrade button on the tank at least 3.
    auto order = [](const eng::Object* o) {
        const auto* sr = o ? o->get<eng::SpriteRenderer>() : nullptr;
        return sr ? sr->sortingOrder : 0;
    };
    const eng::Object* floor = find(kField + " / 바닥");
    ASSERT_NE(floor, nullptr);
    for (const std::string& p : {kTank, kTank + " / 상태바 / 레벨업확인 / 레벨업확인1", kTank + " / 상태바 / 탱크수리 / 탱크수리1",
                                kTpl + " / 적 / 적1"})
        EXPECT_GT(order(find(p)), order(floor)) << p << " is hidden under the floor";
    // Button and tank can lie under the same finger, so beating the floor is not enough. With
    // equal orders this strict comparison fails too.
    EXPECT_GT(order(find(kTank + " / 상태바 / 레벨업확인 / 레벨업확인1")), order(find(kTank)))
        << "the upgrade button is hidden under its tank";
    std::vector<std::string> passive = {kField + " / 플레이어기지", kTpl + " / 적",      kTpl + " / 몬스터미사일",
                                        kTpl + " / 총알",             kTpl + " / 플레이어스킬", kTpl + " / 버프지역",
                                        kTpl + " / 몬스터스킬"};
    for (int n = 1; n <= 5; ++n) passive.push_back(kMarks + " / 이동지점" + std::to_string(n));
    for (const std::string& p : passive) EXPECT_LT(order(find(p)), order(floor)) << p << " takes touches from the floor";
}

// The in-battle controls laid out on phone screens: finger-sized, on screen, not overlapping.
TEST_F(QzBattleScene, ControlsFitPhoneScreens) {
    eng::Object* ctl = find(kCtl);
    eng::Object* play = find(kPlay);
    ASSERT_TRUE(ctl && play);
    // Two of the sizes are 16:9 and 2400x1080 is 20:9, so the layout is tried with the same shape
    // at two resolutions and with a much wider screen.
    for (const eng::Vec2 screen : {eng::Vec2{1600, 900}, eng::Vec2{2400, 1080}, eng::Vec2{1280, 720}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        // Each size gets a new scene filled with clones, so no pass starts from the positions of
        // the one before and the loaded scene keeps its own. The pointers c and p belong to this
        // pass only.
        eng::Scene scene("layout");
        eng::Object* c = scene.addRoot(ctl->cloneTree());
        eng::Object* p = scene.addRoot(play->cloneTree());
        eng::layoutUI(scene, screen);
        auto rect = [](eng::Object* root, const std::string& sub) {
            // Reports a missing widget by its path and returns a default Rect so that the
            // remaining controls are still checked. ASSERT_NE is no option here, because gtest
            // allows it only in functions that return void.
            eng::Object* o = root->find(sub);
            const auto* rt = o ? o->get<eng::RectTransform>() : nullptr;
            EXPECT_NE(rt, nullptr) << sub;
            return rt ? rt->screenRect() : eng::Rect{};
        };
        // Converts a width in pixels to canvas units, so that one minimum holds for all
        // resolutions. At a scale factor of 1.5, 180 pixels are 180 / 1.5 = 120 units, just enough
        // for a slot button. Only widths are measured this way.
        auto units = [c](const eng::Rect& r) { return r.w / c->get<eng::Canvas>()->scaleFactor(); };
        auto onScreen = [screen](const eng::Rect& r) {
            // The half pixel absorbs rounding at the far edges: on a 1600 wide screen a right edge
            // at 1600.4 passes. The near edges have no such margin, so x = -0.1 fails.
            return r.x >= 0 && r.y >= 0 && r.x + r.w <= screen.x + 0.5f && r.y + r.h <= screen.y + 0.5f;
        };
        auto apart = [](const eng::Rect& a, const eng::Rect& b) {
            // Two rectangles are apart if one ends before the other starts on either axis. Shared
            // edges count as apart: one that ends at x = 100 and one that starts at 100 do not
            // overlap.
            return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
        };

        std::vector<std::pair<std::string, eng::Rect>> placed;
        // Starts below zero so that the first button may touch the left edge: its x of 0 is still
        // greater than -1.
        float lastRight = -1;
        for (int n = 1; n <= 5; ++n) {
            const std::string name = "업그레이드탱크" + std::to_string(n);
            const eng::Rect r = rect(c, "조작버튼 / 아래메뉴 / 업그레이드 / " + name);
            EXPECT_GE(units(r), 120) << name << " is too narrow for a finger";
            // Screen y grows upwards here, so y + h is the button's upper edge. On 1600x900 it has
            // to stay below 270.
            EXPECT_LT(r.y + r.h, screen.y * 0.3f) << name << " is not along the bottom";
            EXPECT_GT(r.x, lastRight) << name << " is out of order";
            lastRight = r.x + r.w;
            const eng::Rect pop = rect(c, "조작버튼 / 아래메뉴 / 업그레이드 / " + name + " / 탱크정보가림");
            // The panel is only held to the screen. It is not added to placed, so it may cover
            // other controls.
            EXPECT_TRUE(onScreen(pop)) << name << "'s panel leaves the screen";
            placed.push_back({name, r});
        }
        for (const char* s : {"스킬사용1", "스킬사용2"}) {
            const eng::Rect r = rect(c, std::string("조작버튼 / 아래메뉴 / 스킬 / ") + s);
            EXPECT_GE(units(r), 100) << s;
            // lastRight still holds the right edge of slot 5 and is not moved on in this loop.
            // Both skill buttons must lie beyond the slots, but their order between themselves is
            // free.
            EXPECT_GT(r.x, lastRight) << s << " is not at the right of the slot buttons";
            EXPECT_LT(r.y + r.h, screen.y * 0.3f) << s;
            placed.push_back({s, r});
        }
        // This rectangle comes from the play canvas and the others from the control canvas. Both
        // were laid out for the same screen, so they can be compared with each other.
        const eng::Rect info = rect(p, "플레이정보창 / 정보바");
        EXPECT_LT(info.x + info.w, screen.x * 0.5f) << "the information bar is not at the left";
        EXPECT_GT(info.y, screen.y * 0.8f) << "the information bar is not at the top";
        placed.push_back({"정보바", info});
        const eng::Rect wave = rect(c, "조작버튼 / 위메뉴 / wavegage");
        // The tolerance is 2% of the width: at 1600 pixels the gauge's centre may lie between 768
        // and 832.
        EXPECT_NEAR(wave.x + wave.w * 0.5f, screen.x * 0.5f, screen.x * 0.02f) << "the wave gauge is not centred";
        EXPECT_GT(wave.y, screen.y * 0.8f) << "the wave gauge is not at the top";
        placed.push_back({"wavegage", wave});
        placed.push_back({"wavetimer", rect(c, "조작버튼 / 위메뉴 / wavetimer")});
        placed.push_back({"스킵버튼", rect(c, "스킵버튼 / 스킵버튼")});
        placed.push_back({"플레이설정버튼", rect(c, "조작버튼 / 위메뉴 / 플레이설정버튼")});
        placed.push_back({"GBT자동", rect(c, "조작버튼 / 위메뉴 / GBT자동")});
        placed.push_back({"탱크정보", rect(c, "조작버튼 / 아래메뉴 / 탱크정보")});
        placed.push_back({"몬스터정보", rect(c, "조작버튼 / 아래메뉴 / 몬스터정보")});
        // Starting j at i + 1 compares each pair once and no control with itself. With 5 slots, 2
        // skills and 8 other controls there are 15 rectangles and 105 pairs per screen size.
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_TRUE(onScreen(placed[i].second)) << placed[i].first << " leaves the screen";
            for (size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_TRUE(apart(placed[i].second, placed[j].second)) << placed[i].first << " overlaps " << placed[j].first;
        }
    }
}

}  // namespace
