#pragma once
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Image;
class Object;
}  // namespace engine

namespace game {

class CommonRewardItemUI;
class ZarnRestaurant;

// Presents a restaurant that has just opened on the world map: its picture and the bonus that comes
// with it. The claim button pays the bonus and marks the opening as shown; any other way out grants
// nothing, so the map plays the opening again on the next visit.
class NewRestaurantWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/MainUI/NewRestaurant";

    void Init(ZarnRestaurant& restaurant);
    int BonusCount() const { return static_cast<int>(_reward_ui_list.size()); }
    static void VisitFields(engine::FieldVisitor<NewRestaurantWindow> auto&) {}

protected:
    void on_create() override;

private:
    ZarnRestaurant* restaurant() const;
    void on_close_clicked();
    void on_share_clicked();

    // By id: the restaurant object may be rebuilt while the window is open.
    int _map_id = 0;
    bool _claimed = false;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Object> _bonus_rt;
    std::vector<engine::Ref<CommonRewardItemUI>> _reward_ui_list;
};

}  // namespace game
