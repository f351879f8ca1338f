// The whole program's service registry: after the start-up, in the lobby and in a level entered from
// it, every service the program asks for or provides is installed, except those of the features not
// built yet (features_not_built.h), which keep their do-nothing defaults. The entries checked are
// every service the sources ask for or install and every interface the game declares for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/testing/game_process.h"
#include "app/tests/features_not_built.h"
#include "app/tests/program_log.h"
#include "engine/file_system.h"
#include "engine/testing/temp_folder.h"
#include "engine/type_name.h"
#include "framework/core/service_registry.h"
#include "framework/localize/translator.h"
#include "framework/scenes/scene_manager.h"
#include "game/account/account_manager.h"
#include "game/account/api_settings.h"
#include "game/agreement/agreement_manager.h"
#include "game/events/restaurant_modes/event_restaurant_manager.h"
#include "game/features/achievements/achievement_manager.h"
#include "game/features/daily_bonus/daily_bonus_manager.h"
#include "game/features/daily_tasks/daily_task_manager.h"
#include "game/features/mail/mail_manager.h"
#include "game/features/minigames/coin_spin_manager.h"
#include "game/features/minigames/tile_match_manager.h"
#include "game/guide/game_guide_manager.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/lobby/hourly_bonus_manager.h"
#include "game/lobby/lobby_hud_features.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/lobby_window_services.h"
#include "game/lobby/resource_update_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/agreement_services.h"
#include "game/model/services/debug_services.h"
#include "game/model/services/fly_targets.h"
#include "game/model/services/game_random.h"
#include "game/model/services/guide_services.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/progression_services.h"
#include "game/model/services/progression_windows.h"
#include "game/model/services/scene_router.h"
#include "game/model/services/social_services.h"
#include "game/model/services/win_streak_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/customer_manager.h"
#include "game/restaurant/level_services.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_scene_ui.h"
#include "game/store/ads/logic_ads_manager.h"
#include "game/store/membership_mgr.h"
#include "game/store/store_manager.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// One registry entry with its type erased, so that services of unrelated types can sit in a single
// list. The name is the key that the source scan, the list of features not built and the run's
// record of installed services are all matched by; the function asks a given registry about that
// one type.
struct Entry {
    std::string name;
    std::function<bool(vexa::ServiceRegistry&)> installed;
};

// The lambda captures nothing: T is fixed when the template is instantiated, which lets each entry
// ask about its own type later. The scan drops namespaces before its lookup, so vexa::Translator
// has to be named plain Translator here for the two to meet.
template <class T>
Entry entry() {
    return {engine::TypeName(typeid(T)),
            [](vexa::ServiceRegistry& services) { return services.IsInstalled<T>(); }};
}

// Every entry of the registry the program has: the interfaces and the subsystems found by class.
const std::vector<Entry>& Entries() {
    // Built on the first call and shared by both tests. The order carries no meaning, since the
    // names end up in sets. The debug entries exist only in builds with the developer tools, and
    // the scan's test skips those names in the other builds.
    static const std::vector<Entry> entries = {
        // game/model/services
        entry<LevelActivities>(),
        entry<WeeklyRankLevelRewards>(),
        entry<AgreementService>(),
        entry<SettingsWindowService>(),
#if QB_DEBUG_TOOLS
        entry<DebugWindowService>(),
        entry<DebugProgramHooks>(),
#endif
        entry<CoinSpinFlyTargets>(),
        entry<StoreFlyTargets>(),
        entry<LobbyFlyTargets>(),
        entry<GameRandom>(),
        entry<LevelFailGuides>(),
        entry<WorldGuides>(),
        entry<WorldGuideFlows>(),
        entry<LobbyGuideHooks>(),
        entry<RestaurantModes>(),
        entry<LobbyActivities>(),
        entry<WeeklyRankLobby>(),
        entry<BattlePassExperience>(),
        entry<EventPassCloseWindows>(),
        entry<LobbyAds>(),
        entry<DailyBonusPopup>(),
        entry<AchievementPopup>(),
        entry<LobbyHudFeatures>(),
        entry<MembershipPopup>(),
        entry<WorldCheckGuides>(),
        entry<WorldGuideSteps>(),
        entry<LobbyActivityState>(),
        entry<MembershipService>(),
        entry<AdsService>(),
        entry<StoreService>(),
        entry<ABTestService>(),
        entry<ResourceUpdater>(),
        entry<WeeklyRankReporter>(),
        entry<LevelChooseWindow>(),
        entry<EventModeWindows>(),
        entry<WorldUnlockWindow>(),
        entry<InfinityEnergyRewardWindow>(),
        entry<ConfirmWindow>(),
        entry<LevelNoticeWindow>(),
        entry<TipWindowService>(),
        entry<FindKeyWindowService>(),
        entry<SceneRouter>(),
        entry<ShareService>(),
        entry<WinStreakService>(),
        // the lobby's pieces and the level's parts
        entry<LobbyHudFeatureRegistry>(),
        entry<CandyButtonFactory>(),
        entry<DailyTaskCardFactory>(),
        entry<NewRestaurantWindowOpener>(),
        entry<WorldDownloadWindowOpener>(),
        entry<EventMapDecorations>(),
        entry<RestaurantLevelParts>(),
        entry<RestaurantCustomers>(),
        entry<RestaurantPlayfield>(),
        entry<RestaurantHud>(),
        entry<RestaurantRobotControl>(),
        entry<LevelWindows>(),
        entry<LevelTutorial>(),
        // the framework's and the program's own
        entry<vexa::Translator>(),
        entry<APISettings>(),
        // the subsystems and level parts found by their class
        entry<AccountManager>(),
        entry<AchievementManager>(),
        entry<AgreementManager>(),
        entry<ChristmasRestaurantManager>(),
        entry<CoinSpinManager>(),
        entry<CustomerManager>(),
        entry<DailyBonusManager>(),
        entry<DailyTaskManager>(),
        entry<FestivalRestaurantManager>(),
        entry<GameEventManager>(),
        entry<GameGuideManager>(),
        entry<HourlyBonusManager>(),
        entry<InnerActivityManager>(),
        entry<LogicAdsManager>(),
        entry<MailManager>(),
        entry<MembershipMgr>(),
        entry<ResourceUpdateManager>(),
        entry<SpecialRestaurantManager>(),
        entry<StoreManager>(),
        entry<RestaurantSceneUI>(),
        entry<TileMatchManager>(),
        entry<ZarnCurrencyManager>(),
        entry<ZarnManager>(),
    };
    return entries;
}

std::set<std::string> EntryNames() {
    std::set<std::string> names;
    for (const Entry& e : Entries()) names.insert(e.name);
    return names;
}

// The scanned folders are looked up below this one, and the places named in failure messages are
// relative to it.
fs::path SourceRoot() { return fs::path(QB_TEST_DATA_DIR).parent_path(); }

// The last part of a qualified name ("vexa::Translator" gives "Translator").
std::string Unqualified(const std::string& name) {
    // The last colon is the second one of "::", so one past it is the start of the bare name: in
    // "vexa::Translator" it is at 5 and the name starts at 6. A name without a colon is returned
    // whole.
    const auto colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Every name the non-test sources below `folder` ask the registry for or install in it.
void CollectAskedAndInstalled(const fs::path& folder, std::map<std::string, std::string>& names) {
    // The parentheses must be empty, so Find<Foo>() counts and Find<Foo>(key) does not. The word
    // boundary keeps out longer names that end the same way, such as TryGet<Foo>(). Only the text
    // is matched, not the object called, so Get<Foo>() on anything counts as asking for Foo.
    const std::regex asked(R"(\b(?:Get|Find|IsInstalled)<\s*([A-Za-z_][\w:]*)\s*>\s*\(\s*\))");
    // An install may pass arguments, so this pattern stops at the opening parenthesis instead of
    // requiring an empty pair.
    const std::regex installed(R"(\bInstall<\s*([A-Za-z_][\w:]*)\s*>\s*\()");
    for (const auto& file : fs::recursive_directory_iterator(folder)) {
        // The generic form has forward slashes on every platform, which the folder checks below
        // rely on.
        const std::string path = file.path().generic_string();
        if (!file.is_regular_file() || path.find("/tests/") != std::string::npos ||
            path.find("/testing/") != std::string::npos)
            continue;
        if (file.path().extension() != ".cpp" && file.path().extension() != ".h") continue;
        // A file that cannot be read counts as an empty one and adds no names.
        const std::string text = engine::files::ReadAllText(file.path().string()).value_or("");
        std::istringstream lines(text);
        // Only the lines that name one of the registry's operations are matched: the patterns are slow.
        for (std::string line; std::getline(lines, line);) {
            // The last search has no "<" so that it also lets IsInstalled<Foo>() through, which
            // contains "Install" but not "Install<". This filter must accept whatever the two
            // patterns can match, or names would be dropped silently.
            if (line.find("Get<") == std::string::npos && line.find("Find<") == std::string::npos &&
                line.find("Install") == std::string::npos)
                continue;
            for (const std::regex* pattern : {&asked, &installed})
                for (std::sregex_iterator it(line.begin(), line.end(), *pattern), end; it != end; ++it) {
                    const std::string name = Unqualified((*it)[1]);
                    // A one-letter name is taken for a template parameter, as in Get<T>(), and not
                    // for a service. emplace keeps the first place found for a name, so a failure
                    // points at one use and not at all of them.
                    if (name.size() > 1)
                        names.emplace(name, fs::relative(file.path(), SourceRoot()).string());
                }
        }
    }
}

// This test reads source text and runs no game. It checks that wanted names have entries, not the
// reverse: an entry that no source mentions is not reported.
TEST(ServiceRegistryEntries, EveryServiceTheProgramAsksForProvidesOrDeclaresIsChecked) {
    std::map<std::string, std::string> wanted;  // name -> where
    // Each of these folders has to exist, because the recursive iterator throws on a missing one.
    for (const char* folder : {"game", "app", "debug"})
        CollectAskedAndInstalled(SourceRoot() / folder, wanted);
    // The interfaces declared for the services, whether or not anything asks for them yet.
    const std::regex declared(R"(^class (\w+) \{)");
    for (const char* header :
         {"game/model/services", "game/lobby/lobby_window_services.h", "game/restaurant/level_services.h"}) {
        const fs::path at = SourceRoot() / header;
        std::vector<fs::path> files;
        // A folder gives the headers directly inside it, without descending further; a single
        // header is taken as it is.
        if (fs::is_directory(at)) {
            for (const auto& file : fs::directory_iterator(at))
                if (file.path().extension() == ".h") files.push_back(file.path());
        } else {
            files.push_back(at);
        }
        for (const fs::path& file : files) {
            const std::string text = engine::files::ReadAllText(file.string()).value_or("");
            // The pattern wants the brace right after the name, so "class Foo {" is taken as an
            // interface, while a forward declaration "class Foo;" or a derived "class Foo : public
            // Bar {" is not. A name the scan already found keeps its earlier place.
            for (std::sregex_iterator
                     it(text.begin(), text.end(), declared, std::regex_constants::match_default),
                 end;
                 it != end; ++it)
                wanted.emplace((*it)[1], fs::relative(file, SourceRoot()).string());
        }
    }
    const std::set<std::string> checked = EntryNames();
    // With no names collected the loop below would pass without checking anything, so a scan of
    // the wrong tree has to end the test here.
    ASSERT_GT(wanted.size(), 40u) << "the sources were not found under " << SourceRoot();
    for (const auto& [name, where] : wanted) {
        // A build without the developer tools has neither the debug services nor anything asking.
        if (!QB_DEBUG_TOOLS && testing::IsDebugToolsService(name)) continue;
        EXPECT_TRUE(checked.count(name)) << name << " (" << where << ") is not an entry of the registry test";
    }
    // A misspelt or outdated name in that list would never be seen as installed, so the run test
    // below would accept it; it is caught here instead.
    for (std::string_view name : testing::kServicesOfFeaturesNotBuilt)
        EXPECT_TRUE(checked.count(std::string(name))) << name << " is listed as not built but is no entry";
}

class ServiceRegistryRunTest : public ::testing::Test {
protected:
    // Notes the entries installed now.
    void Note(testing::GameProcess& run) {
        // Names are only ever added, so a service installed for one scene still counts after that
        // scene has gone.
        vexa::ServiceRegistry& services = run.GetGame().HostedServices();
        for (const Entry& e : Entries())
            if (e.installed(services)) installed.insert(e.name);
    }
    // The current scene can be the wanted one while the change to it is still under way, so the
    // waits below ask for both. Without a scene manager the answer is no.
    static bool Entered(testing::GameProcess& run) {
        vexa::SceneManager* scenes = run.GetGame().Framework().SceneManager();
        return scenes && !scenes->IsChangingScene();
    }

    testing::ProgramLog sink;
    // The game process is a local of the test body, so it is destroyed before this folder and the
    // log sink are.
    engine::testing::TempFolder dir;
    std::set<std::string> installed;
};

TEST_F(ServiceRegistryRunTest, OnlyTheServicesOfFeaturesNotBuiltYetKeepTheirDefaults) {
    testing::GameProcess run(dir.Path().string());
    ASSERT_TRUE(run.RunUntil([&] { return run.GetGame().IsGameStarted(); }, 3000));
    // A new player starts in the first level.
    RestaurantScene* level = nullptr;
    // Each poll assigns the pointer again, and the cast gives null for another kind of scene, so
    // after success it is the started level.
    ASSERT_TRUE(run.RunUntil([&] {
        level = dynamic_cast<RestaurantScene*>(run.CurrentScene());
        return level && level->IsStarted() && Entered(run);
    }));
    Note(run);

    ZarnManager& zarn = *run.Subsystem<ZarnManager>();
    // The level is finished through the manager, without being played. The scene pointer is read
    // here for the last time, before the lobby replaces that scene.
    zarn.FinishLevel(level->LevelParam().Sublevel->Level());
    run.GetGame().HostedServices().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
    ASSERT_TRUE(run.RunUntil([&] { return dynamic_cast<LobbyScene*>(run.CurrentScene()) && Entered(run); }));
    // Services installed during the lobby's first 60 frames are noted too, not just those there on
    // arrival.
    run.RunFrames(60);
    Note(run);

    ZarnSublevel* next = nullptr;
    ASSERT_TRUE(zarn.TryGetSublevel(1012, next));
    RestaurantSceneParam param;
    param.Sublevel = next;
    zarn.EnterLevel(param);
    ASSERT_TRUE(run.RunUntil([&] {
        auto* second = dynamic_cast<RestaurantScene*>(run.CurrentScene());
        // The first level was a RestaurantScene as well, so the type alone does not show which
        // level this is; the sublevel pointer does. HasParam is asked first because the parameter
        // is read right after it.
        return second && second->HasParam() && second->LevelParam().Sublevel == next && second->IsStarted() &&
               Entered(run);
    }));
    Note(run);

    // What none of the three notes saw: a service installed only in the lobby is not in this set.
    std::set<std::string> defaults;
    for (const std::string& name : EntryNames())
        if (!installed.count(name)) defaults.insert(name);
    const std::set<std::string> not_built(testing::kServicesOfFeaturesNotBuilt.begin(),
                                          testing::kServicesOfFeaturesNotBuilt.end());
    // This loop and the next check both directions, so the list of features not built has to match
    // the defaults exactly: a service missing from it fails here, and one that has since been
    // installed fails below.
    for (const std::string& name : defaults)
        EXPECT_TRUE(not_built.count(name)) << name << " is left at its default, but its feature is built";
    for (const std::string& name : not_built)
        EXPECT_FALSE(installed.count(name))
            << name << " is installed now: take it out of features_not_built.h";
}

}  // namespace
}  // namespace game
