#pragma once
#include <string>

#include "engine/fwd.h"
#include "platform/analytics.h"

namespace game {

// The desktop analytics, attribution and game services of one run of the program: installed as the
// current services, the events appended to a JSON-lines file in the data folder, and polled once
// per frame. Restores the previous services when it goes.
class DesktopAnalyticsServices {
public:
    static constexpr const char* EventsFileName = "analytics_events.jsonl";

    DesktopAnalyticsServices(engine::Engine& engine, const std::string& data_folder);
    DesktopAnalyticsServices(const DesktopAnalyticsServices&) = delete;
    DesktopAnalyticsServices& operator=(const DesktopAnalyticsServices&) = delete;
    ~DesktopAnalyticsServices();

    platform::DesktopAnalytics& Analytics() { return _analytics; }
    platform::DesktopAttribution& Attribution() { return _attribution; }
    platform::DesktopGameServices& GameServices() { return _game_services; }

private:
    engine::Engine& _engine;
    platform::DesktopAnalytics _analytics;
    platform::DesktopAttribution _attribution;
    platform::DesktopGameServices _game_services;
    int _poll_hook = 0;
};

}  // namespace game
