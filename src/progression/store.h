#pragma once
// The store's rules, apart from the screens: what each store button sells, what a purchase
// checks, pays and grants, and the box draw. The controller shows what these decide (messages,
// popups, the reveal) and adds the drawn items to the inventory.
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace game {

struct PlayerData;
struct ItemTables;

inline constexpr int kStoreDraws = 10;         // a box draw always makes ten items
inline constexpr int kMaxExpansions = 8;       // g_invenadd stops here
inline constexpr int kExpansionPrice = 100;    // cores
inline constexpr int kDailyBoxCores = 200;
inline constexpr float kDailyBoxWait = 43200;  // seconds (12 hours)

inline constexpr const char* kMsgNoCells = "인벤토리에 빈공간이 부족합니다.";
inline constexpr const char* kMsgNoGold = "골드가 부족합니다.";
inline constexpr const char* kMsgNoCores = "코어가 부족합니다.";
inline constexpr const char* kMsgStorageFull = "보관함을 더 늘릴 수 없습니다.";
inline constexpr const char* kMsgAdvertWaits = "아직 광고를 볼 수 없습니다.";
inline constexpr const char* kMsgRewardWaits = "아직 보상을 받을 수 없습니다.";

// A store button that asks for confirmation first, with what its popup shows.
struct StoreGood {
    std::string_view name;
    std::string_view price;   // price text
    std::string_view reward;  // reward text
    std::string_view icon;    // under "Imagekr/UI/shop/"
    int paytype;              // 1 cores, 2 gold
    int payrettype;           // 2 gold, 3 other goods
};
// Every good that asks first, in the store's order.
std::span<const StoreGood> StoreGoods();
// The good of a store button, or nullptr for any other name.
const StoreGood* FindStoreGood(std::string_view name);

// What a purchase decided. A refusal (`message` set) has paid and granted nothing.
struct PurchaseResult {
    bool known = false;          // the name is a store purchase
    std::string message;         // a refusal, as a language key
    std::string popup;           // popup to open on success ("구매결과", "보상확인")
    int returnmoney = 0;         // gold of a gold pack
    int paycash = 0;             // cores of the daily box
    bool expanded = false;       // g_invenadd rose: the grid must be resized
    bool showAdvert = false;     // the advert box: adstype 1 and the rewarded advert
    // A box paid for: draw `boxcount` items of `boxtype` ("특수", "보조") for `boxcurrency`.
    std::string boxtype, boxcurrency;
    int boxcount = 0;
};

// Carries out the purchase of a store button: checks free cells (where the goods need them),
// then the price, then pays, in that order. `freeCells` is the inventory's count of empty
// usable cells; `invenadd` the expansions bought so far.
PurchaseResult StorePurchase(std::string_view name, PlayerData& player, int& invenadd, int freeCells);

// The grade of a box draw for a currency ("코어", "골드"): 0 C .. 3 S from x in [0, total
// weight]; `previous` when x reaches past every bound.
int StoreGrade(std::string_view currency, float x, int previous);
// Total of the grade weights of a currency (cores 1.1, gold 1.0).
float StoreWeightTotal(std::string_view currency);

// Ten draws of a box: kinds of the type, grades by the currency; the tenth always grade S.
std::array<int, kStoreDraws> DrawStoreItems(std::string_view type, std::string_view currency, const ItemTables& items);

}  // namespace game
