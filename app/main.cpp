#include <CLI/CLI.hpp>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/play_command.h"
#include "app/program_heap.h"
#include "app/program_host.h"
#include "app/program_options.h"
#include "app/runner.h"
#include "engine/asset_bundle.h"
#include "engine/background_work.h"
#include "engine/log.h"
#include "framework/api/descriptor_warm_up.h"
#include "platform/android_host.h"
#include "platform/curl_library.h"
#include "platform/desktop_ads_sdk.h"
#include "platform/desktop_purchase_store.h"
#include "platform/http_client.h"
#include "platform/machine_facts.h"
#include "platform/process_heap.h"
#include "platform/sanitizers.h"

namespace {

// A build that checks memory reports what is left unfreed when the process ends: there the run
// frees everything, so that a report means a leak.
constexpr bool kFreesEverythingAtExit = platform::kReportsLeaksAtExit;

// The lowest severity of line the program writes at `level`: none at all for "none".
std::optional<engine::LogSeverity> lowest_severity(vexa::Logger::LogLevel level) {
    switch (level) {
        case vexa::Logger::LogLevel::Log:
            return engine::LogSeverity::Info;
        case vexa::Logger::LogLevel::Warning:
            return engine::LogSeverity::Warning;
        case vexa::Logger::LogLevel::Error:
            return engine::LogSeverity::Error;
        case vexa::Logger::LogLevel::None:
            break;
    }
    return std::nullopt;
}

// The program's log level for every line, also those the engine and the managers write to the log
// directly; the default sink is back before the process's static teardown, which may still log.
class ProgramLogLevel {
public:
    explicit ProgramLogLevel(vexa::Logger::LogLevel level)
        : _filter(engine::CurrentLogSink(), lowest_severity(level)) {
        engine::SetLogSink(&_filter);
    }
    ProgramLogLevel(const ProgramLogLevel&) = delete;
    ProgramLogLevel& operator=(const ProgramLogLevel&) = delete;
    ~ProgramLogLevel() { engine::SetLogSink(nullptr); }

private:
    engine::SeverityFilterLogSink _filter;
};

// A command-line check of program_options as the command line takes it.
CLI::Validator checked(std::function<std::string(const std::string&)> check, std::string what) {
    return CLI::Validator([check = std::move(check)](std::string& value) { return check(value); },
                          std::move(what));
}

CLI::Validator whole_number(std::int64_t lowest, std::int64_t highest) {
    return checked(
        [lowest, highest](const std::string& text) {
            return game::program_options::CheckWholeNumber(text, lowest, highest);
        },
        "INT");
}

const CLI::Validator kSeed = checked(game::program_options::CheckSeed, "SEED");

// The signal that asked a play to stop; the play asks for it every frame.
volatile std::sig_atomic_t g_interrupt = 0;
void note_interrupt(int signal) { g_interrupt = signal; }

// A play stops at SIGINT or SIGTERM and writes what it has played; a second one ends the process
// at once, as the first would have.
void stop_play_on_interrupt(game::PlayOptions& options) {
    struct sigaction action {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    options.interrupted = [] { return static_cast<int>(g_interrupt); };
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"quillbrook: the game client, run headless"};
    game::RunOptions options;
    std::string level = "error";
    CLI::Option* data_dir_option = cli.add_option(
        "--data-dir", options.data_dir,
        "the writable data folder (made when missing; for play, default: a temporary one of its own)");
    cli.add_option("--package-dir", options.package_dir,
                   "the packaged read-only folder (default: beside the program)");
    cli.add_option("--log-level", level, "none, error, warning or log")
        ->check(CLI::IsMember({"none", "error", "warning", "log"}, CLI::ignore_case));
    cli.add_option("--frames", options.frames, "frames to run")
        ->check(whole_number(0, std::numeric_limits<int>::max()));
    cli.add_option("--frame-time", options.frame_time, "seconds per frame")
        ->check(checked(game::program_options::CheckFrameTime, "SECONDS"));
    cli.add_flag("--real-speed", options.real_speed, "run frames at the target frame rate on the wall clock");
    cli.add_option("--server", options.api.Host, "the game server's base address, https://host[:port]")
        ->check(checked(game::program_options::CheckServerAddress, "URL"));
    cli.add_option("--ca", options.api.CaFile, "a PEM file of authorities to trust for the game server")
        ->check(CLI::ExistingFile);
    std::uint64_t seed = 0;
    CLI::Option* seed_option =
        cli.add_option("--seed", seed, "the random seed, to replay a run (default: chosen and printed)")
            ->check(kSeed);
    std::string purchase_answer = "buy";
    cli.add_option("--purchase-answer", purchase_answer,
                   "how the desktop store's purchase dialogue answers: buy, cancel, pending (the payment "
                   "completes later), fail (declined) or fail:<reason>, such as fail:ProductUnavailable")
        ->check([](const std::string& text) {
            return platform::PurchaseDialogueAnswer::Parse(text)
                       ? std::string()
                       : std::string("not an answer of the purchase dialogue");
        });
    std::string ads_answer = "watch";
    cli.add_option(
           "--ads-answer", ads_answer,
           "how the desktop ads SDK answers: watch (every ad loads and plays to its end, a video earns "
           "its reward), close-early (the player closes each ad before its end), display-fail, no-fill "
           "or load-fail")
        ->check([](const std::string& text) {
            return platform::DesktopAdsAnswer::Parse(text) ? std::string()
                                                           : std::string("not an answer of the ads SDK");
        });
    cli.add_option("--facebook-login", options.facebook_login,
                   "once the game has started, sign in with the desktop social network's user holding this "
                   "token (a test token of the local game server): binds the account, or adopts the player "
                   "the social account is bound to");

    CLI::App* play = cli.add_subcommand(
        "play", "let the auto-player play levels with a new player and print their results");
    game::PlayOptions play_options;
    int play_level = 0;
    CLI::Option* level_option =
        play->add_option("--level", play_level, "the sublevel to play after the first (default: the first)")
            ->check(whole_number(1, std::numeric_limits<int>::max()));
    CLI::Option* all_option =
        play->add_flag("--all", play_options.all, "every sublevel of world 1, in order, on one save");
    level_option->excludes(all_option);
    int play_world = 0;
    CLI::Option* world_option =
        play->add_option("--world", play_world,
                         "after the first level, every level of an event world (101, 201, 202), in its mode");
    world_option->excludes(level_option)->excludes(all_option);
    std::uint64_t play_seed = 0;
    CLI::Option* play_seed_option =
        play->add_option("--seed", play_seed,
                         "the random seed, to replay the play (default: chosen and printed)")
            ->check(kSeed);
    play->add_flag("--json", play_options.json, "write the results as JSON");
    CLI11_PARSE(cli, argc, argv);
    if (play->parsed()) stop_play_on_interrupt(play_options);
    options.app_dir = std::filesystem::path(argv[0]).parent_path().string();
    if (options.app_dir.empty()) options.app_dir = ".";
    // Nothing is opened or written in the data folder of a run that cannot start.
    game::ProgramHost::Settings package;
    package.package_dir = options.package_dir;
    package.app_dir = options.app_dir;
    if (std::string error; !game::ProgramHost::CheckPackage(package, error)) {
        std::cerr << "quillbrook: " << error << "\n";
        return 1;
    }
    // Before the start-up allocates: a first scene grows the heap to about 5 MB, page by page. Only
    // the first span is made resident here; the rest is zeroed on a helper while the start-up runs
    // (about 0.15 ms a span, and far more when the host has to back the memory afresh), well before
    // the heap grows into it. A span reached first is faulted in on huge pages all the same.
    const platform::HeapPreparation heap =
        platform::PrepareProcessHeap(game::kStartUpHeapBytes, game::kFirstFramesHeapBytes);
    const std::jthread heap_warm_up([heap] { platform::PopulateDeferredHeap(heap); });
    // The clock's first read faults in the page the kernel publishes the time on, and that fault
    // waits for the address space's lock, which the helpers below take for every library they map.
    (void)std::chrono::steady_clock::now();
    // The device store's open runs beside the start-up from here until the host takes it over, where
    // it would open the store: making a new store waits for a sync of the disk. Its helper starts
    // right after the heap's, since the host needs it first (the play job makes folders of its own and
    // opens their stores itself).
    std::optional<game::ProgramHost::StoreOpening> store_opening;
    if (!play->parsed()) store_opening.emplace(options.data_dir);
    // The ciphers' and digests' first set-up and the server messages' descriptions are made beside the
    // start-up; each helper is joined when the run ends. The processor's frequency comes first on its
    // helper: the host asks for it within the first milliseconds.
    const std::jthread crypto_warm_up(engine::WarmUpCrypto);
    // Every description is registered here, before its helper starts: a request's registration on this
    // thread beside the helper's look-ups would corrupt the library's index.
    vexa::RegisterMessageDescriptions();
    const std::jthread descriptor_warm_up([] {
        platform::ProcessorFrequencyMhz();
        vexa::BuildMessageDescriptions();
    });
    // The workers that parse the start-up's tables beside it; started before the transport's load below.
    const engine::BackgroundWorkers workers(3);
    // Likewise the transport, which the game's first requests need early in the start-up. Its helper
    // starts last: while the loader maps and relocates its libraries it holds the lock that every new
    // thread takes for its thread-local storage, so a thread started after it waits for the whole load.
    platform::PreloadCurl();
    // A run that ends within its first moments (refused, or cut short) waits here for that load, which
    // brings up the crypto library's engines on the helper: the process's teardown would otherwise
    // free that library's state under it.
    struct TransportLoadedBeforeTeardown {
        ~TransportLoadedBeforeTeardown() { (void)platform::Curl(); }
    } const transport_loaded_before_teardown;
    if (seed_option->count() > 0) options.seed = seed;
    options.purchase_answer = *platform::PurchaseDialogueAnswer::Parse(purchase_answer);
    options.ads_answer = *platform::DesktopAdsAnswer::Parse(ads_answer);

    static const std::map<std::string, vexa::Logger::LogLevel> levels = {
        {"none", vexa::Logger::LogLevel::None},
        {"error", vexa::Logger::LogLevel::Error},
        {"warning", vexa::Logger::LogLevel::Warning},
        {"log", vexa::Logger::LogLevel::Log}};
    std::string lowered;
    for (char c : level) lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    options.log_level = levels.at(lowered);
    const ProgramLogLevel log_level(options.log_level);
    if (play->parsed()) {
        // A play given no folder takes a temporary one of its own, not the run's default beside it.
        if (data_dir_option->count() > 0) play_options.data_dir = options.data_dir;
        play_options.package_dir = options.package_dir;
        play_options.app_dir = options.app_dir;
        play_options.log_level = options.log_level;
        play_options.frame_time = options.frame_time;
        play_options.api = options.api;
        play_options.ads_answer = options.ads_answer;
        if (level_option->count() > 0) play_options.level = play_level;
        if (world_option->count() > 0) play_options.world = play_world;
        if (play_seed_option->count() > 0)
            play_options.seed = play_seed;
        else
            play_options.seed = options.seed;
        // The progress line only where someone watches it.
        if (::isatty(STDERR_FILENO)) play_options.progress = &std::cerr;
        play_options.end_process_after_summary = !kFreesEverythingAtExit;
        return game::Play(play_options, std::cout, std::cerr);
    }
    options.end_process_after_summary = !kFreesEverythingAtExit;
    // A plain run is the game as a player has it: the terminal's stop and continue stand for the phone
    // sending it to the background and bringing it back. (The play job's robot would not go on past
    // the pause window a stop opens.)
    platform::DesktopAndroidHost::WatchStopSignals();
    return game::Run(options, std::cout, std::cerr);
}
