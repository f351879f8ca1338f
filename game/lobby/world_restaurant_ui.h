#pragma once
#include <string>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Animator;
class Image;
class Object;
class RichTextLabel;
}  // namespace engine

namespace game {

class WorldRestaurantUI;
class ZarnRestaurant;

// The marker's animated part: plays its restaurant's state by animator state name.
class WorldRestaurantAnimationUI : public vexa::BaseUI {
public:
    static constexpr float OpenTouchOffSeconds = 3.f;

    void Init(WorldRestaurantUI& restaurant_ui, int map_id);
    void Lock();
    void Unlocking();
    void Open();
    void Current();
    void Completed();
    // Called from the end of the "open" clip.
    void OnRestaurantUnlocked();
    const std::string& PlayedState() const { return _played; }

private:
    void play(const std::string& state);
    void open_new_restaurant();

    engine::Animator* _animator = nullptr;
    std::string _animation_name_lock = "lock";
    std::string _animation_name_unlocking = "unlock";
    std::string _animation_name_open = "open";
    std::string _animation_name_current = "current";
    std::string _animation_name_completed = "complete";
    engine::Ref<WorldRestaurantUI> _restaurant_ui;
    int _map_id = 0;
    std::string _played;
};

// One restaurant's marker on the world map: its state by animation, its lock's key figure, its
// name, its download button and progress, and the tap that routes the player.
class WorldRestaurantUI : public vexa::BaseUI {
public:
    void Init(ZarnRestaurant& restaurant);
    void Refresh();
    void OnClicked();
    void OnDownloadFailed();
    void OnDownloadProgress(float progress);

    engine::Object* LockRT() const { return _lock_rt.Get(); }
    engine::Object* CurrentRT() const { return _current_rt.Get(); }
    ZarnRestaurant* Restaurant() const { return _restaurant; }
    WorldRestaurantAnimationUI* Animation() const { return _animator_ui.Get(); }

protected:
    void on_create() override;
    void on_destroy() override;

private:
    void show_progress(float progress);
    void disconnect();

    engine::Ref<WorldRestaurantAnimationUI> _animator_ui;
    engine::Ref<engine::Object> _lock_rt;
    engine::RichTextLabel* _lock_key_text = nullptr;  // nodes of this marker
    engine::Ref<engine::Object> _current_rt;
    engine::RichTextLabel* _current_name_text = nullptr;
    engine::Ref<engine::Object> _download_button;
    engine::Image* _download_image = nullptr;
    engine::RichTextLabel* _download_progress_text = nullptr;
    engine::Object* _download_not_start_rt = nullptr;
    ZarnRestaurant* _restaurant = nullptr;  // the tree outlives the map, which a rebuild reloads
    engine::Signal<>::Id _refresh_id = 0;
    engine::Signal<>::Id _failed_id = 0;
    engine::Signal<>::Id _finished_id = 0;
    engine::Signal<float>::Id _progress_id = 0;
};

}  // namespace game
