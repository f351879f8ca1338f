/*
 * Checks the helpers that stations share for their nodes: showing and hiding, picking the node of
 * an upgrade level, changing parents, tap pulses and skeleton resets, along with name splitting
 * and shuffling. The node tests build small trees under the headless root, call one helper and,
 * where it animates, run frames before reading the transform or track. The shuffle tests feed
 * chosen bytes instead, so that each swap and each rejected byte can be worked out by hand.
 * Missing nodes are passed in throughout, because the helpers are expected to ignore them.
 */
#include "game/restaurant/restaurant_component_extension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <numeric>
#include <string>
#include <vector>

#include "engine/skeleton_animation.h"
#include "engine/skeleton_graphic.h"
#include "framework/testing/headless_test.h"
#include "game/restaurant/c_restaurant.h"
#include "game/restaurant/i_restaurant_component.h"
#include "game/restaurant/restaurant_tag.h"

namespace game::testing {
namespace {

using Ext = RestaurantComponentExtension;

class StationFunctionsTest : public vexa::testing::HeadlessTest {
protected:
    // A tagged node carries the tag that a pulse with the tag check looks for; an untagged one has
    // no RestaurantTag at all.
    engine::Object& Node(engine::Object& parent, const std::string& name, bool tagged = false) {
        engine::Object& node = parent.CreateChild(name);
        if (tagged) node.AddComponent<RestaurantTag>().Tag = CRestaurant::Tag_DoScale;
        return node;
    }
};

TEST_F(StationFunctionsTest, ShowAndHideIgnoreWhatIsMissing) {
    // The casts choose the overload, as a bare nullptr would fit both the component and the object
    // form.
    Ext::SetActive(static_cast<const engine::Component*>(nullptr), false);
    Ext::SetActive(static_cast<engine::Object*>(nullptr), true);
    engine::Object& node = Node(root, "Node");
    // Given a component, the helper hides the object that holds it.
    Ext::SetActive(&node.AddComponent<RestaurantTag>(), false);
    EXPECT_FALSE(node.ActiveSelf());
    EXPECT_EQ(Ext::RefreshCurrentLevelTransform(nullptr, 1), nullptr);
}

// An exact match is shown alone. Without one the highest level node is shown: children 0 and 1 at
// level 2 give Level1, and children 1 and 2 at level 0 give Level2, not the nearest. A node
// without level children gives null.
TEST_F(StationFunctionsTest, TheLevelNodeOfAnUpgradeLevel) {
    struct Case {
        std::vector<int> children;
        int level;
        int shown;  // -1: none
    };
    const Case cases[] = {{{0, 1, 2}, 1, 1}, {{0, 1}, 2, 1}, {{1, 2}, 0, 2}, {{0, 1, 2}, -1, 2}, {{}, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        engine::Object& node = Node(root, "Cooker");
        for (int n : c.children) Node(node, "Level" + std::to_string(n));
        engine::Object* got = Ext::RefreshCurrentLevelTransform(&node, c.level);
        EXPECT_EQ(got ? got->Name() : "", c.shown < 0 ? "" : "Level" + std::to_string(c.shown));
        for (int n : c.children)
            EXPECT_EQ(node.FindChild("Level" + std::to_string(n))->ActiveSelf(), n == c.shown) << n;
        // The plain form shows only an exact match: a locked level (-1) hides all.
        Ext::RefreshCurrentLevelActive(&node, -1);
        for (int n : c.children) EXPECT_FALSE(node.FindChild("Level" + std::to_string(n))->ActiveSelf());
    }
    engine::Object& custom = Node(root, "Tray");
    Node(custom, "Skin0");
    // The third argument replaces the "Level" prefix of the child names.
    EXPECT_EQ(Ext::RefreshCurrentLevelTransform(&custom, 0, "Skin")->Name(), "Skin0");
}

// With false the food stays where it is in the world and its local values are recomputed; with
// true it takes the new parent's placement.
TEST_F(StationFunctionsTest, ChangingParentKeepsTheWorldPlacementOrResetsIt) {
    engine::Object& a = Node(root, "A");
    a.GetTransform().SetLocalPosition({10.f, 0.f, 0.f});
    engine::Object& b = Node(root, "B");
    b.GetTransform().SetLocalPosition({-5.f, 2.f, 0.f});
    b.GetTransform().SetLocalScale({2.f, 2.f, 1.f});
    engine::Object& food = Node(a, "Food");
    food.GetTransform().SetLocalPosition({1.f, 1.f, 0.f});
    Ext::ChangeParent(&food, &b, false);
    EXPECT_EQ(food.Parent(), &b);
    const engine::Vector3 world = food.GetTransform().Position();
    // Under A the food stood at 10 + 1 = 11 and 0 + 1 = 1. B is scaled by 2, so a local scale of
    // 0.5 keeps the food's size in the world.
    EXPECT_FLOAT_EQ(world.x, 11.f);
    EXPECT_FLOAT_EQ(world.y, 1.f);
    EXPECT_FLOAT_EQ(food.GetTransform().LocalScale().x, 0.5f);
    Ext::ChangeParent(&food, &a, true);
    EXPECT_EQ(food.GetTransform().LocalPosition(), engine::Vector3{});
    EXPECT_EQ(food.GetTransform().LocalScale(), engine::Vector3::One());
    Ext::ChangeParent(nullptr, &a, true);
}

// A pulse grows a node by a tenth and back, here from 2 to 2.2. If the second tap took the
// half-grown 2.1 as its base, the peak would be 2.31 and the station would stay too large
// afterwards.
TEST_F(StationFunctionsTest, RepeatedTapsPulseFromTheRestingScale) {
    engine::Object& station = Node(root, "Station", /*tagged=*/true);
    station.GetTransform().SetLocalScale({2.f, 2.f, 2.f});
    float peak = 0.f;
    // The peak lies between two checks, so the scale is sampled after every short frame.
    auto watch = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            RunFrames(1, 0.01f);
            peak = std::max(peak, station.GetTransform().LocalScale().x);
        }
    };
    Ext::DoScale(&station, true);
    watch(5);  // 0.05 s: half way up
    Ext::DoScale(&station, true);
    // 0.3 s, long enough for the second pulse to end and the scale to return to rest.
    watch(30);
    EXPECT_NEAR(peak, 2.2f, 1e-4f) << "the second pulse starts from rest, not from the first's peak";
    EXPECT_FLOAT_EQ(station.GetTransform().LocalScale().x, 2.f);
}

// The tree holds a tagged child, an untagged child and a tagged one below a hidden parent, so the
// tag and the visibility are tested apart.
TEST_F(StationFunctionsTest, ATaggedPulseSkipsHiddenBranchesAndUntaggedNodes) {
    struct Station : IRestaurantComponent {
        engine::Object* node = nullptr;
        int AreaID() const override { return 1; }
        engine::Object* Transform() const override { return node; }
    };
    engine::Object& station_node = Node(root, "Cooker", true);
    engine::Object& plain = Node(station_node, "Plain");
    engine::Object& shown = Node(station_node, "Shown", true);
    engine::Object& hidden_parent = Node(station_node, "Hidden");
    engine::Object& under_hidden = Node(hidden_parent, "Inner", true);
    hidden_parent.SetActive(false);
    Station station;
    station.node = &station_node;
    Ext::DoClickScale(station);
    RunFrames(5, 0.02f);  // 0.1 s: past the peak
    // The margin above 1 keeps rounding from passing as growth.
    auto grew = [](engine::Object& node) { return node.GetTransform().LocalScale().x > 1.001f; };
    EXPECT_TRUE(grew(station_node));
    EXPECT_FALSE(grew(plain));
    EXPECT_TRUE(grew(shown)) << "its parent pulses too, so it grows at least as much";
    EXPECT_EQ(under_hidden.GetTransform().LocalScale(), engine::Vector3::One());
    EXPECT_EQ(hidden_parent.GetTransform().LocalScale(), engine::Vector3::One());
    // The same node that was skipped above, so the flag is the only difference.
    Ext::DoScale(&plain, /*check_tag=*/false);
    RunFrames(5, 0.02f);
    EXPECT_TRUE(grew(plain)) << "without the tag check the node itself pulses";
}

// Both tracks are set playing "work" first. The reset must clear the extra track and put the
// starting animation, with its own loop setting, on track 0.
TEST_F(StationFunctionsTest, ResettingASkeletonStartsItsFirstAnimationOver) {
    engine::Object& node = Node(root, "Chef");
    auto& animation = node.AddComponent<engine::SkeletonAnimation>();
    node.AddComponent<engine::SkeletonGraphic>();
    animation.SetData(engine::SkeletonData::Parse(
        R"({"animations": [{"name": "idle", "duration": 2}, {"name": "work", "duration": 1}]})", "chef"));
    animation.SetStartingAnimation("idle");
    animation.SetStartingLoop(true);
    animation.SetAnimation(0, "work", false);
    animation.SetAnimation(1, "work", true);
    // Lets time pass on the tracks, so a time of 0 afterwards can only come from the reset.
    RunFrames(3, 0.1f);
    Ext::ResetSkeletonAnimation(&node);
    ASSERT_NE(animation.Track(0), nullptr);
    EXPECT_EQ(animation.Track(0)->animation, "idle");
    EXPECT_TRUE(animation.Track(0)->loop);
    EXPECT_EQ(animation.Track(0)->time, 0.f);
    EXPECT_EQ(animation.Track(1), nullptr);
    // Without a return to the setup pose, parts moved by "work" but not by "idle" would stay where
    // they were.
    EXPECT_EQ(animation.SetupPoseCount(), 1);
    Ext::ResetSkeletonAnimation(&Node(root, "NoSkeleton"));
    Ext::ResetSkeletonAnimation(nullptr);
}

struct SplitCase {
    const char* text;
    std::vector<std::string> parts;
};

// Leading, doubled and trailing commas give no empty entries. Spaces are kept as part of the name,
// so " bun " is not the same name as "bun".
TEST(RestaurantSplitNames, SplitsAtCommasAndLeavesOutEmptyNames) {
    const SplitCase cases[] = {
        {"", {}},
        {"bun", {"bun"}},
        {"bun,patty,cheese", {"bun", "patty", "cheese"}},
        {",bun,,patty,", {"bun", "patty"}},
        {",,,", {}},
        {" bun , patty", {" bun ", " patty"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(RestaurantComponentExtension::SplitNames(c.text), c.parts) << "\"" << c.text << "\"";
}

// Scripted bytes, so the draws of a shuffle can be counted and chosen.
struct ScriptedBytes {
    std::deque<std::uint8_t> bytes;
    int drawn = 0;
    // The returned function points back at this object, which must outlive the shuffle that uses
    // it.
    RestaurantComponentExtension::ByteSource Source() {
        return [this](std::uint8_t& byte) {
            ++drawn;
            if (bytes.empty()) {
                // When the script runs out the source goes on with changing values. 37 is odd, so
                // 256 draws in a row pass through every byte value and a shuffle that rejects some
                // cannot loop for ever.
                byte = static_cast<std::uint8_t>(drawn * 37);
                return true;
            }
            byte = bytes.front();
            bytes.pop_front();
            return true;
        };
    }
};

TEST(RestaurantShuffle, DrawsNothingForNoOrOneElement) {
    for (size_t n : {0u, 1u}) {
        ScriptedBytes bytes;
        std::vector<int> list(n, 7);
        EXPECT_TRUE(Ext::Shuffle(list, bytes.Source()));
        EXPECT_EQ(bytes.drawn, 0);
        EXPECT_EQ(list, std::vector<int>(n, 7));
    }
}

// A byte is reduced modulo the places left, filling the list from its end. Bytes at or above the
// largest multiple of that number are drawn again, or the first places would come up more often.
TEST(RestaurantShuffle, RejectsOnlyTheBytesThatWouldFavourLowPlaces) {
    // 255 elements: 255 × floor(255 / 255) = 255, so only the byte 255 is drawn again.
    ScriptedBytes bytes;
    bytes.bytes = {255, 255, 3};
    std::vector<int> list(255);
    std::iota(list.begin(), list.end(), 0);
    ASSERT_TRUE(Ext::Shuffle(list, bytes.Source()));
    EXPECT_EQ(list[254], 3) << "the first kept byte, 3, swaps place 3 into the last place";
    // 100 elements: 100 × 2 = 200, so 200 to 255 are drawn again.
    ScriptedBytes hundred;
    // 200 and 255 are rejected and 105 is kept for the last place. For the next place 254 is
    // rejected and 10 is kept.
    hundred.bytes = {200, 255, 105, 254, 10};
    std::vector<int> big(100);
    std::iota(big.begin(), big.end(), 0);
    ASSERT_TRUE(Ext::Shuffle(big, hundred.Source()));
    EXPECT_EQ(big[99], 5) << "105 mod 100";
    EXPECT_EQ(big[98], 10) << "99 places left: the bound is 198, so 254 is drawn again and 10 kept";
    std::vector<int> sorted = big;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(100);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all) << "every element is still there once";
}

// A list too long for one byte per draw is refused before the first draw and stays untouched.
TEST(RestaurantShuffle, RefusesMoreThan255ElementsAndAFailingSource) {
    ScriptedBytes bytes;
    std::vector<int> list(256);
    std::iota(list.begin(), list.end(), 0);
    const std::vector<int> before = list;
    EXPECT_FALSE(Ext::Shuffle(list, bytes.Source()));
    EXPECT_EQ(list, before);
    EXPECT_EQ(bytes.drawn, 0);
    std::vector<int> small = {1, 2, 3};
    EXPECT_FALSE(Ext::Shuffle(small, [](std::uint8_t&) { return false; }));
    // A failing source promises only that no element is lost, not their order, so the list is
    // sorted before comparing.
    std::sort(small.begin(), small.end());
    EXPECT_EQ(small, (std::vector<int>{1, 2, 3}));
}

// Uses the default source, whose bytes cannot be scripted, so the test checks just that the order
// changed and the elements did not.
TEST(RestaurantShuffle, TheCryptographicSourceMovesElements) {
    std::vector<int> list(50);
    std::iota(list.begin(), list.end(), 0);
    const std::vector<int> before = list;
    ASSERT_TRUE(Ext::Shuffle(list));
    EXPECT_NE(list, before) << "50 elements left in order by chance: 1 in 50!";
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, before);
}

}  // namespace
}  // namespace game::testing
