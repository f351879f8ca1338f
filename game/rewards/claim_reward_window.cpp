/*
 * Shows granted rewards as cells and, on claim, sends them flying to their counters before
 * closing. Init stores the rewards, the optional gift picture and the callback, then defers fill
 * until the window is open. fill builds the cells that on_claim later flies and on_close destroys.
 * The callback is run by on_claim alone.
 */
#include "game/rewards/claim_reward_window.h"

#include <utility>

#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "framework/ui/ui_manager.h"
#include "game/rewards/common_reward_item_ui.h"

namespace game {

namespace {
// "Atlas/Sprite", or a sprite of the common atlas.
std::shared_ptr<const engine::Sprite> custom_sprite(vexa::UIManager& ui, const std::string& name) {
    // The last slash splits the name, so the atlas part may hold slashes itself: "A/B/gem" looks
    // for "gem" in "A/B".
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ui.FindSprite("CommonAtlas", name);
    return ui.FindSprite(name.substr(0, slash), name.substr(slash + 1));
}
}  // namespace

void ClaimRewardWindow::on_create() {
    Property().UseCommonAnimation = false;
    _content_rt = find_component<engine::RectTransform>("ContentGroup");
    _gift_rt = find_component<engine::RectTransform>("ContentGroup/GiftRewardGroup");
    _gift_image = find_component<engine::Image>("ContentGroup/GiftRewardGroup/GiftImage");
    _reward_rt = find_component<engine::RectTransform>("ContentGroup/RewardGroup");
    register_button("ContentGroup/Button", [this] { on_claim(); });
    _close_callback = nullptr;
    // Sounds are held back while a window is made; this one belongs to its making.
    play_sound("sfx_ui_open_reward_window", /*force_play=*/true);
}

// Rearms the claim button for each opening, since on_claim leaves the flag set.
void ClaimRewardWindow::on_open() { _claimed = false; }

void ClaimRewardWindow::on_close() {
    clear_items();
    _rewards.clear();
    _gift_sprite.reset();
}

ClaimRewardWindow* ClaimRewardWindow::Init(const RewardData& reward, std::function<void()> close_callback) {
    return Init(std::vector<RewardData>{reward}, nullptr, std::move(close_callback));
}

ClaimRewardWindow* ClaimRewardWindow::Init(std::vector<RewardData> rewards,
                                           std::shared_ptr<const engine::Sprite> gift_image,
                                           std::function<void()> close_callback) {
    _close_callback = std::move(close_callback);
    _rewards = std::move(rewards);
    _gift_sprite = std::move(gift_image);
    // Each call takes a new number, which the waiting fill compares. If a new window gets two
    // calls before it opens, the first holds 1 and the second 2; only the second matches, so the
    // cells are built once, from the latest rewards.
    const int generation = ++_fill_generation;
    WhenOpen([this, generation] {
        if (generation == _fill_generation) fill();
    });
    return this;
}

void ClaimRewardWindow::clear_items() {
    for (auto& item : _item_ui_list)
        if (CommonRewardItemUI* cell = item.Get()) destroy_ui(cell, true, true);
    _item_ui_list.clear();
}

void ClaimRewardWindow::fill() {
    clear_items();
    const bool gift = _gift_sprite != nullptr;
    if (auto* group = _gift_rt.Get()) group->GetObject().SetActive(gift);
    if (auto* group = _reward_rt.Get()) group->GetObject().SetActive(!gift);
    if (gift)
        if (engine::Image* image = _gift_image.Get()) image->SetSprite(_gift_sprite);
    // Either group is expected to have a child of the same name for the cells; the gift picture
    // decides which group is used.
    engine::RectTransform* group = gift ? _gift_rt.Get() : _reward_rt.Get();
    engine::Object* parent = group ? group->GetObject().Find("RewardGroup") : nullptr;
    if (!parent) {
        error("{0}: no \"RewardGroup\" for the reward cells", GetObject().Name());
        return;
    }
    for (const RewardData& reward : _rewards) {
        auto* cell = create_ui<CommonRewardItemUI>(std::string(ItemPrefabPath), parent);
        if (!cell) continue;
        cell->Init("IconImage", "Text");
        cell->Refresh(reward, "");
        // Must follow Refresh, which may set the icon from the reward's row; the custom picture
        // then replaces it and takes its own size.
        if (reward.CustomSprite && _ui_manager) {
            if (auto sprite = custom_sprite(*_ui_manager, *reward.CustomSprite)) {
                cell->RefreshImage(sprite);
                if (engine::Image* icon = cell->IconImage.Get()) icon->SetNativeSize();
            }
        }
        _item_ui_list.emplace_back(cell);
        if (auto* rect = cell->GetObject().GetComponent<engine::RectTransform>()) rect->RebuildLayoutNow();
    }
    // Inner layouts are rebuilt before outer ones: each cell, then their parent, then the content
    // around them.
    if (auto* rect = parent->GetComponent<engine::RectTransform>()) rect->RebuildLayoutNow();
    if (auto* content = _content_rt.Get()) content->RebuildLayoutNow();
}

void ClaimRewardWindow::on_claim() {
    // A second tap while the window is closing must not fly the rewards or run the callback again.
    if (_claimed || !_ui_manager) return;
    _claimed = true;
    // The flights start from the cells' positions, so they are launched before Close, which leads
    // to on_close destroying the cells.
    for (auto& item : _item_ui_list)
        if (const CommonRewardItemUI* cell = item.Get()) cell->FlyToCounter(*_ui_manager, FlyDuration);
    // The member is emptied before the call, so the same callback cannot run a second time.
    if (auto callback = std::exchange(_close_callback, nullptr)) callback();
    Close();
}

}  // namespace game
