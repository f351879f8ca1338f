#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class RichTextLabel;
struct Sprite;
}  // namespace engine

namespace game {

// Names the level at which something opens: "Level 3-2".
class LevelNoticeUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/Notice3";

    void Init(int level_id);
    static void VisitFields(engine::FieldVisitor<LevelNoticeUI> auto&) {}

protected:
    void on_create() override;

private:
    engine::Ref<engine::RichTextLabel> _text;
};

// A text bubble placed beside a scene node; a tap outside the bubble closes it.
class TipWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/TipBox";

    void Init(const std::string& msg, const engine::Object* node, int offset_x, int offset_y);
    static void VisitFields(engine::FieldVisitor<TipWindow> auto&) {}

protected:
    void on_create() override;

private:
    engine::Ref<engine::RectTransform> _bg_rt;
    engine::Ref<engine::RectTransform> _window_rt;
    engine::Ref<engine::RichTextLabel> _msg_text;
};

// Shows one reward with its count; OK flies the reward's icons to a target, runs the caller's
// action and closes. The action runs once: the OK button is switched off at the first press.
class RewardNoticeUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/Notice4";

    RewardNoticeUI* Init(std::shared_ptr<const engine::Sprite> icon_sprite, int count,
                         const std::string& title, std::function<void()> ok_callback,
                         engine::Object* fly_image);
    int Count() const { return _count; }
    static void VisitFields(engine::FieldVisitor<RewardNoticeUI> auto&) {}

protected:
    void on_create() override;

private:
    void on_ok_clicked();

    engine::Ref<engine::RichTextLabel> _title_text;
    engine::Ref<engine::RichTextLabel> _count_text;
    engine::Ref<engine::Image> _icon_image;
    engine::Ref<engine::Button> _ok_button;
    std::function<void()> _ok_callback;
    engine::Ref<engine::Object> _fly_image;
    int _count = 0;
};

// Grants an hour of unlimited energy on its OK.
class RewardInfinityEnergyWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/RewardInfinityEnergyWindow";
    static constexpr std::int64_t GrantMs = 3'600'000;

    static void VisitFields(engine::FieldVisitor<RewardInfinityEnergyWindow> auto&) {}

protected:
    void on_create() override;

private:
    void on_ok_clicked();
    bool _granted = false;
};

}  // namespace game
