#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/window_ui.h"

namespace engine {
class RichTextLabel;
}

namespace game {

class ZarnUpgradeShopItemDetail;

// The help window of an item short of experience: upgrade it at once for diamonds, or go to a level
// that earns experience.
class UpgradeFindExpWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/CookerLevelUpAtRestaurantUI";

    void Init(std::shared_ptr<ZarnUpgradeShopItemDetail> detail, std::function<void()> upgrade_callback);
    const ZarnUpgradeShopItemDetail* Detail() const { return _detail.get(); }

    static void VisitFields(engine::FieldVisitor<UpgradeFindExpWindow> auto&) {}

protected:
    void on_create() override;

private:
    void on_instant_upgrade();
    void on_find_exp();

    std::shared_ptr<ZarnUpgradeShopItemDetail> _detail;
    std::function<void()> _upgrade_callback;
    engine::Ref<engine::RichTextLabel> _price_text;
};

}  // namespace game
