#pragma once
// The named integers that the whole game passes around: limits, building and item kinds,
// the empty marker and the item-number code, and the kinds that never leave the game's own
// code as numbers (buff areas, tank states, support skills). Values are fixed by the game's data and saves;
// never renumber them.

namespace game {

struct Cons {
    static constexpr float resptime = 0.3f;  // seconds per summon-timeline step
    static constexpr int beta = 0;
    static constexpr int monspwn = 6;          // spawn points per map
    static constexpr int maxtimeline = 1500;   // steps of a stage's summon timeline
    static constexpr float healthup = 1.0f;
    static constexpr int maxunit = 5;          // battle and deployment slots
    static constexpr int maxsub = 10;
    static constexpr int maxmonster = 250;
    static constexpr int maxitem = 100;        // items per category list
    static constexpr int maxinventory = 200;   // usable inventory entries at most
    static constexpr int maxinventorybox = 101;
    static constexpr float movedist = 10.0f;   // shorter tank drags give no move order
    static constexpr float bufdist = 80.0f;    // drags ending this near the occupied buff area give none
    static constexpr int test = 0;
};

// Enemy building types (monster type numbers of the buildings).
struct ctw {
    static constexpr int 메인타워 = 500;
    static constexpr int 데미지타워 = 501;
    static constexpr int 이속감소타워 = 502;
    static constexpr int 스턴타워 = 503;
    static constexpr int 공격력감소타워 = 504;
    static constexpr int 이속증가타워 = 505;
    static constexpr int 체력회복타워 = 506;
    static constexpr int 벙커타워 = 507;
};

// Buff-area kinds; the stage table gives a map's areas as 1 and 2.
enum class buff {
    nobuf = 0,
    atbuf = 1,  // attack
    dfbuf = 2,  // defence
};

// Weapon and item kinds: tank kinds 0..9, special weapons 100..104, support 200..207.
struct 템명 {
    static constexpr int 기본탄 = 0;
    static constexpr int 메인T = 1;
    static constexpr int 단발T = 2;
    static constexpr int 연발T = 3;
    static constexpr int 지속T = 4;
    static constexpr int 폭탄T = 5;
    static constexpr int 저격T = 6;
    static constexpr int 레이져T = 7;
    static constexpr int 지진T = 8;
    static constexpr int 미사일T = 9;

    static constexpr int 광역 = 100;
    static constexpr int 전기 = 101;
    static constexpr int 화염 = 102;
    static constexpr int 얼음 = 103;
    static constexpr int 독 = 104;

    static constexpr int 장갑 = 200;
    static constexpr int 포신 = 201;
    static constexpr int 해체 = 202;
    static constexpr int 망원경 = 203;
    static constexpr int 자동수거장치 = 204;
    static constexpr int 통신장비 = 205;
    static constexpr int 방어시스템B = 206;
    static constexpr int 엔진 = 207;
};

// A tank's action state (plonstats).
enum class TankStats {
    idle = 0,
    move = 1,
    shot = 2,
};

// Support skills; the skill buttons and their marks carry the number ("스킬사용1", "스킬사용2").
enum class pskill {
    none = 0,
    artillery = 1,
    emp = 2,
};

struct Language {
    static constexpr int kor = 0;    // splash languages of the boot scene
    static constexpr int eng = 1;
    static constexpr int korn = 23;  // device-language numbers
    static constexpr int engn = 10;
};

// No item, no slot, no tank. Equipment slots and mix inputs hold inventory indexes, so
// inventory entry 888 must never hold an item (the usable inventory ends at 200).
inline constexpr int emptyslot = 888;

struct ItemGrade {
    static constexpr int C = 0;
    static constexpr int B = 1;
    static constexpr int A = 2;
    static constexpr int S = 3;
};

struct ItemCategory {
    static constexpr int mainweapon = 1;
    static constexpr int specialweapon = 2;
    static constexpr int support = 3;
};

// Item number = grade × 1000 + (category − 1) × 100 + number within the category.
inline constexpr int kItemGrades = 4;
inline constexpr int kItemCategories = 3;
inline constexpr int kItemTableSize = 4400;

constexpr int ItemNumber(int grade, int category, int itemnum) {
    return grade * 1000 + (category - 1) * 100 + itemnum;
}
constexpr int ItemGradeOf(int itemnumber) { return itemnumber / 1000; }
// The kind without its grade: 0..99 main weapons, 100..199 special, 200..299 support.
constexpr int ItemKindOf(int itemnumber) { return itemnumber % 1000; }
constexpr int ItemCategoryOf(int itemnumber) { return itemnumber % 1000 / 100 + 1; }
// Index of the item's grade frame in itemgradeimg (entry 0 is the empty frame).
constexpr int ItemGradeFrame(int itemnumber) { return itemnumber / 1000 + 1; }
constexpr bool IsItemNumber(int itemnumber) { return itemnumber >= 0 && itemnumber < kItemTableSize; }
// "C", "B", "A", "S"; empty for anything else.
constexpr const char* ItemGradeLetter(int grade) {
    switch (grade) {
        case ItemGrade::C: return "C";
        case ItemGrade::B: return "B";
        case ItemGrade::A: return "A";
        case ItemGrade::S: return "S";
        default: return "";
    }
}

}  // namespace game
