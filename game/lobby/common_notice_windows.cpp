/*
 * Runs four small lobby windows: a level notice, a tip bubble, a reward notice and a grant of
 * unlimited energy. Each finds its nodes in on_create and names the node that the common open
 * animation moves. The first three are then filled by Init, so their content must be given after
 * creation, while the energy window needs no input. The two reward windows guard their button, so
 * that a repeated click cannot pay out twice, and close themselves once the click is handled.
 */
#include "game/lobby/common_notice_windows.h"

#include <utility>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/audio/audio_manager.h"
#include "framework/core/logger.h"
#include "framework/framework.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/rewards/fly_effect_ui_extension.h"
#include "platform/format.h"

namespace game {

namespace {

// Prefers the position of the RectTransform, which interface nodes carry, and falls back to the
// plain transform for other nodes.
engine::Vector3 world_position(const engine::Object& node) {
    if (const auto* rect = node.GetComponent<engine::RectTransform>()) return rect->WorldPosition();
    return node.GetTransform().Position();
}

// If the path is not found, the window's animation property keeps its previous value.
void use_animation_root(vexa::WindowUI& window, std::string_view path) {
    if (engine::Object* root = window.GetObject().Find(path))
        window.Property().CommonAnimationTransform = root;
}

}  // namespace

// ---- level notice ----

void LevelNoticeUI::on_create() {
    use_animation_root(*this, "Notice3");
    _text = find_component<engine::RichTextLabel>("Notice3/Text1");
    register_button("Notice3/Button", [this] { Close(); });
}

void LevelNoticeUI::Init(int level_id) {
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    // Without a progression manager the raw id is shown in place of the display number.
    const std::string shown = zarn ? zarn->GetDisplayID(level_id) : std::to_string(level_id);
    if (engine::RichTextLabel* text = _text.Get()) text->SetText("Level " + shown);
}

// ---- tip bubble ----

void TipWindow::on_create() {
    use_animation_root(*this, "Input");
    _bg_rt = find_component<engine::RectTransform>("Input");
    _window_rt = find_component<engine::RectTransform>("Input/Image");
    _msg_text = find_component<engine::RichTextLabel>("Input/Image/Text2");
    // Ties closing to the bubble's own rectangle: a click beside it closes the window, a click on
    // it does not.
    Property().CloseWhenClickOutsideWindowRect = _window_rt;
}

void TipWindow::Init(const std::string& msg, const engine::Object* node, int offset_x, int offset_y) {
    // Only text that begins with "&key." goes through the translator; anything else is shown
    // exactly as passed.
    if (engine::RichTextLabel* text = _msg_text.Get())
        text->SetText(msg.starts_with("&key.") ? Services().Get<vexa::Translator>().Translate(msg, {}) : msg);
    engine::RectTransform* bubble = _window_rt.Get();
    // The text is already set, so a tip without a node still appears, at the template's position.
    if (!bubble || !node) return;
    engine::Transform& transform = bubble->GetTransform();
    // The world position must come first, because it overwrites the local one. The offset is then
    // added in the parent's units: a bubble landing at local (100, 40) with offset (0, 30) ends at
    // (100, 70).
    transform.SetPosition(world_position(*node));
    engine::Vector3 local = transform.LocalPosition();
    local.x += static_cast<float>(offset_x);
    local.y += static_cast<float>(offset_y);
    transform.SetLocalPosition(local);
}

// ---- reward notice ----

void RewardNoticeUI::on_create() {
    use_animation_root(*this, "Notice4");
    _title_text = find_component<engine::RichTextLabel>("Notice4/Title");
    _count_text = find_component<engine::RichTextLabel>("Notice4/TextNumber");
    _icon_image = find_component<engine::Image>("Notice4/Image");
    _ok_button = register_button("Notice4/Button", [this] { on_ok_clicked(); });
}

// Returns the window itself so that calls can be chained. A null sprite keeps the template's icon,
// and a null fly_image means that no icons fly on confirmation.
RewardNoticeUI* RewardNoticeUI::Init(std::shared_ptr<const engine::Sprite> icon_sprite, int count,
                                     const std::string& title, std::function<void()> ok_callback,
                                     engine::Object* fly_image) {
    if (engine::RichTextLabel* text = _title_text.Get()) text->SetText(title);
    if (engine::RichTextLabel* text = _count_text.Get()) text->SetText(platform::Format("X{0}", count));
    if (engine::Image* icon = _icon_image.Get(); icon && icon_sprite) icon->SetSprite(std::move(icon_sprite));
    _ok_callback = std::move(ok_callback);
    // Held as a reference that is looked up again at the click, since the target may disappear
    // while the notice is open.
    _fly_image = fly_image;
    _count = count;
    return this;
}

void RewardNoticeUI::on_ok_clicked() {
    engine::Button* button = _ok_button.Get();
    if (button && !button->Enabled()) return;
    // Disabled before anything else happens, so a second click while the window closes stops at
    // the check above.
    if (button) button->SetEnabled(false);
    engine::Object* target = _fly_image.Get();
    engine::Image* icon = _icon_image.Get();
    vexa::UIManager* ui = GetUIManager();
    // The flight is optional: if any part is absent, the callback and the closing below still take
    // place.
    if (target && icon && ui) {
        // The flight's callback captures this reference and not the window, and checks it again
        // before playing.
        const engine::Ref<vexa::AudioManager> audio(ui->GetAudioManager());
        FlyEffectUIExtension::CreateFlySprite(
            *ui, icon->GetSprite(), {120.f, 120.f}, _count, world_position(icon->GetObject()),
            world_position(*target), {}, 1.0f,
            [audio](bool) {
                // The window is gone by the time the icons land: the sound belongs to the flight.
                if (vexa::AudioManager* manager = audio.Get()) manager->PlaySound("sfx_collect");
            },
            0.8f);
    }
    // The member is emptied before the call, so the callback cannot run twice, even if it leads
    // back here. It runs before Close, while the window is still open.
    if (auto callback = std::exchange(_ok_callback, nullptr)) callback();
    Close();
}

// ---- an hour of unlimited energy ----

void RewardInfinityEnergyWindow::on_create() {
    use_animation_root(*this, "Root");
    register_button("Root/Button", [this] { on_ok_clicked(); });
}

void RewardInfinityEnergyWindow::on_ok_clicked() {
    if (_granted) return;
    // Set before the wallet is touched, so one window grants at most once. It also stays set when
    // no wallet is found: that click logs an error and closes the window like any other.
    _granted = true;
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    if (ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr)
        wallet->AddUnlimitedEnergyTime(GrantMs);
    else
        error("on_ok_clicked: no wallet; the hour of unlimited energy is not granted");
    Close();
}

}  // namespace game
