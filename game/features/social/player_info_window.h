#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Image;
class InputField;
class Object;
class RichTextLabel;
}  // namespace engine
namespace vexa {
class CommonStorage;
}

namespace game {

// The player's public profile: the name, and a portrait and a frame among those unlocked. What is
// chosen is stored at once; the OK and close buttons send it to the game server.
class PlayerInfoWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/PlayerInfo/PlayerInfoWindow";

    // One portrait or frame of the lists; a tap on it tells the window.
    class PortraitUI : public vexa::BaseUI {
    public:
        void Init(std::string name, std::function<void(PortraitUI&)> click_call);
        void SetChoose(bool chosen);
        const std::string& Name() const { return _icon_name; }
        static void VisitFields(engine::FieldVisitor<PortraitUI> auto&) {}

    protected:
        void on_create() override;

    private:
        engine::Ref<engine::Image> _icon_image;
        engine::Ref<engine::Object> _choose;
        std::string _icon_name;
        std::function<void(PortraitUI&)> _click_action;
    };

    void Init();
    // A new player's default name, "chef " and the player id, when no name is stored.
    void CheckInit();
    // Takes back a picture whose unlock is gone.
    void CheckUnlock();
    void OnClickPortrait(PortraitUI& item);
    void OnClickPortraitFrame(PortraitUI& item);
    // Sends the stored profile to the game server; the window does not wait for the answer.
    void SendInfo();
    void OnBtnPortrait();
    void OnBtnFrame();
    const std::vector<engine::Ref<PortraitUI>>& Portraits() const { return _portraits; }
    const std::vector<engine::Ref<PortraitUI>>& Frames() const { return _frames; }
    static void VisitFields(engine::FieldVisitor<PlayerInfoWindow> auto&) {}

protected:
    void on_create() override;

private:
    std::shared_ptr<vexa::CommonStorage> common() const;
    bool choose(PortraitUI& item, engine::Ref<PortraitUI>& last, engine::Image* board, bool frame);
    void send_and_close();

    engine::Ref<engine::RichTextLabel> _frame_name_text;
    engine::Ref<engine::InputField> _input_field;
    engine::Ref<engine::Object> _portrait_content;
    engine::Ref<engine::Object> _portrait_scroll;
    engine::Ref<engine::Object> _frame_content;
    engine::Ref<engine::Object> _frame_scroll;
    engine::Ref<engine::Image> _cur_portrait;
    engine::Ref<engine::Image> _cur_frame;
    engine::Ref<PortraitUI> _last_portrait;
    engine::Ref<PortraitUI> _last_frame;
    std::vector<engine::Ref<PortraitUI>> _portraits;
    std::vector<engine::Ref<PortraitUI>> _frames;
};

}  // namespace game
