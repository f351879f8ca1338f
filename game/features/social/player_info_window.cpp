/*
 * Edits the player's profile with CommonStorage as the single source: each change goes into the
 * record straight away, and SendInfo builds its request from the record, not from the widgets.
 * on_create looks up the nodes and wires the buttons, then Init repairs the record, fills the name
 * field and builds both picture lists. A tapped picture calls back into the window, where choose
 * tests the unlock and then moves the mark, the preview and the record together.
 */
#include "game/features/social/player_info_window.h"

#include <cstdint>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "engine/ui_input_field.h"
#include "engine/ui_text.h"
#include "framework/api/enum_extension.h"
#include "framework/api/persona_rules.h"
#include "framework/api/proto/api/persona.pb.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/account/api_manager.h"
#include "game/model/player_pictures.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/progression_services.h"
#include "game/model/zarn_manager.h"

namespace game {

namespace {

// A plain cast would turn -1 into 18446744073709551615, so a negative count goes out as 0.
std::uint64_t not_negative(std::int32_t value) { return value > 0 ? static_cast<std::uint64_t>(value) : 0; }

const ZarnCurrencyManager* wallet_of(const vexa::BaseUI& ui) {
    const ZarnManager* zarn = ui.Services().Find<ZarnManager>();
    return zarn ? zarn->Currency() : nullptr;
}

}  // namespace

// ---- one picture ----

void PlayerInfoWindow::PortraitUI::on_create() {
    _icon_image = find_component<engine::Image>("Image");
    _choose = GetObject().Find("Choose");
    // The action is read at tap time because the button is wired before Init supplies it; a tap
    // before that does nothing.
    register_button([this] {
        if (_click_action) _click_action(*this);
    });
}

// The one string is both the sprite's name in PortraitAtlas and the id kept in the record, so
// Name() can be compared with the stored choice.
void PlayerInfoWindow::PortraitUI::Init(std::string name, std::function<void(PortraitUI&)> click_call) {
    _icon_name = std::move(name);
    _click_action = std::move(click_call);
    if (engine::Image* image = _icon_image.Get()) image->SetSprite(find_sprite("PortraitAtlas", _icon_name));
    SetChoose(false);
}

void PlayerInfoWindow::PortraitUI::SetChoose(bool chosen) {
    if (engine::Object* mark = _choose.Get()) mark->SetActive(chosen);
}

// ---- the window ----

std::shared_ptr<vexa::CommonStorage> PlayerInfoWindow::common() const {
    // Null when the framework, the storage manager or the record is missing, so each caller tests
    // it first.
    vexa::Framework* framework = vexa::Framework::Instance();
    vexa::StorageManager* storage = framework ? framework->StorageManager() : nullptr;
    return storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
}

void PlayerInfoWindow::on_create() {
    if (engine::Object* root = GetObject().Find("Root")) {
        Property().CommonAnimationTransform = root;
        // A tap outside leaves without sending.
        Property().CloseWhenClickOutsideWindowRect =
            engine::Ref<engine::RectTransform>(root->GetComponent<engine::RectTransform>());
    }
    _frame_name_text = find_component<engine::RichTextLabel>("Root/Board/frame/Default");
    _input_field = find_component<engine::InputField>("Root/Input");
    _portrait_content = GetObject().Find("Root/ScrollView/Viewport/Content");
    _portrait_scroll = GetObject().Find("Root/ScrollView");
    _frame_content = GetObject().Find("Root/FrameScrollView/Viewport/Content");
    _frame_scroll = GetObject().Find("Root/FrameScrollView");
    _cur_portrait = find_component<engine::Image>("Root/Board/portrait");
    _cur_frame = find_component<engine::Image>("Root/Board/frame");
    register_button("Root/OkButton", [this] { send_and_close(); });
    register_button("Root/CloseButton", [this] { send_and_close(); });
    register_button("Root/Board/tab1", [this] { OnBtnPortrait(); });
    register_button("Root/Board/tab2", [this] { OnBtnFrame(); });
    // Brings the name as stored into the field: after typing " Ann " the record holds "Ann", and
    // that is what appears. WithoutNotify keeps the refill from running the listener that stores
    // names.
    register_button("Root/EditButton", [this] {
        const auto stored = common();
        if (engine::InputField* input = _input_field.Get(); input && stored)
            input->SetTextWithoutNotify(stored->PlayerName());
    });
    Init();
}

void PlayerInfoWindow::send_and_close() {
    SendInfo();
    Close();
}

// Init fills both lists, so a tab only switches which one is visible; marks in the hidden list
// stay.
void PlayerInfoWindow::OnBtnPortrait() {
    if (engine::Object* list = _portrait_scroll.Get()) list->SetActive(true);
    if (engine::Object* list = _frame_scroll.Get()) list->SetActive(false);
}

void PlayerInfoWindow::OnBtnFrame() {
    if (engine::Object* list = _portrait_scroll.Get()) list->SetActive(false);
    if (engine::Object* list = _frame_scroll.Get()) list->SetActive(true);
}

// An id of 42 gives "chef 42". It also covers a player who emptied the field earlier, since that
// leaves an empty name in the record until the window is next opened.
void PlayerInfoWindow::CheckInit() {
    const auto stored = common();
    if (stored && stored->PlayerName().empty())
        stored->SetPlayerName("chef " + std::to_string(stored->PlayerID()));
}

void PlayerInfoWindow::CheckUnlock() {
    if (const auto stored = common()) PlayerPictures::RevertLost(*stored, Services());
}

// Runs once for a window, from on_create. A second call would append a second set of items to both
// lists and connect another listener to the field.
void PlayerInfoWindow::Init() {
    // Both repairs come before anything is read for display, so the field, the previews and the
    // marks agree with the repaired record.
    CheckInit();
    CheckUnlock();
    const auto stored = common();
    if (!stored) return;
    if (engine::InputField* input = _input_field.Get()) {
        input->SetTextWithoutNotify(stored->PlayerName());
        // Held weakly, so the listener does not keep the record alive; once the record is gone,
        // typing stores nothing.
        const std::weak_ptr<vexa::CommonStorage> record = stored;
        // Stored as typed, once cleaned: no control characters, no spaces at the ends, not too long.
        input->OnValueChanged().Connect([record](const std::string& text) {
            if (const auto save = record.lock()) save->SetPlayerName(vexa::PersonaRules::CleanName(text));
        });
    }
    if (engine::Image* board = _cur_portrait.Get())
        board->SetSprite(find_sprite("PortraitAtlas", stored->PlayerPortrait()));
    if (engine::Image* board = _cur_frame.Get())
        board->SetSprite(find_sprite("PortraitAtlas", stored->PlayerPortraitFrame()));
    // Builds one item and returns null when the list node or the item cannot be had; the loops
    // below then skip that id and go on.
    auto make = [this](const char* template_path, engine::Object* parent, const std::string& id, bool frame,
                       const std::string& chosen) -> PortraitUI* {
        if (!parent) return nullptr;
        auto* item = create_ui<PortraitUI>(template_path, parent);
        if (!item) return nullptr;
        item->Init(id, [this, frame](PortraitUI& tapped) {
            frame ? OnClickPortraitFrame(tapped) : OnClickPortrait(tapped);
        });
        item->SetChoose(id == chosen);
        return item;
    };
    // Ids count from 1 up to and including Portraits. The item matching the record becomes
    // _last_portrait, whose mark choose clears later; with no match it stays empty and the first
    // choice clears nothing.
    for (int i = 1; i <= PlayerPictures::Portraits; ++i) {
        PortraitUI* item = make("Common/PlayerInfo/PortraitUI", _portrait_content.Get(),
                                PlayerPictures::PortraitId(i), false, stored->PlayerPortrait());
        if (!item) continue;
        _portraits.emplace_back(item);
        if (item->Name() == stored->PlayerPortrait()) _last_portrait = engine::Ref<PortraitUI>(item);
    }
    for (int i = 1; i <= PlayerPictures::Frames; ++i) {
        PortraitUI* item = make("Common/PlayerInfo/FrameUI", _frame_content.Get(), PlayerPictures::FrameId(i),
                                true, stored->PlayerPortraitFrame());
        if (!item) continue;
        _frames.emplace_back(item);
        if (item->Name() == stored->PlayerPortraitFrame()) _last_frame = engine::Ref<PortraitUI>(item);
    }
}

// Shared by both lists; last and board tell which mark and which preview to change. A locked
// picture changes nothing: the player gets a notice and the result is false.
bool PlayerInfoWindow::choose(PortraitUI& item, engine::Ref<PortraitUI>& last, engine::Image* board,
                              bool frame) {
    if (!PlayerPictures::IsUnlocked(item.Name(), Services(), wallet_of(*this))) {
        vexa::CommonWindow::Data notice;
        notice.Content = "&key." + std::string(PlayerPictures::LockedMessageKey(item.Name()));
        notice.ShowClose = true;
        notice.ShowCancel = false;
        if (vexa::UIManager* ui = GetUIManager()) ui->OpenCommonWindow(std::move(notice));
        return false;
    }
    // The old mark goes off before the new one goes on. Tapping the item already chosen makes both
    // the same object, and the reverse order would leave it unmarked.
    if (PortraitUI* previous = last.Get()) previous->SetChoose(false);
    item.SetChoose(true);
    last = engine::Ref<PortraitUI>(&item);
    if (board) board->SetSprite(find_sprite("PortraitAtlas", item.Name()));
    if (const auto stored = common())
        frame ? stored->SetPlayerPortraitFrame(item.Name()) : stored->SetPlayerPortrait(item.Name());
    if (engine::RichTextLabel* label = _frame_name_text.Get()) label->SetText(item.Name());
    return true;
}

void PlayerInfoWindow::OnClickPortrait(PortraitUI& item) {
    choose(item, _last_portrait, _cur_portrait.Get(), false);
}

void PlayerInfoWindow::OnClickPortraitFrame(PortraitUI& item) {
    choose(item, _last_frame, _cur_frame.Get(), true);
}

void PlayerInfoWindow::SendInfo() {
    const auto stored = common();
    APIManager* client = subsystem<APIManager>();
    if (!stored || !client) return;
    vexa::Framework* framework = vexa::Framework::Instance();
    vexa::StorageManager* storage = framework ? framework->StorageManager() : nullptr;
    const auto cook = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    CUpdatePersona request;
    request.set_country(stored->Country().value_or(""));
    // A stored number outside the Platform enum is replaced by what GetPlatform returns.
    request.set_platform(Platform_IsValid(stored->Platform()) ? static_cast<Platform>(stored->Platform())
                                                              : APIManager::GetPlatform());
    // Cleaned again because the record can hold a name that did not come through the field's
    // listener, such as the one CheckInit writes.
    const std::string name = vexa::PersonaRules::CleanName(stored->PlayerName());
    // The window shows "chef " and the id; the request names a player without one so.
    request.set_name(name.empty() ? "chef" + std::to_string(stored->PlayerID()) : name);
    request.set_avatar_id(stored->PlayerPortrait().empty() ? std::string(PlayerPictures::DefaultPortrait)
                                                           : stored->PlayerPortrait());
    request.set_avatar_frame_id(stored->PlayerPortraitFrame().empty()
                                    ? std::string(PlayerPictures::DefaultFrame)
                                    : stored->PlayerPortraitFrame());
    request.set_iap_count(stored->RevenueTimes());
    request.set_iap_total(stored->RevenueUSDCents());
    request.set_star_count(cook ? not_negative(cook->StarCount()) : 0);
    request.set_max_level(cook ? not_negative(cook->MaxLevel()) : 0);
    // The answer comes after the window has gone; the client it came through asks the tournament.
    const engine::Ref<APIManager> sender(client);
    client->Send<CUpdatePersona, SUpdatePersona>(
        request,
        [sender](const SUpdatePersona&) {
            vexa::Logger::Log("PlayerInfoWindow: the profile was sent");
            APIManager* api = sender.Get();
            // The tournament hears of the player only after the server has accepted the profile,
            // and only while the weekly rank is open.
            if (api && api->Services().Get<LobbyActivityState>().IsOpen(activity_names::kWeeklyRank))
                api->Services().Get<WeeklyRankReporter>().SendWeeklyRankPlayerInfo();
        },
        [](ErrorCode code, const std::string& message) {
            // A failure is only logged. The record keeps the edits, so the next SendInfo carries
            // them again.
            vexa::Logger::Error("UpdatePersona" + vexa::EnumExtension::CodeName(code) + message);
        });
}

}  // namespace game
