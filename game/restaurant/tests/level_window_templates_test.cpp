// The shipped data the level's windows read: every node they look up in their templates, the
// animator states they play, the sprites they name and the sounds they play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/object_template.h"
#include "framework/testing/headless_test.h"
#include "framework/ui/ui_manager.h"
#include "game/restaurant/level_window_components.h"
#include "game/rewards/reward_components.h"
#include "game/testing/ui_test_helpers.h"
#include "game/view/view_components.h"

namespace game {
namespace {

// Returns the whole text of a file under QB_DATA_DIR. A file that cannot be opened gives an empty
// string and no error here, so a wrong path first shows up in whatever parses the result.
std::string Read(const std::string& relative) {
    std::ifstream file(std::string(QB_DATA_DIR) + "/" + relative);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Works straight on the shipped prefab files: a test parses one with Template() and then either
// asks the parsed template for nodes or instantiates it to reach the live components.
class LevelWindowTemplatesTest : public vexa::testing::HeadlessTest {
protected:
    // The component types are registered in the constructor, so they are known before a test body
    // parses or instantiates its first template.
    LevelWindowTemplatesTest() {
        testing::RegisterGameWindowComponents();
        RegisterViewComponents();
        RegisterRewardComponents();
        RegisterLevelWindowComponents();
    }
    // Takes the path without its folder and extension: "Common/GameUI/Pause" reads
    // Prefab/UI/Common/GameUI/Pause.prefab. The failure is reported with EXPECT because ASSERT
    // cannot be used in a function that returns a value; the result is then null, so a caller has
    // to check it before using it.
    std::shared_ptr<const engine::ObjectTemplate> Template(const std::string& path) {
        std::string error;
        auto parsed = engine::ObjectTemplate::Parse(Read("Prefab/UI/" + path + ".prefab"), path, &error);
        EXPECT_TRUE(parsed) << path << ": " << error;
        return parsed;
    }
};

// The node paths of one boost picker placed under `at`. Two windows carry the same picker at
// different parents, so a path added here is demanded of both. It gives the button and thirteen
// paths for each of four props, 53 in all.
std::vector<std::string> BoostPicker(const std::string& at) {
    std::vector<std::string> nodes = {at + "/Button"};
    for (int i = 1; i <= 4; ++i) {
        const std::string prop = at + "/PropsGroup/Prop" + std::to_string(i);
        for (const char* child : {"", "/Bg", "/UnlimitedStateBgGroup", "/UnlimitedStateImage",
                                  "/UnlimitedState", "/UnlimitedState/TimeText", "/Boost", "/BoostLock",
                                  "/Recommend", "/Recommend/Recommend", "/checked", "/Free", "/Number/Text"})
            nodes.push_back(prop + child);
    }
    return nodes;
}

// The table is built in three steps: the fixed paths are written out, numbered and repeated nodes
// are appended by loops, and small templates that share a node list are added last. Only then is
// each template parsed and checked.
TEST_F(LevelWindowTemplatesTest, EveryNodeTheWindowsLookUpIsInTheirTemplates) {
    // `path` is written as Template() takes it, and nodes_of() finds a case by it, so a template
    // should have one case only; further nodes belong in that case's list.
    struct Case {
        std::string path;
        std::vector<std::string> nodes;
    };
    // Not const, because the loops below append to the node lists in place.
    std::vector<Case> cases = {
        {"Common/GameUI/GameUI",
         {"TopGameUI",
          "TopGameUI/TimeUp",
          "TopGameUI/TimeUp/barText",
          "TopGameUI/Image/LevelType/Time",
          "TopGameUI/Image/LevelType/Time/Acceleration",
          "TopGameUI/Image/LevelType/Customer",
          "TopGameUI/Image/NumberText",
          "TopGameUI/Image/Slider",
          "TopGameUI/Image/Slider/target",
          "TopGameUI/Image/Slider/NumberText",
          "TopGameUI/Image/Slider/CoinStar",
          "TopGameUI/Image/Limit/angry",
          "TopGameUI/Image/Limit/scorch",
          "TopGameUI/Image/Limit/throw",
          "TopGameUI/Image/Limit",
          "TopGameUI/Image/LevelType",
          "TopGameUI/Image/Combo",
          "TopGameUI/ActivityGroup/LevelRush",
          "CakeButton/Text",
          "CakeButton_Pad/Text",
          "CakeButton2/Text",
          "CakeButton2_Pad/Text",
          "PauseButton",
          "PauseButton_Pad",
          "DebugButton",
          "Buff/Buff1/BUffImage/UnlimitedState",
          "Buff/Buff2/BUffImage/UnlimitedState",
          "Buff/Buff3/BUffImage/UnlimitedState",
          "Buff/Buff4/BUffImage/UnlimitedState"}},
        {"Common/GameUI/StartGameTargetUI",
         {"Root/TargetGroup/TargetLayout/Target1/Coin", "Root/TargetGroup/TargetLayout/Target1/QuantityText",
          "Root/TargetGroup/TargetLayout/Target2/Angry", "Root/TargetGroup/TargetLayout/Target2/Scorch",
          "Root/TargetGroup/TargetLayout/Target2/Throw", "Root/TargetGroup/TargetLayout/Target2/DescText",
          "Root/TargetGroup/TargetLayout/Target3/Time", "Root/TargetGroup/TargetLayout/Target3/Pepole",
          "Root/TargetGroup/TargetLayout/Target3/DescText"}},
        {"Common/GameUI/EmptyBackgroundUI", {""}},
        {"Common/GameUI/Pause",
         {"Pause", "Pause/Button/ExitButton", "Pause/Button/ContinueButton", "Pause/MidUI/SoundButton/sp1",
          "Pause/MidUI/SoundButton/sp2", "Pause/MidUI/MusicButton/sp1", "Pause/MidUI/MusicButton/sp2"}},
        {"Common/GameUI/Exit", {"Exit", "Exit/close", "Exit/Button", "Exit/TitleText"}},
        {"Common/GameUI/LevelCompletedUI",
         {"LevelCompletedUI/UI/close", "LevelCompletedUI/Button/NextButton",
          "LevelCompletedUI/Button/NextButtonVideo", "LevelCompletedUI/Button/DoubleButton",
          "LevelCompletedUI/UI/Title", "LevelCompletedUI/UI/Levelfloor/ComboTextGroup/ComboText",
          "LevelCompletedUI/UI/MiddleBG/Target/TargetDiamond/Text",
          "LevelCompletedUI/UI/MiddleBG/Target/TargetKey/Text",
          "LevelCompletedUI/UI/MiddleBG/Target/TargetCookerExp/Text",
          "LevelCompletedUI/UI/MiddleBG/Target/TargetCoin/Text",
          "LevelCompletedUI/UI/MiddleBG/Target/TargetCoinVideo/Text",
          "LevelCompletedUI/UI/MiddleBG/Target/TargetBattlePassExp/Text",
          "LevelCompletedUI/UI/MiddleBG/Target/TargetExtraReward", "ActivityGroup", "Particle_System",
          "LevelCompletedUI/LastScore/Max", "LevelCompletedUI/NewScore/Bg/LastMax/ScoreText",
          "LevelCompletedUI/NewScore/Bg/NewMax/ScoreText"}},
        {"Common/GameUI/LevelFailedUI",
         {"LevelFailedUI/ui/LevelTitle", "LevelFailedUI/Button/RetryButton/__RedPoint",
          "LevelFailedUI/Button/RetryButton/__UpgradeNotice", "LevelFailedUI/Button/UpgradeButton",
          "LevelFailedUI/ui/Title", "LevelFailedUI/ui/Title_en",
          "LevelFailedUI/ui/MiddleBG/Target/Target1/Coin", "LevelFailedUI/ui/MiddleBG/Target/Target1/Dish",
          "LevelFailedUI/ui/MiddleBG/Target/Target1/Like",
          "LevelFailedUI/ui/MiddleBG/Target/Target1/ComboCoins",
          "LevelFailedUI/ui/MiddleBG/Target/Target1/Text", "LevelFailedUI/ui/MiddleBG/Target/Target3/Text",
          "LevelFailedUI/ui/MiddleBG/Target/Target2/Angry", "LevelFailedUI/ui/MiddleBG/Target/Target2/Scorch",
          "LevelFailedUI/ui/MiddleBG/Target/Target2/Throw", "LevelFailedUI/ui/MiddleBG/Target/Target2/Lose",
          "LevelFailedUI/ui/MiddleBG/Target/Target2/Checked"}},
        {"Common/GameUI/LevelRetry",
         {"ROOT", "ROOT/BgImage/TitleGroup/__TitleText", "ROOT/BgImage/TitleGroup/__CloseButton",
          "ROOT/BgImage/MainGroup/InformationGroup/LevelStarStates",
          "ROOT/BgImage/MainGroup/InformationGroup/Rewards",
          "ROOT/BgImage/MainGroup/GameModeGroup/Targets/Target1",
          "ROOT/BgImage/MainGroup/GameModeGroup/Targets/Target2", "ROOT/BgImage/MainGroup/GameModeGroup/Mode",
          "ROOT/BgImage/__BottomGroup/__RetryButton/__RedPoint",
          "ROOT/BgImage/__BottomGroup/__RetryButton/__UpgradeNotice",
          "ROOT/BgImage/__BottomGroup/__PlayButton", "ROOT/BgImage/__VideoButtonGroup/__PlayButton",
          "ROOT/BgImage/__VideoButtonGroup/__RewardedVideoButton",
          "ROOT/BgImage/__VideoButtonGroup/__RewardedVideoButton/RandomProps", "ActivityGroup"}},
        {"Common/MainUI/ChallengeLevelReward", {"__Image", "__Text"}},
        {"Common/GameUI/Moreguest",
         {"Moreguest", "Moreguest/Title/Title", "Moreguest/Title/close", "Moreguest/MinUI/BuyAndOk/ButtonOK",
          "Moreguest/MinUI/BuyAndOk/Text", "Moreguest/MinUI/BuyAndOk/ButtonFree/SubSign",
          "Moreguest/MinUI/BuyAndOk/ButtonBuy/NumberText", "Moreguest/MinUI/BuyAndOk/YouHave_Number/Number",
          "Moreguest/MinUI/BuyAndOk/YouHave_Number/YouHave", "Moreguest/MinUI/BuyAndOk/SubRect",
          "Moreguest/SubscribeUI", "Moreguest/MinUI/WatchVideo", "Moreguest/MinUI/WatchVideo/VideoButton",
          "Moreguest/MinUI/WatchVideo/Text"}},
        {"Common/GameUI/RandomBoostUI", {"Root", "Root/Boosts", "Root/Light", "CloseButton"}},
        {"Common/Base/PropTip", {"Image"}},
        {"Activity/FoodRush/FoodRushGameUI", {"Text", "Target", "Particle"}},
        {"Activity/WeeklyRank/WeeklyRankGameUI", {"Root/Text", "Root/target", "Root/CoinStar"}},
    };
    // Finds a case by its path and returns its node list by reference, so a push_back on the
    // result extends the table itself. The reference points into `cases` and would dangle if that
    // vector grew, which is why new cases are pushed only after the last use of this lambda.
    auto nodes_of = [&cases](const std::string& path) -> std::vector<std::string>& {
        for (Case& c : cases)
            if (c.path == path) return c.nodes;
        // A path that is not in the table is a mistake in the test: it is reported as a failure,
        // and the search then has to return some list because the result is a reference. The first
        // case's list takes the stray nodes, and the test has failed by then anyway.
        ADD_FAILURE() << path;
        return cases.front().nodes;
    };
    // Two button groups with three icons each give six paths, such as
    // Moreguest/MinUI/BuyAndOk/Boost/time.
    for (const char* group : {"Moreguest/MinUI/BuyAndOk/Boost/", "Moreguest/MinUI/WatchVideo/Boost/"})
        for (const char* icon : {"time", "pepole", "resurgence"})
            nodes_of("Common/GameUI/Moreguest").push_back(std::string(group) + icon);
    // Three stars with five markers each give fifteen paths; the number sits inside the node name,
    // as in Star2BG/KeyGemRT/Gem.
    for (int i = 1; i <= 3; ++i)
        for (const char* marker : {"Star", "ReunlockStar", "KeyGemRT", "KeyGemRT/Gem", "KeyGemRT/Key"})
            nodes_of("Common/GameUI/LevelRetry")
                .push_back(
                    "ROOT/BgImage/MainGroup/InformationGroup/LevelStarStates/StarBackgroundGroup/Star" +
                    std::to_string(i) + "BG/" + marker);
    // Four reward groups with five parts each add twenty paths to the tip.
    for (int i = 1; i <= 4; ++i)
        for (const char* part : {"/__TtileText", "/__IconImage", "/__QuantityText",
                                 "/__LockTextGroup/__TitleText", "/__LockTextGroup/__LockLevelText"})
            nodes_of("Common/Base/PropTip")
                .push_back("Image/RewardIconGroup/**IconImageGroup" + std::to_string(i) + part);
    // The same picker is expected in the pause window and, below, in the retry window, each under
    // its own parent node.
    for (const std::string& node : BoostPicker("Pause/PropGroup"))
        nodes_of("Common/GameUI/Pause").push_back(node);
    for (const std::string& node : BoostPicker("ROOT/BgImage/MainGroup/PropGroup"))
        nodes_of("Common/GameUI/LevelRetry").push_back(node);
    // One time label for each of the five combo sliders. They are numbered from 1, as are the
    // sliders of the HUD's combo bars.
    for (int i = 1; i <= 5; ++i)
        nodes_of("Common/GameUI/GameUI")
            .push_back("TopGameUI/Image/Combo/ComboSlider_" + std::to_string(i) +
                       "/ComboTimeGroup/BgImage/ComboTimeText");
    // Four reward cells from different activities are filled through the same two child names, so
    // they share one list. These are whole new cases, and growing `cases` is fine here because no
    // reference from nodes_of() is used any more.
    for (const char* cell : {"Activity/WeeklyRank/WeeklyRankRewardLevelComplete",
                             "Activity/SpecialBattlePass/SpecialBattlePassPointComplete",
                             "Activity/FestivalBattlePass/FestivalBattlePassPointComplete",
                             "Activity/FestivalBattlePass2/FestivalBattlePassPointComplete"})
        cases.push_back({cell, {"_Image", "_Text"}});
    for (const char* flight : {"Effect/FlyFoodRush", "Effect/FlyWeeklyRank"}) cases.push_back({flight, {""}});
    // A template that does not parse ends the test at once, since there is nothing to look nodes
    // up in. The trace puts the template's path beside each failure, because the node message
    // alone does not tell which window it belongs to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto parsed = Template(c.path);
        ASSERT_TRUE(parsed);
        // EXPECT rather than ASSERT, so a single run lists every missing node of a template and
        // goes on to the next one.
        for (const std::string& node : c.nodes) EXPECT_TRUE(parsed->HasNode(node)) << node;
    }
}

// The states a window plays are in its template's controller (on the node it is played on).
TEST_F(LevelWindowTemplatesTest, EveryAnimatorStateTheWindowsPlayIsThere) {
    // One animator to check: the template, the node that carries the animator, and the state names
    // that must be found on it. A template appears twice when two of its nodes have animators of
    // their own, as the HUD does for its time warning and its combo.
    struct Case {
        std::string path;
        std::string node;  // "" for the root
        std::vector<std::string> states;
    };
    const Case cases[] = {
        {"Common/GameUI/StartGameTargetUI", "", {"UITarget_appear"}},
        {"Common/GameUI/GameUI", "TopGameUI/TimeUp", {"TimeUp_over", "TimeUp_normal"}},
        {"Common/GameUI/GameUI", "TopGameUI/Image/Combo", {"ComboIdle"}},
        {"Common/GameUI/LevelCompletedUI",
         "",
         {"Completed_appear", "Completed_video_scale", "Completed_Rewarded_Video"}},
        {"Common/GameUI/Moreguest", "", {"MoreGuest_One", "MoreGuest_Two", "MoreGuest_Free"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.node);
        auto parsed = Template(c.path);
        ASSERT_TRUE(parsed);
        // A live copy is needed here, unlike in the node test, because the states are asked of an
        // Animator component and not of the parsed template. The copy is put under the fixture's
        // root.
        engine::Object& copy = engine::Instantiate(*parsed, &root);
        engine::Object* node = c.node.empty() ? &copy : copy.Find(c.node);
        ASSERT_NE(node, nullptr);
        // The node and its animator are asserted because the lines after them dereference both;
        // the states themselves are only expected, so each missing one is listed.
        auto* animator = node->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        for (const std::string& state : c.states) EXPECT_NE(animator->FindState(state), nullptr) << state;
    }
    // The appear clip's end is what allows the target window to close.
    auto parsed = Template("Common/GameUI/StartGameTargetUI");
    // This template was the first case of the loop, where a failed parse would have ended the
    // test, so it is dereferenced here without another check.
    engine::Object& copy = engine::Instantiate(*parsed, &root);
    // The name is compared exactly. The level tests wait for CloseEnabled() before they tap the
    // target window away, so a clip shipped without this end function would leave them waiting
    // until their frame limit.
    EXPECT_EQ(copy.GetComponent<engine::Animator>()->FindState("UITarget_appear")->end_function, "close");
}

// Checks names against data in two directions: names written out below must exist in the atlas or
// the sound folder, and image names read from the game config must exist in the atlas they are
// expected in.
TEST_F(LevelWindowTemplatesTest, TheSpritesAndSoundsTheWindowsNameAreShipped) {
    // The JSON parser throws on empty or broken text, so a missing atlas or config fails the test
    // here instead of leaving an empty set to compare against.
    const auto common = nlohmann::json::parse(Read("SpriteAtlas/Common/CommonAtlas.spriteatlas"));
    const auto store = nlohmann::json::parse(Read("SpriteAtlas/Store/StoreAtlas.spriteatlas"));
    const auto game = nlohmann::json::parse(Read("Config/Common/game.json"));
    // One set per atlas, kept apart on purpose: a sprite that is shipped in the wrong atlas has to
    // count as missing.
    std::set<std::string> common_sprites, store_sprites;
    for (const auto& sprite : common["Sprites"]) common_sprites.insert(sprite["Name"]);
    for (const auto& sprite : store["Sprites"]) store_sprites.insert(sprite["Name"]);
    // Names spelled out by hand, so a new sprite name used by a window has to be added here to be
    // covered.
    for (const char* name :
         {"levelstart_icon_goal_dish", "levelstart_icon_goal_praise", "levelstart_icon_goal_combocoins",
          "reward_icon_coin1", "levelstart_icon_goal_time_2", "levelstart_icon_limit_throw",
          "levelstart_icon_limit_scorch", "levelstart_icon_limit_angry", "reward_icon_ultracooker",
          "reward_icon_doublecoin", "reward_icon_instantcook", "reward_icon_addcombotime"})
        EXPECT_TRUE(common_sprites.count(name)) << name;
    // Reward images come from the config itself, so a reward added there is checked without
    // touching this test.
    for (const auto& reward : game["Rewards"])
        EXPECT_TRUE(common_sprites.count(reward["Image"])) << reward["Image"];
    // Boost images are looked up in the store atlas, not the common one used for the rewards; a
    // boost image present only among the common sprites fails here.
    for (const auto& boost : game["Boosts"])
        EXPECT_TRUE(store_sprites.count(boost["Image"])) << boost["Image"];
    // Only the presence of each .audioclip file is checked; its content is not read. A missing one
    // is reported by the bare sound name.
    for (const char* sound : {"sfx_get_dish", "sfx_collect_2", "sfx_get_like", "sfx_time_is_up", "sfx_lose",
                              "sfx_ads_rolling", "sfx_ads_ding", "sfx_win", "sfx_panel_in", "sfx_panel_out"})
        EXPECT_TRUE(
            std::filesystem::exists(std::string(QB_DATA_DIR) + "/Audio/Sound/" + sound + ".audioclip"))
            << sound;
}

}  // namespace
}  // namespace game
