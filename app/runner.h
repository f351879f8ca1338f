#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "framework/core/logger.h"
#include "game/account/api_settings.h"
#include "platform/desktop_ads_sdk.h"
#include "platform/desktop_purchase_store.h"

namespace game {

// What one run of the program does.
struct RunOptions {
    std::string data_dir = ".quillbrook-data";  // the writable data folder
    std::string package_dir;                    // the packaged read-only folder; empty: beside the program
    std::string app_dir = ".";                  // the program's own folder
    vexa::Logger::LogLevel log_level = vexa::Logger::LogLevel::Error;
    int frames = 300;
    float frame_time = 1.f / 60.f;
    bool real_speed = false;     // frames at the target frame rate, timed by the wall clock
    APISettings api;             // the game server's address and authority; empty: the build's
    std::string facebook_login;  // a social network token to sign in with once the game has started
    platform::PurchaseDialogueAnswer
        purchase_answer;                    // the desktop store's purchase dialogue: buys by default
    platform::DesktopAdsAnswer ads_answer;  // the desktop ads SDK: fills and rewards by default
    // The engine's random seed; without one, a seed is chosen at the start and named in the summary,
    // so the run can be replayed with it.
    std::optional<std::uint64_t> seed;
    // The program's own run: once the summary is out, the process ends with the run's exit code, the
    // device store closed with every write kept, without freeing the game's objects one by one. Left
    // off, Run returns after the whole teardown, as a test or another caller in the process needs.
    bool end_process_after_summary = false;
};

// Makes the engine and the desktop services, starts the game and runs the frames; writes a short
// summary to `out` and what ended the run early to `errors` (the program's standard error), and
// answers the process exit code (0 when the start-up ran to its end); with `end_process_after_summary`
// it ends the process with that code instead of returning.
int Run(const RunOptions& options, std::ostream& out, std::ostream& errors);
// As above, with the summary and the failures on one stream.
int Run(const RunOptions& options, std::ostream& out);

}  // namespace game
