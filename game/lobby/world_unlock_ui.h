#pragma once
#include <string_view>

#include "framework/ui/window_ui.h"

namespace engine {
class Object;
class RichTextLabel;
}  // namespace engine

namespace game {

class ZarnWorld;

// The window that unlocks the next world once every key of the current one has been collected and
// the next world's resources are on the device, and then carries the player there by boat.
class WorldUnlockUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/MainUI/WorldUnlockUI";

    void Init(ZarnWorld& world, ZarnWorld& next_world);
    bool CanUnlock() const;
    void OnFindClicked();
    void OnUnlockClicked();

protected:
    void on_create() override;

private:
    engine::RichTextLabel* _own_count_text = nullptr;  // nodes of this window
    ZarnWorld* _world = nullptr;                       // the progression tree outlives the window
    ZarnWorld* _nextWorld = nullptr;
    engine::Object* _find_button = nullptr;
    engine::Object* _unlock_button = nullptr;
    engine::RichTextLabel* _title = nullptr;
    engine::Object* iconRoot = nullptr;
};

}  // namespace game
