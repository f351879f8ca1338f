#pragma once
#include <cstdint>

namespace game {

class ZarnRestaurantUpgradeItem;

// What one upgrade item changes at its next level, as the upgrade panel shows it: its food's price,
// its cook area's first phase time and how many of its region rows are open, each now and after the
// next level. A flag says whether the pair applies to the item at all.
class ZarnUpgradeShopItemDetail {
public:
    explicit ZarnUpgradeShopItemDetail(ZarnRestaurantUpgradeItem& item);

    // Computes the pairs again from the item's current level.
    void Refresh();

    ZarnRestaurantUpgradeItem& Item() const { return *_item; }

    bool UpCoin = false;
    std::int32_t CoinFrom = 0;
    std::int32_t CoinTo = 0;
    bool UpTime = false;
    float TimeFrom = 0.f;
    float TimeTo = 0.f;
    bool UpTrench = false;
    std::int32_t TrenchFrom = 0;
    std::int32_t TrenchTo = 0;

private:
    ZarnRestaurantUpgradeItem* _item;  // owned by the restaurant's upgrade set
};

}  // namespace game
