/*
 * Offers two ways forward for an upgrade item: pay diamonds now, or jump to a level worth playing.
 * on_create wires the buttons and finds the price label, and Init has to follow it, since it
 * writes the diamond cost into that label and stores the item and callback that the handlers use.
 * With an item set, both handlers close the window as their last step.
 */
#include "game/lobby/upgrade_find_exp_window.h"

#include <string>
#include <utility>

#include "engine/rect_transform.h"
#include "engine/ui_text.h"
#include "game/lobby/level_choose_ui.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_restaurant_upgrade_item.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_upgrade_shop_item_detail.h"

namespace game {

namespace {
constexpr const char* kRoot = "CookerLevelUpAtRestaurantUI";
}  // namespace

void UpgradeFindExpWindow::on_create() {
    if (engine::Object* root = GetObject().Find(kRoot)) {
        Property().CommonAnimationTransform = root;
        Property().CloseWhenClickOutsideWindowRect = root->GetComponent<engine::RectTransform>();
    }
    const std::string root = kRoot;
    register_button(root + "/Title/close/Image", [this] { Close(); });
    const std::string instant = root + "/UpgradeUILayout/InstantlyUpgradeItem/UpgradeButton";
    register_button(instant, [this] { on_instant_upgrade(); });
    _price_text = find_component<engine::RichTextLabel>(instant + "/Text", nullptr, false);
    register_button(root + "/UpgradeUILayout/ExpUpgradeItem/UpgradeButton", [this] { on_find_exp(); });
}

void UpgradeFindExpWindow::Init(std::shared_ptr<ZarnUpgradeShopItemDetail> detail, std::function<void()> upgrade_callback) {
    _detail = std::move(detail);
    _upgrade_callback = std::move(upgrade_callback);
    if (engine::RichTextLabel* price = _price_text.Get(); price && _detail)
        price->SetText(std::to_string(_detail->Item().GetUpgradeCostDiamondCount()));
}

void UpgradeFindExpWindow::on_instant_upgrade() {
    if (!_detail) return;
    if (_detail->Item().UpgradeByDiamond()) {
        // The callback is swapped out of the member before it runs, so it fires at most once per
        // Init, even if the button is pressed again.
        if (auto callback = std::exchange(_upgrade_callback, nullptr)) callback();
    } else {
        Services().Get<StoreService>().OpenStoreWindow(RevenuePlacement::Upgrade, StorePageType::Breviary,
                                                      StoreFocusType::Diamond);
    }
    Close();
}

void UpgradeFindExpWindow::on_find_exp() {
    if (!_detail) {
        Close();
        return;
    }
    const ZarnRestaurantUpgradeItem& item = _detail->Item();
    ZarnRestaurant& restaurant = item.Upgrade().Restaurant();
    ZarnLevel* found = nullptr;
    // The first match in list order wins. An unlocked level counts when its id is at least the
    // item's unlock level: with 5, unlocked level 4 fails this test and 6 passes. A level whose
    // current sublevel is a reunlock one counts whatever its own state or id.
    for (ZarnLevel* level : restaurant.LevelList()) {
        const ZarnSublevel* current = level->CurrentSublevel();
        if ((level->State() == LevelState::Unlocked && level->LevelID() >= item.UnlockLevelID()) ||
            (current && current->IsReunlockLevel())) {
            found = level;
            break;
        }
    }
    LevelChooseUI* window = nullptr;
    if (found && restaurant.OpenLevelWindow(window) && window) window->FocusLevel(found, true);
    Close();
}

}  // namespace game
