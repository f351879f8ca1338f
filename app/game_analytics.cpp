/*
 * Connects the game to analytics, install attribution and game services. DesktopAnalyticsServices
 * installs its own three service objects as the current ones and polls two of them from a frame
 * hook. The Game methods reach the services through the platform accessors, so that object has to
 * exist before Game::Start for its services to be the ones started. Start brings up game services,
 * then analytics, then attribution, and records the launch event last. The event methods forward
 * to vexa::AnalyticsEvents and keep no state here.
 */
#include "app/game_analytics.h"

#include <exception>
#include <map>
#include <string>

#include "app/game.h"
#include "engine/engine.h"
#include "framework/core/logger.h"
#include "framework/device/native_manager.h"

#ifndef QB_ATTRIBUTION_DEV_KEY
#define QB_ATTRIBUTION_DEV_KEY ""
#endif

namespace game {

namespace {

// The entry behaviour's receiver of the attribution service's conversion data. The data names the
// install's source and may carry campaign ids: only its size and status reach the log.
class GameConversionListener final : public platform::ConversionListener {
public:
    void OnConversionDataSuccess(const std::map<std::string, std::string>& data) override {
        const auto status = data.find("status");
        // The status entry is optional: a map of three entries without one logs 3 fields, status
        // unknown.
        vexa::Logger::Log("[BI] attribution conversion data: {0} fields, status {1}", data.size(),
                          status != data.end() ? status->second : std::string("unknown"));
    }
    void OnConversionDataFail(const std::string& error) override {
        vexa::Logger::Warning("[BI] attribution conversion data failed: {0}", error);
    }
    void OnAppOpenAttribution(const std::map<std::string, std::string>& data) override {
        vexa::Logger::Log("[BI] attribution of the app's opening by a link: {0} fields", data.size());
    }
    void OnAttributionFailure(const std::string& error) override {
        vexa::Logger::Warning("[BI] attribution of the app's opening failed: {0}", error);
    }
};

// Built at the first call and the same object ever after, so the destructor of
// DesktopAnalyticsServices removes exactly the listener that init_data_analytics registered.
GameConversionListener& conversion_listener() {
    static GameConversionListener listener;  // outlives every service that may still call it
    return listener;
}

}  // namespace

DesktopAnalyticsServices::DesktopAnalyticsServices(engine::Engine& engine, const std::string& data_folder)
    : _engine(engine), _analytics({data_folder + "/" + EventsFileName, false}) {
    platform::SetCurrentAnalytics(&_analytics);
    platform::SetCurrentAttribution(&_attribution);
    platform::SetCurrentGameServices(&_game_services);
    // The hook captures this object, so its id is kept for the destructor to take the hook out
    // again.
    _poll_hook = _engine.AddFrameHook(engine::FramePhase::Poll, [this] {
        _attribution.Poll();
        _game_services.Poll();
    });
}

DesktopAnalyticsServices::~DesktopAnalyticsServices() {
    // Taken out first, while the polled members still exist: a frame run after this object is gone
    // would otherwise call into destroyed services.
    _engine.RemoveFrameHook(_poll_hook);
    _attribution.RemoveConversionListener(&conversion_listener());
    // The current services point at this object's members, which are destroyed right after this
    // body; left set, the pointers would dangle.
    platform::SetCurrentAnalytics(nullptr);
    platform::SetCurrentAttribution(nullptr);
    platform::SetCurrentGameServices(nullptr);
}

void Game::Start() {
    // Runs once before the entry behaviour's first update; nothing waits for it.
    try {
        init_iap();
        init_data_analytics();
        // Comes last so that analytics is started and identified before its first event from here.
        // An exception from init_data_analytics skips this event; one derived from std::exception
        // is logged and goes no further.
        AddFTEEvent(vexa::FTEEvent::FTE_EVENT_LAUNCH_APP);
    } catch (const std::exception& e) {
        error("init_data_analytics exception: {0}", e.what());
    }
}

void Game::init_iap() {
    // The game services layer goes on by itself; a failure to start it is of no consequence here.
    try {
        // The callback drops the result, and the catch-all keeps an exception from here from
        // reaching Start, where it would skip the analytics set-up that follows.
        platform::CurrentGameServices().Initialize("production", [](bool, const std::string&) {});
    } catch (...) {
    }
}

void Game::init_data_analytics() {
    // The device id signs the install in to the game server; analytics count the install by its
    // install id instead.
    const std::string install_id = vexa::NativeManager::GetInstallID(ProjectName);
    platform::Analytics& analytics = platform::CurrentAnalytics();
    analytics.Start(platform::AnalyticsSettings{});
    analytics.Identify(install_id);
    analytics.EnableAutoEvents();

    const std::string dev_key = QB_ATTRIBUTION_DEV_KEY;
    // An empty key only warns: attribution is still initialised and started with it, and analytics
    // is already running by now.
    if (dev_key.empty()) warning("init_data_analytics: this build has no attribution developer key");
    platform::Attribution& attribution = platform::CurrentAttribution();
    attribution.Init(dev_key, /*app_id=*/"", &conversion_listener());
    // Hands attribution the analytics id under the analytics' own key. It is read after Identify,
    // so that it reflects the install id set there, and is passed on before attribution starts.
    attribution.SetAdditionalData({{analytics.DistinctIdKey(), analytics.GetDistinctId()}});
    attribution.SetDebug(false);
    attribution.Start();
}

// The views go straight through without a copy here, so the text behind them must stay alive at
// least until the call returns. The same holds for the other event methods that take views.
void Game::AddFTEEvent(vexa::FTEEvent evt, std::string_view data1, std::string_view data2) {
    vexa::AnalyticsEvents::AddFTEEvent(evt, data1, data2);
}

void Game::AddGameEvent(vexa::GameEventBI bi, bool is_auto, std::string_view data_1,
                        std::string_view data_2) {
    vexa::AnalyticsEvents::AddGameEvent(bi, is_auto, data_1, data_2);
}

void Game::AddItemChangeEvent(vexa::Item item, const vexa::ItemChangeParam& param, std::int32_t offset,
                              std::int32_t current) {
    vexa::AnalyticsEvents::AddItemChangeEvent(item, param, offset, current);
}

void Game::AddRevenueEvent(vexa::RevenueBI bi, const vexa::RevenueParam& param) {
    vexa::AnalyticsEvents::AddRevenueEvent(bi, param);
}

void Game::AddActivityEvent(vexa::ActivityBI bi, std::string_view activity_name, bool is_auto,
                            std::string_view reason, std::int32_t main_progress,
                            std::int32_t shop_config_id) {
    vexa::AnalyticsEvents::AddActivityEvent(bi, activity_name, is_auto, reason, main_progress,
                                            shop_config_id);
}

void Game::AddActivityEvent(vexa::ActivityBI bi, const vexa::ActivityParam& param,
                            std::int32_t shop_config_id) {
    vexa::AnalyticsEvents::AddActivityEvent(bi, param, shop_config_id);
}

void Game::AddGameGuideEvent(vexa::GameGuideBI bi, std::int32_t guide_id, std::int32_t step_id) {
    vexa::AnalyticsEvents::AddGameGuideEvent(bi, guide_id, step_id);
}

void Game::AddIAPEvent(std::string_view purchase_state, std::string_view type, std::string_view payment_id,
                       bool is_test, std::string_view log) {
    vexa::AnalyticsEvents::AddIAPEvent(purchase_state, type, payment_id, is_test, log);
}

// Taken by value and moved on: a caller that passes a named dictionary keeps its own unchanged,
// and one that moves it in saves the copy.
void Game::AddLevelInfoEvent(platform::AnalyticsProperties property_dict) {
    vexa::AnalyticsEvents::AddLevelInfoEvent(std::move(property_dict));
}

void Game::TrackDeleteAccountEvent() { vexa::AnalyticsEvents::TrackDeleteAccountEvent(); }

platform::AnalyticsProperties Game::create_common_event_property_dict(
    platform::AnalyticsProperties property_dict) {
    return vexa::AnalyticsEvents::create_common_event_property_dict(std::move(property_dict));
}

}  // namespace game
