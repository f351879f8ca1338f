#include "framework/services/share_data_manager.h"

#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/services/share_data.h"
#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

// A shared record with two properties and one plain member.
class LevelData : public ShareData<LevelData> {
public:
    int Score() const { return _score; }
    void SetScore(int score) {
        _score = score;
        NotifyPropertyChanged("Score");
    }
    const std::string& State() const { return _state; }
    void SetState(std::string state) {
        _state = std::move(state);
        NotifyPropertyChanged("State");
    }
    int plain = 0;

protected:
    std::optional<std::any> property_value(std::string_view property) const override {
        if (property == "Score") return _score;
        if (property == "State") return _state;
        return std::nullopt;
    }

private:
    int _score = 0;
    std::string _state = "None";
};

class LobbyData : public ShareData<LobbyData> {};

std::string text_of(const std::any& value) {
    if (auto* n = std::any_cast<int>(&value)) return std::to_string(*n);
    if (auto* s = std::any_cast<std::string>(&value)) return *s;
    return "?";
}

class ShareDataTest : public HeadlessTest {
protected:
    BaseListenableData::PropertyListener hear(std::string tag) {
        return MakeAction<const std::any&>(
            [this, tag](const std::any& v) { heard.push_back(tag + "=" + text_of(v)); });
    }
    LevelData::Listener hear_record(std::string tag) {
        return MakeAction<LevelData&>(
            [this, tag](LevelData& d) { heard.push_back(tag + " score " + std::to_string(d.Score())); });
    }
    std::vector<std::string> heard;
};

TEST_F(ShareDataTest, NotesAreDeliveredOncePerTickInTheOrderFirstNotedThenTheWholeRecord) {
    auto& manager = StartModule<ShareDataManager>();
    std::shared_ptr<LevelData> data = manager.Data<LevelData>();
    data->AddPropertyListener("Score", hear("Score"));
    data->AddPropertyListener("State", hear("State"));
    data->AddListener(hear_record("record"));

    data->SetState("Playing");
    data->SetScore(1);
    data->SetScore(2);
    data->SetState("Completed");
    data->SetScore(3);
    EXPECT_TRUE(heard.empty());  // nothing before the tick
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"State=Completed", "Score=3", "record score 3"}));

    heard.clear();
    RunFrames(2);  // nothing new noted: nobody is called
    EXPECT_TRUE(heard.empty());

    data->SetScore(4);
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"Score=4", "record score 4"}));
}

TEST_F(ShareDataTest, AChangeNotedByAListenerIsDeliveredInTheNextTick) {
    auto& manager = StartModule<ShareDataManager>();
    std::shared_ptr<LevelData> data = manager.Data<LevelData>();
    data->AddPropertyListener("Score", hear("Score"));
    data->AddPropertyListener("State", MakeAction<const std::any&>([&](const std::any& v) {
                                  heard.push_back("State=" + text_of(v));
                                  if (data->Score() == 0) data->SetScore(10);
                              }));
    data->SetState("Playing");
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"State=Playing"}));
    heard.clear();
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"Score=10"}));
}

TEST_F(ShareDataTest, AMemberThatIsNoPropertyIsReportedAndNotNoted) {
    auto& manager = StartModule<ShareDataManager>();
    std::shared_ptr<LevelData> data = manager.Data<LevelData>();
    data->AddListener(hear_record("record"));
    data->NotifyPropertyChanged("plain");
    EXPECT_TRUE(log.Contains("LevelData PropertyName plain invalid."));
    RunFrames(1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(ShareDataTest, PropertyListenersAreAddedAndRemovedByHandle) {
    auto& manager = StartModule<ShareDataManager>();
    std::shared_ptr<LevelData> data = manager.Data<LevelData>();
    auto twice = hear("twice");
    auto once = hear("once");
    data->AddPropertyListener("Score", twice);
    data->AddPropertyListener("Score", twice);
    data->AddPropertyListener("Score", once);
    data->SetScore(1);
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"once=1", "twice=1", "twice=1"}));

    heard.clear();
    data->RemovePropertyListener("Score", twice);  // both entries
    data->RemovePropertyListener("State", once);   // a name without a list: nothing happens
    data->SetScore(2);
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"once=2"}));

    heard.clear();
    data->RemovePropertyListener("Score", once);
    data->SetScore(3);
    RunFrames(1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(ShareDataTest, AFailingListenerLosesTheTakenChangesButKeepsTheRecordChanged) {
    auto& manager = StartModule<ShareDataManager>();
    std::shared_ptr<LevelData> data = manager.Data<LevelData>();
    bool fail = true;
    data->AddPropertyListener("State", MakeAction<const std::any&>([&](const std::any&) {
                                  if (fail) throw std::runtime_error("state listener broke");
                              }));
    data->AddPropertyListener("Score", hear("Score"));
    data->AddListener(hear_record("record"));
    data->SetState("Playing");
    data->SetScore(5);
    RunFrames(1);
    EXPECT_TRUE(log.Contains("state listener broke"));
    EXPECT_TRUE(heard.empty());
    fail = false;
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"record score 5"}));  // the score note was lost
}

TEST_F(ShareDataTest, RecordsAreOnePerClassAndClearingRenewsThem) {
    auto& manager = StartModule<ShareDataManager>();
    std::shared_ptr<LevelData> level = manager.Data<LevelData>();
    std::shared_ptr<LobbyData> lobby = manager.Data<LobbyData>();
    EXPECT_EQ(manager.Data<LevelData>(), level);
    EXPECT_EQ(manager.DataCount(), 2);
    level->SetScore(7);
    level->AddListener(hear_record("old"));

    manager.ClearAllData({typeid(LevelData)});
    EXPECT_EQ(manager.Data<LevelData>(), level);
    EXPECT_NE(manager.Data<LobbyData>(), lobby);

    manager.ClearAllData();
    std::shared_ptr<LevelData> renewed = manager.Data<LevelData>();
    EXPECT_NE(renewed, level);
    EXPECT_EQ(renewed->Score(), 0);
    EXPECT_EQ(level->Score(), 7);  // a holder of the old record keeps it
    RunFrames(1);
    EXPECT_TRUE(heard.empty());  // ...but it is no longer ticked, and its listeners stayed with it

    std::shared_ptr<LevelData> reset = manager.ResetData<LevelData>();
    EXPECT_NE(reset, renewed);
    EXPECT_EQ(manager.Data<LevelData>(), reset);
    manager.RemoveData<LevelData>();
    EXPECT_EQ(manager.DataCount(), 1);
    EXPECT_NE(manager.Data<LevelData>(), reset);
}

TEST_F(ShareDataTest, AListenerMayRenewTheRecordsWhileTheyAreTicked) {
    auto& manager = StartModule<ShareDataManager>();
    std::weak_ptr<LevelData> first = manager.Data<LevelData>();
    manager.Data<LobbyData>();
    first.lock()->AddListener(MakeAction<LevelData&>([&](LevelData& d) {
        heard.push_back("level " + std::to_string(d.Score()));
        manager.ClearAllData();           // replaces the record being ticked
        manager.RemoveData<LobbyData>();  // and drops the one after it before its turn
    }));
    first.lock()->SetScore(1);
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"level 1"}));
    EXPECT_TRUE(first.expired());  // dropped once its own tick was over
    EXPECT_EQ(manager.DataCount(), 1);
    RunFrames(1);
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
}  // namespace vexa::testing
