#pragma once
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/ui_recycling_list.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Image;
class Object;
class RectTransform;
class RichTextLabel;
class Slider;
}  // namespace engine

namespace game {

class Achievement;

// Every achievement in a recycling list, opened at the first one with a star to claim.
class AchievementWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Achievement/AchievementsGroup";
    static constexpr float RowHeight = 220.f;
    static constexpr float RowSpacing = 16.f;

    // One row: the name, the description of the current target, the bar, the stars and the claim
    // buttons (the video's double claim among them while a video was ready when the row was made).
    class AchievementItemUI : public vexa::BaseUI {
    public:
        void Show(Achievement& achievement);
        Achievement* Shown() const { return _achievement; }
        static void VisitFields(engine::FieldVisitor<AchievementItemUI> auto&) {}

    protected:
        void on_create() override;

    private:
        void draw();
        void claim(bool will_double);

        Achievement* _achievement = nullptr;  // one of the manager's, which outlives every window
        engine::Ref<engine::RichTextLabel> _name;
        engine::Ref<engine::RichTextLabel> _desc;
        engine::Ref<engine::Slider> _slider;
        engine::Ref<engine::RichTextLabel> _slider_text;
        engine::Ref<engine::Object> _stars;
        std::vector<engine::Ref<engine::Object>> _star_marks;
        engine::Ref<engine::Object> _button_group;
        engine::Ref<engine::Object> _diamond;
        engine::Ref<engine::RichTextLabel> _number;
        engine::Ref<engine::Object> _image;
        engine::Ref<engine::Object> _image_gray;
    };

    engine::RecyclingListView& List() { return _list; }
    // The row object showing the achievement of that id; null when none does.
    AchievementItemUI* RowOf(int achievement_id) const;
    static void VisitFields(engine::FieldVisitor<AchievementWindow> auto&) {}

protected:
    void on_create() override;

private:
    engine::RecyclingListView _list;
    std::vector<engine::Ref<AchievementItemUI>> _rows;
};

// The notice of an achievement whose first star was reached.
class AchievementCompleteWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Achievement/AchievementsCompleted";

    void Init(const Achievement& achievement);
    static void VisitFields(engine::FieldVisitor<AchievementCompleteWindow> auto&) {}

protected:
    void on_create() override;
};

}  // namespace game
