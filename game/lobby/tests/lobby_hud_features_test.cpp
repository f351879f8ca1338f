/*
 * Checks which entry answers for a lobby feature while entries are added, covered by a later one
 * and removed. The entries write their names into a vector local to the test, so its order tells
 * who was reached. Add returns a registration, and the entry answers only while that is alive and
 * not removed, so scope steers these tests as much as calls do.
 */
#include "game/lobby/lobby_hud_features.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

// An entry that records the windows asked of it and answers as the test sets it.
class RecordingEntry : public LobbyHudFeatureRegistry::Entry {
public:
    explicit RecordingEntry(std::string name, std::vector<std::string>& opened)
        : _name(std::move(name)), _opened(&opened) {}
    // Null is also what a feature without an entry gives, so the recorded name is the only proof
    // that this entry was reached.
    vexa::WindowUI* OpenWindow() override {
        _opened->push_back(_name);
        return nullptr;
    }
    bool HasReminder() override { return reminder; }
    bool reminder = false;

private:
    std::string _name;
    // Not owned: the vector has to outlive the entry, so the tests declare it first.
    std::vector<std::string>* _opened;
};

TEST(LobbyHudFeatureRegistry, EachFeatureIsAnsweredByItsOwnEntryAndTheOthersKeepTheDefault) {
    LobbyHudFeatureRegistry registry;
    std::vector<std::string> opened;
    RecordingEntry spin("spin", opened), match("match", opened);
    spin.reminder = true;
    auto spin_added = registry.Add(LobbyFeature::CoinSpin, spin);
    auto match_added = registry.Add(LobbyFeature::TileMatch, match);

    registry.OpenWindow(LobbyFeature::TileMatch);
    registry.OpenWindow(LobbyFeature::CoinSpin);
    EXPECT_EQ(registry.OpenWindow(LobbyFeature::Mail), nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"match", "spin"}));
    EXPECT_TRUE(registry.IsUnlocked(LobbyFeature::CoinSpin))
        << "an entry is unlocked unless it says otherwise";
    EXPECT_TRUE(registry.HasReminder(LobbyFeature::CoinSpin));
    EXPECT_FALSE(registry.HasReminder(LobbyFeature::TileMatch));
    EXPECT_FALSE(registry.IsUnlocked(LobbyFeature::Mail)) << "a feature without an entry stays locked";
}

TEST(LobbyHudFeatureRegistry, RemovingAnEntryUncoversTheOneBeforeAndALaterOneAnswersFirst) {
    LobbyHudFeatureRegistry registry;
    std::vector<std::string> opened;
    RecordingEntry first("first", opened), second("second", opened);
    auto first_added = registry.Add(LobbyFeature::CoinSpin, first);
    {
        // Gone at the closing brace, so the call inside the block records "second" and the same
        // call after it records "first".
        auto second_added = registry.Add(LobbyFeature::CoinSpin, second);
        EXPECT_TRUE(second_added.Active());
        registry.OpenWindow(LobbyFeature::CoinSpin);
    }
    registry.OpenWindow(LobbyFeature::CoinSpin);
    EXPECT_EQ(opened, (std::vector<std::string>{"second", "first"}));

    LobbyHudFeatureRegistry::Registration moved = std::move(first_added);
    // The move leaves one holder of the entry, and the emptied one has to report inactive.
    EXPECT_FALSE(first_added.Active());
    EXPECT_TRUE(moved.Active());
    moved.Remove();
    EXPECT_FALSE(moved.Active());
    EXPECT_FALSE(registry.IsUnlocked(LobbyFeature::CoinSpin));
    registry.OpenWindow(LobbyFeature::CoinSpin);
    EXPECT_EQ(opened.size(), 2u) << "no entry is left to open a window";
}

TEST(LobbyHudFeatureRegistry, ARegistrationOutlivingItsRegistryLeavesQuietly) {
    std::vector<std::string> opened;
    RecordingEntry entry("spin", opened);
    // Declared outside the block so that the registry is destroyed first.
    LobbyHudFeatureRegistry::Registration added;
    {
        LobbyHudFeatureRegistry registry;
        added = registry.Add(LobbyFeature::CoinSpin, entry);
        EXPECT_TRUE(added.Active());
    }
    EXPECT_FALSE(added.Active());
    // The registry is already destroyed, so neither this call nor the destructor after it may
    // reach into it.
    added.Remove();
}

}  // namespace
}  // namespace game
