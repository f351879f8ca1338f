/*
 * Runs the battle pass screen: it builds the track of tiers, keeps the bars and texts in step with
 * the pass, and decides what happens when the player leaves. on_create finds the pass, caches the
 * prefab's nodes and calls init_level, which schedules the first tier nodes and moves the track to
 * the focus tier. From then on a scroll only records a target index, and Update walks towards it
 * one row per call, creating missing nodes on the way. Claims go from a node to the pass and the
 * node then rereads its state, while a purchase refreshes the bars, the buy area and the existing
 * nodes. The pass is held through a Ref that is tested before use, because the window can exist
 * without one.
 */
#include "game/events/battle_pass/battle_pass_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "framework/core/utils.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/localize/localize_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/events/battle_pass/battle_pass_core.h"
#include "game/events/battle_pass/battle_pass_dialogs.h"
#include "game/events/battle_pass/battle_pass_panels.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_world.h"
#include "game/rewards/claim_reward_window.h"

namespace game {

namespace {

// Lazy node creation waits in steps of the engine's fixed time step, not the frame time.
constexpr float kFixedTimeStep = 0.02f;
// Each scheduled opening node adds 0.1 to waitTime, which Update lowers by 0.02 per call, so one
// node holds back scroll-driven creation for about five calls.
constexpr float kNodeDelay = 0.1f;
// Also the length of the run of rows that Update fills ahead of the current index when the track
// scrolls forward.
constexpr int kNodesAtOpening = 7;

// Linear search that returns the first row with the id. The pointer leads into the config table,
// so the caller does not own it, and it is null when the manager, the tables or the row is
// missing.
const vexa::RewardsConfig* reward_row(const BattlePassCore& pass, int id) {
    InnerActivityManager* manager = pass.ActivityManager();
    const vexa::GameConfigGroup* tables = manager ? manager->GameConfigGroup() : nullptr;
    if (!tables || !tables->RewardsConfigList) return nullptr;
    for (const vexa::RewardsConfig& row : *tables->RewardsConfigList)
        if (row.Id == id) return &row;
    return nullptr;
}

int first_or(const std::vector<int>& list, int fallback) { return list.empty() ? fallback : list.front(); }

// Accepts null so that a prefab without one of the optional nodes needs no test at the call.
void set_active(engine::Object* node, bool active) {
    if (node) node->SetActive(active);
}

// Approximately equal as the engine's float comparison has it.
bool approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude, about 0.0002 for widths near 215. The
    // tiny lower bound matters when both values are 0: the comparison is strict, so a tolerance of
    // 0 would call them different.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                       std::numeric_limits<float>::denorm_min() * 8.f);
}

// Takes the list by value so that callers can move theirs in. An empty list opens no window.
void show_claimed(vexa::UIManager* ui, std::vector<RewardData> rewards) {
    if (!ui || rewards.empty()) return;
    if (auto* window = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common))
        window->Init(std::move(rewards), nullptr, nullptr);
}

}  // namespace

// ---- the reward icon ----

void BattlePassWindowBase::RewardNodeUI::RewardItemUI::Refresh(const vexa::RewardsConfig* row, int count,
                                                               float native_limit, float native_scale) {
    // Without a row the icon keeps the sprite it already has.
    if (auto* icon = find_component<engine::Image>("RewardIcon")) {
        if (row) icon->SetSprite(find_sprite("CommonAtlas", row->Image));
        if (native_limit > 0.f) {
            icon->SetNativeSize();
            auto* rect = icon->GetObject().GetComponent<engine::RectTransform>();
            const float width = rect ? rect->Width() : 0.f;
            // Only icons over the limit are scaled. With a limit of 120 and a target of 100, a 200
            // wide icon gets scale 100 / 200 = 0.5 and appears 100 wide, while a 110 wide one
            // stays as it is.
            if (width > native_limit) {
                const float scale = native_scale / width;
                icon->GetObject().GetTransform().SetLocalScale({scale, scale, 1.f});
            }
        }
    }
    if (auto* text = find_component<engine::RichTextLabel>("Text"))
        text->SetText(std::string("x").append(vexa::ConfigExtension::ToRewardNumberText(row, count)));
}

// ---- a tier node ----

void BattlePassWindowBase::RewardNodeUI::on_create() {
    // The two outer areas ask for a tip and the Get buttons inside them claim. The handlers test
    // what Init sets, so a tap on a node without its tier does nothing.
    register_button("Normal", [this] { on_reward_clicked(true); });
    register_button("Better", [this] { on_reward_clicked(false); });
    register_button("Normal/Get", [this] { on_box_clicked(true); });
    register_button("Better/Get", [this] { on_box_clicked(false); });
}

BattlePassWindowBase::RewardNodeUI* BattlePassWindowBase::RewardNodeUI::Init(BattlePassWindowBase& window,
                                                                             BattlePassCore& activity,
                                                                             const BattlePassTier& config,
                                                                             int index,
                                                                             ClickHandler on_click) {
    _window = &window;
    _activity = &activity;
    // Only the address of the tier is kept, so the caller's tier has to outlive this node.
    _config = &config;
    _onClick = std::move(on_click);
    const bool event = window._set.Event;
    const auto fill = [&](const char* path, int id, int count) {
        engine::Object* parent = GetObject().Find(path);
        if (!parent) return;
        // Detaching the child before Destroy is what lowers ChildCount and ends the loop, so the
        // loop does not depend on when the engine really destroys the object.
        while (parent->ChildCount() > 0) {
            engine::Object* child = parent->Child(0);
            child->SetParent(nullptr);
            engine::Destroy(*child);
        }
        if (auto* item = create_ui<RewardItemUI>(std::string(window._set.Reward), parent))
            item->Refresh(reward_row(activity, id), count, event ? 120.f : 0.f, 100.f);
    };
    // Only the first reward of each list is drawn, even if the tier grants more. An empty list
    // falls back to id 0 and count 1.
    fill("Better/Reward", first_or(config.BetterRewardList, 0), first_or(config.BetterRewardCountList, 1));
    fill("Normal/Reward", first_or(config.RewardList, 0), first_or(config.RewardCountList, 1));
    if (auto* number = find_component<engine::RichTextLabel>("Count/NoGetBg/Text"))
        number->SetText(std::to_string(index + 1));
    refresh();
    return this;
}

// Derives the whole look from the pass, so it can be called again at will after a claim or a
// purchase. The number badge follows the free side's status alone, and the paid side's lock
// follows the purchase, not the tier's status.
void BattlePassWindowBase::RewardNodeUI::refresh() {
    BattlePassCore* pass = _activity.Get();
    if (!pass || !_config) return;
    const ActivitySubStatus s = pass->GetStatus(*_config, true);
    const ActivitySubStatus p = pass->GetStatus(*_config, false);
    const InnerActivityData* run = pass->CurActivity();
    const bool bought = run && run->Storage && run->Storage->IsPurchase();
    engine::Object& node = GetObject();
    set_active(node.Find("Normal/Get"), s == ActivitySubStatus::WaitClaim);
    set_active(node.Find("Normal/Mask"), s == ActivitySubStatus::Claimed);
    set_active(node.Find("Count/GetBg"), s != ActivitySubStatus::None);
    set_active(node.Find("Count/NoGetBg"), s == ActivitySubStatus::None);
    set_active(node.Find("Better/Get"), p == ActivitySubStatus::WaitClaim);
    set_active(node.Find("Better/Lock"), !bought);
    set_active(node.Find("Better/Mask"), p == ActivitySubStatus::Claimed);
}

void BattlePassWindowBase::RewardNodeUI::on_reward_clicked(bool isNormal) {
    engine::Object* mask = GetObject().Find(isNormal ? "Normal/Mask" : "Better/Mask");
    // The mask is up once this side has been claimed, and a claimed reward gives no tip.
    if (mask && mask->ActiveSelf()) return;
    if (_onClick) _onClick(*this, isNormal);
}

void BattlePassWindowBase::RewardNodeUI::on_box_clicked(bool isNormal) {
    BattlePassCore* pass = _activity.Get();
    if (!pass || !_config) return;
    std::vector<RewardData> rewards;
    bool all_claimed = false;
    // The pass decides whether the claim goes through. On a refusal nothing on the node changes
    // and no reward window opens.
    if (!pass->TryClaimReward(*_config, rewards, all_claimed, isNormal)) return;
    show_claimed(GetUIManager(), std::move(rewards));
    _sub_status = ActivitySubStatus::Claimed;
    refresh();
}

// ---- the final box ----

void BattlePassWindowBase::RewardFinalNodeUI::on_create() {
    // There is no Init for the box: it takes the pass from the window that hosts it. This works
    // because the window sets its pass at the start of its own on_create, before init_level
    // creates the box.
    auto* window = dynamic_cast<BattlePassWindowBase*>(RootUI());
    _activity = window ? window->Activity() : nullptr;
    register_button("Wait/GetBtn", [this] { on_open_clicked(); });
    refresh();
}

void BattlePassWindowBase::RewardFinalNodeUI::refresh() {
    BattlePassCore* pass = _activity.Get();
    if (!pass) return;
    engine::Object& box = GetObject();
    // Wait and Lock exclude each other: the box can be opened exactly while canGetRewardList has
    // entries. The tip under Lock is meant for players without the purchase, so it is hidden once
    // the pass is bought.
    const bool waiting = !pass->canGetRewardList.empty();
    set_active(box.Find("Wait"), waiting);
    set_active(box.Find("Lock"), !waiting);
    set_active(box.Find("Open"), false);
    const InnerActivityData* run = pass->CurActivity();
    set_active(box.Find("Lock/Tips"), !(run && run->Storage && run->Storage->IsPurchase()));
}

void BattlePassWindowBase::RewardFinalNodeUI::on_open_clicked() {
    engine::Object& box = GetObject();
    engine::Object* open = box.Find("Open");
    // Open stays up until a refresh hides it. While it is up, further taps are ignored, so one
    // opening does not schedule a second grant.
    if (open && open->ActiveSelf()) return;
    set_active(box.Find("Wait"), false);
    set_active(box.Find("Lock"), false);
    set_active(open, true);
    delay_call(
        [this] {
            BattlePassCore* pass = _activity.Get();
            if (!pass) return;
            // The rewards are read when the delay ends, not at the tap. They must be granted
            // before they are shown, because show_claimed takes the list away by move.
            std::vector<RewardData> rewards = pass->GetRewardList();
            pass->GrantRewards(rewards);
            show_claimed(GetUIManager(), std::move(rewards));
        },
        0.2f);
}

// ---- the window ----

BattlePassWindowBase::BattlePassWindowBase(const BattlePassSet& set) : _set(set) {}

int BattlePassWindowBase::TrackPosition(float content_x) {
    // Inverse of ContentX, giving a zero-based row: for tier 3 the content lies at -666.5 - 400 =
    // -1066.5, and -400 / -200 = 2. Floor differs from a plain cast when the track is pulled past
    // its start: at -600 the quotient is about -0.33, which gives -1 and not 0. updateCreateNode
    // clamps such values.
    return static_cast<int>(std::floor((content_x - kFocusOffset) / -kTierSpacing));
}

int BattlePassWindowBase::row_count() const {
    BattlePassCore* pass = _activity.Get();
    return pass ? static_cast<int>(pass->config_list().size()) : 0;
}

bool BattlePassWindowBase::EndNodeActive() const {
    engine::Object* end = _endNode.Get();
    return end && end->ActiveSelf();
}

void BattlePassWindowBase::on_create() {
    // This comes first because the buy area, the level track and the final box all read _activity.
    _activity = FindPass(Services(), _set);
    Property().CommonAnimationTransform = GetObject().Find("Root");
    _timer_text = find_component<engine::RichTextLabel>("Root/TimeLabel/Text");
    _current_text = find_component<engine::RichTextLabel>("Root/Current/Text");
    _progress_text = find_component<engine::RichTextLabel>("Root/Progress/Text");
    _levelBar = find_component<engine::RectTransform>("Root/Progress/Fill");
    _scroll = find_component<engine::ScrollRect>("Root/Scroll View");
    _content = find_component<engine::RectTransform>("Root/Scroll View/Viewport/Content");
    _root = GetObject().Find("Root/Scroll View/Viewport/Content/Root");
    _barBg = find_component<engine::RectTransform>("Root/Scroll View/Viewport/Content/Progress/Bg");
    _bar = find_component<engine::RectTransform>("Root/Scroll View/Viewport/Content/Progress/Bar");
    _buyNode = GetObject().Find("Root/BuyBg");
    _endNode = GetObject().Find("Root/EndBg");
    _gotoNode = GetObject().Find("Root/GoToButton");
    _timeSecond = GetObject().Find("Root/Clock/Second");
    _itemTips = find_component<engine::RichTextLabel>("Root/Tips/Text");
    _itemTipsNode = GetObject().Find("Root/Tips");
    // The connection id is kept so that on_destroy can disconnect the handler, which captures this
    // window directly.
    if (engine::ScrollRect* scroll = _scroll.Get())
        _scroll_id = scroll->OnValueChanged().Connect([this](engine::Vector2) { on_value_change(); });
    set_active(_endNode.Get(), false);
    set_active(_itemTipsNode.Get(), false);
    _lastTime = engine::Time::TimeSinceStart();

    // The buttons are registered before the pass is tested, so a window that found no pass can
    // still be closed.
    register_button("Root/CloseButton", [this] { OnClose(); });
    register_button("Root/InfoButton", [this] { open_help(); });
    register_button("Root/BuyBg/BuyButton", [this] { open_buy(); });
    register_button("Root/Progress/Icon", [this] {
        // The event windows' icon leads nowhere.
        if (_set.Event) return;
        Services().Get<StoreService>().OpenStoreWindow(RevenuePlacement::BattlePass, StorePageType::Whole,
                                                       StoreFocusType::Diamond);
    });
    register_button("Root/GoToButton", [this] { on_goto_clicked(); });
    refresh_buy_area();

    BattlePassCore* pass = _activity.Get();
    if (!pass) {
        error("no pass named {0}: the window shows nothing", _set.ActivityName);
        return;
    }
    // The progress is brought up to date before init_level, which places the track and the bars
    // from the pass's figures.
    pass->RefreshProgress();
    // The fill starts empty and Update then grows it towards finalProgress, which init_level sets
    // through refresh_bar.
    if (engine::RectTransform* fill = _levelBar.Get()) fill->SetWidth(0.f);
    init_level();
    refresh();
    if (Services().IsInstalled<StoreService>()) {
        _store = &Services().Get<StoreService>();
        // The store can outlive this window, so the handler holds a Ref and does nothing once the
        // window is gone.
        engine::Ref<BattlePassWindowBase> self(this);
        _purchase_id = _store->OnPurchaseSuccess().Connect([self](const VerifiedPurchase& purchase) {
            if (BattlePassWindowBase* window = self.Get()) window->on_purchase_success(purchase.shop_config);
        });
    }
}

void BattlePassWindowBase::on_destroy() {
    // The store may have been removed or replaced since on_create. The stored pointer is only
    // compared with the installed service and is used for disconnecting only if both are the same
    // object.
    if (_store && Services().IsInstalled<StoreService>() && &Services().Get<StoreService>() == _store)
        _store->OnPurchaseSuccess().Disconnect(_purchase_id);
    _store = nullptr;
    if (engine::ScrollRect* scroll = _scroll.Get()) scroll->OnValueChanged().Disconnect(_scroll_id);
}

void BattlePassWindowBase::refresh_buy_area() {
    BattlePassCore* pass = _activity.Get();
    const InnerActivityData* run = pass ? pass->CurActivity() : nullptr;
    set_active(_buyNode.Get(), !(run && run->Storage && run->Storage->IsPurchase()));
}

// Rebuilds the track from nothing. The caller must have checked that the pass exists, because it
// is used here without a test.
void BattlePassWindowBase::init_level() {
    BattlePassCore* pass = _activity.Get();
    const int n = row_count();
    // One empty slot per row, so that a row's index is also its slot and an empty slot means the
    // node has not been made yet.
    _node_ui_list.assign(static_cast<std::size_t>(n), {});
    if (engine::RectTransform* content = _content.Get()) content->SetWidth(kTierSpacing * n + 300.f);
    // The background ends where refresh_bar caps the bar. If the last Id equals the row count, 30
    // rows give 5600 for the regular set, the same as 200 * 28, and 5800 for an event set, the
    // same as 200 * 29.
    if (engine::RectTransform* bg = _barBg.Get())
        bg->SetWidth(kTierSpacing * n - (_set.Event ? 200.f : 400.f));
    if (engine::Object* root = _root.Get()) {
        while (root->ChildCount() > 0) {
            engine::Object* child = root->Child(0);
            child->SetParent(nullptr);
            engine::Destroy(*child);
        }
    }
    const int f = pass->check_any_reward_wait_claim_level();
    waitTime = 0.f;
    // Starts at the focus tier's own row and makes up to seven nodes, one per step. With f = 3 and
    // 30 rows these are rows 2 to 8, at delays from 0 to 0.6, and waitTime ends at 0.7. The bound
    // n - 1 leaves out the last row, whose place the box takes in the regular set.
    for (int i = f - 1; i < std::min(f + kNodesAtOpening - 1, n - 1); ++i) {
        if (i < 0) continue;
        delay_call([this, i] { create_node(i); }, static_cast<float>(i - f + 1) * kNodeDelay);
        waitTime += kNodeDelay;
    }
    // The box shares its parent with the tier nodes, so it has to be made after the clearing loop
    // above.
    if (!_set.Event && _root.Get()) {
        if (auto* box = create_ui<RewardFinalNodeUI>(std::string(_set.FinalItem), _root.Get())) {
            box->GetObject().GetTransform().SetLocalPosition(FinalPosition(n));
            finalUi = box;
        }
    }
    refresh_bar();
    // refresh_bar has just moved the content and set finalIndex from it. Taking curIndex from the
    // same position leaves Update nothing to catch up on, so it does not walk the whole way from
    // row 0.
    if (engine::RectTransform* content = _content.Get())
        curIndex = TrackPosition(content->AnchoredPosition().x);
}

// Can run from a delayed call, so the pass, the parent and the range are tested again here. It
// does not look for an existing node in the slot; updateCreateNode does that for scrolling.
void BattlePassWindowBase::create_node(int i) {
    BattlePassCore* pass = _activity.Get();
    engine::Object* root = _root.Get();
    if (!pass || !root || i < 0 || i >= row_count()) return;
    auto* node = create_ui<RewardNodeUI>(std::string(_set.Item), root);
    if (!node) return;
    node->GetObject().GetTransform().SetLocalPosition(NodePosition(i));
    _node_ui_list[static_cast<std::size_t>(i)] = node;
    node->Init(*this, *pass, pass->config_list()[static_cast<std::size_t>(i)], i,
               [this](RewardNodeUI& tapped, bool is_normal) { show_tip(tapped, is_normal); });
}

void BattlePassWindowBase::updateCreateNode(int j) {
    // The last row a tier node may take is n - 1 for event sets and n - 2 for the regular one.
    // With 30 rows a request for row 33 becomes 29 or 28. With no rows the upper bound is held at
    // 0, since clamp needs its bounds in order, and the next test returns.
    const int last = row_count() - (_set.Event ? 1 : 2);
    j = std::clamp(j, 0, std::max(last, 0));
    if (j >= row_count()) return;
    if (!_node_ui_list[static_cast<std::size_t>(j)].Get()) create_node(j);
}

void BattlePassWindowBase::refresh_bar() {
    BattlePassCore* pass = _activity.Get();
    if (!pass || !pass->curConfig || !pass->finalConfig()) return;
    finalProgress = pass->curPercent * kLevelBarWidth;
    const float last = static_cast<float>(pass->finalConfig()->Id) - (_set.Event ? 1.f : 2.f);
    // The bar's length in tiers is the share of the current tier plus its Id less 2: Id 4 at half
    // progress gives 2.5 tiers, or 500 units. The cap stops it at the end of the background.
    if (engine::RectTransform* bar = _bar.Get())
        bar->SetWidth(kTierSpacing *
                      std::min(pass->curPercent + static_cast<float>(pass->curConfig->Id) - 2.f, last));
    const int f = pass->check_any_reward_wait_claim_level();
    if (engine::RectTransform* content = _content.Get()) {
        // This also moves the track back to the focus tier after a purchase, wherever the player
        // had scrolled to.
        content->SetAnchoredPosition({ContentX(f), content->AnchoredPosition().y});
        on_value_change();  // moving the content is a movement of the track
    }
    if (engine::RichTextLabel* text = _progress_text.Get())
        text->SetText(std::to_string(pass->curExperience) + "/" +
                      std::to_string(pass->curConfig->Experience));
    // The label stops at 99 from level 100 on, while the pass keeps its real level.
    if (engine::RichTextLabel* text = _current_text.Get())
        text->SetText(pass->level >= 100 ? std::string("99") : std::to_string(pass->level));
}

// Rows without a node are skipped: they read the current state when they are created, as Init ends
// with a refresh.
void BattlePassWindowBase::refreshReward() {
    for (const auto& node : _node_ui_list)
        if (RewardNodeUI* ui = node.Get()) ui->refresh();
    if (RewardFinalNodeUI* box = finalUi.Get()) box->refresh();
}

void BattlePassWindowBase::on_value_change() {
    // The tip is placed once, at the tapped node's position, and does not follow the track, so it
    // is hidden as soon as the track moves.
    set_active(_itemTipsNode.Get(), false);
    if (engine::RectTransform* content = _content.Get())
        finalIndex = TrackPosition(content->AnchoredPosition().x);
}

void BattlePassWindowBase::Update() {
    ActivityWindow::Update();
    if (engine::RectTransform* fill = _levelBar.Get()) {
        const float width = fill->Width();
        // Closes a tenth of the remaining gap per call, so the bar slows down as it arrives: from
        // 0 towards 107.5 it goes to 10.75 and then to about 20.4. The speed depends on the number
        // of calls, not on elapsed time.
        if (!approximately(width, finalProgress)) fill->SetWidth(width + (finalProgress - width) * 0.1f);
    }
    // Holds back scroll-driven nodes while the opening ones are still being made, so that both
    // paths do not fill the same slot.
    if (waitTime > 0.f) {
        waitTime -= kFixedTimeStep;
        return;
    }
    if (curIndex == finalIndex) return;
    if (curIndex < finalIndex) {
        ++curIndex;
        // Moving forward uncovers a row at the far end: going from index 2 to 3 asks for row 3 - 1
        // + 7 = 9. Moving back uncovers the row at the new index itself.
        updateCreateNode(curIndex - 1 + kNodesAtOpening);
    } else {
        --curIndex;
        updateCreateNode(curIndex);
    }
}

void BattlePassWindowBase::on_tick(float) {
    const double now = engine::Time::TimeSinceStart();
    if (now - _lastTime >= 1.0) {
        // Taking the current time, not adding one second, means that a long stall gives one step
        // of the clock hand and no burst of steps to catch up.
        _lastTime = now;
        _rota.z -= 90.f;
        if (_rota.z <= -360.f) _rota.z += 360.f;
        if (engine::Object* hand = _timeSecond.Get())
            engine::Tweens::RotateZBy(*hand, -90.f, 0.5f)->SetEase(engine::Ease::OutBack);
    }
    refresh();
}

void BattlePassWindowBase::refresh() {
    BattlePassCore* pass = _activity.Get();
    if (!pass) return;
    // When the time has run out the window closes itself, unless the end view is up, which is
    // meant to be shown after the end. The event windows override this method with an empty body,
    // so this does not close them.
    const std::int32_t seconds = pass->CalculateRemainingSeconds();
    if (seconds > 0) {
        if (engine::RichTextLabel* text = _timer_text.Get())
            text->SetText(vexa::Utils::FormatSecondToTimeString(seconds, false));
    } else if (!EndNodeActive()) {
        Close();
    }
}

// Besides swapping the two nodes, this changes behaviour: EndNodeActive reads the node's state,
// and both the closing at time out and the branch taken in OnClose depend on it.
void BattlePassWindowBase::set_end_node_active(bool isActive) {
    set_active(_endNode.Get(), isActive);
    set_active(_gotoNode.Get(), !isActive);
}

void BattlePassWindowBase::on_purchase_success(const vexa::ShopConfig& shop_config) {
    BattlePassCore* pass = _activity.Get();
    if (!pass) return;
    // A purchase is ignored only if both tests fail: its id is not one of the pass's products and
    // its type is not 22.
    if (!pass->IsPassProduct(shop_config.Id) && shop_config.ProductType != 22) return;
    // The pass is updated first, because the three refreshes after it only display what it holds.
    pass->RefreshProgress();
    refresh_bar();
    refresh_buy_area();
    refreshReward();
}

void BattlePassWindowBase::show_tip(RewardNodeUI& node, bool is_normal) {
    engine::Object* tip = _itemTipsNode.Get();
    if (!tip) return;
    // A second tap on the same side of the same node closes the tip. A tap on the other side or on
    // another node moves it there.
    if (tip->ActiveSelf() && _curNode.Get() == &node && _curNodeNormal == is_normal) {
        tip->SetActive(false);
        return;
    }
    _curNode = &node;
    _curNodeNormal = is_normal;
    tip->SetActive(true);
    if (engine::Object* area = node.GetObject().Find(is_normal ? "Normal" : "Better")) {
        const engine::Vector3 at = area->GetTransform().Position();
        tip->GetTransform().SetPosition({at.x, at.y + 1.f, at.z});
    }
    vexa::LocalizeManager* localize = _localize_manager();
    const std::string key(is_normal ? _set.NormalTip : _set.BetterTip);
    // Without a localize manager the key itself is shown.
    std::string text = localize ? localize->GetLocalString(key) : key;
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    // Trims blanks at both ends: for two spaces, "Claim me" and a trailing space, first is 2 and
    // last is 9, so 8 characters are kept. Text made only of blanks is handled apart, because
    // substr would throw for a start of npos.
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (engine::RichTextLabel* label = _itemTips.Get()) label->SetText(std::move(text));
}

// Closes directly and not through OnClose, so going off to play brings up neither the buy notice
// nor the warning.
void BattlePassWindowBase::on_goto_clicked() {
    ClickedPlay = true;
    on_goto_world();
    Close();
}

void BattlePassWindowBase::open_help() {
    vexa::UIManager* ui = GetUIManager();
    if (!ui) return;
    // Sets are told apart by address, which works because each accessor returns its one static
    // object. A copy of a set would match none of these and get the regular help.
    if (&_set == &FestivalPassSet())
        ui->OpenWindow<FestivalBattlePassHelpWindow>(vexa::UILayer::Common);
    else if (&_set == &ChristmasPassSet())
        ui->OpenWindow<ChristmasBattlePassHelpWindow>(vexa::UILayer::Common);
    else if (&_set == &SpecialPassSet())
        ui->OpenWindow<SpecialBattlePassHelpWindow>(vexa::UILayer::Common);
    else
        ui->OpenWindow<BattlePassHelpWindow>(vexa::UILayer::Common);
}

void BattlePassWindowBase::open_buy() {
    if (vexa::UIManager* ui = GetUIManager()) OpenBuyWindow(*ui, _set);
}

BattlePassWindowBase* OpenPassWindow(vexa::UIManager& ui, const BattlePassSet& set) {
    // Compares addresses as open_help does, so a set that is none of the three event sets opens
    // the regular window.
    if (&set == &FestivalPassSet()) return ui.OpenWindow<FestivalBattlePassWindow>(vexa::UILayer::Common);
    if (&set == &ChristmasPassSet()) return ui.OpenWindow<ChristmasBattlePassWindow>(vexa::UILayer::Common);
    if (&set == &SpecialPassSet()) return ui.OpenWindow<SpecialBattlePassWindow>(vexa::UILayer::Common);
    return ui.OpenWindow<BattlePassWindow>(vexa::UILayer::Common);
}

void BattlePassWindowBase::open_notice(bool is_final) {
    vexa::UIManager* ui = GetUIManager();
    auto* notice = ui ? OpenBuyNotice(*ui, _set) : nullptr;
    if (!notice) return;
    engine::Ref<BattlePassWindowBase> self(this);
    // The first callback closes this window as well, if it still exists. The second does nothing,
    // so the window stays open behind the notice.
    notice->Init(
        [self] {
            if (BattlePassWindowBase* window = self.Get()) window->Close();
        },
        [] {}, is_final);
}

// Decides between closing and asking first. With the end view up, unclaimed rewards bring the
// warning, even for a player who has not bought the pass. With nothing left to claim, a player
// without the purchase gets the final buy notice and a buyer simply leaves. During a run only the
// ordinary notice can step in, when the pass allows it and has not been bought.
void BattlePassWindowBase::OnClose() {
    BattlePassCore* pass = _activity.Get();
    if (!pass) {
        Close();
        return;
    }
    const InnerActivityData* run = pass->CurActivity();
    const bool bought = run && run->Storage && run->Storage->IsPurchase();
    if (EndNodeActive()) {
        if (pass->check_any_reward_wait_claim()) {
            vexa::UIManager* ui = GetUIManager();
            // If the warning cannot be opened, control falls through to Close below, so the player
            // is not kept in the window.
            if (auto* warning = ui ? OpenWarning(*ui, _set) : nullptr) {
                engine::Ref<BattlePassWindowBase> self(this);
                warning->Init(
                    [self] {
                        if (BattlePassWindowBase* window = self.Get()) window->Close();
                    },
                    [] {}, "UI_Happy_passport_give_up_tips");
                return;
            }
        } else if (!bought) {
            open_notice(true);
            return;
        }
        Close();
        return;
    }
    if (pass->CanPopNotice() && !bought) {
        open_notice(false);
        return;
    }
    Close();
}

// ---- the four windows ----

BattlePassWindow::BattlePassWindow() : BattlePassWindowBase(RegularPassSet()) {}
// The base class keeps a reference to the set, not a copy, so a set passed here must outlive the
// window, as the accessors' static objects do.
FestivalBattlePassWindow::FestivalBattlePassWindow() : BattlePassWindowBase(FestivalPassSet()) {}
ChristmasBattlePassWindow::ChristmasBattlePassWindow() : BattlePassWindowBase(ChristmasPassSet()) {}
SpecialBattlePassWindow::SpecialBattlePassWindow() : BattlePassWindowBase(SpecialPassSet()) {}

namespace {

// Null when there is no manager or no current world. The on_goto_world overrides then open
// nothing, and on_goto_clicked still closes the pass window.
ZarnWorld* current_world(vexa::ServiceRegistry& services) {
    ZarnManager* zarn = services.Find<ZarnManager>();
    return zarn ? zarn->CurrentWorld() : nullptr;
}

}  // namespace

void BattlePassWindow::on_goto_world() {
    if (ZarnWorld* world = current_world(Services())) world->OpenLevelWindow(true);
}
void FestivalBattlePassWindow::on_goto_world() {
    if (ZarnWorld* world = current_world(Services())) world->OpenFestivalLevelWindow();
}
void ChristmasBattlePassWindow::on_goto_world() {
    if (ZarnWorld* world = current_world(Services())) world->OpenChristmasLevelWindow();
}
void SpecialBattlePassWindow::on_goto_world() {
    if (ZarnWorld* world = current_world(Services())) world->OpenSpecialLevelWindow();
}

void SpecialBattlePassWindow::on_create() {
    // The base has to run first, since it finds the pass that is read below.
    BattlePassWindowBase::on_create();
    BattlePassCore* pass = _activity.Get();
    // The run on display counts as an ended one when it is not the pass's current activity. Only
    // NeedNotice is moved on to HasNotice, so opening the window again, or during a live run,
    // leaves the state alone.
    if (pass && pass->ReopenState() == ReopenBPState::NeedNotice && pass->CurActivity() &&
        pass->CurActivity() != pass->CurrentActivity())
        pass->SetReopenState(ReopenBPState::HasNotice);
}

}  // namespace game
