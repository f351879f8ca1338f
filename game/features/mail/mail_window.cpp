/*
 * Shows the player's mailbox and one opened mail, both fed by the mail manager. The list window
 * draws the mails the manager already holds, asks for a fresh list and redraws itself when the
 * manager signals a change. Tapping an item looks its mail up by id in the manager's current list
 * and opens the second window with it. That window fills its labels and reward cells, marks the
 * mail read and, on its claim button, hands the id back to the manager.
 */
#include "game/features/mail/mail_window.h"

#include <limits>
#include <string>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/config_extension.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/features/mail/mail_manager.h"
#include "platform/clock.h"
#include "platform/format.h"

namespace game {

namespace {

// Common start of the node paths in the opened mail. It is copied into a std::string before use,
// since + cannot join two C strings.
constexpr const char* kContent = "Floor/Image/Mail_content/";
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kHourMs = 3'600'000;

void set_active(engine::Object* node, bool active) {
    if (node) node->SetActive(active);
}

// Texts from the server are shown as they stand: no markup in them acts.
void set_plain(engine::RichTextLabel* label, const std::string& text) {
    if (label) label->SetPlainText(text);
}

}  // namespace

// ---- one item ----

void MailWindow::MailItemUI::on_create() {
    _name = find_component<engine::RichTextLabel>("Name", nullptr, false);
    _desc = find_component<engine::RichTextLabel>("Desc", nullptr, false);
    _diamond = GetObject().Find("Diamond");
    _diamond_icon = find_component<engine::Image>("Diamond");
    _number = find_component<engine::RichTextLabel>("Diamond/Number");
    _new = GetObject().Find("New");
    register_button("Button", [this] { on_open_clicked(); });
}

// Keeps the id and no reference to the mail, because the manager's list may be replaced while the
// item is on screen. Without a manager it takes the English texts, leaves the reward as the prefab
// has it and shows the new-mail marker.
void MailWindow::MailItemUI::Init(const MailData& data) {
    const Mail& mail = data.GetMail();
    _mail_id = mail.mail_id();
    MailManager* manager = Services().Find<MailManager>();
    const MailInfo& info = data.GetLocalizeInfo(manager ? manager->CurrentLanguage() : "en");
    set_plain(_name.Get(), info.title());
    set_plain(_desc.Get(), info.message());
    // A mail without rewards hides the whole reward node. One whose first reward has no table row
    // keeps the node, with the prefab's own icon and number.
    if (mail.rewards().empty()) {
        set_active(_diamond.Get(), false);
    } else if (const std::optional<RewardData> first =
                   manager ? manager->ToRewardData(mail.rewards(0)) : std::nullopt) {
        if (engine::Image* icon = _diamond_icon.Get())
            icon->SetSprite(find_sprite("CommonAtlas", first->Config->Image));
        if (engine::RichTextLabel* number = _number.Get())
            number->SetText(vexa::ConfigExtension::ToRewardNumberText(&*first->Config, first->Count));
    }
    set_active(_new.Get(), !(manager && manager->IsMailRead(_mail_id)));
}

void MailWindow::MailItemUI::on_open_clicked() {
    MailManager* manager = Services().Find<MailManager>();
    vexa::UIManager* ui = GetUIManager();
    if (!manager || !ui) return;
    // The list is searched afresh by id, as it may have changed since the item was drawn; a mail
    // no longer in it opens nothing.
    for (const MailData& data : manager->MailList())
        if (data.GetMail().mail_id() == _mail_id) {
            if (auto* window = ui->OpenWindow<MailAnnouncementWindow>(vexa::UILayer::Common))
                window->Init(data);
            return;
        }
}

// ---- the mailbox ----

void MailWindow::on_create() {
    if (engine::Object* box = GetObject().Find("FBMailBox")) {
        Property().CommonAnimationTransform = box;
        Property().CloseWhenClickOutsideWindowRect =
            engine::Ref<engine::RectTransform>(box->GetComponent<engine::RectTransform>());
    }
    _scroll_view = GetObject().Find("FBMailBox/Scroll View");
    _content = GetObject().Find("FBMailBox/Scroll View/Viewport/Content");
    _empty_notice = GetObject().Find("FBMailBox/MidImage");
    register_button("FBMailBox/Button", [this] { Close(); });
    MailManager* manager = Services().Find<MailManager>();
    _manager = engine::Ref<MailManager>(manager);
    // Connected before the request below, so that its answer redraws this window however soon it
    // comes.
    if (manager) _refresh_id = manager->MailRefreshCallback.Connect([this] { Refresh(); });
    // Draws the list already held, so the window has content while the server answers.
    Refresh();
    if (manager) manager->RequestMailList();
}

void MailWindow::on_destroy() {
    // The callback captures this window, so it has to be disconnected before the window goes.
    if (MailManager* manager = _manager.Get()) manager->MailRefreshCallback.Disconnect(_refresh_id);
}

// Destroys the items and builds them anew from the manager's list, so a pointer to an item must
// not be kept across a refresh.
void MailWindow::Refresh() {
    for (const auto& item : _items)
        if (MailItemUI* i = item.Get()) destroy_ui(i, true, true);
    _items.clear();
    set_active(_scroll_view.Get(), true);
    const MailManager* manager = _manager.Get();
    const bool empty = !manager || manager->MailList().empty();
    if (manager && _content.Get())
        for (const MailData& data : manager->MailList())
            if (auto* item = create_ui<MailItemUI>("Common/Agreement/FBMailBoxItem2", _content.Get())) {
                item->Init(data);
                _items.emplace_back(item);
            }
    set_active(_empty_notice.Get(), empty);
}

// ---- one mail opened ----

void MailAnnouncementWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    const std::string content = kContent;
    register_button(content + "CloseButton", [this] { Close(); });
    // Nothing in a mail names where to go: the button is shown and does nothing.
    register_button(content + "GoToButton", [] {});
    register_button(content + "Button", [this] {
        // The window closes without waiting for the server's answer; the manager needs nothing
        // from it but the id.
        if (MailManager* manager = Services().Find<MailManager>()) manager->ClaimMail(_mail_id);
        Close();
    });
}

// Above one day the text gives whole days and hours, otherwise hours and minutes, each cut down
// and not rounded. With 90,000,000 ms left, one day leaves 3,600,000 ms, which reads 1d1h; with
// 5,400,000 ms left it reads 01:30.
std::optional<std::string> MailAnnouncementWindow::RemainingTimeText(std::uint64_t expire_time,
                                                                     std::uint64_t now_ms,
                                                                     const vexa::BaseUI& ui) {
    // The server's time in milliseconds; one too far ahead to be counted in them is simply far ahead.
    constexpr std::uint64_t kLastCountableSecond = std::numeric_limits<std::int64_t>::max() / 1000;
    // The limit is checked before multiplying by 1000, since the product for a later second would
    // overflow the signed 64-bit value.
    const std::int64_t expires_ms = expire_time > kLastCountableSecond
                                        ? std::numeric_limits<std::int64_t>::max()
                                        : static_cast<std::int64_t>(expire_time) * 1000;
    const std::int64_t left = expires_ms - static_cast<std::int64_t>(now_ms);
    if (left < 0) return std::nullopt;
    vexa::Translator& translator = ui.Services().Get<vexa::Translator>();
    const std::string expires = translator.Translate("&key.UI_common_expired_time", {}) + " ";
    const std::int64_t days = left / kDayMs;
    const std::int64_t hours = (left % kDayMs) / kHourMs;
    // Exactly one day is not above the limit, so it takes the form below and reads 24:00.
    if (left > kDayMs)
        return expires + std::to_string(days) + translator.Translate("&key.UI_common_time_d", {}) +
               std::to_string(hours) + translator.Translate("&key.UI_common_time_h", {});
    const std::int64_t minutes = (left % kHourMs) / 60'000;
    return expires + platform::Format("{0:D2}:{1:D2}", left / kHourMs, minutes);
}

void MailAnnouncementWindow::Init(const MailData& data) {
    const Mail& mail = data.GetMail();
    _mail_id = mail.mail_id();
    MailManager* manager = Services().Find<MailManager>();
    const std::string content = kContent;
    // The cells are named from 1 while the rewards count from 0. A mail with two rewards fills
    // Bonus/1 and Bonus/2 and hides Bonus/3; a fourth reward has no cell.
    for (int i = 0; i < ShownRewards; ++i) {
        engine::Object* cell = GetObject().Find(content + "Bonus/" + std::to_string(i + 1));
        std::optional<RewardData> reward;
        if (i < mail.rewards_size() && manager) reward = manager->ToRewardData(mail.rewards(i));
        set_active(cell, i < mail.rewards_size());
        if (!cell || !reward) continue;
        if (auto* icon = find_component<engine::Image>("Icon", cell))
            icon->SetSprite(find_sprite("CommonAtlas", reward->Config->Image));
        if (auto* number = find_component<engine::RichTextLabel>("Number", cell))
            number->SetText(std::to_string(mail.rewards(i).reward_value()));
    }
    // A questionnaire shows the close and go-to buttons in place of the claim button, so a mail
    // never offers both sets.
    const bool questionnaire = mail.mail_type() == QUESTIONNAIRE;
    set_active(GetObject().Find(content + "CloseButton"), questionnaire);
    set_active(GetObject().Find(content + "GoToButton"), questionnaire);
    set_active(GetObject().Find(content + "Button"), !questionnaire);
    const MailInfo& info = data.GetLocalizeInfo(manager ? manager->CurrentLanguage() : "en");
    set_plain(find_component<engine::RichTextLabel>(content + "Title"), info.title());
    set_plain(find_component<engine::RichTextLabel>(content + "Content/Scroll View/Viewport/Content/Text1"),
              info.message());
    const std::optional<std::string> left =
        RemainingTimeText(mail.expire_time(), platform::UtcNowMs(), *this);
    if (auto* remaining = find_component<engine::RichTextLabel>(content + "RemainingTime")) {
        remaining->GetObject().SetActive(left.has_value());
        if (left) remaining->SetText(*left);
    }
    // Opening a mail reads it: its marker in the list goes.
    if (manager) manager->MarkMailRead(_mail_id);
}

}  // namespace game
