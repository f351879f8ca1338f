#pragma once
#include <cstdint>
#include <vector>

#include "engine/ref.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Image;
class Object;
class RichTextLabel;
}  // namespace engine

namespace game {

class WorldRestaurantUI;
class ZarnManager;
class ZarnWorld;

// One world's map: its restaurant markers, the trains to the next and the previous world, the next
// world's download button and the boat ride after a world unlock.
class WorldMapUI : public vexa::BaseUI {
public:
    static constexpr float ManyRestaurantsX = -1473.f;
    static constexpr float EventModeX = -300.f;
    static constexpr float BoatRideX = -2500.f;
    static constexpr float BoatRideSeconds = 2.f;

    void Init(std::int32_t world_id, std::int32_t last_world_id);
    const std::vector<WorldRestaurantUI*>& RestaurantUIList() const { return _restaurant_ui_list; }
    std::int32_t WorldId() const { return _world_id; }
    ZarnWorld* World() const { return _zarn_world; }
    ZarnWorld* NextWorld() const { return _zarn_next_world; }
    ZarnWorld* LastWorld() const { return _zarn_last_world; }
    engine::Object* Content() const { return _content_rt.Get(); }

    void OnDownloadProgress(float progress);
    void OnDownloadFinished();
    void MoveBoat();
    void on_tick(float dt);

    // The event decorations' shake timer.
    float time = 0.f;
    float timeLimit = 2.f;

protected:
    void on_destroy() override;

private:
    bool event_mode() const;
    void set_content_x(float x);
    void show_coming_soon();
    void on_download_world_clicked();
    void on_next_world_train_clicked();
    void on_last_world_train_clicked();
    void reload(ZarnWorld* world);

    std::vector<WorldRestaurantUI*> _restaurant_ui_list;  // child pieces of this map
    ZarnManager* _zarn_manager = nullptr;
    ZarnWorld* _zarn_world = nullptr;
    ZarnWorld* _zarn_next_world = nullptr;
    ZarnWorld* _zarn_last_world = nullptr;
    engine::Ref<engine::Object> _content_rt;
    std::int32_t _world_id = 0;
    std::int32_t _last_world_id = 0;
    engine::Ref<engine::Object> _download_button;
    engine::Ref<engine::Image> _download_image;
    engine::Ref<engine::RichTextLabel> _download_progress_text;
    engine::Ref<engine::Object> _download_not_start_rt;
    bool _subscribed = false;
};

// The lobby's background window: the current world's map, rebuilt on each opening.
class WorldUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/MainUI/WorldScrollMap";

    void Init(std::int32_t world_id, std::int32_t last_world_id);
    WorldMapUI* CurrentWorldMap() const { return _current_world_map.Get(); }

protected:
    void on_create() override;
    void on_open() override;
    void on_tick(float dt) override;

private:
    engine::Ref<WorldMapUI> _current_world_map;
    std::int32_t _world_id = 0;
    std::int32_t _last_world_id = 0;
};

}  // namespace game
