/*
 * Shows the current run of the buy-one-get-one offer and sends its buy button to that offer.
 * on_create wires the buttons, the clock and the closing on a purchase once, while Refresh fills
 * in whatever depends on the run and can be called again. The window keeps no pointer to the
 * offer: it looks the kind up anew for each refresh, tap and tick, so a kind that is gone is met
 * as null.
 */
#include "game/store/offers/offer_one_plus_one_window.h"

#include <string>

#include "engine/object.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/localize/translator.h"
#include "game/model/reward_data.h"
#include "game/model/services/activity_names.h"
#include "game/store/offers/offer_one_plus_one_activity.h"
#include "platform/format.h"

namespace game {

namespace {

// The paths stand in the field order of OfferPriceNodes: discount, undiscounted price, store
// price. Swapping two would put the texts on the wrong labels.
const OfferPriceNodes kPriceNodes{"Root/RewardUI_Payed/Discount/Text", "Root/BuyButton/Flag/Text",
                                  "Root/BuyButton/Text"};
constexpr const char* kHalves[] = {"Root/RewardUI_Payed", "Root/RewardUI_Free"};

}  // namespace

OfferOnePlusOneActivity* OfferOnePlusOneWindow::offer() {
    // The lookup goes by name, and the cast turns a kind of another type into null, which the
    // callers test for.
    return dynamic_cast<OfferOnePlusOneActivity*>(find_kind(activity_names::kOnePlusOne));
}

void OfferOnePlusOneWindow::on_create() {
    AnimateAndCloseOutside(*this);
    keep_open_while_buying();
    register_button("Root/close", [this] { Close(); });
    register_button("Root/BuyButton", [this] {
        if (OfferOnePlusOneActivity* kind = offer()) kind->Purchase();
    });
    register_button("Root/FreeButton", [this] { log("click free"); });
    bind_clock("Root/Clock");
    close_on_any_purchase();
}

void OfferOnePlusOneWindow::Refresh() {
    OfferOnePlusOneActivity* kind = offer();
    const vexa::OfferOnePlusOneActivityConfig* row = kind ? kind->CurrentRow() : nullptr;
    const vexa::BundleConfig* bundle = kind ? kind->OfferedBundle() : nullptr;
    const vexa::GameConfigGroup* game = game_tables();
    const vexa::ShopConfig* shop =
        row && game ? vexa::ConfigExtension::GetShopConfig(*game, row->ShopConfigID) : nullptr;
    // This comes before the early return below, so a window without a product or bundle also loses
    // its buy button; a later Refresh that finds both brings it back.
    if (engine::Object* buy = GetObject().Find("Root/BuyButton")) buy->SetActive(shop && bundle);
    show_countdown(remaining_seconds());
    if (!shop || !bundle) {
        error("the buy-one-get-one window has no bundle to show");
        return;
    }
    static const std::vector<vexa::RewardsConfig> kNoRows;
    const std::vector<RewardData> rewards = RewardData::CreateList(
        bundle->BundleItemList, bundle->BundleItemCountList,
        game->RewardsConfigList ? *game->RewardsConfigList : kNoRows, /*willDouble=*/false);
    for (const char* half : kHalves) {
        for (std::size_t i = 0; i < OfferOnePlusOneActivity::kShownItems; ++i) {
            // Indexing is in range because OfferedBundle returns only bundles of at least
            // kShownItems items. The nodes count from 1, so reward 0 goes to Content_1 and reward
            // 2 to Content_3, in both halves.
            const RewardData& reward = rewards[i];
            const std::string content = platform::Format("{0}/Content_{1}/", half, i + 1);
            // A reward without a config row keeps the icon the prefab came with, but its amount is
            // still written.
            if (auto* icon = find_component<engine::Image>(content + "RewardIcon"); icon && reward.Config)
                icon->SetSprite(find_sprite("CommonAtlas", reward.Config->Image));
            if (auto* amount = find_component<engine::RichTextLabel>(content + "Amount"))
                amount->SetText(std::to_string(reward.Count));
        }
    }
    const OfferPriceTexts prices = show_price_line(*shop, *bundle, kPriceNodes);
    if (auto* title = find_component<engine::RichTextLabel>("Root/TitleText"))
        title->SetText(Services().Get<vexa::Translator>().Translate(
            "UI_title_one_plus", {prices.Price, prices.Currency + prices.UndiscountedAmount}));
}

std::int32_t OfferOnePlusOneWindow::remaining_seconds() {
    OfferOnePlusOneActivity* kind = offer();
    // The -1 makes show_countdown return early, so the label keeps its last text.
    return kind ? kind->CalculateRemainingSeconds() : -1;
}

void OfferOnePlusOneWindow::on_tick(float) { tick_clock(remaining_seconds()); }

}  // namespace game
