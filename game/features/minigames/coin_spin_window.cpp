/*
 * Runs the coin spin window: an animated frame, a wheel panel with its cells, and the buttons that
 * start a spin. A press leads to spin, where the wheel model pays, draws and grants at once; the
 * panel then turns the disc towards the drawn cell, waits, and opens the reward window. When that
 * closes, the buttons and prices come back. Price refreshes run from the panel up to the window,
 * which updates its tip. Callbacks that may fire late hold a Ref and check it first.
 */
#include "game/features/minigames/coin_spin_window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/skeleton_animation.h"
#include "engine/time.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/audio/audio_manager.h"
#include "framework/core/utils.h"
#include "framework/gamedata/config_extension.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/features/minigames/coin_spin_small_windows.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/rewards/claim_reward_window.h"
#include "platform/format.h"

namespace game {

namespace {

constexpr const char* kMiddle = "Root/MiddleGroup/";

// A label that is absent or already destroyed is skipped, so callers need no check of their own.
void set_text(const engine::Ref<engine::RichTextLabel>& label, const std::string& text) {
    if (engine::RichTextLabel* l = label.Get()) l->SetText(text);
}

void set_interactable(const engine::Ref<engine::Object>& node, bool interactable) {
    if (engine::Object* n = node.Get())
        if (auto* button = n->GetComponent<engine::Button>()) button->SetInteractable(interactable);
}

}  // namespace

// ---- the frame ----

void CoinSpinWindow::CoinSpinMaskUI::on_create() {
    _skeleton = GetObject().GetComponentInChildren<engine::SkeletonAnimation>(/*include_inactive=*/true);
    if (engine::SkeletonAnimation* skeleton = _skeleton.Get()) {
        const engine::Ref<CoinSpinMaskUI> self(this);
        // One signal reports the end of every animation, so the name decides which callback runs.
        // The id is kept for on_destroy to disconnect.
        _complete_id = skeleton->Complete().Connect([self](int, const std::string& name) {
            CoinSpinMaskUI* me = self.Get();
            if (!me) return;
            if (name == OpenAnimation && me->OnOpenAnimationComplete) me->OnOpenAnimationComplete();
            if (name == CloseAnimation && me->OnCloseAnimationComplete) me->OnCloseAnimationComplete();
        });
    }
    if (vexa::AudioManager* audio = GetUIManager() ? GetUIManager()->GetAudioManager() : nullptr)
        audio->SetMusicVolume(MusicVolume);
}

// Undoes both effects of on_create: the signal connection and the music volume, which goes to a
// fixed 1.
void CoinSpinWindow::CoinSpinMaskUI::on_destroy() {
    if (engine::SkeletonAnimation* skeleton = _skeleton.Get()) skeleton->Complete().Disconnect(_complete_id);
    if (vexa::AudioManager* audio = GetUIManager() ? GetUIManager()->GetAudioManager() : nullptr)
        audio->SetMusicVolume(1.f);
}

void CoinSpinWindow::CoinSpinMaskUI::PlayOpen() { play(OpenAnimation, OnOpenAnimationComplete); }
// The window closes itself from OnCloseAnimationComplete, so play has to report an end even when
// the animation cannot start; otherwise the window would stay open.
void CoinSpinWindow::CoinSpinMaskUI::PlayClose() { play(CloseAnimation, OnCloseAnimationComplete); }

void CoinSpinWindow::CoinSpinMaskUI::play(std::string_view animation,
                                          const std::function<void()>& on_complete) {
    engine::SkeletonAnimation* skeleton = _skeleton.Get();
    if (skeleton && skeleton->SetAnimation(0, animation, /*loop=*/false)) return;
    // Without its animation the frame would never report the end: it reports it at once.
    warning("{0}: no animation \"{1}\"", GetObject().Name(), animation);
    if (on_complete) on_complete();
}

// ---- a cell ----

void CoinSpinWindow::CoinSpinCellUI::on_create() {
    IconImage = find_component<engine::Image>("YellowCell/TargetPrizeGroup/__TargetPrize");
    CountText = find_component<engine::RichTextLabel>("YellowCell/TargetPrizeGroup/__NumberText");
}

void CoinSpinWindow::CoinSpinCellUI::Init(const CoinSpinWheelCell& cell) {
    // A plain pointer: the wheel owns the cell and has to outlive this view of it.
    _cell = &cell;
    const std::optional<vexa::CoinspinrewardboxConfig>& box = cell.Config();
    if (engine::Image* icon = IconImage.Get()) {
        const std::string name = box ? box->Icon : std::string();
        icon->SetSprite(find_sprite("CommonAtlas", name));
        std::string lower = name;
        // Lower case makes the jackpot test below ignore case, while find_sprite gets the name as
        // written. The unsigned char parameter matters, since std::tolower is undefined for
        // negative values other than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const float scale = lower == "icon_jackpot" ? 0.8f : 1.f;
        icon->GetObject().GetTransform().SetLocalScale({scale, scale, scale});
    }
    engine::RichTextLabel* count = CountText.Get();
    if (!count) return;
    // A number is shown only for a box that grants its first reward; other types, or no box, hide
    // the label. The empty check also protects the front() call below.
    const bool single =
        box && box->Type == static_cast<int>(CoinSpinRewardType::Reward) && !box->Reward.empty();
    count->GetObject().SetActive(single);
    if (!single) return;
    // V1 is the reward id and V2 the amount. For {7, 50} the row with id 7 formats the 50; without
    // such a row the label shows a plain 50.
    const vexa::IntV3& reward = box->Reward.front();
    const vexa::RewardsConfig* row = cell.Wheel().Manager().FindReward(reward.V1);
    count->SetText(row ? vexa::ConfigExtension::ToRewardNumberText(row, reward.V2, "")
                       : std::to_string(reward.V2));
}

// ---- the wheel panel ----

void CoinSpinWindow::CoinSpinWheelUI::on_create() {
    _cell_list.clear();
    // Node names count from 1 and list positions from 0, so RoundnessGroup3 shows cell 2. A null
    // panel is still added, which keeps the positions in step with the wheel's cells.
    for (int i = 1; i <= CellCount; ++i) {
        CoinSpinCellUI* cell =
            create_ui<CoinSpinCellUI>(platform::Format("RoundnessGroup/RoundnessGroup{0}", i));
        // Hidden until Init gives it a cell; panels beyond the wheel's last cell stay hidden.
        if (cell) cell->Hide();
        _cell_list.emplace_back(cell);
    }
    _rotation_rt = GetObject().Find("RoundnessGroup");
    _reward_mask_rt = GetObject().Find("MaskGroup");
    _button_rt = GetObject().Find("ButtonGroup");
    _spin_button = GetObject().Find("ButtonGroup/__SpinButton");
    _price_text = find_component<engine::RichTextLabel>("ButtonGroup/__SpinButton/__QuantityText");
    _rewarded_video_button = GetObject().Find("ButtonGroup/__RewardedVideoButton");
    _free_button = GetObject().Find("ButtonGroup/__FreeButton");
    _info_button = GetObject().Find("InfotmationButton");
    if (engine::Object* switches = GetObject().Find("ButtonGroup/__SwitchGroup")) switches->SetActive(false);
    register_button("ButtonGroup/__SpinButton", [this] { spin(CoinSpinWheel::SpinType::Coin); });
    register_button("ButtonGroup/__FreeButton", [this] {
        // The lifetime spin is marked as used before it runs, so the refresh after the reward no
        // longer offers the free button.
        if (_wheel) _wheel->SetSpinedLifeTime();
        spin(CoinSpinWheel::SpinType::OnceInLifeTime);
    });
    register_button("ButtonGroup/__RewardedVideoButton", [this] {
        const engine::Ref<CoinSpinWheelUI> self(this);
        Services().Get<AdsService>().QuickShowRewardedVideo(LogicRewardedVideoPlacement::DailySpin, [self] {
            CoinSpinWheelUI* me = self.Get();
            if (!me) return;
            me->spin(CoinSpinWheel::SpinType::Free);
            // The buttons wait until the reward window closes, but the tip is refreshed at once,
            // as the spin may have changed the count it depends on.
            if (CoinSpinWindow* window = me->_window.Get()) window->OnRefreshPrice();
        });
    });
    register_button("InfotmationButton", [this] {
        if (vexa::UIManager* ui = GetUIManager()) ui->OpenWindow<CoinSpinInfoWindow>(vexa::UILayer::Common);
    });
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_COINSPIN_POPUP, /*is_auto=*/false);
}

void CoinSpinWindow::CoinSpinWheelUI::on_destroy() {
    // A panel destroyed in mid-spin does not reach end_spin, so its sound is stopped here. An id
    // below 0 means there is none to stop.
    if (_spin_sound_id >= 0) stop_sound(_spin_sound_id);
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_COINSPIN_CLOSE, /*is_auto=*/false);
}

// Has to follow on_create, which builds the cell list and finds the buttons. The shorter of the
// two lists sets how many cells are filled. The wheel is kept as a pointer and belongs to the
// manager.
void CoinSpinWindow::CoinSpinWheelUI::Init(CoinSpinWindow& window, CoinSpinWheel& wheel,
                                           engine::Object* background,
                                           std::function<void()> previous_callback,
                                           std::function<void()> next_callback) {
    _window = &window;
    _wheel = &wheel;
    _bg_rt = background;
    _previous_callback = std::move(previous_callback);
    _next_callback = std::move(next_callback);
    const std::vector<CoinSpinWheelCell>& cells = wheel.CellList();
    for (size_t i = 0; i < _cell_list.size() && i < cells.size(); ++i)
        if (CoinSpinCellUI* cell = _cell_list[i].Get()) {
            cell->Init(cells[i]);
            cell->Show();
        }
    RefreshPrice();
}

void CoinSpinWindow::CoinSpinWheelUI::show(const engine::Ref<engine::Object>& node, bool shown) {
    if (engine::Object* n = node.Get()) n->SetActive(shown);
}

// Tests the offers in a fixed order: the lifetime free spin, then coins once a spin has been
// counted, then a video if one is ready, else coins. With the free spin used, SpinTimes 0 and a
// ready video show the video button; at SpinTimes 1 only the coin button can show, and only at a
// price above 0.
void CoinSpinWindow::CoinSpinWheelUI::RefreshPrice() {
    if (!_wheel) return;
    if (!_wheel->hasSpinedLifeTime()) {
        show(_free_button, true);
        show(_rewarded_video_button, false);
        show(_spin_button, false);
    } else if (_wheel->SpinTimes() > 0) {
        show(_free_button, false);
        show(_rewarded_video_button, false);
        show(_spin_button, _wheel->CurrentPrice() > 0);
    } else if (Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::DailySpin)) {
        // The spin button keeps the state it had: a coin spin stays on offer beside the video.
        show(_free_button, false);
        show(_rewarded_video_button, true);
    } else {
        show(_free_button, false);
        show(_rewarded_video_button, false);
        show(_spin_button, true);
    }
    // The price is written in every case, even while its button is hidden, so it is right whenever
    // the button appears.
    set_text(_price_text, std::to_string(_wheel->CurrentPrice()));
    if (CoinSpinWindow* window = _window.Get()) window->OnRefreshPrice();
}

// The result is settled before the disc moves: Spin has already granted the rewards, and the
// animation only needs the cell's index. When Spin refuses, nothing turns and the player gets a
// notice instead.
void CoinSpinWindow::CoinSpinWheelUI::spin(CoinSpinWheel::SpinType spin_type) {
    if (!_wheel || IsSpinning()) return;
    CoinSpinWheelCell* cell = nullptr;
    if (_wheel->Spin(cell, spin_type) && cell) {
        _last_cell = cell;
        start_animation(cell->Index());
        return;
    }
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_COINSPIN_COIN_NOT_ENOUGH,
                                        /*is_auto=*/false, std::to_string(_wheel->SpinTimes()));
    vexa::CommonWindow::Data data;
    data.Content = "&key.UI_coin_not_enough_click_to_win";
    data.ShowCancel = false;
    data.ShowClose = false;
    if (vexa::UIManager* ui = GetUIManager()) ui->OpenCommonWindow(std::move(data));
}

// The button group and the close button go off here and come back in the on_close callback of
// end_spin, so no new spin or close can be started from them in between.
void CoinSpinWindow::CoinSpinWheelUI::start_animation(int index) {
    show(_button_rt, false);
    if (CoinSpinWindow* window = _window.Get()) window->DisableClose();
    play_sound("sfx_spin_go", false, false, _spin_sound_id);
    _spin_left_time = SpinDuration;
    // Cell i is brought into place by turning the disc i cell angles in the negative direction;
    // cell 0 needs 0 degrees.
    float target = -CellAngle * static_cast<float>(index);
    // Drops the whole turns of earlier spins and keeps the sign: -1125 becomes -45, which looks
    // the same. Without this the new target could lie behind the disc, and it would turn back.
    _rotation = std::fmod(_rotation, 360.f);
    // Keeps the turn in the negative direction. From a rotation of -90, a target of -45 becomes
    // -405, a turn of 315 degrees; a target equal to the rotation gets one full turn.
    if (target >= _rotation) target -= 360.f;
    // The starting speed depends on the distance to the cell, measured before ExtraTurns lengthens
    // the way.
    _speed = (target - _rotation) - InitialSpeed;
    _target_rotation = target - ExtraTurns;
}

void CoinSpinWindow::CoinSpinWheelUI::Update() {
    if (IsSpinning()) step(engine::Time::DeltaTime());
}

// Time ends the spin, not the angle. The clamp lets a long frame land on exactly 0: with 0.1 left
// and a dt of 0.3 the result is 0, and end_spin runs in that same frame, after the last rotation.
void CoinSpinWindow::CoinSpinWheelUI::step(float dt) {
    _spin_left_time = std::max(_spin_left_time - dt, 0.f);
    set_rotation(engine::SmoothDamp(_rotation, _target_rotation, _speed, SpinDuration, dt));
    if (_spin_left_time <= 0.f) end_spin();
}

void CoinSpinWindow::CoinSpinWheelUI::set_rotation(float degrees) {
    _rotation = degrees;
    if (engine::Object* disc = _rotation_rt.Get())
        disc->GetTransform().SetLocalRotation(engine::Quaternion::AngleAxis(degrees, {0.f, 0.f, 1.f}));
}

// The sound id goes back to -1 so that on_destroy does not stop it a second time. The reward
// follows after RewardDelay, by which time the panel may be gone.
void CoinSpinWindow::CoinSpinWheelUI::end_spin() {
    if (_spin_sound_id >= 0) stop_sound(_spin_sound_id);
    _spin_sound_id = -1;
    const engine::Ref<CoinSpinWheelUI> self(this);
    delay_call(
        [self] {
            CoinSpinWheelUI* me = self.Get();
            vexa::UIManager* ui = me ? me->GetUIManager() : nullptr;
            if (!ui) return;
            // A copy of the list made when the spin was drawn, not a new draw. Moving it into the
            // reward window leaves the cell's own list whole.
            std::vector<RewardData> rewards =
                me->_last_cell ? me->_last_cell->LastGenerateRewardList() : std::vector<RewardData>{};
            // Gives back what start_animation switched off, then shows the offers for the new spin
            // count. It is also called directly when the reward window cannot be opened, or the
            // panel would be left without buttons.
            auto on_close = [self] {
                CoinSpinWheelUI* panel = self.Get();
                if (!panel) return;
                panel->show(panel->_button_rt, true);
                if (CoinSpinWindow* window = panel->_window.Get()) window->EnableClose();
                panel->RefreshPrice();
            };
            if (ClaimRewardWindow* window = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common))
                window->Init(std::move(rewards), nullptr, on_close);
            else
                on_close();
        },
        RewardDelay);
}

// ---- the window ----

void CoinSpinWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    const std::string middle = kMiddle;
    // Looked up before refresh_coin, which reaches the wallet through it and shows 0 without it.
    _coin_spin_manager = Services().Find<CoinSpinManager>();
    _coin_text = find_component<engine::RichTextLabel>(middle + "TopCoinUI/CoinText");
    refresh_coin();
    _coin_icon = find_component<engine::RectTransform>(middle + "TopCoinUI/CoinIcon");
    _reset_time_text = find_component<engine::RichTextLabel>(middle + "ResetTime");
    // Found before the panel is made, because the panel's Init already calls OnRefreshPrice
    // through RefreshPrice.
    _watchTip = GetObject().Find(middle + "WatchTip");

    _bg_mask = create_ui<CoinSpinMaskUI>(middle + "BGLevelMaskGroup3");
    if (CoinSpinMaskUI* mask = _bg_mask.Get()) {
        const engine::Ref<CoinSpinWindow> self(this);
        // Closing takes two steps: the button starts the mask's close animation, and its end
        // closes the window.
        mask->OnCloseAnimationComplete = [self] {
            if (CoinSpinWindow* me = self.Get()) me->Close();
        };
    }
    CoinSpinManager* manager = _coin_spin_manager.Get();
    // A reset that is due is applied before the panel's Init reads the spin count and price;
    // otherwise the window would open with the old ones.
    if (manager) manager->CheckResetSpinTimes();

    _wheel_ui_list.clear();
    if (manager && !manager->WheelList().empty()) {
        if (CoinSpinWheelUI* panel = create_ui<CoinSpinWheelUI>(middle + "SpinGroup1")) {
            panel->Init(
                *this, *manager->WheelList().front(), GetObject().Find(middle + "BGLevelGroup1"),
                [this] { switch_wheel(-1); }, [this] { switch_wheel(1); });
            // Starts hidden; show_wheel below shows it together with its background.
            panel->Hide();
            _wheel_ui_list.emplace_back(panel);
        }
    } else {
        error("on_create: the coin spin has no wheel to show");
    }
    show_wheel(0);

    _close_button = GetObject().Find("Root/__CloseButton");
    register_button("Root/__CloseButton", [this] { on_close_clicked(); });
    if (GameEventManager* hub = Services().Find<GameEventManager>()) {
        _hub = hub;
        const engine::Ref<CoinSpinWindow> self(this);
        // The signal carries every currency, so other types are filtered out. The hub and the id
        // are kept for disconnect.
        _currency_id = hub->OnCurrencyChanged.Connect([self](CurrencyType type, int current, int) {
            if (CoinSpinWindow* me = self.Get(); me && type == CurrencyType::Coin)
                set_text(me->_coin_text, std::to_string(current));
        });
    }
    if (CoinSpinMaskUI* mask = _bg_mask.Get()) mask->PlayOpen();
    OnRefreshPrice();
    refresh_reset_time();
}

void CoinSpinWindow::on_destroy() { disconnect(); }

void CoinSpinWindow::OnDestroy() {
    disconnect();
    vexa::WindowUI::OnDestroy();
}

// Reached from both on_destroy and OnDestroy. Clearing _hub turns the second call into a no-op, so
// the id is disconnected once.
void CoinSpinWindow::disconnect() {
    if (GameEventManager* hub = _hub.Get()) hub->OnCurrencyChanged.Disconnect(_currency_id);
    _hub = nullptr;
}

// The tick only redraws the countdown. It does not reset the spin count; that check ran in
// on_create.
void CoinSpinWindow::on_tick(float /*elapsed*/) { refresh_reset_time(); }

void CoinSpinWindow::refresh_coin() {
    const CoinSpinManager* manager = _coin_spin_manager.Get();
    const ZarnCurrencyManager* wallet = manager ? manager->Wallet() : nullptr;
    set_text(_coin_text, std::to_string(wallet ? wallet->Coin() : 0));
}

// If the reset is 5 ms overdue, the manager returns 2^64 - 5, and the signed cast turns that into
// -5.
void CoinSpinWindow::refresh_reset_time() {
    const CoinSpinManager* manager = _coin_spin_manager.Get();
    if (!manager) return;
    // A remaining time that wrapped past zero reads as negative here, which the format shows as 0.
    const auto remaining = static_cast<std::int64_t>(manager->CalculateRemainingResetMillisecond());
    set_text(_reset_time_text, vexa::Utils::FormatMillisecondToTimeString(remaining, /*full_format=*/false));
}

// Null for an index outside the list as well as for a panel that has been destroyed, so callers
// have to check.
CoinSpinWindow::CoinSpinWheelUI* CoinSpinWindow::ShownWheel() const {
    if (_current_wheel_index < 0 || _current_wheel_index >= static_cast<int>(_wheel_ui_list.size()))
        return nullptr;
    return _wheel_ui_list[static_cast<size_t>(_current_wheel_index)].Get();
}

void CoinSpinWindow::show_wheel(int index) {
    // Stored first, because ShownWheel reads it. It stays set even when there is no panel to show.
    _current_wheel_index = index;
    CoinSpinWheelUI* panel = ShownWheel();
    if (!panel) return;
    if (engine::Object* background = panel->Background()) background->SetActive(true);
    panel->Show();
}

void CoinSpinWindow::switch_wheel(int offset) {
    const int count = static_cast<int>(_wheel_ui_list.size());
    if (count <= 1) return;
    CoinSpinWheelUI* old_panel = ShownWheel();
    // Adding count before the second remainder keeps the result in range for negative steps. With
    // 3 wheels, going from 0 by -1 gives -1, then 2, then 2.
    const int next = ((_current_wheel_index + offset) % count + count) % count;
    if (old_panel) {
        // The old background stays for one more second after its panel is hidden, and the new one
        // is switched on meanwhile.
        const engine::Ref<engine::Object> background(old_panel->Background());
        delay_call(
            [background] {
                if (engine::Object* node = background.Get()) node->SetActive(false);
            },
            1.f);
        old_panel->Hide();
    }
    show_wheel(next);
}

void CoinSpinWindow::on_close_clicked() {
    // Hidden at once, so a second tap cannot start the close animation again. Without a mask there
    // is no animation to wait for and the window closes directly.
    if (engine::Object* close = _close_button.Get()) close->SetActive(false);
    if (CoinSpinMaskUI* mask = _bg_mask.Get())
        mask->PlayClose();
    else
        Close();
}

// Switches only the response to taps; the button stays visible, unlike in on_close_clicked.
void CoinSpinWindow::EnableClose() { set_interactable(_close_button, true); }
void CoinSpinWindow::DisableClose() { set_interactable(_close_button, false); }

// The tip follows the video branch of RefreshPrice: lifetime spin used, no spin counted since the
// reset, and a video ready. It looks at the first wheel, whichever one is shown.
void CoinSpinWindow::OnRefreshPrice() {
    engine::Object* tip = _watchTip.Get();
    const CoinSpinManager* manager = _coin_spin_manager.Get();
    if (!tip || !manager) return;
    const CoinSpinWheel* first = manager->WheelList().empty() ? nullptr : manager->WheelList().front().get();
    tip->SetActive(first && first->hasSpinedLifeTime() && first->SpinTimes() == 0 &&
                   Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::DailySpin));
}

}  // namespace game
