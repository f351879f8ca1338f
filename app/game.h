#pragma once
#include <cstdint>
#include <string_view>

#include "framework/analytics_events.h"
#include "framework/framework.h"
#include "framework/module.h"

namespace game {

// The entry behaviour: the one component the program puts on the first object. It builds the
// start-up settings, starts the framework root and drives it with the frame time on every frame.
class Game : public vexa::Module<vexa::VexaBehaviour> {
public:
    static constexpr const char* ProjectName = "Quillbrook1";

    static Game* GetInstance() { return _instance; }
    vexa::Framework& Framework() const { return *_framework; }
    // True once the framework's start-up has ended.
    bool IsStarted() const { return _framework && _framework->IsStarted(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Before the first update: the game services layer, the analytics and attribution SDKs, and the
    // launch step of the first-time-user funnel (game_analytics.cpp).
    void Start() override;

    // The analytics events, one per event name (game_analytics.cpp, forwarding to AnalyticsEvents).
    static void AddFTEEvent(vexa::FTEEvent evt, std::string_view data1 = {}, std::string_view data2 = {});
    static void AddGameEvent(vexa::GameEventBI bi, bool is_auto, std::string_view data_1 = {},
                             std::string_view data_2 = {});
    static void AddItemChangeEvent(vexa::Item item, const vexa::ItemChangeParam& param, std::int32_t offset,
                                   std::int32_t current);
    static void AddRevenueEvent(vexa::RevenueBI bi, const vexa::RevenueParam& param);
    static void AddActivityEvent(vexa::ActivityBI bi, std::string_view activity_name, bool is_auto,
                                 std::string_view reason, std::int32_t main_progress,
                                 std::int32_t shop_config_id);
    static void AddActivityEvent(vexa::ActivityBI bi, const vexa::ActivityParam& param,
                                 std::int32_t shop_config_id);
    static void AddGameGuideEvent(vexa::GameGuideBI bi, std::int32_t guide_id, std::int32_t step_id);
    template <class Step>
    static void AddWorldGuideEvent(vexa::WorldGuideBI bi, const Step& step, std::int32_t substep) {
        vexa::AnalyticsEvents::AddWorldGuideEvent(bi, step, substep);
    }
    static void AddIAPEvent(std::string_view purchase_state, std::string_view type,
                            std::string_view payment_id, bool is_test, std::string_view log);
    static void AddLevelInfoEvent(platform::AnalyticsProperties property_dict);
    static void TrackDeleteAccountEvent();
    static platform::AnalyticsProperties create_common_event_property_dict(
        platform::AnalyticsProperties property_dict = {});
    template <class T>
    static void TryAddProperty(platform::AnalyticsProperties& dict, std::string_view key, const T& value) {
        vexa::AnalyticsEvents::TryAddProperty(dict, key, value);
    }

private:
    void init_iap();
    void init_data_analytics();

private:
    engine::Task init_game();
    static vexa::FrameworkContext make_context();

    static inline Game* _instance = nullptr;
    vexa::Framework* _framework = nullptr;  // on this object
};

}  // namespace game
