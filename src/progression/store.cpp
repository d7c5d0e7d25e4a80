/*
 * Decides what each store button does and draws the contents of boxes, without touching a screen.
 * StorePurchase tries the name against the storage expansion, the gold packs, the paid boxes and
 * the two free boxes in turn, changes balances and timers in place, and reports the outcome in a
 * PurchaseResult. For a paid box it takes the price and returns what to draw; the caller then runs
 * DrawStoreItems, which rolls a kind and a grade for each item. Grades come from the currency's
 * weights through StoreWeightTotal and StoreGrade.
 */
#include "progression/store.h"

#include <array>

#include "core/item_data.h"
#include "core/player_data.h"
#include "engine/random.h"

namespace game {

namespace {

// Text for the confirmation popup only. The amounts charged come from kExpansionPrice, kGoldPacks
// and kBoxes, so a price changed here has to change there too. The two free boxes are not listed
// and ask no confirmation through this table.
constexpr std::array<StoreGood, 11> kGoods{{
    {"SBT슬롯확장", "100", "슬롯확장", "슬롯확장", 1, 3},
    {"SBT특수골드", "20000", "특수무기1개", "Coil_10000", 2, 3},
    {"SBT보조골드", "10000", "보조장비1개", "Coil_10000", 2, 3},
    {"SBT특수다이아1", "200", "특수무기1개", "특수무기고급상자", 1, 3},
    {"SBT보조다이아1", "100", "보조장비1개", "보조장비고급상자", 1, 3},
    {"SBT특수다이아10", "2000", "특수무기10개", "특수무기고급화물", 1, 3},
    {"SBT보조다이아10", "1000", "보조장비10개", "보조장비고급화물", 1, 3},
    {"SBT골드5만", "100", "50000", "Gold_50000", 1, 2},
    {"SBT골드30만", "500", "300000", "Gold_250000", 1, 2},
    {"SBT골드65만", "1000", "650000", "Gold_500000", 1, 2},
    {"SBT골드210만", "3000", "2100000", "Gold_1500000", 1, 2},
}};

struct GoldPack {
    std::string_view name;
    int cores, gold;
};
constexpr std::array<GoldPack, 4> kGoldPacks{{
    {"SBT골드5만", 100, 50000},
    {"SBT골드30만", 500, 300000},
    {"SBT골드65만", 1000, 650000},
    {"SBT골드210만", 3000, 2100000},
}};

struct Box {
    std::string_view name;
    const char* type;
    bool gold;  // paid in gold, else cores
    int price, count;
};
constexpr std::array<Box, 6> kBoxes{{
    {"SBT특수골드", "특수", true, 20000, 1},
    {"SBT보조골드", "보조", true, 10000, 1},
    {"SBT특수다이아1", "특수", false, 200, 1},
    {"SBT보조다이아1", "보조", false, 100, 1},
    {"SBT특수다이아10", "특수", false, 2000, 10},
    {"SBT보조다이아10", "보조", false, 1000, 10},
}};

// Grade weights C, B, A, S.
constexpr std::array<float, 4> kCoreWeights{0.45f, 0.35f, 0.25f, 0.05f};
// A weight of 0 leaves the last bound equal to the one before it, so no roll can land on S for
// gold.
constexpr std::array<float, 4> kGoldWeights{0.6f, 0.3f, 0.1f, 0.f};
constexpr int kGradeS = 3;

// Any currency other than "코어" gets the gold weights, an unknown name included.
const std::array<float, 4>& Weights(std::string_view currency) {
    return currency == "코어" ? kCoreWeights : kGoldWeights;
}

// Pays `price` from the chosen currency, or names what is missing.
bool Pay(PlayerData& p, bool gold, int price, PurchaseResult& r) {
    // A balance equal to the price is enough. The test comes before the deduction, so a refusal
    // leaves both balances alone.
    if ((gold ? p.Getmoney() : p.Getcash()) < price) {
        r.message = gold ? kMsgNoGold : kMsgNoCores;
        return false;
    }
    if (gold) p.Addmoney(-price);
    else p.Addcash(-price);
    return true;
}

bool Cells(int freeCells, int needed, PurchaseResult& r) {
    if (freeCells >= needed) return true;
    r.message = kMsgNoCells;
    return false;
}

}  // namespace

std::span<const StoreGood> StoreGoods() { return kGoods; }

const StoreGood* FindStoreGood(std::string_view name) {
    for (const StoreGood& g : kGoods)
        if (g.name == name) return &g;
    return nullptr;
}

PurchaseResult StorePurchase(std::string_view name, PlayerData& p, int& invenadd, int freeCells) {
    PurchaseResult r;
    if (name == "SBT슬롯확장") {
        r.known = true;
        // Cores are checked before the limit, so a player who fails both tests is told about the
        // cores.
        if (p.Getcash() < kExpansionPrice) {
            r.message = kMsgNoCores;
        } else if (invenadd >= kMaxExpansions) {
            r.message = kMsgStorageFull;
        } else {
            p.Addcash(-kExpansionPrice);
            // The caller's own counter, raised only together with the payment.
            ++invenadd;
            r.expanded = true;
            r.popup = "구매결과";
        }
        return r;
    }
    for (const GoldPack& g : kGoldPacks) {
        if (g.name != name) continue;
        r.known = true;
        if (!Pay(p, false, g.cores, r)) return r;
        r.returnmoney = g.gold;
        p.Addmoney(g.gold);
        r.popup = "구매결과";
        return r;
    }
    for (const Box& b : kBoxes) {
        if (b.name != name) continue;
        r.known = true;
        // Order matters: when Cells fails, Pay is never reached, so nothing is charged for items
        // that would not fit. A box of ten needs ten free cells, not one.
        if (!Cells(freeCells, b.count, r) || !Pay(p, b.gold, b.price, r)) return r;
        r.boxtype = b.type;
        r.boxcurrency = b.gold ? "골드" : "코어";
        r.boxcount = b.count;
        return r;
    }
    if (name == "SBT광고상자") {
        r.known = true;
        if (!Cells(freeCells, 1, r)) return r;
        // This only permits the advert; freeboxtime is read here and not restarted.
        if (p.freeboxtime > 0) r.message = kMsgAdvertWaits;
        else r.showAdvert = true;
        return r;
    }
    if (name == "SBT일일랜덤") {
        r.known = true;
        if (!Cells(freeCells, 1, r)) return r;
        if (p.dayboxtime > 0) {
            r.message = kMsgRewardWaits;
            return r;
        }
        r.paycash = kDailyBoxCores;
        p.Addcash(kDailyBoxCores);
        // The wait starts in the same step as the grant, so pressing again is refused while
        // dayboxtime is above 0.
        p.dayboxtime = kDailyBoxWait;
        r.popup = "보상확인";
        return r;
    }
    // No name matched: `known` is still false and nothing was changed.
    return r;
}

float StoreWeightTotal(std::string_view currency) {
    // Summed in single precision, as the bounds are.
    float total = 0;
    for (float w : Weights(currency)) total += w;
    return total;
}

// Walks the running sum of the weights and returns the first grade whose bound lies above x. For
// cores, x = 0.5 passes the bound 0.45 and stops under 0.80, giving grade 1 (B). An x equal to the
// total passes every bound and returns `previous`.
int StoreGrade(std::string_view currency, float x, int previous) {
    float bound = 0;
    int grade = 0;
    for (float w : Weights(currency)) {
        bound += w;
        if (bound > x) return grade;
        ++grade;
    }
    return previous;
}

std::array<int, kStoreDraws> DrawStoreItems(std::string_view type, std::string_view currency, const ItemTables& items) {
    std::array<int, kStoreDraws> out{};
    const float total = StoreWeightTotal(currency);
    // Carried from draw to draw as `previous`; a first roll that lands exactly on the total
    // therefore gives C.
    int grade = 0;
    for (int i = 0; i < kStoreDraws; ++i) {
        int kind = 0;
        if (type == "특수") {
            // Kind 101 never comes: its draw falls to 100.
            const int r = eng::Random::range(0, items.maxitem2);
            kind = 100 + (r == 1 ? 0 : r);
        } else if (type == "보조") {
            kind = 200 + eng::Random::range(0, items.maxitem3);
        } else {
            kind = items.AllItemRandom(0);
        }
        grade = StoreGrade(currency, eng::Random::range(0.f, total), grade);
        // A single box hands out only the first item drawn, so this fixed S reaches the player in
        // boxes of ten.
        if (i == kStoreDraws - 1) grade = kGradeS;
        // Kind and grade share one number: kind 203 at grade 2 becomes 2203, and dividing by 1000
        // gives the grade back.
        out[static_cast<size_t>(i)] = kind + grade * 1000;
    }
    return out;
}

}  // namespace game
