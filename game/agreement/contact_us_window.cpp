/*
 * Shows the support conversation and sends new messages. On creation the window wires its inputs,
 * fills in the saved address and requests the thread, and each message of the reply becomes a
 * bubble through AddContent. A message the player sends gets its bubble only once the server's
 * reply arrives. Both reply handlers first check that the window still exists and has not been
 * closed.
 */
#include "game/agreement/contact_us_window.h"

#include <memory>

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/ui_input_field.h"
#include "engine/ui_layout.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "framework/api/proto/api/complain.pb.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/account/api_manager.h"
#include "game/agreement/contact_us_cell.h"
#include "platform/clock.h"
#include "platform/format.h"

namespace game {

namespace {

// Null when any link from the UI manager to the save is missing, so callers must check the result.
std::shared_ptr<vexa::CommonStorage> common_storage(const vexa::UIManager* ui) {
    vexa::StorageManager* storage = ui && ui->Framework() ? ui->Framework()->StorageManager() : nullptr;
    return storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
}

void show(engine::RichTextLabel* label, bool visible) {
    if (label) label->GetObject().SetActive(visible);
}

}  // namespace

bool ContactUsWindow::isEmailValid(std::string_view email) {
    return !email.empty() && email.find('@') != std::string_view::npos;
}

char32_t ContactUsWindow::inputValidator(char32_t character) {
    // For example, 0x41 passes unchanged and 0x1F600 gives 0. A lone half such as 0xD83D is
    // refused too, which covers input that arrives as separate surrogates.
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    return character > 0xFFFF || surrogate ? 0 : character;
}

std::string ContactUsWindow::UnixTimeStampToDateTime(std::uint64_t seconds) {
    const std::uint64_t utc_ms = seconds * 1000;
    // The offset is asked for the given moment, not for now. With an offset of two hours, 0
    // seconds becomes 7,200,000 ms and reads "01-01 02:00:00".
    const std::int64_t local_ms =
        static_cast<std::int64_t>(utc_ms) + platform::CurrentClock().LocalOffsetMs(utc_ms);
    return vexa::Utils::TimestampToTimeString(local_ms, "MM-dd HH:mm:ss");
}

void ContactUsWindow::on_create() {
    if (engine::Object* node = GetObject().Find("Root")) Property().CommonAnimationTransform = node;
    Property().CloseWhenClickOutsideWindowRect = find_component<engine::RectTransform>("Root");
    register_button("Root/close", [this] { Close(); });
    _inputField = find_component<engine::InputField>("Root/User/InputField");
    _inputPlaceHolder = find_component<engine::RichTextLabel>("Root/User/InputField/PlaceHolder");
    _emailInputField = find_component<engine::InputField>("Root/Email/InputField");
    _emailPlaceHolder = find_component<engine::RichTextLabel>("Root/Email/InputField/PlaceHolder");
    _scrollView = find_component<engine::ScrollRect>("Root/Content/Panel/ScrollView");
    _scrollContent = GetObject().Find("Root/Content/Panel/ScrollView/Viewport/Content");
    // Without this node the window still opens, but AddContent returns early and no bubble is
    // shown.
    if (!_scrollContent.Get()) error("on_create: not found Root/Content/Panel/ScrollView/Viewport/Content");
    if (engine::InputField* input = _inputField.Get()) {
        input->OnValueChanged().Connect([this](const std::string& text) { OnChangeInputField(text); });
        input->SetValidator(&ContactUsWindow::inputValidator);
    }
    if (engine::InputField* email = _emailInputField.Get())
        email->OnValueChanged().Connect([this](const std::string& text) { OnEmailInputField(text); });
    register_button("Root/User/SendButton", [this] { onClickSend(); });
    // Comes after the look-ups above, because it writes to the address field and its placeholder.
    setupDefaultEmail();
    loadMsgFromServer();
}

// The reply handlers test this flag as well as the reference, so a reply that comes after closing
// adds nothing.
void ContactUsWindow::on_close() { _closed = true; }

void ContactUsWindow::OnChangeInputField(const std::string& text) {
    show(_inputPlaceHolder.Get(), text.empty());
}

void ContactUsWindow::OnEmailInputField(const std::string& text) {
    show(_emailPlaceHolder.Get(), text.empty());
}

void ContactUsWindow::setupDefaultEmail() {
    const auto common = common_storage(GetUIManager());
    const std::string stored = common ? common->Email().value_or(std::string()) : std::string();
    if (!isEmailValid(stored)) return;
    // The text is set without a change event, so OnEmailInputField does not run and the
    // placeholder has to be hidden by hand.
    show(_emailPlaceHolder.Get(), false);
    if (engine::InputField* email = _emailInputField.Get()) email->SetTextWithoutNotify(stored);
}

void ContactUsWindow::loadMsgFromServer() {
    APIManager* api = subsystem<APIManager>();
    if (!api) {
        warning("loadMsgFromServer: no API client; the thread stays empty");
        return;
    }
    engine::Ref<ContactUsWindow> self(this);
    api->Send<CListComplainMessage, SListComplainMessage>(
        CListComplainMessage(),
        [self](const SListComplainMessage& reply) {
            ContactUsWindow* window = self.Get();
            if (!window || window->_closed) return;
            for (const ComplainMessage& message : reply.messages()) {
                // Every type other than COMPLAIN gets the support team's bubble.
                const bool mine = message.message_type() == ComplainMessage::COMPLAIN;
                // The formatter takes whole seconds, so created_at is divided by 1000 and the
                // remainder is dropped: 1500 becomes 1.
                window->AddContent(mine, message.message(),
                                   UnixTimeStampToDateTime(message.created_at() / 1000));
            }
        },
        nullptr);
}

void ContactUsWindow::onClickSend() {
    engine::InputField* input = _inputField.Get();
    const std::string text = input ? input->GetText() : std::string();
    if (text.empty()) return;
    const engine::InputField* email_input = _emailInputField.Get();
    const std::string email = email_input ? email_input->GetText() : std::string();
    const bool valid = isEmailValid(email);
    const auto common = common_storage(GetUIManager());
    // Written only when the address is valid and differs from the stored one. This happens before
    // the API look-up, so a new address is kept even when the message cannot be sent.
    if (valid && common && common->Email() != email) common->SetEmail(email);
    APIManager* api = subsystem<APIManager>();
    if (!api) {
        warning("onClickSend: no API client; nothing is sent");
        return;
    }
    CSendComplainMessage request;
    ComplainMessage& message = *request.mutable_message();
    message.set_message(text);
    // An address that fails the check does not stop the message; the NoEmail marker goes out in
    // its place.
    message.set_email(valid ? email : std::string(NoEmail));
    message.set_platform(APIManager::GetPlatform());
    message.set_player_id(common ? common->PlayerID() : 0);
    engine::Ref<ContactUsWindow> self(this);
    // The handler keeps its own copy of the text, so the bubble shows what was sent even if the
    // input is edited while the request runs. Its time is taken when the reply arrives.
    api->Send<CSendComplainMessage, SSendComplainMessage>(
        request,
        [self, text](const SSendComplainMessage&) {
            ContactUsWindow* window = self.Get();
            if (!window || window->_closed) return;
            window->AddContent(true, text, UnixTimeStampToDateTime(vexa::Utils::CurrentTimestamp() / 1000));
        },
        nullptr);
}

void ContactUsWindow::AddContent(bool isMine, std::string_view msg, std::string_view time) {
    engine::Object* content = _scrollContent.Get();
    if (!content) return;
    ContactUsCell* cell = create_ui<ContactUsCell>(std::string(isMine ? MyCellPath : OtherCellPath), content);
    if (!cell) {
        error("AddContent: the message bubble cannot be made");
        return;
    }
    cell->SetContent(msg, time);
    // Bubbles are kept in the order of the calls and are not sorted by time, so a loaded thread
    // follows the order of the server's reply.
    _cells.emplace_back(cell);
    delay_call([this] { scroll_to_bottom(); }, ScrollDelaySeconds);
}

void ContactUsWindow::scroll_to_bottom() {
    // The layout is rebuilt first so that the content's height includes the new bubble; position
    // 0, the bottom, is then measured against that height.
    if (engine::Object* content = _scrollContent.Get())
        if (auto* rect = content->GetComponent<engine::RectTransform>()) engine::RebuildLayoutNow(*rect);
    if (engine::ScrollRect* scroll = _scrollView.Get()) scroll->SetVerticalNormalizedPosition(0.f);
    engine::ForceUpdateCanvases(GetEngine());
}

// Bubbles destroyed in the meantime are skipped, so the list can be shorter than the number added.
std::vector<ContactUsCell*> ContactUsWindow::Cells() const {
    std::vector<ContactUsCell*> cells;
    for (const auto& cell : _cells)
        if (ContactUsCell* live = cell.Get()) cells.push_back(live);
    return cells;
}

}  // namespace game
