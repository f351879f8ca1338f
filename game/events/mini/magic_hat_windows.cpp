/*
 * Drives the streak window, which has a normal and a warning form, and the card that presents a
 * drawn boost. MagicHatWindow binds its nodes in on_create, then Init or InitWarn selects the
 * form; both read the streak and thresholds from MagicHatActivity and switch on a few of the
 * shared hat parts. The answer to a warning goes through _choice, which the buttons and on_close
 * all use. The card is separate: its Init looks up a reward row and fills the picture, badge and
 * text from it.
 */
#include "game/events/mini/magic_hat_windows.h"

#include <string>
#include <utility>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/skeleton_animation.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/localize/localize_manager.h"
#include "framework/localize/localize_text_label.h"
#include "framework/ui/ui_manager.h"
#include "game/events/mini/magic_hat_activity.h"
#include "game/events/mini/mini_event_common.h"
#include "game/events/mini/mini_event_panels.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"
#include "platform/format.h"

namespace game {

namespace {

// Indexed by MagicHatWindow::Part, so the order must follow that enum: entry 4 is SmallGiveUp and
// holds the small hat's GiveUpSign. A new part needs an entry here and an enumerator before
// PartCount.
constexpr const char* kPartPaths[] = {"Root/Hat/Small/Boosts",     "Root/Hat/Large/Boosts",
                                      "Root/Hat/Small/Sign",       "Root/Hat/Large/Sign",
                                      "Root/Hat/Small/GiveUpSign", "Root/Hat/Large/GiveUpSign"};

}  // namespace

// ---- the window ----

MagicHatActivity* MagicHatWindow::activity() const {
    // The const_cast lets this lookup stay const although Services() is reached through a
    // non-const window. Callers must expect null; the refresh methods then show a streak of 0
    // against the default thresholds.
    auto* manager = const_cast<MagicHatWindow*>(this)->Services().Find<InnerActivityManager>();
    return manager ? manager->GetActivity<MagicHatActivity>() : nullptr;
}

void MagicHatWindow::on_create() {
    mini_events::BindRoot(*this);
    _title = find_component<vexa::LocalizeTextLabel>("Root/Bg/Title");
    _tips = find_component<vexa::LocalizeTextLabel>("Root/Talk/Tips");
    _current = find_component<engine::RichTextLabel>("Root/Current/Text");
    _play_now = GetObject().Find("Root/PlayNowButton");
    _keep_playing = GetObject().Find("Root/KeepPlayingButton");
    register_button("Root/PlayNowButton", [this] { on_playnow_clicked(); });
    register_button("Root/KeepPlayingButton", [this] { on_keepplaying_clicked(); });
    register_button("Root/CloseButton", [this] { on_close_clicked(); });
    for (int part = 0; part < PartCount; ++part) _parts[part] = GetObject().Find(kPartPaths[part]);
    _character = find_component<engine::SkeletonAnimation>("Root/Character", nullptr, false);
}

MagicHatWindow* MagicHatWindow::Init() {
    // on_close calls _choice.Continue() in the normal form too, so callbacks from an earlier
    // warning are dropped before the window is used this way.
    _choice.Clear();
    if (engine::Object* play = _play_now.Get()) play->SetActive(true);
    if (engine::Object* keep = _keep_playing.Get()) keep->SetActive(false);
    refresh();
    return this;
}

// show() only switches parts on, so this has to run before each new selection or parts of the
// previous state would stay visible.
void MagicHatWindow::hide_parts() {
    for (auto& part : _parts)
        if (engine::Object* node = part.Get()) node->SetActive(false);
}

void MagicHatWindow::show(Part part) {
    if (engine::Object* node = _parts[part].Get()) node->SetActive(true);
}

// Writes the tip line in one of two ways: with_value passes the number to the localized text as
// its format argument, otherwise value is ignored. Without a localize manager or label the tip
// keeps its text.
void MagicHatWindow::say(std::string_view key, int value, bool with_value) {
    vexa::LocalizeManager* localize = _localize_manager();
    vexa::LocalizeTextLabel* tips = _tips.Get();
    if (!localize || !tips) return;
    if (with_value) {
        const platform::FormatArg values[] = {platform::FormatArg(value)};
        tips->SetLocalizeTextWithFormats(std::string(key), *localize, {}, values);
    } else {
        tips->SetLocalizeText(std::string(key), *localize);
    }
}

void MagicHatWindow::take_props(Part boosts) {
    // Emptied first, so the images of another hat do not mix with the new ones. Only direct
    // children that carry an Image are collected; deeper nodes are not searched.
    _prop_images.clear();
    engine::Object* node = _parts[boosts].Get();
    if (!node) return;
    for (int i = 0; i < node->ChildCount(); ++i)
        if (auto* image = node->Child(i)->GetComponent<engine::Image>()) _prop_images.emplace_back(image);
}

// Chooses parts and tip by where the streak stands. With thresholds 3 and 6, a streak of 1 shows
// both signs and "2" to go; 3 shows the small boosts, the large sign and "3" to go; 6 shows the
// large boosts alone, with a tip that has no number.
void MagicHatWindow::refresh() {
    hide_parts();
    MagicHatActivity* hat = activity();
    const int p = hat ? hat->Streak() : 0;
    const int small = hat ? hat->SmallThreshold() : MagicHatActivity::kDefaultSmall;
    const int large = hat ? hat->LargeThreshold() : MagicHatActivity::kDefaultLarge;
    if (engine::RichTextLabel* current = _current.Get()) current->SetText(std::to_string(p));
    if (p < small) {
        show(LargeSign);
        show(SmallSign);
        say("&key.UI_no_magic_hat", small - p, true);
    } else if (p < large) {
        say("&key.UI_get_small_magic_hat", large - p, true);
        show(LargeSign);
        show(SmallBoosts);
        take_props(SmallBoosts);
    } else {
        say("&key.UI_get_large_magic_hat", 0, false);
        show(LargeBoosts);
        take_props(LargeBoosts);
    }
}

MagicHatWindow* MagicHatWindow::InitWarn(std::function<void()> exit_callback,
                                         std::function<void()> continue_callback) {
    // Stored before anything else, so the callbacks are in place whichever way the window is
    // closed afterwards.
    _choice.Set(std::move(exit_callback), std::move(continue_callback));
    if (engine::Object* play = _play_now.Get()) play->SetActive(false);
    if (engine::Object* keep = _keep_playing.Get()) keep->SetActive(true);
    say("&key.UI_giveup_magic_hat", 0, false);
    if (vexa::LocalizeManager* localize = _localize_manager(); localize && _title.Get())
        _title->SetLocalizeText("&key.UI_title_out_of_chance", *localize);
    hide_parts();
    if (engine::SkeletonAnimation* character = _character.Get()) {
        character->SetAnimation(0, FailAnimation, true);
        // An update of zero seconds applies the new animation's first pose at once, so the
        // character does not keep its old pose until the next tick.
        character->Update(0.f);
    }
    // refresh_warn() hides nothing itself and depends on the hide_parts() call above.
    refresh_warn();
    return this;
}

// The warning's counterpart of refresh(): it marks the hat that would be lost and leaves the tip
// alone, so the give-up text set by InitWarn stays. With thresholds 3 and 6, a streak of 7 shows
// the large give-up sign and the small sign, 4 shows the small give-up sign and the large sign,
// and 1 shows both plain signs.
void MagicHatWindow::refresh_warn() {
    MagicHatActivity* hat = activity();
    const int p = hat ? hat->Streak() : 0;
    const int small = hat ? hat->SmallThreshold() : MagicHatActivity::kDefaultSmall;
    const int large = hat ? hat->LargeThreshold() : MagicHatActivity::kDefaultLarge;
    if (engine::RichTextLabel* current = _current.Get()) current->SetText(std::to_string(p));
    if (p >= large) {
        show(LargeGiveUp);
        show(SmallSign);
    } else if (p < small) {
        show(LargeSign);
        show(SmallSign);
    } else {
        show(SmallGiveUp);
        show(LargeSign);
    }
}

void MagicHatWindow::on_playnow_clicked() {
    // Set before Close(), so the flag is already true while the window is closing.
    ClickedPlay = true;
    mini_events::OpenLevelWindow(Services());
    Close();
}

void MagicHatWindow::on_keepplaying_clicked() {
    _choice.Continue();
    Close();
}

void MagicHatWindow::on_close_clicked() {
    // The answer must be given before Close(), because on_close() answers with Continue(). This
    // relies on _choice acting only on its first answer; otherwise giving up would also run the
    // continue callback.
    _choice.Exit();
    Close();
}

void MagicHatWindow::on_close() {
    // A warning closed by a tap outside it goes back to the level.
    _choice.Continue();
}

// ---- the card ----

void MagicHatRandomBoostUI::on_create() {
    if (engine::Object* root = GetObject().Find("Root")) Property().CommonAnimationTransform = root;
    // Only its button closes it.
    Property().ClickOutsideWindowRectCallback = [] { return false; };
    register_button("Root/CloseButton", [this] {
        // The flag is read at the moment of the click, so a press that comes too early is dropped
        // and not remembered.
        if (_can_close) Close();
    });
}

// Finds the reward row before touching any node, so a false return leaves the card's contents as
// they were. Each node is optional: a prefab without the icon, badge or text still counts as
// filled.
bool MagicHatRandomBoostUI::Init(const std::vector<BoostType>&, int reward_id) {
    auto* manager = Services().Find<InnerActivityManager>();
    const vexa::GameConfigGroup* game = manager ? manager->GameConfigGroup() : nullptr;
    const vexa::RewardsConfig* row = nullptr;
    if (game && game->RewardsConfigList)
        for (const vexa::RewardsConfig& reward : *game->RewardsConfigList)
            if (reward.Id == reward_id) row = &reward;
    if (!row) {
        error("Init: no Rewards row {0} for the magic boost card", reward_id);
        return false;
    }
    if (auto* icon = find_component<engine::Image>("Root/info/Icon")) {
        icon->SetSprite(find_sprite("StoreAtlas", row->MaxImage));
        // The native size comes from the sprite, so it can only be applied after the sprite is
        // set.
        icon->SetNativeSize();
    }
    if (auto* badge = find_component<engine::Image>("Root/info/Percent")) {
        // Only 100 and 50 have a badge picture. Any other parameter, such as 30, gives null and
        // hides the badge.
        const char* sprite = row->BoostParam == 100  ? "shop_icon_percent_100%"
                             : row->BoostParam == 50 ? "shop_icon_percent_50%"
                                                     : nullptr;
        badge->GetObject().SetActive(sprite != nullptr);
        if (sprite) {
            badge->SetSprite(find_sprite("StoreAtlas", sprite));
            badge->SetNativeSize();
        }
    }
    if (vexa::LocalizeManager* localize = _localize_manager())
        if (auto* text = find_component<vexa::LocalizeTextLabel>("Root/Info"))
            text->SetLocalizeText(row->LocalizeKey, *localize);
    // Closing is locked first and the delayed call lifts the lock, which gives the player time to
    // see the boost.
    _can_close = false;
    delay_call([this] { _can_close = true; }, kCloseDelaySeconds);
    return true;
}

}  // namespace game
