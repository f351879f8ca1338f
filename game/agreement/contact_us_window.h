#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "framework/ui/window_ui.h"

namespace engine {
class InputField;
class Object;
class RichTextLabel;
class ScrollRect;
}  // namespace engine

namespace game {

class ContactUsCell;

// The support chat: the player's thread of messages and the support team's replies, read from the
// game server when the window opens, and a new message with an optional contact address.
class ContactUsWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Agreement/ContactUs";
    static constexpr std::string_view MyCellPath = "Common/Agreement/ContactUsMyMsgBox";
    static constexpr std::string_view OtherCellPath = "Common/Agreement/ContactUsOtherMsgBox";
    // Sent in place of an address the player did not give.
    static constexpr std::string_view NoEmail = "empty-email";
    // A new bubble is scrolled to after this wait, once the layout has taken it.
    static constexpr float ScrollDelaySeconds = 0.1f;

    // Appends a bubble of the player's (isMine) or of the support team's.
    void AddContent(bool isMine, std::string_view msg, std::string_view time);
    // The bubbles in the order they were added.
    std::vector<ContactUsCell*> Cells() const;
    bool IsClosed() const { return _closed; }

    // Not empty and with an "@".
    static bool isEmailValid(std::string_view email);
    // The message input's filter: a character outside the Basic Multilingual Plane (an emoji, two
    // UTF-16 surrogates) is refused (0); every other passes.
    static char32_t inputValidator(char32_t character);
    // "MM-dd HH:mm:ss" of a time in whole seconds since 1970 UTC, in the device's local time.
    static std::string UnixTimeStampToDateTime(std::uint64_t seconds);

protected:
    void on_create() override;
    void on_close() override;

private:
    void setupDefaultEmail();
    void loadMsgFromServer();
    void onClickSend();
    void OnChangeInputField(const std::string& text);
    void OnEmailInputField(const std::string& text);
    void scroll_to_bottom();

    engine::Ref<engine::InputField> _inputField;
    engine::Ref<engine::RichTextLabel> _inputPlaceHolder;
    engine::Ref<engine::InputField> _emailInputField;
    engine::Ref<engine::RichTextLabel> _emailPlaceHolder;
    engine::Ref<engine::ScrollRect> _scrollView;
    engine::Ref<engine::Object> _scrollContent;
    std::vector<engine::Ref<ContactUsCell>> _cells;
    bool _closed = false;
};

}  // namespace game
