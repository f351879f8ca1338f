#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/ui/window_ui.h"
#include "game/model/currency_types.h"
#include "game/model/services/monetisation_services.h"

namespace engine {
class Animator;
class Button;
class RichTextLabel;
}  // namespace engine

namespace game {

class RestaurantScene;
class StoreService;

// The second-chance window of a failed level: it offers the boost that mends the failure (more
// time, more guests or a revive) for an owned one, for diamonds, for a rewarded video or, for
// members, for one of today's free revives. A use that works resumes the level; declining leads to
// the failed window.
class MoreGuestUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/GameUI/Moreguest";
    // The shop row kind of the membership.
    static constexpr int MembershipProductType = 99;

    // One icon group: time, guests or revive.
    class BoostUI : public vexa::BaseUI {
    public:
        enum class Icon { Time, People, Resurgence };
        void Refresh(Icon icon);
        static void VisitFields(engine::FieldVisitor<BoostUI> auto&) {}
    };

    // Sets up the offer of `boost`; called once after opening.
    void Init(RestaurantScene& scene, BoostType boost);
    // Chooses the buttons by free revives and owned boosts.
    void updateButtonState();

    // The set-up's log line. The player's purchase total is for developers' builds only.
    static std::string IapLogLine(std::uint64_t purchase_total, int free_count, bool ads_ready,
                                  bool with_total);

    LogicRewardedVideoPlacement Placement() const { return _placement; }
    bool IsAdsReady() const { return _isAdsReady; }
    int Price() const { return _price; }
    static void VisitFields(engine::FieldVisitor<MoreGuestUI> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;

private:
    void on_ok();
    void on_buy();
    void on_video();
    void on_free();
    void on_close_clicked();
    void used(bool worked);
    void give_up();
    void on_purchase(const vexa::ShopConfig& row);
    void set_label(const engine::Ref<engine::RichTextLabel>& label, const std::string& text);

    engine::Ref<RestaurantScene> _scene;
    BoostType _type = BoostType::None;
    std::optional<vexa::BoostsConfig> _config;
    std::int32_t _price = 0;
    LogicRewardedVideoPlacement _placement = LogicRewardedVideoPlacement::GameBoost;
    bool _isAdsReady = false;
    engine::Ref<engine::RichTextLabel> _title, _ok_text, _count_text, _count_label, _price_text, _video_text;
    engine::Ref<engine::Button> _ok_button, _free_button, _buy_button, _video_button;
    engine::Ref<engine::Object> _sub_sign, _sub_rect, _subscribe_ui, _watch_video;
    engine::Ref<BoostUI> _buy_icons, _video_icons;
    engine::Ref<engine::Animator> _animator;
    StoreService* _store = nullptr;  // the store it listens to; found in the registry, which outlives it
    std::uint64_t _purchase_id = 0;
    bool _done = false;
};

}  // namespace game
