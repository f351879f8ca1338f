/*
 * Builds the row of gift nodes on screen and keeps it filled. on_create adds the first unclaimed
 * nodes and listens for finished purchases. A tap on a free node leads to claim, one on a paid
 * node to the activity's Purchase, and both paths meet in remove_node, which opens the reward
 * window at once and closes the gap after the shrink. _nodes keeps the train in left-to-right
 * order. A claim must be recorded before remove_node runs, because locks and the next id are read
 * from the activity.
 */
#include "game/events/mini/gift_car_window.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "engine/ui_text.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/events/mini/gift_car_activity.h"
#include "game/events/mini/mini_event_panels.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/rewards/claim_reward_window.h"
#include "platform/format.h"

namespace game {

namespace {

constexpr const char* kNodeParent = "Root/ScrollView/Viewport/Content/Content";
constexpr float kShrinkSeconds = 0.5f;
constexpr float kSlideSeconds = 0.5f;
// The time car_close leaves the disappear animation before the window really closes; a longer
// animation would be cut off.
constexpr float kCloseSeconds = 0.5f;
constexpr float kHornDelay = 0.15f;

}  // namespace

// Looked up anew on each call and null without a manager, so callers test the result.
GiftCarActivity* GiftCarWindow::Activity() const {
    auto* manager = const_cast<GiftCarWindow*>(this)->Services().Find<InnerActivityManager>();
    return manager ? manager->GetActivity<GiftCarActivity>() : nullptr;
}

void GiftCarWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    // A tap outside drives the car away instead of the common close.
    Property().ClickOutsideWindowRectCallback = [this] {
        car_close();
        return false;
    };
    register_button("Root/CloseButton", [this] { car_close(); });
    bind_clock("Root/TimeLabel/Text", "Root/Clock/Second");
    GiftCarActivity* car = Activity();
    if (car) {
        const int last = car->GetShowProgress();
        // Counts nodes actually built, so an id whose node could not be created does not use up a
        // place. With nodes 1, 2 and 4 received, Progress + 6 is 10 and the train becomes 3, 5, 6,
        // 7, 8.
        for (int id = 1; id < last && static_cast<int>(_nodes.size()) < showCount; ++id)
            if (!car->HasReceive(id)) add_node(id);
        const engine::Ref<GiftCarWindow> self(this);
        // While this is connected, OnPurchaseSuccess leaves showing the rewards to this window.
        _purchase_id = car->OnNodePurchased.Connect([self](int id, const std::vector<RewardData>& rewards) {
            if (GiftCarWindow* window = self.Get()) window->remove_node(id, rewards);
        });
    }
    show_countdown(car ? car->CalculateRemainingSeconds() : -1);
    // Resets only the x of the scrolled content, keeping its y and z.
    if (engine::Object* content = GetObject().Find(kNodeParent); content && content->Parent()) {
        engine::Transform& transform = content->Parent()->GetTransform();
        transform.SetLocalPosition({0.f, transform.LocalPosition().y, transform.LocalPosition().z});
    }
    WhenOpen([this] { delay_call([this] { play_sound("sfx_car_didi"); }, kHornDelay); });
}

void GiftCarWindow::on_destroy() {
    // The signal belongs to the activity. A connection left behind would keep it non-empty, and
    // later purchases would be claimed without their rewards being shown.
    if (GiftCarActivity* car = Activity()) car->OnNodePurchased.Disconnect(_purchase_id);
    OfferWindow::on_destroy();
}

void GiftCarWindow::on_tick(float) {
    GiftCarActivity* car = Activity();
    tick_clock(car ? car->CalculateRemainingSeconds() : -1);
}

void GiftCarWindow::OnPointerClick(const engine::PointerEventData& click) {
    vexa::UIManager* ui = GetUIManager();
    // While a waiting window is up, clicks are dropped before the base class can act on them.
    if (ui && ui->IsOpenWaitingWindow()) return;
    OfferWindow::OnPointerClick(click);
}

void GiftCarWindow::add_node(int id) {
    GiftCarActivity* car = Activity();
    const vexa::GiftCarActivityConfig* row = car ? car->GetConfigById(id) : nullptr;
    engine::Object* parent = GetObject().Find(kNodeParent);
    if (!row || !parent) return;
    const std::string_view path = row->ShopConfigID != 0 ? PaidNodePath : FreeNodePath;
    auto* node = create_ui<RewardNodeUI>(std::string(path), parent);
    if (!node) return;
    // Set only once the node exists, so it holds the last id shown; remove_node looks for the next
    // one above it.
    curShowId = id;
    // Relies on the node not being in _nodes yet: the size is its index, giving x = 130, 404, 678,
    // 952 and 1226 for a train of five.
    node->GetTransform().SetLocalPosition(
        {static_cast<float>(_nodes.size()) * kNodeStep + 130.f, -240.f, 0.f});
    node->Init(*this, *row, id);
    _nodes.emplace_back(node);
}

void GiftCarWindow::claim(RewardNodeUI& node) {
    GiftCarActivity* car = Activity();
    if (!car || !node.Row()) return;
    std::vector<RewardData> rewards;
    bool all = false;
    // Records the claim first, so the lock refresh and the search for the next node in remove_node
    // already see it as received.
    car->TryClaimReward(*node.Row(), rewards, all, node.Id());
    remove_node(node.Id(), std::move(rewards));
}

void GiftCarWindow::remove_node(int id, std::vector<RewardData> rewards) {
    const auto at = std::find_if(_nodes.begin(), _nodes.end(), [id](const engine::Ref<RewardNodeUI>& node) {
        return node.Get() && node->Id() == id;
    });
    if (at != _nodes.end()) {
        RewardNodeUI* node = at->Get();
        // The window or the node may be gone by the time the tween ends, so the callback holds
        // refs and tests them instead of using raw pointers.
        const engine::Ref<GiftCarWindow> self(this);
        const engine::Ref<RewardNodeUI> gone(node);
        engine::Tweens::ScaleTo(node->GetObject(), 0.f, kShrinkSeconds)
            ->SetEase(engine::Ease::InCirc)
            .OnComplete([self, gone] {
                GiftCarWindow* window = self.Get();
                RewardNodeUI* shrunk = gone.Get();
                if (!window || !shrunk) return;
                shrunk->GetObject().SetActive(false);
                auto& nodes = window->_nodes;
                // Searched again by pointer, since another removal may have finished during the
                // shrink and shifted the positions.
                const auto it = std::find_if(nodes.begin(), nodes.end(),
                                             [shrunk](const auto& n) { return n.Get() == shrunk; });
                if (it == nodes.end()) return;
                const auto index = it - nodes.begin();
                nodes.erase(it);
                // After the erase, index points at the old right-hand neighbour. Only nodes from
                // there on slide one step left and have their lock read again, which frees a gift
                // waiting for the one just received.
                for (auto later = nodes.begin() + index; later != nodes.end(); ++later)
                    if (RewardNodeUI* next = later->Get()) {
                        next->RefreshLock();
                        engine::Tweens::LocalMoveXBy(next->GetObject(), -kNodeStep, kSlideSeconds)
                            ->SetEase(engine::Ease::OutBack);
                    }
                GiftCarActivity* car = window->Activity();
                if (!car || static_cast<int>(nodes.size()) >= showCount) return;
                const int last = car->GetShowProgress();
                for (int next_id = window->curShowId + 1; next_id < last; ++next_id)
                    if (!car->HasReceive(next_id)) {
                        // The new node takes its final place at once: with four left it stands at
                        // 1226, the spot the last one is sliding away from.
                        window->add_node(next_id);
                        break;
                    }
            });
    }
    // Outside the search above, so the rewards are shown even when the node is not on the train.
    if (vexa::UIManager* ui = GetUIManager())
        if (auto* window = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common))
            window->Init(std::move(rewards), nullptr, nullptr);
}

void GiftCarWindow::car_close() {
    // Both the close button and a tap outside lead here; the flag keeps a second tap from
    // restarting the animation and scheduling another Close.
    if (_closing) return;
    _closing = true;
    if (engine::Object* root = GetObject().Find("Root"))
        if (auto* animator = root->GetComponent<engine::Animator>()) animator->Play(DisappearState);
    delay_call([this] { Close(); }, kCloseSeconds);
}

// ---- a node ----

void GiftCarWindow::RewardNodeUI::Init(GiftCarWindow& window, const vexa::GiftCarActivityConfig& row,
                                       int id) {
    log("CarGift: Init 1");
    _window = &window;
    // Points into the config table without owning the row, so the table has to outlive the node.
    _row = &row;
    _id = id;
    register_button("BuyButton", [this] { on_buy_clicked(); });
    GiftCarActivity* car = window.Activity();
    vexa::UIManager* ui = GetUIManager();
    engine::Object* items = GetObject().Find("RewardUI");
    if (car && ui)
        for (const RewardData& reward : car->CreateRewardDataList(row, id)) {
            log("CarGift: 1 image = {0}", reward.Config ? reward.Config->Image : std::string());
            mini_events::AddRewardItem(*ui, std::string(RewardPrefabPath), items, reward, "RewardIcon",
                                       "Text_Z1");
        }
    if (row.ShopConfigID != 0) {
        const vexa::GameConfigGroup* game = window.game_tables();
        const vexa::ShopConfig* shop =
            game ? vexa::ConfigExtension::GetShopConfig(*game, row.ShopConfigID) : nullptr;
        if (auto* price = find_component<engine::RichTextLabel>("BuyButton/Content/Text", nullptr, false))
            price->SetText(platform::Format("$ {0}", shop ? shop->Price : 0.f));
    }
    log("CarGift: Init 6, _config = {0}", row.Id);
    RefreshLock();
}

bool GiftCarWindow::RewardNodeUI::Locked() const {
    GiftCarWindow* window = _window.Get();
    GiftCarActivity* car = window ? window->Activity() : nullptr;
    // A FreeParentId of 0 means no condition. If the activity cannot be reached, a node with a
    // parent counts as locked.
    return _row && _row->FreeParentId != 0 && !(car && car->HasReceive(_row->FreeParentId));
}

void GiftCarWindow::RewardNodeUI::RefreshLock() {
    if (engine::Object* lock = GetObject().Find("BuyButton/Content/Lock")) lock->SetActive(Locked());
}

void GiftCarWindow::RewardNodeUI::on_buy_clicked() {
    GiftCarWindow* window = _window.Get();
    GiftCarActivity* car = window ? window->Activity() : nullptr;
    if (!car || !_row) return;
    // Paid nodes go to the store without a lock check and stay on the train until OnNodePurchased
    // reports them; only free nodes are claimed on the tap.
    if (_row->ShopConfigID != 0) {
        car->Purchase(_id);
        return;
    }
    if (!Locked()) {
        window->claim(*this);
        return;
    }
    if (vexa::UIManager* ui = GetUIManager()) {
        vexa::CommonWindow::Data notice;
        notice.Content = "&key.UI_gift_car_tips";
        notice.ShowClose = false;
        notice.ShowCancel = false;
        ui->OpenCommonWindow(notice);
    }
}

}  // namespace game
