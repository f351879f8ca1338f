/*
 * Drives the path from leaving a pass to buying it: the buy notice lists what the paid track would
 * have given, leads to the purchase dialog or, on the last chance, to a warning, and the purchase
 * dialog hands the product to the store. Openers pick the concrete window by pass set, then give
 * it its actions through Init. Handlers read those actions when a button is tapped, so Init may
 * follow on_create. A window runs its action first and closes itself afterwards. Actions that
 * reach back to the notice go through an engine::Ref, because the notice may be gone by then.
 */
#include "game/events/battle_pass/battle_pass_dialogs.h"

#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/analytics/revenue_param.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/localize/localize_text_label.h"
#include "framework/ui/ui_manager.h"
#include "game/events/battle_pass/battle_pass_activity.h"
#include "game/events/battle_pass/battle_pass_core.h"
#include "game/events/battle_pass/battle_pass_window.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/offer_price_texts.h"
#include "game/model/services/monetisation_services.h"

namespace game {

namespace {

// Null while no activity manager is registered, so callers must check the result before reading a
// table.
const vexa::GameConfigGroup* game_tables(vexa::ServiceRegistry& services) {
    InnerActivityManager* manager = services.Find<InnerActivityManager>();
    return manager ? manager->GameConfigGroup() : nullptr;
}

// A missing node, or a node without a label, is skipped silently, so the templates of different
// passes may leave out a text.
void set_text(engine::Object& root, const std::string& path, std::string text) {
    engine::Object* node = root.Find(path);
    if (auto* label = node ? node->GetComponent<engine::RichTextLabel>() : nullptr)
        label->SetText(std::move(text));
}

// Dialogs close on a tap outside "Root", running none of their actions.
void close_outside_root(vexa::WindowUI& window) {
    engine::Object* root = window.GetObject().Find("Root");
    window.Property().CommonAnimationTransform = root;
    window.Property().CloseWhenClickOutsideWindowRect =
        root ? root->GetComponent<engine::RectTransform>() : nullptr;
}

// Sets are told apart by address, not by content: pass the object the set functions return. A copy
// would match none of the three tests and open the regular pass's window.
template <class Regular, class Festival, class Christmas, class Special, class Base>
Base* open_for_set(vexa::UIManager& ui, const BattlePassSet& set) {
    if (&set == &FestivalPassSet()) return ui.OpenWindow<Festival>(vexa::UILayer::Common);
    if (&set == &ChristmasPassSet()) return ui.OpenWindow<Christmas>(vexa::UILayer::Common);
    if (&set == &SpecialPassSet()) return ui.OpenWindow<Special>(vexa::UILayer::Common);
    return ui.OpenWindow<Regular>(vexa::UILayer::Common);
}

}  // namespace

BattlePassBuyWindowBase* OpenBuyWindow(vexa::UIManager& ui, const BattlePassSet& set) {
    return open_for_set<BattlePassBuyWindow, FestivalBattlePassBuyWindow, ChristmasBattlePassBuyWindow,
                        SpecialBattlePassBuyWindow, BattlePassBuyWindowBase>(ui, set);
}
BattlePassBuyNoticeWIndowBase* OpenBuyNotice(vexa::UIManager& ui, const BattlePassSet& set) {
    return open_for_set<BattlePassBuyNoticeWIndow, FestivalBattlePassBuyNoticeWIndow,
                        ChristmasBattlePassBuyNoticeWIndow, SpecialBattlePassBuyNoticeWIndow,
                        BattlePassBuyNoticeWIndowBase>(ui, set);
}
BattlePassWarningBase* OpenWarning(vexa::UIManager& ui, const BattlePassSet& set) {
    return open_for_set<BattlePassWarning, FestivalBattlePassWarning, ChristmasBattlePassWarning,
                        SpecialBattlePassWarning, BattlePassWarningBase>(ui, set);
}

// ---- the purchase dialog ----

BattlePassBuyWindowBase* BattlePassBuyWindowBase::Init(std::function<void()> normal_callback,
                                                       std::function<void()> better_callback) {
    _normal_callback = std::move(normal_callback);
    _better_callback = std::move(better_callback);
    return this;
}

// A row is filled only when both its bundle, which gives the discount, and its shop entry, which
// gives the price, are found. Otherwise no text is touched and the template's own texts stay.
bool BattlePassBuyWindowBase::fill(int shop_config_id, const char* item, const char* button) {
    const vexa::GameConfigGroup* tables = game_tables(Services());
    const vexa::BundleConfig* bundle =
        tables ? vexa::ConfigExtension::GetBundleConfigByShopId(*tables, shop_config_id) : nullptr;
    const vexa::ShopConfig* shop =
        tables ? vexa::ConfigExtension::GetShopConfig(*tables, shop_config_id) : nullptr;
    // When both rows are missing, the message names the bundle.
    if (!bundle || !shop) {
        error("product {0} has no {1} row: its prices are not shown", shop_config_id,
              bundle ? "shop" : "bundle");
        return false;
    }
    const OfferPriceTexts texts =
        MakeOfferPriceTexts(Services().Get<StoreService>().GetProductPrice(*shop), bundle->Discount);
    // For item "Item1" and button "NormalBtn" the price goes to "Root/Item1/NormalBtn/Text".
    const std::string root = std::string("Root/") + item;
    set_text(GetObject(), root + "/Discount/Text", texts.Discount);
    set_text(GetObject(), root + "/Flag/Text", texts.Undiscounted);
    set_text(GetObject(), root + "/" + button + "/Text", texts.Price);
    return true;
}

// The close button is registered before the pass is looked up, so the dialog can still be left
// when there is no pass; the product buttons are then never hooked up.
void BattlePassBuyWindowBase::on_create() {
    close_outside_root(*this);
    _activity = FindPass(Services(), _set);
    register_button("Root/CloseButton", [this] { Close(); });
    BattlePassCore* pass = _activity.Get();
    if (!pass) {
        error("no pass named {0}: nothing to sell", _set.ActivityName);
        return;
    }
    // The id is read once and captured by the button, so a tap buys the same product whose price
    // was filled in.
    const int normal = pass->GetShopConfigIdNormal();
    // The member itself is handed to buy, not a copy made now, so actions set by a later Init are
    // the ones that run.
    register_button("Root/Item1/NormalBtn", [this, normal] { buy(normal, _normal_callback); });
    fill(normal, "Item1", "NormalBtn");
    // A second product exists only on the regular pass's class. For the other passes the cast
    // gives null, Item2 is left as the template has it and addExp stays 0.
    if (auto* regular = dynamic_cast<BattlePassActivity*>(pass)) {
        const int better = regular->GetShopConfigIdBetter();
        register_button("Root/Item2/BetterBtn", [this, better] { buy(better, _better_callback); });
        fill(better, "Item2", "BetterBtn");
        addExp = regular->BetterProductExperience();
        set_text(GetObject(), "Root/Item2/Node/Text", std::to_string(addExp));
    }
    // Until the store can sell, the dialog says so instead of pretending.
    if (engine::Object* notice = GetObject().Find("Root/NotPurchasable"))
        notice->SetActive(!Services().Get<StoreService>().IsPurchasable(normal));
}

// The action and the close follow the Purchase call directly, without waiting for an outcome, so
// an action must not assume that the pass is already bought.
void BattlePassBuyWindowBase::buy(int shop_config_id, std::function<void()>& callback) {
    vexa::RevenueParam param;
    param.Placement = "Activity";
    param.ShopConfigID = shop_config_id;
    param.Activity = vexa::ActivityParam(std::string(_set.ActivityName), false, "", 0);
    Services().Get<StoreService>().Purchase(shop_config_id, param);
    // Taken out first: the action may close this dialog or open another.
    if (auto action = callback) action();
    Close();
}

// ---- the buy notice ----

void BattlePassBuyNoticeWIndowBase::RewardItemUI::Refresh(const vexa::RewardsConfig* row, int count,
                                                          bool native_size) {
    if (auto* icon = find_component<engine::Image>("RewardIcon")) {
        // Without a row the icon keeps the template's sprite; the count below is still written.
        if (row) icon->SetSprite(find_sprite("CommonAtlas", row->Image));
        if (native_size) {
            // The native size has to be applied before the width is read, since the width decides
            // the scaling.
            icon->SetNativeSize();
            auto* rect = icon->GetObject().GetComponent<engine::RectTransform>();
            const float width = rect ? rect->Width() : 0.f;
            // Wide sprites are scaled evenly to 60 units: a width of 240 gives a scale of 0.25,
            // while a width of 120 or less is left unscaled.
            if (width > 120.f)
                icon->GetObject().GetTransform().SetLocalScale({60.f / width, 60.f / width, 1.f});
        }
    }
    if (auto* text = find_component<engine::RichTextLabel>("Text"))
        text->SetText("x" + vexa::ConfigExtension::ToRewardNumberText(row, count));
}

// isFinal is read only when the notice is being closed, so setting it after on_create is early
// enough.
BattlePassBuyNoticeWIndowBase* BattlePassBuyNoticeWIndowBase::Init(std::function<void()> exit_callback,
                                                                   std::function<void()> continue_callback,
                                                                   bool isFinal) {
    _exit_callback = std::move(exit_callback);
    _continue_callback = std::move(continue_callback);
    _isFinal = isFinal;
    return this;
}

void BattlePassBuyNoticeWIndowBase::on_create() {
    close_outside_root(*this);
    register_button("Root/CloseButton", [this] { OnClose(); });
    register_button("Root/BuyBg/BuyButton", [this] { on_buy_click(); });
    refresh();
}

void BattlePassBuyNoticeWIndowBase::refresh() {
    BattlePassCore* pass = FindPass(Services(), _set);
    engine::Object* content = GetObject().Find("Root/ScrollView/Viewport/Content");
    // With no pass, no content node or no tier in progress the list stays empty, but the notice
    // can still be closed and its buy button still works.
    if (!pass || !content || !pass->curConfig) return;
    const vexa::GameConfigGroup* tables = game_tables(Services());
    const auto& tiers = pass->config_list();
    const int n = static_cast<int>(tiers.size());
    // The tier key is used below as a position counted from 1, so the loop relies on keys that run
    // 1, 2, 3 in table order.
    const int t = pass->curConfig->Id;
    _icon_count = 0;
    // The paid rewards of the tiers already passed; the last row is never among them.
    for (int k = 0; k < std::min(n - 1, t - 1); ++k) {
        const BattlePassTier& tier = tiers[static_cast<std::size_t>(k)];
        if (tier.BetterRewardList.empty()) continue;
        // Stays null when the reward id is not in the table; the icon is made anyway. If an id
        // occurs twice, the later row wins, as the scan does not stop at a match.
        const vexa::RewardsConfig* row = nullptr;
        if (tables && tables->RewardsConfigList)
            for (const auto& reward : *tables->RewardsConfigList)
                if (reward.Id == tier.BetterRewardList[0]) row = &reward;
        // Only a tier's first paid reward is shown, and a missing count is taken as 1.
        const int count = tier.BetterRewardCountList.empty() ? 1 : tier.BetterRewardCountList[0];
        if (auto* icon = create_ui<RewardItemUI>(std::string(_set.NoticeReward), content)) {
            icon->Refresh(row, count, _set.Event);
            ++_icon_count;
        }
    }
    if (auto* rect = content->GetComponent<engine::RectTransform>())
        rect->SetWidth(static_cast<float>(_icon_count / 2) * 220.f);
}

// On the last chance the notice stays open beneath the warning, and its exit action runs only if
// the player confirms there. Choosing to continue runs an empty action, so just the warning closes
// and the notice is back in front. Otherwise the exit action runs at once.
void BattlePassBuyNoticeWIndowBase::OnClose() {
    if (_isFinal) {
        vexa::UIManager* ui = GetUIManager();
        if (auto* warning = ui ? OpenWarning(*ui, _set) : nullptr) {
            engine::Ref<BattlePassBuyNoticeWIndowBase> self(this);
            warning->Init(
                [self] {
                    BattlePassBuyNoticeWIndowBase* notice = self.Get();
                    if (!notice) return;
                    // The action is copied out first because running it may close or destroy the
                    // notice that owns it.
                    if (auto exit = notice->_exit_callback) exit();
                    notice->Close();
                },
                [] {}, "UI_Happy_passport_give_up_tips_2");
        }
        return;
    }
    if (auto exit = _exit_callback) exit();
    Close();
}

// The notice stays open behind the purchase dialog. It closes only through the action that follows
// a purchase tap, so leaving the dialog without buying returns the player to the notice.
void BattlePassBuyNoticeWIndowBase::on_buy_click() {
    vexa::UIManager* ui = GetUIManager();
    BattlePassBuyWindowBase* dialog = ui ? OpenBuyWindow(*ui, _set) : nullptr;
    if (!dialog) return;
    engine::Ref<BattlePassBuyNoticeWIndowBase> self(this);
    // The action captures the set's address instead of this, so it can still open the pass window
    // after the notice is gone. The set must therefore outlive both windows.
    const BattlePassSet* set = &_set;
    auto back_to_pass = [self, set, ui] {
        // The pass window is still open underneath: opening it again changes nothing.
        OpenPassWindow(*ui, *set);
        if (BattlePassBuyNoticeWIndowBase* notice = self.Get()) notice->Close();
    };
    // Event sets give only the first action; the second keeps its null default, which buy skips.
    if (set->Event)
        dialog->Init(back_to_pass);
    else
        dialog->Init(back_to_pass, back_to_pass);
}

// ---- the warning ----

void BattlePassWarningBase::on_create() {
    close_outside_root(*this);
    register_button("Root/BottomGroup/ExitButton", [this] { on_exit(); });
    register_button("Root/BottomGroup/ContinueButton", [this] { on_continue(); });
}

BattlePassWarningBase* BattlePassWarningBase::Init(std::function<void()> exit_callback,
                                                   std::function<void()> continue_callback, std::string key) {
    // Both actions are optional: an empty one is skipped and its button merely closes the warning.
    _exit_callback = std::move(exit_callback);
    _continue_callback = std::move(continue_callback);
    // Without the label or the localize manager the template's own text remains.
    if (auto* label = find_component<vexa::LocalizeTextLabel>("Root/Notice"))
        if (vexa::LocalizeManager* localize = _localize_manager())
            label->SetLocalizeText(std::move(key), *localize);
    return this;
}

// The action is copied before it runs, and the warning closes after it; for the buy notice this
// means that the notice closes before its warning does.
void BattlePassWarningBase::on_exit() {
    if (auto exit = _exit_callback) exit();
    Close();
}

void BattlePassWarningBase::on_continue() {
    if (auto go_on = _continue_callback) go_on();
    Close();
}

}  // namespace game
