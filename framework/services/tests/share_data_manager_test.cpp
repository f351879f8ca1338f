#include "framework/services/share_data_manager.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/random.h"
#include "framework/services/share_data.h"
#include "framework/testing/headless_test.h"
#include "framework/testing/tick_twins.h"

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

// One of a few record classes, each with one property.
template <int N>
class Slot : public ShareData<Slot<N>> {
public:
    int Value() const { return _value; }
    void SetValue(int value) {
        _value = value;
        this->NotifyPropertyChanged("Value");
    }

protected:
    std::optional<std::any> property_value(std::string_view property) const override {
        if (property == "Value") return _value;
        return std::nullopt;
    }

private:
    int _value = 0;
};

using WatchedShareDataManager = vexa::testing::TickWatched<ShareDataManager>;
using EveryFrameShareDataManager = vexa::testing::TickedEveryFrame<ShareDataManager>;

// One manager with what its listeners heard and the records a step may still hold after they were
// replaced. The listeners' own changes follow from what they hear, so two worlds that hear the same
// also change the same. Every record met is kept alive, so that no new record takes a freed one's
// address and the two worlds hook the same records.
struct World {
    ShareDataManager* manager = nullptr;
    std::vector<std::string> heard;
    std::set<const void*> hooked;
    std::vector<std::shared_ptr<BaseListenableData>> met;
    std::vector<std::function<void(int)>> held;  // set the value of a record the manager let go
    int frame = 0;

    template <int N>
    std::shared_ptr<Slot<N>> get() {
        std::shared_ptr<Slot<N>> record = manager->Data<Slot<N>>();
        if (!hooked.insert(record.get()).second) return record;
        met.push_back(record);
        record->AddPropertyListener("Value", MakeAction<const std::any&>([this](const std::any& value) {
                                        const int v = std::any_cast<int>(value);
                                        heard.push_back(std::to_string(frame) + " slot" + std::to_string(N) +
                                                        " value " + std::to_string(v));
                                        react<N>(v);
                                    }));
        record->AddListener(MakeAction<Slot<N>&>([this](Slot<N>& whole) {
            heard.push_back(std::to_string(frame) + " slot" + std::to_string(N) + " whole " +
                            std::to_string(whole.Value()));
        }));
        return record;
    }
    // What a listener does on hearing a value: notes another record's change, renews, drops or makes
    // records, all while the manager delivers.
    template <int N>
    void react(int v) {
        if (v % 5 == 0) set((N + 1) % 3, v + 1);
        if (v % 7 == 0) set(N, v + 2);  // its own record: delivered next tick
        if (v % 11 == 0) renew((N + 2) % 3);
        if (v % 13 == 0) drop((N + 1) % 3);
    }
    template <int N>
    void hold() {
        std::shared_ptr<Slot<N>> record = get<N>();
        held.push_back([record](int value) { record->SetValue(value); });
    }
    void set(int slot, int value) {
        if (slot == 0) get<0>()->SetValue(value);
        if (slot == 1) get<1>()->SetValue(value);
        if (slot == 2) get<2>()->SetValue(value);
    }
    void renew(int slot) {
        if (slot == 0) hold<0>(), manager->ResetData<Slot<0>>(), get<0>();
        if (slot == 1) hold<1>(), manager->ResetData<Slot<1>>(), get<1>();
        if (slot == 2) hold<2>(), manager->ResetData<Slot<2>>(), get<2>();
    }
    void drop(int slot) {
        if (slot == 0) hold<0>(), manager->RemoveData<Slot<0>>();
        if (slot == 1) hold<1>(), manager->RemoveData<Slot<1>>();
        if (slot == 2) hold<2>(), manager->RemoveData<Slot<2>>();
    }
    void clear_all() {
        hold<0>(), hold<1>(), hold<2>();
        manager->ClearAllData();
    }
    // Records no longer held by the manager note a change: nobody delivers it.
    void note_on_held(int value) {
        for (const auto& set_value : held) set_value(value);
    }
};

TEST_F(ShareDataTest, EachFrameDeliversWhatDeliveringEveryFrameDoesThroughSeededChanges) {
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        engine::Random random(seed);
        auto& sleeper = StartModule<WatchedShareDataManager>();
        auto& plain = root.AddComponent<EveryFrameShareDataManager>();
        engine.StartTask(plain, plain.Init(nullptr, {}));
        ASSERT_TRUE(RunUntil([&] { return plain.IsEnabled(); }));
        plain.SetEnable(false);  // out of the walks: the test delivers its records itself
        World worlds[2];
        worlds[0].manager = &sleeper;
        worlds[1].manager = &plain;
        int asleep_frames = 0;
        for (int frame = 0; frame < 600; ++frame) {
            // Quiet stretches, where the manager sleeps, between bursts of changes.
            const int steps = random.Range(0, 4) == 0 ? random.Range(1, 5) : 0;
            for (int step = 0; step < steps; ++step) {
                const int kind = random.Range(0, 10);
                const int slot = random.Range(0, 3);
                const int value = random.Range(1, 200);
                for (World& world : worlds) {
                    world.frame = frame;
                    if (kind < 6)
                        world.set(slot, value);
                    else if (kind == 6)
                        world.renew(slot);
                    else if (kind == 7)
                        world.drop(slot);
                    else if (kind == 8)
                        world.clear_all();
                    else
                        world.note_on_held(value);
                }
            }
            for (World& world : worlds) world.frame = frame;
            RunFrames(1);
            plain.Deliver(1.f / 60.f);
            ASSERT_EQ(worlds[0].heard, worlds[1].heard) << "frame " << frame;
            if (sleeper.TicksAsleep()) ++asleep_frames;
        }
        EXPECT_GT(worlds[0].heard.size(), 100u);
        // Most frames have nothing to deliver, and the manager sleeps through them.
        EXPECT_GT(asleep_frames, 300);
        engine::Destroy(sleeper);
        engine::Destroy(plain);
        RunFrames(1);
    }
}

// A record handed out lives on with its holder after its manager is gone, and still takes notes.
TEST_F(ShareDataTest, ARecordOutlivingItsManagerStillTakesNotes) {
    auto& manager = StartModule<ShareDataManager>();
    std::shared_ptr<LevelData> data = manager.Data<LevelData>();
    data->AddListener(hear_record("record"));
    engine::Destroy(manager);
    RunFrames(1);
    data->SetScore(3);
    EXPECT_TRUE(data->HasNotedChanges());
    data->Tick(0.f);
    EXPECT_EQ(heard, std::vector<std::string>{"record score 3"});
}

// A record made, renewed or noted while the manager sleeps is delivered in the next frame.
TEST_F(ShareDataTest, TheFirstNoteAfterAQuietStretchIsDeliveredInTheNextFrame) {
    auto& manager = StartModule<WatchedShareDataManager>();
    RunFrames(3);
    EXPECT_TRUE(manager.TicksAsleep());
    std::shared_ptr<LevelData> data = manager.Data<LevelData>();
    data->AddListener(hear_record("made"));
    data->SetScore(1);
    EXPECT_FALSE(manager.TicksAsleep());
    RunFrames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"made score 1"});
    RunFrames(1);
    EXPECT_TRUE(manager.TicksAsleep());
    std::shared_ptr<LevelData> renewed = manager.ResetData<LevelData>();
    renewed->AddListener(hear_record("renewed"));
    data->SetScore(2);  // the old record wakes nobody
    EXPECT_TRUE(manager.TicksAsleep());
    renewed->SetScore(3);
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"made score 1", "renewed score 3"}));
}

// A record whose making makes the records of other classes first, through the manager.
ShareDataManager* g_making_manager = nullptr;
class MakingData : public ShareData<MakingData> {
public:
    MakingData() {
        if (!g_making_manager) return;
        g_making_manager->Data<Slot<0>>();
        g_making_manager->Data<Slot<1>>();
        g_making_manager->Data<Slot<2>>();
    }
};

TEST_F(ShareDataTest, ARecordRenewedWhileItsMakingMakesOthersTakesItsOwnPlace) {
    auto& manager = StartModule<WatchedShareDataManager>();
    std::shared_ptr<MakingData> first = manager.Data<MakingData>();
    ASSERT_EQ(manager.DataCount(), 1);
    g_making_manager = &manager;
    // The three records made meanwhile move the list the renewed record's place was found in.
    std::shared_ptr<MakingData> renewed = manager.ResetData<MakingData>();
    g_making_manager = nullptr;
    EXPECT_NE(renewed, first);
    EXPECT_EQ(manager.Data<MakingData>(), renewed);
    EXPECT_EQ(manager.DataCount(), 4);
    renewed->AddListener(MakeAction<MakingData&>([&](MakingData&) { heard.push_back("renewed"); }));
    renewed->NotifyPropertyChanged("nothing");  // no such property: noted nowhere
    manager.Data<Slot<1>>()->AddListener(
        MakeAction<Slot<1>&>([&](Slot<1>& d) { heard.push_back("slot1 " + std::to_string(d.Value())); }));
    RunFrames(2);
    EXPECT_TRUE(manager.TicksAsleep());
    manager.Data<Slot<1>>()->SetValue(4);
    RunFrames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"slot1 4"});
}

}  // namespace
}  // namespace vexa::testing
