// The level's guests on the shipped first restaurant with the real playfield: arrivals on the
// timeline, the shop's limit, patience by stage and the mood it shows, which guest a food goes to,
// serving with its price, tip and combo, running out of patience in every kind of level, the robot's
// events, and the characters and timelines the level refuses to trust.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "game/model/restaurant_share_data.h"
#include "game/restaurant/combo_effect_ui.h"
#include "game/restaurant/customer_display.h"
#include "game/restaurant/order_ui.h"
#include "game/restaurant/seat_ui.h"
#include "game/restaurant/tests/kitchen_fixture.h"

namespace game::testing {
namespace {

using json = nlohmann::json;
using Stage = CustomerPatienceStage;

// The IDs reappear as text in the robot test, which hears them as "104" and "105".
constexpr int kBurger = 104, kCola = 105;
// A step that binary fractions hold exactly, so that patience and clocks add up without noise.
constexpr float kDt = 0.25f;

// Shared base for the guest tests. The config is edited first, by Timeline and LevelRow, then
// StartKitchen and PlayKitchen run on it, so an edit belongs before those two calls. Time then
// moves by Tick, and guests either walk in from the queue or are put in their seats by Seat.
class GuestTest : public KitchenTest {
protected:
    // The first level's guests: one per (gap, foods), in this order unless shuffled.
    void Timeline(const std::vector<std::pair<float, std::vector<int>>>& items, int shuffle = 1,
                  int timeout = 0, int patience = 25) {
        json list = json::array();
        // The gap is the time to wait after the previous guest, not a time since the level began.
        // Gaps of 0, 2 and 2 therefore bring guests at 0, 2 and 4 seconds.
        for (const auto& [gap, foods] : items) list.push_back({{"Time", gap}, {"Type", 0}, {"Foods", foods}});
        // Only the Items of level 1011 are replaced, so a test that plays another level would
        // still see that level's own timeline.
        for (auto& row : Map1()["Timeline"])
            if (row["LevelId"] == 1011) row["Items"] = list;
        // The value reads backwards from its name: 1 keeps the guests in the written order, and
        // the shuffle tests pass 0 to get them mixed.
        LevelRow(1011)["ShuffleTimeline"] = shuffle;
        // 0 makes a level without a clock, which fills its queue once. A positive value makes a
        // timed level, whose queue is filled again when it runs empty.
        LevelRow(1011)["Timeout"] = timeout;
        LevelRow(1011)["OverlappedDefaultPatience"] = patience;
    }
    CustomerManager& Manager() {
        auto* manager = scene->submodule<CustomerManager>();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    // One tick is a quarter of a second, so four make a second and Tick(40) is ten. The test clock
    // and the frame move by the same amount, 250 ms and kDt; changing one without the other would
    // let timers that read different sources drift apart.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(250);
            RunFrames(1, kDt);
        }
    }
    // The guests seated at once with their orders shown, as the tutorial seats them.
    std::vector<Customer*> Seat(int count) {
        // The queue is paused first so that later ticks bring in nobody beyond the guests asked
        // for. It stays paused until a test calls ResumeQueue.
        Manager().PauseQueue();
        Manager().ForceProduceCustomer(count);
        std::vector<Customer*> seated;
        // The pointers are borrowed from the manager's list, which holds the guests by smart
        // pointer. They are good only while the guest exists, so a test that ticks until a guest
        // has walked out must not touch its pointer afterwards. The result holds all guests in the
        // shop, not just the new ones.
        for (const auto& guest : Manager().CustomerBornList()) seated.push_back(guest.get());
        return seated;
    }
    // Ticks until `guest` has left its seat (or `max` ticks).
    void UntilGone(const Customer& guest, int max = 400) {
        // The limit keeps a guest that does not leave from hanging the run. Reaching it is no
        // failure here, so callers check the state themselves. The default of 400 ticks is 100
        // seconds.
        for (int i = 0; i < max && guest.State < CustomerState::ReadyWalkOut; ++i) Tick();
    }
    // Finds the first entry of that food not yet provided. In an order of two burgers the first
    // call gives entry 0 and, once that is marked, the next call gives entry 1.
    static Customer::FoodData& Entry(Customer& guest, int food) {
        for (auto& entry : guest.FoodDataList)
            if (entry.FoodID == food && !entry.IsProvided) return entry;
        // The failure is recorded without stopping the test, and the first entry is returned
        // because a reference has to refer to something.
        ADD_FAILURE() << "no open entry " << food;
        return guest.FoodDataList.front();
    }
    // The playfield's hand-over marks the entry when the food leaves; its landing serves it.
    static void Land(Customer& guest, int food) {
        Customer::FoodData& entry = Entry(guest, food);
        // The mark comes before ProvideFood, in the order the playfield uses. It also makes a
        // second Land of the same food pick the next open entry instead of this one.
        entry.IsProvided = true;
        guest.ProvideFood(entry, false);
    }
    // A missing bar counts as not shown. ActiveSelf looks at the bar's own switch, not at whether
    // its parents are active.
    static bool Shown(engine::Image* bar) { return bar && bar->GetObject().ActiveSelf(); }
    // The effects on the effect layer made from templates whose path starts with `path`.
    int Effects(const std::string& path) {
        // Keeps the part after the last slash, so "Effect/Combo2_effect" becomes "Combo2_effect".
        // A path without a slash is used whole, because npos + 1 wraps to 0.
        const std::string name = path.substr(path.find_last_of('/') + 1);
        engine::Object* layer = root.Find("UIRoot/CommonUIEffect");
        int found = 0;
        for (int i = 0; layer && i < layer->ChildCount(); ++i)
            found += layer->Child(i)->Name().starts_with(name) && !layer->Child(i)->IsDestroyed();
        return found;
    }
};

TEST_F(GuestTest, GuestsArriveWhenTheScaledClockPassesEachGapAndTheRemainderCarriesOver) {
    // On the 8th tick the clock stands at exactly 2 and nobody comes, so a gap has to be passed,
    // not just reached. The 0.25 left over at each arrival is kept; if the clock went back to 0
    // instead, the guests would come on ticks 1, 10 and 19.
    Timeline({{0.f, {kBurger}}, {2.f, {kBurger}}, {2.f, {kCola}}});
    StartKitchen(/*real_guests=*/true);
    PlayKitchen(1011);
    std::vector<int> arrivals;  // the tick on which each guest came in
    for (int tick = 1; tick <= 20; ++tick) {
        const size_t before = Manager().CustomerBornList().size();
        Tick();
        if (Manager().CustomerBornList().size() > before) arrivals.push_back(tick);
    }
    // 0 is passed by the first tick; 2 by the 9th after it (2.25); 4 by the 17th.
    EXPECT_EQ(arrivals, (std::vector<int>{1, 9, 17}));
    EXPECT_EQ(EventCount(GameGuideEventType::CustomerProduced, 0), 3);
    EXPECT_TRUE(Manager().CustomerWaitQueue().empty()) << "a level without a clock fills its queue once";
}

TEST_F(GuestTest, AFullShopStopsTheArrivalClockAndTheNextGuestComesAsSoonAsAPlaceFrees) {
    // The patience of 200 seconds keeps the first four guests in the shop through the whole test.
    // With the usual 25 one could leave during the ten full seconds and free a place too early.
    Timeline({{0.f, {kBurger}},
              {0.f, {kBurger}},
              {0.f, {kBurger}},
              {0.f, {kBurger}},
              {0.5f, {kCola}},
              {0.5f, {kCola}}},
             1, 0, 200);
    StartKitchen(true);
    PlayKitchen(1011);
    Tick(4);
    EXPECT_EQ(Manager().CustomerBornList().size(), 4u) << "one guest a tick while the gaps are 0";
    const float clock_when_full = Manager().QueueEscapeTime();
    EXPECT_FLOAT_EQ(clock_when_full, 1.f) << "gaps of 0 take nothing from the clock";
    Tick(40);  // ten seconds with the shop full
    EXPECT_EQ(Manager().CustomerBornList().size(), 4u) << "the shop holds four";
    EXPECT_FLOAT_EQ(Manager().QueueEscapeTime(), clock_when_full) << "the full seconds do not count";
    // With a fifth place the clock starts from the 1 second it was stopped at, already past the
    // gap of 0.5, so the next tick brings the cola guest. The one after it finds the shop full
    // again and stays in the queue.
    Manager().SetCustomerMaxCount(5);
    Tick();
    EXPECT_EQ(Manager().CustomerBornList().size(), 5u) << "its gap had passed: at once";
    Tick();
    EXPECT_EQ(Manager().CustomerBornList().size(), 5u);
    EXPECT_EQ(Manager().CustomerWaitQueue().size(), 1u);
    // Counts the guests in the shop together with those still queued: 5 + 1.
    EXPECT_EQ(Manager().GetLeftCustomerCount(), 6);
    // Four seats for five guests: the fifth waits unseen for a seat.
    Tick(20);
    int seated = 0;
    // The comparison adds 1 for a guest with a seat and 0 for one without.
    for (const auto& guest : Manager().CustomerBornList()) seated += guest->GetSeatUI() != nullptr;
    EXPECT_EQ(seated, 4);
    Manager().ResetCustomerMaxCount();
    EXPECT_EQ(Manager().CustomerMaxCount(), CustomerManager::kShopLimit);
}

TEST_F(GuestTest, ATimedLevelAddsTheWholeTimelineAgainAndExtraGuestsRepeatIt) {
    Timeline({{0.f, {kBurger}}, {1.f, {kCola}}, {2.f, {kBurger, kCola}}}, 1, 90);
    StartKitchen(true);
    PlayKitchen(1011);
    // Called before any tick, so the level's own three guests are still in the queue and the seven
    // new ones are added behind them.
    Manager().AddCustomer(7);
    std::vector<int> indices;
    std::vector<float> gaps;
    for (const auto& guest : Manager().CustomerWaitQueue()) {
        indices.push_back(guest->CustomerIndex);
        gaps.push_back(guest->TimelineItem.Time);
    }
    EXPECT_EQ(gaps, (std::vector<float>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0}))
        << "the level's three, then seven from entries 0, 1, 2, 0, 1, 2, 0";
    // The added guests are numbered from 0 again, and the timeline entry is the number modulo the
    // three entries: guest 6 takes entry 0, with its gap of 0. An index is therefore not unique
    // within the queue.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 0, 1, 2, 3, 4, 5, 6}));
    // Clears the real queue through the reference the manager returns. The next tick refills it
    // with the three entries and lets none of them in yet, although the first gap is 0.
    Manager().CustomerWaitQueue().clear();
    Tick();
    EXPECT_EQ(Manager().CustomerWaitQueue().size(), 3u) << "an empty queue of a timed level fills again";
}

TEST_F(GuestTest, AShuffledTimelineIsANewOrderEachPassFromTheSeededSource) {
    std::vector<std::pair<float, std::vector<int>>> items;
    // All guests order the same food, and the gaps 0 to 11 serve as labels, so reading the gaps
    // back tells which entry stands where.
    for (int i = 0; i < 12; ++i) items.push_back({static_cast<float>(i), {kBurger}});
    Timeline(items, /*shuffle=*/0);
    StartKitchen(true);
    PlayKitchen(1011);
    // Reads the queue and then empties it, so that the next pass can be compared alone and not
    // with the first one still in front of it.
    auto order = [&] {
        std::vector<float> gaps;
        for (const auto& guest : Manager().CustomerWaitQueue()) gaps.push_back(guest->TimelineItem.Time);
        Manager().CustomerWaitQueue().clear();
        return gaps;
    };
    const std::vector<float> first = order();
    std::vector<float> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    // This could fail by chance if the shuffle gave back the written order, but the source is
    // seeded, so the outcome is the same on each run.
    EXPECT_NE(first, sorted) << "shuffled";
    ASSERT_EQ(sorted.size(), 12u);
    EXPECT_EQ(sorted.front(), 0.f);
    // Twelve is the length of the timeline, so this adds exactly one more full pass.
    Manager().AddCustomer(12);
    EXPECT_NE(order(), first) << "each pass its own order";
}

TEST_F(GuestTest, ATimelineTooLongToShuffleIsReportedAtTheStartAndPlayedInItsOrder) {
    std::vector<std::pair<float, std::vector<int>>> items;
    // One guest more than a shuffle can take. As the gaps rise from 0 to 255, a sorted queue at
    // the end means the written order was kept although a shuffle was asked for.
    for (int i = 0; i < 256; ++i) items.push_back({static_cast<float>(i), {kBurger}});
    Timeline(items, /*shuffle=*/0);
    StartKitchen(true);
    PlayKitchen(1011);
    EXPECT_EQ(LogCount("the timeline has 256 guests, more than the 255 a shuffle can take"), 1);
    std::vector<float> gaps;
    for (const auto& guest : Manager().CustomerWaitQueue()) gaps.push_back(guest->TimelineItem.Time);
    ASSERT_EQ(gaps.size(), 256u);
    EXPECT_TRUE(std::is_sorted(gaps.begin(), gaps.end()));
}

TEST_F(GuestTest, PatienceDrainsAtEachStagesRateAndTheGuestShowsItsMood) {
    Timeline({{0.f, {kBurger}}});
    StartKitchen(true);
    PlayKitchen(1011);
    Customer& guest = *Seat(1).at(0);
    OrderUI* order = guest.GetOrderUI();
    ASSERT_NE(order, nullptr);
    ASSERT_NE(guest.Display(), nullptr);
    // Patience 25 s; stages at fractions 0.7, 0.45 and 0.2; drain 1, 1, 1.5 and 2 from Happy to Angry.
    struct Sample {
        int ticks;  // since the guest sat down
        Stage stage;
        const char* clip;
        engine::Image* (OrderUI::*bar)() const;
    };
    // At 0.25 s a tick, Normal begins at 7.5 s used (tick 30) and Upset at 13.75 (tick 55). Upset
    // uses 0.375 a tick, so tick 72 stands at 20.125, the first past 20, and is Angry. Each sample
    // lies inside its stage, away from these edges.
    const Sample samples[] = {{20, Stage::Happy, "idle", &OrderUI::GreenBar},
                              {40, Stage::Normal, "idle", &OrderUI::YellowBar},
                              {62, Stage::Upset, "upset", &OrderUI::YellowBar},
                              {75, Stage::Angry, "angry", &OrderUI::RedBar}};
    int done = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.ticks);
        // The sample ticks count from the moment of sitting down, so only the difference to the
        // previous sample is run.
        Tick(s.ticks - done);
        done = s.ticks;
        EXPECT_EQ(guest.PatienceStage, s.stage);
        EXPECT_EQ(guest.Display()->CurrentAnimationName(), s.clip);
        // Exactly one bar may be on at a time. Normal and Upset share the yellow one, so only the
        // clip tells those two apart.
        for (auto bar : {&OrderUI::GreenBar, &OrderUI::YellowBar, &OrderUI::RedBar})
            EXPECT_EQ(Shown((order->*bar)()), bar == s.bar);
        // The green bar's fill is kept up to date in all four stages, including those in which the
        // bar itself is hidden.
        EXPECT_FLOAT_EQ(order->GreenBar()->FillAmount(), guest.PatienceProcess());
    }
    // Angry from 20.125 s used, 0.5 s a tick: out at 25 on the 82nd tick.
    Tick(81 - done);
    EXPECT_EQ(guest.State, CustomerState::WaitFinishing);
    Tick();
    EXPECT_GE(guest.State, CustomerState::ReadyWalkOut);
}

TEST_F(GuestTest, PatienceStagesChangeStrictlyPastTheirBounds) {
    Timeline({{0.f, {kBurger}}}, 1, 0, 10);
    StartKitchen(true);
    PlayKitchen(1011);
    Customer& guest = *Seat(1).at(0);
    struct Case {
        float used;
        Stage stage;
    };
    // Fractions 0.7, 0.45 and 0.2 themselves belong to the stage below.
    for (const Case& c : {Case{2.9f, Stage::Happy}, Case{3.f, Stage::Normal}, Case{5.5f, Stage::Upset},
                          Case{8.f, Stage::Angry}}) {
        SCOPED_TRACE(c.used);
        // ResetPatience takes the seconds already used, not those left: 2.9 of 10 leaves 0.71 and
        // is still Happy, while 3 leaves exactly 0.7 and is Normal.
        guest.ResetPatience(c.used);
        EXPECT_EQ(guest.PatienceStage, c.stage);
    }
    // Step 2 puts the guest on the second bound, 0.45 left, which is 5.5 of 10 seconds used. A
    // step beyond the third changes nothing, so the value is the same after the next call.
    Manager().SetCustomerPatience(2);
    EXPECT_FLOAT_EQ(guest.PatienceScheduler.EscapeValue, 10.f * (1.f - 0.45f)) << "the tutorial's edge";
    Manager().SetCustomerPatience(4);
    EXPECT_FLOAT_EQ(guest.PatienceScheduler.EscapeValue, 10.f * (1.f - 0.45f)) << "no fourth step";
}

TEST_F(GuestTest, AMagicPatienceBoostLengthensPatienceTruncated) {
    Timeline({{0.f, {kBurger}}});
    StartKitchen(true);
    RestaurantSceneParam param = Param(1011);
    // The level is started and its target closed in separate steps, because the boost has to be
    // set between them: the queue is made at the start, and the boost reaches only guests made
    // after it is set.
    StartLevel(param);
    Data().MagicAddPatiencePercent = 0.5f;
    CloseKitchenTarget();
    Customer& guest = *Seat(1).at(0);
    EXPECT_FLOAT_EQ(guest.PatienceScheduler.MaxValue, 25.f) << "guests were made at the start";
    // The new guest gets 25 * 1.5 = 37.5 seconds, and the fraction is dropped.
    Manager().AddCustomer(1);
    EXPECT_FLOAT_EQ(Manager().CustomerWaitQueue().back()->PatienceScheduler.MaxValue, 37.f)
        << "37.5 truncated";
}

TEST_F(GuestTest, AFoodGoesToTheWaitingGuestWithTheLeastPatienceWhoseOrderStillWantsIt) {
    Timeline({{0.f, {kBurger}}, {0.f, {kBurger, kCola}}, {0.f, {kBurger, kBurger}}, {0.f, {kCola}}});
    StartKitchen(true);
    PlayKitchen(1011);
    std::vector<Customer*> guests = Seat(3);
    ASSERT_EQ(guests.size(), 3u);
    Customer& calm = *guests[0];         // burger
    Customer& partial = *guests[1];      // burger and cola
    Customer& twice = *guests[2];        // two burgers
    // The arguments are seconds used, so the guest with the largest one has the least patience
    // left.
    calm.ResetPatience(25.f * 0.7f);     // fraction 0.3
    partial.ResetPatience(25.f * 0.4f);  // 0.6
    twice.ResetPatience(25.f * 0.5f);    // 0.5
    Customer* found = nullptr;
    Customer::FoodData* entry = nullptr;
    ASSERT_TRUE(Manager().FindMatchOrder(kBurger, found, entry));
    EXPECT_EQ(found, &calm) << "0.3 before 0.5 and 0.6";
    // With its only food served, this guest drops out of the search, and the next one is chosen
    // between 0.5 and 0.6.
    Land(calm, kBurger);
    ASSERT_TRUE(Manager().FindMatchOrder(kBurger, found, entry));
    EXPECT_EQ(found, &twice);
    EXPECT_EQ(entry, &twice.FoodDataList[0]) << "the first open entry of the two";
    Land(twice, kBurger);
    // Serving gave 5 seconds back, so the guest is set to 0.2 left to make it the least patient
    // again. Only then does the search have to choose between its two burgers, and it must skip
    // the one already provided.
    twice.ResetPatience(25.f * 0.8f);  // served patience back; now the least again
    ASSERT_TRUE(Manager().FindMatchOrder(kBurger, found, entry));
    EXPECT_EQ(found, &twice);
    EXPECT_EQ(entry, &twice.FoodDataList[1]);
    // Part of an order served: its patience comes back, 5 s a food, never below 0.
    partial.ResetPatience(3.f);
    // 3 seconds used less the 5 given back would be -2, which is held at 0, so patience cannot
    // grow beyond full.
    Land(partial, kCola);
    EXPECT_FLOAT_EQ(partial.PatienceScheduler.EscapeValue, 0.f);
    EXPECT_FALSE(partial.FindMatchOrder(kCola)) << "served already";
    EXPECT_TRUE(partial.FindMatchOrder(kBurger));
    // No food for a guest without patience left, nor for one whose order is not shown yet.
    partial.PatienceScheduler.EscapeValue = 25.f;
    EXPECT_FALSE(partial.FindMatchOrder(kBurger));
    Manager().ResumeQueue();
    Manager().AddCustomer(1);
    // Stops on the tick the fourth guest comes in, because it has to be caught while it is still
    // walking and its order is not shown.
    for (int i = 0; i < 3 && Manager().CustomerBornList().size() < 4; ++i) Tick();
    ASSERT_EQ(Manager().CustomerBornList().size(), 4u);
    Customer& walking = *Manager().CustomerBornList().back();
    EXPECT_LT(walking.State, CustomerState::WaitFinishing);
    EXPECT_FALSE(walking.FindMatchOrder(kBurger));
}

TEST_F(GuestTest, AnOwnedSmallFoodGoesByItselfToAGuestBelowTheLevelsPatienceMark) {
    Timeline({{0.f, {kBurger}}, {0.f, {kBurger}}});
    StartKitchen(true);
    PlayKitchen(1011);
    Give(BoostType::SmallFood, 2);
    ASSERT_EQ(scene->AutoSmallFoodPatient(), 50) << "a level without a clock and a coin target";
    std::vector<Customer*> guests = Seat(2);
    ASSERT_EQ(guests.size(), 2u);
    // With patience paused the ticks below do not drain it, so the first guest stays at exactly
    // 0.5 for the rest of the test.
    for (Customer* guest : guests) guest->PausePatience();
    guests[0]->ResetPatience(25.f * 0.5f);  // exactly at the mark
    guests[1]->ResetPatience(25.f * 0.5f);
    Tick();
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SmallFood), 2) << "0.5 is not below 0.5";
    guests[1]->ResetPatience(25.f * 0.6f);  // fraction 0.4
    Tick();
    // The boost is taken when the food sets off, not when it lands: the count is already down
    // while the guest is still marked as waiting for it.
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SmallFood), 1) << "one boost, for one guest";
    EXPECT_TRUE(guests[1]->IsUseSmallFood) << "on its way";
    EXPECT_FALSE(guests[0]->IsUseSmallFood);
    // Up to two seconds are allowed for the flight, and the loop ends as soon as the mark is
    // cleared.
    for (int i = 0; i < 8 && guests[1]->IsUseSmallFood; ++i) Tick();  // the flight takes a second
    EXPECT_FALSE(guests[1]->IsUseSmallFood);
    EXPECT_FLOAT_EQ(guests[1]->PatienceScheduler.EscapeValue, 0.f) << "patience full again";
    // Still 1 after the landing: the other guest at 0.5 has not used the second boost, nor has the
    // served one taken another.
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SmallFood), 1);
}

TEST_F(GuestTest, AServedOrderPaysItsPriceAndTipAndTwoQuickOrdersMakeACombo) {
    Timeline({{0.f, {kBurger}}, {0.f, {kBurger}}});
    StartKitchen(true);
    PlayKitchen(1011);
    std::vector<Customer*> guests = Seat(2);
    ASSERT_EQ(guests.size(), 2u);
    std::vector<std::pair<int, bool>> completed;
    scene->OnOrderCompleted.Connect([&](Customer*, const std::vector<int>& foods, bool finished) {
        completed.push_back({static_cast<int>(foods.size()), finished});
    });
    RestaurantTrayComponent& plate = Tray("tray_plate_1");
    // Puts a finished burger straight on the plate, so no cooking time enters into the combo or
    // the tip.
    plate.RecoverDropFood(kBurger);
    TapArea("tray_plate_1");
    EXPECT_TRUE(scene->HasFoodFlying());
    Step(6);  // the 0.25 s flight lands
    EXPECT_FALSE(scene->HasFoodFlying());
    ASSERT_EQ(completed.size(), 1u);
    // A burger of bun 8 and patty 12; the tip is a fifth of it by the patience left, rounded up.
    EXPECT_EQ(Data().TipCoin, 4);
    EXPECT_EQ(Data().CurrentPassValue(), 24);
    plate.RecoverDropFood(kBurger);
    TapArea("tray_plate_1");
    Step(6);
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_EQ(Data().ComboCountDict[2], 1) << "a combo of two";
    // Both orders pay 24 and the combo adds its 10 coins on top, so the level stands at 58.
    EXPECT_EQ(Data().CurrentPassValue(), 24 + 24 + Data().ComboCoin);
    EXPECT_EQ(Data().ComboCoin, 10);
    EXPECT_EQ(SoundCount("sfx_combo_2"), 1);
    EXPECT_EQ(Effects("Effect/Combo2_effect"), 1);
    EXPECT_EQ(Data().ServeCustomerCount, 2);
    for (Customer* guest : guests) {
        UntilGone(*guest, 20);  // two seconds of cheering
        EXPECT_GE(guest->State, CustomerState::ReadyWalkOut);
    }
}

// The name becomes the end of the test's name, and fails_level is the result expected for that
// fail type.
struct TimeoutCase {
    const char* name;
    LevelFailType fail;
    bool fails_level;
};

class TimedOutGuest : public GuestTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(TimedOutGuest, HasItsOrderCompletedOnceAndFailsOnlyALevelThatForbidsLeaving) {
    const TimeoutCase& c = GetParam();
    Timeline({{0.f, {kBurger, kCola}}}, 1, 0, 3);
    LevelRow(1011)["LevelFailType"] = static_cast<int>(c.fail);
    StartKitchen(true);
    PlayKitchen(1011);
    std::vector<std::vector<int>> completed;
    scene->OnOrderCompleted.Connect([&](Customer*, const std::vector<int>& foods, bool finished) {
        // An order with one of its two foods served still counts as not finished.
        EXPECT_FALSE(finished);
        completed.push_back(foods);
    });
    Customer& guest = *Seat(1).at(0);
    Land(guest, kCola);  // one of two foods served: 5 s back, of 3
    UntilGone(guest);
    ASSERT_GE(guest.State, CustomerState::ReadyWalkOut);
    EXPECT_EQ(completed, (std::vector<std::vector<int>>{{kCola}})) << "with what it was served";
    EXPECT_FALSE(guest.GetOrderUI() && guest.GetOrderUI()->InShow()) << "its bubble is hidden";
    // Leave and All are the types that forbid a guest to leave. With the others the guest goes
    // just the same and LeaveCount still rises, but the level carries on.
    EXPECT_EQ(Data().TriggeredFailedType, c.fails_level ? LevelFailType::Leave : LevelFailType::None);
    EXPECT_EQ(EventCount(GameGuideEventType::LevelFailed, 3), c.fails_level ? 1 : 0);
    Tick(40);  // it walks out
    EXPECT_EQ(completed.size(), 1u) << "never twice";
    EXPECT_EQ(Data().LeaveCount, 1);
}

INSTANTIATE_TEST_SUITE_P(FailTypes, TimedOutGuest,
                         ::testing::Values(TimeoutCase{"None", LevelFailType::None, false},
                                           TimeoutCase{"Drop", LevelFailType::Drop, false},
                                           TimeoutCase{"Burnt", LevelFailType::Burnt, false},
                                           TimeoutCase{"Leave", LevelFailType::Leave, true},
                                           TimeoutCase{"All", LevelFailType::All, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tutorial that keeps every event's end for later, as a guide that explains it does.
class HoldingTutorial : public FakeTutorial {
public:
    std::vector<std::function<void()>> held;
    void OnGameEvent(GameGuideEvent event) override {
        // The end is swapped for an empty one before the event is passed on, so the base class
        // gets an event without an end and cannot run it early. Events that carry no end are not
        // kept, so held counts only those that somebody waits on.
        if (event.EndAction) held.push_back(std::exchange(event.EndAction, nullptr));
        FakeTutorial::OnGameEvent(std::move(event));
    }
};

class HeldLeaving : public GuestTest {
protected:
    // Brings the level to the moment the guest's patience has run out and the guide holds the
    // event about it; both tests go on from there. The table is edited and the guide installed
    // before StartKitchen, so that both are in place when the level begins.
    void SetUp() override {
        GuestTest::SetUp();
        Timeline({{0.f, {kBurger}}}, 1, 0, 2);
        LevelRow(1011)["LevelFailType"] = static_cast<int>(LevelFailType::Leave);
        installs.push_back(services.Install<LevelTutorial>(guide));
        StartKitchen(true);
        PlayKitchen(1011);
        scene->OnOrderCompleted.Connect([this](Customer*, const std::vector<int>&, bool) { ++completed; });
        guest = Seat(1).at(0);
        UntilGone(*guest);
    }
    HoldingTutorial guide;
    // Borrowed from the manager, so it may be used only until the guest has walked out.
    Customer* guest = nullptr;
    int completed = 0;
};

TEST_F(HeldLeaving, TheOrderCountsWhenTheGuideEndsItsEventAndOnlyThen) {
    ASSERT_EQ(guide.held.size(), 1u);
    EXPECT_EQ(completed, 0) << "the guide holds it";
    EXPECT_TRUE(guest->IsTimeoutOrderPending());
    // No food is in the air here. The uncounted order is reported through the same question, which
    // keeps the level from settling until the order is counted.
    EXPECT_TRUE(scene->HasFoodFlying()) << "the level cannot settle with the order uncounted";
    EXPECT_EQ(Data().State(), RestaurantSceneState::Playing);
    guide.held[0]();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(scene->HasFoodFlying());
    Tick(40);
    EXPECT_EQ(completed, 1) << "walking out counts nothing more";
    EXPECT_EQ(Data().State(), RestaurantSceneState::Failed) << "a guest left";
}

TEST_F(HeldLeaving, AGuideThatNeverEndsItsEventGetsTheOrderCountedWhenTheGuestIsOut) {
    ASSERT_EQ(guide.held.size(), 1u);
    // Nobody ends the event, so the guest's walk out of the shop is what gets the order counted;
    // otherwise the level would wait for ever.
    Tick(40);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Data().State(), RestaurantSceneState::Failed) << "settled once the guest was out";
    // The stored end has to remain callable after the guest has gone, and must find that the order
    // is counted already.
    guide.held[0]();
    EXPECT_EQ(completed, 1) << "the late end counts nothing";
}

TEST_F(GuestTest, TheRobotHearsTheOrderEachFoodAndTheLeavingInTheirOrder) {
    Timeline({{0.f, {kBurger, kCola}}});
    StartKitchen(true);
    PlayKitchen(1011);
    std::vector<std::string> heard;
    hub->RobotEvent_CustomerOrder.Connect([&](Customer*) { heard.push_back("order"); });
    hub->RobotEvent_ProvideFood.Connect([&](Customer*, int food) { heard.push_back(std::to_string(food)); });
    hub->RobotEvent_CustomerLeave.Connect([&](Customer*) { heard.push_back("leave"); });
    int orders = 0;
    scene->OnOrder.Connect([&](Customer*) { ++orders; });
    // This guest comes in through the queue instead of Seat, because the level's order signal is
    // checked for a guest that walked in.
    Tick();  // in at the first tick; it walks to its seat and shows its order
    Customer& guest = *Manager().CustomerBornList().at(0);
    for (int i = 0; i < 200 && !(guest.GetOrderUI() && guest.GetOrderUI()->InShow()); ++i) Tick();
    EXPECT_EQ(orders, 1) << "a guest that walked in raises the level's order";
    Land(guest, kBurger);
    Land(guest, kCola);
    UntilGone(guest, 20);
    // The state that UntilGone stops at is followed by the actual start of the walk, so one more
    // tick lets the guest set out.
    Tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"order", "104", "105", "leave"}));
}

TEST_F(GuestTest, AServedGuestCheersTwoSecondsAndWalksOutHappyOrPlainByItsMood) {
    Timeline({{0.f, {kBurger}}, {0.f, {kBurger}}});
    StartKitchen(true);
    PlayKitchen(1011);
    std::vector<Customer*> guests = Seat(2);
    Customer& happy = *guests[0];
    Customer& upset = *guests[1];
    // Whether or not serving gives 5 seconds back, at 0.3 or 0.5 left this guest is below the 0.7
    // that Happy needs, so it takes the plain walk.
    upset.ResetPatience(25.f * 0.7f);  // fraction 0.3
    Land(happy, kBurger);
    Land(upset, kBurger);
    EXPECT_EQ(happy.Display()->CurrentAnimationName(), "happy");
    Tick(7);
    EXPECT_EQ(happy.State, CustomerState::WaitFinishing) << "still cheering at 1.75 s";
    Tick(3);
    EXPECT_EQ(happy.State, CustomerState::WalkOuting) << "cheered 2 s, then a tick to start out";
    EXPECT_EQ(happy.CurrentAction(), CustmerActionName::walk_happy);
    EXPECT_EQ(upset.CurrentAction(), CustmerActionName::walk) << "served: no angry walk";
    EXPECT_EQ(happy.GetSeatUI(), nullptr);
    EXPECT_TRUE(happy.Display()->IsWalking());
    // The name is copied because the guest may be destroyed while the loop below waits for its
    // character to become free.
    const std::string name = happy.CustomerName;
    EXPECT_TRUE(Manager().OccupiedNames().count(name));
    for (int i = 0; i < 200 && Manager().OccupiedNames().count(name); ++i) Tick();
    EXPECT_FALSE(Manager().OccupiedNames().count(name)) << "its character is free again";
}

TEST_F(GuestTest, GuestsAreDrawnAsDifferentCharactersAndTurnWhileWalkingFromTheLeft) {
    Timeline({{0.f, {kBurger}}, {0.f, {kBurger}}, {0.f, {kBurger}}, {0.f, {kBurger}}});
    StartKitchen(true);
    PlayKitchen(1011);
    Tick(4);
    std::set<std::string> names;
    for (const auto& guest : Manager().CustomerBornList()) {
        names.insert(guest->CustomerName);
        ASSERT_NE(guest->Display(), nullptr) << guest->CustomerName;
        // A guest is mirrored when it comes in at a smaller x than its place, that is, when it
        // walks from left to right.
        EXPECT_EQ(guest->StandsFlipped(), guest->WalkInPosition().x < guest->StandPosition().x);
        EXPECT_EQ(guest->IsFlipped(), guest->StandsFlipped()) << "turned while it walks in";
    }
    EXPECT_EQ(names.size(), 4u);
    for (int i = 0; i < 200; ++i) Tick();
    for (const auto& guest : Manager().CustomerBornList()) {
        EXPECT_EQ(guest->State, CustomerState::WaitFinishing);
        EXPECT_FALSE(guest->IsFlipped()) << "turned back in its seat";
        EXPECT_FLOAT_EQ(guest->Display()->GetObject().GetTransform().LocalPosition().x,
                        guest->StandPosition().x);
    }
}

TEST_F(GuestTest, ACharacterWithoutWalkRowsIsReportedAtTheStartAndSeatedWithoutWalking) {
    json npc = json::parse(*engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/Config/Common/npc.json"));
    for (auto& [table, rows] : npc.items()) {
        // Every row whose animation starts with "walk" is dropped from each table of the character
        // file; the other animations stay, so the characters can still be shown. The result is set
        // as an override before the kitchen starts, since the check runs at the start.
        json kept = json::array();
        for (const auto& row : rows)
            if (!row["AnimationId"].get<std::string>().starts_with("walk")) kept.push_back(row);
        rows = kept;
    }
    overrides["Config/Common/npc"] = npc.dump();
    Timeline({{0.f, {kBurger}}});
    StartKitchen(true);
    PlayKitchen(1011);
    EXPECT_EQ(LogCount("character npc01 has no row for walk, walk_happy, walk_angry"), 1);
    // One report for each of the eight characters. The line about npc01 contains this text too and
    // is one of them.
    EXPECT_EQ(LogCount("has no row for walk"), 8);
    Tick(2);
    Customer& guest = *Manager().CustomerBornList().at(0);
    EXPECT_EQ(guest.State, CustomerState::WaitFinishing) << "it did not have to walk";
    ASSERT_NE(guest.Display(), nullptr);
    EXPECT_FLOAT_EQ(guest.Display()->GetObject().GetTransform().LocalPosition().x, guest.StandPosition().x);
    Land(guest, kBurger);
    Tick(9);
    EXPECT_EQ(guest.State, CustomerState::ReadyWalkOut) << "cheered";
    // After this tick the guest is in neither list, so the reference to it must not be used any
    // more.
    Tick();
    EXPECT_TRUE(Manager().CustomerBornList().empty() && Manager().CustomerWasteList().empty())
        << "out at once, without walking";
}

TEST_F(GuestTest, TheBubbleShowsAnIconPerFoodAndMarksTheFirstOfTwoEqualFoodsFirst) {
    Timeline({{0.f, {kBurger, kCola, kBurger}}});
    StartKitchen(true);
    PlayKitchen(1011);
    Customer& guest = *Seat(1).at(0);
    OrderUI& order = *guest.GetOrderUI();
    ASSERT_EQ(order.Foods().size(), 3u);
    // The icon is found by the entry's place in the order, not by its food: the third entry is a
    // burger like the first but has an icon of its own.
    EXPECT_EQ(guest.FindFoodNode(guest.FoodDataList[2]), &order.Foods()[2]->GetObject());
    EXPECT_EQ(EventCount(GameGuideEventType::CustomerShowOrder, 0), 1);
    Land(guest, kBurger);
    EXPECT_TRUE(order.Foods()[0]->Finished);
    EXPECT_FALSE(order.Foods()[2]->Finished);
    EXPECT_EQ(order.LastProvidedFood(), order.Foods()[0]);
    Tick(1);
    EXPECT_TRUE(order.Foods()[0]->GetObject().ActiveSelf()) << "a served icon stays 0.8 s";
    // Five ticks after serving, 1.25 seconds have passed, which is beyond the 0.8 the icon stays.
    Tick(4);
    EXPECT_FALSE(order.Foods()[0]->GetObject().ActiveSelf());
    EXPECT_EQ(SoundCount("sfx_order_get"), 1);
}

struct ComboCase {
    int count;
    int prefab;  // 0: no burst
    const char* effect;
};

class ComboBurst : public GuestTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboBurst, UsesTheTemplateOfItsLengthAndKeepsTheServedIconsTwoSeconds) {
    const ComboCase& c = GetParam();
    Timeline({{0.f, {kBurger, kCola}}});
    StartKitchen(true);
    PlayKitchen(1011);
    Customer& guest = *Seat(1).at(0);
    // One food is served and one left open, so the test can tell that the longer time goes to
    // served icons only.
    Land(guest, kBurger);
    vexa::ComboconfigConfig row;
    row.GamePrefabEnum = c.prefab;
    row.Audio = "sfx_combo_3";
    guest.AddComboEffect(c.count, row);
    EXPECT_EQ(SoundCount("sfx_combo_3"), 1) << "the sound plays with or without a burst";
    // Where no burst is expected, the shorter path is counted, which would match a burst of any
    // length.
    EXPECT_EQ(Effects(c.effect ? c.effect : "Effect/Combo"), c.effect ? 1 : 0);
    OrderUI& order = *guest.GetOrderUI();
    EXPECT_FLOAT_EQ(order.Foods()[0]->DelayHideTime, c.prefab > 0 ? 2.f : OrderUI::kCheckedSeconds);
    EXPECT_FLOAT_EQ(order.Foods()[1]->DelayHideTime, 0.f) << "an icon not served keeps no time";
}

// The first four cases share the same prefab value and still get different templates, so the count
// chooses the template; the prefab value only decides whether there is a burst at all.
INSTANTIATE_TEST_SUITE_P(Lengths, ComboBurst,
                         ::testing::Values(ComboCase{3, 1, "Effect/Combo2_effect"},
                                           ComboCase{4, 1, "Effect/Combo3_effect"},
                                           ComboCase{7, 1, "Effect/Combo4_effect"},
                                           ComboCase{9, 1, "Effect/Combo5_effect"}, ComboCase{2, 0, nullptr}),
                         [](const auto& info) {
                             return "combo" + std::to_string(info.param.count) +
                                    (info.param.prefab ? "" : "_no_burst");
                         });

TEST_F(GuestTest, TheBurstShowsItsCountAndGoesAfterTwoSecondsOfEngineTime) {
    Timeline({{0.f, {kBurger}}});
    StartKitchen(true);
    PlayKitchen(1011);
    auto* burst = framework->UIManager()->CreateRootUI<ComboEffectUI>("Effect/Combo3_effect",
                                                                      vexa::UILayer::CommonUIEffect);
    ASSERT_NE(burst, nullptr);
    burst->Init(5);
    engine::Object& node = burst->GetObject();
    EXPECT_EQ(node.Find("Number")->GetComponent<engine::Text>()->GetText(), "+5");
    EXPECT_EQ(node.Find("Combo/Number_Cmobo")->GetComponent<engine::Text>()->GetText(), "5");
    // The reference does not keep the object alive and gives null once it is destroyed, so it can
    // be asked after the burst has gone, when node can no longer be used.
    const engine::Ref<engine::Object> alive(node);
    // 7 ticks are 1.75 seconds and the burst is still there; 2 more make 2.25 and it is gone.
    Tick(7);
    EXPECT_NE(alive.Get(), nullptr);
    Tick(2);
    EXPECT_EQ(alive.Get(), nullptr);
}

TEST_F(GuestTest, InAHappyTargetLevelThePraiseMarkShowsWhileAHappyGuestStillWaits) {
    Timeline({{0.f, {kBurger, kCola}}});
    LevelRow(1011)["LevelPassType"] = static_cast<int>(LevelPassType::Happy);
    StartKitchen(true);
    PlayKitchen(1011);
    Customer& guest = *Seat(1).at(0);
    engine::Object* praise = guest.GetOrderUI()->PraiseTransform();
    ASSERT_NE(praise, nullptr);
    EXPECT_TRUE(praise->ActiveSelf());
    // Half the patience left is below the 0.7 bound, so the guest is Normal and the mark goes off.
    // Setting patience back to full brings it on again, so the mark follows the stage in both
    // directions.
    guest.ResetPatience(25.f * 0.5f);
    EXPECT_FALSE(praise->ActiveSelf()) << "no longer happy";
    guest.ResetPatience(0.f);
    EXPECT_TRUE(praise->ActiveSelf());
    Land(guest, kBurger);
    Land(guest, kCola);
    // The guest is still at full patience here, so it is the completed order and not its mood that
    // takes the mark away.
    EXPECT_FALSE(praise->ActiveSelf()) << "served in full";
}

}  // namespace
}  // namespace game::testing
