#pragma once
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/api/proto/api/persona.pb.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Image;
class Object;
class RichTextLabel;
class ScrollRect;
}  // namespace engine
namespace vexa {
class UIManager;
}

namespace game {

// The players with the most level stars, as the game server ranks them: rows are made a few at a
// time as the list scrolls, and filled once the server's answer is in.
class StarRankWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/StarRank/StarRankWindow";
    static constexpr int Slots = 99;
    static constexpr float RowPitch = 90.f;
    // The step the row creation counts its wait down by, each frame.
    static constexpr float FixedTimeStep = 0.02f;

    // One row: the rank with its medal, and the player's name, stars, portrait and frame.
    class PortraitUI : public vexa::BaseUI {
    public:
        void Init(int rank);
        void Init(const PlayerStarInfo& info);
        int Rank() const { return _rank; }
        static void VisitFields(engine::FieldVisitor<PortraitUI> auto&) {}

    protected:
        void on_create() override;

    private:
        engine::Ref<engine::RichTextLabel> _rank_text;
        std::vector<engine::Ref<engine::Object>> _rank_nodes;
        engine::Ref<engine::RichTextLabel> _name;
        engine::Ref<engine::RichTextLabel> _score;
        engine::Ref<engine::Image> _portrait;
        engine::Ref<engine::Image> _frame;
        int _rank = 0;
    };

    void Init();
    // Makes row `index` (clamped to the slots) unless it exists.
    void create_node(int index);
    // One frame of the lazy creation.
    void updateCreateNode(float dt);
    PortraitUI* Row(int index) const;
    int CreatedRows() const;
    int CurIndex() const { return _cur_index; }
    int FinalIndex() const { return _final_index; }
    static void VisitFields(engine::FieldVisitor<StarRankWindow> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;
    // Destroyed with the scene's objects, not through the window manager.
    void OnDestroy() override;

private:
    void stop_following();
    void on_scrolled();

    engine::Ref<engine::Object> _portrait_content;
    engine::Ref<engine::ScrollRect> _portrait_scroll;
    engine::Ref<engine::Object> _loading_node;
    std::vector<engine::Ref<PortraitUI>> _node_ui_list;
    std::vector<PlayerStarInfo> _player_rank_infos;
    bool _answered = false;
    int _cur_index = 0;
    int _final_index = 0;
    float _wait_time = 0.f;
    engine::Ref<vexa::UIManager> _tick_owner;
    engine::Signal<float>::Id _tick_id = 0;
};

}  // namespace game
