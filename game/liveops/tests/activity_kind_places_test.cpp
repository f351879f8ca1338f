// Kinds handed to the engine from other libraries: each takes its place in the fixed order, is found
// by its activity name wherever the game asks for it, and answers the lobby's questions; and the
// engine follows whichever store is installed to hand every purchase on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "framework/gamedata/game_config_group.h"
#include "game/liveops/activity_entry_ui.h"
#include "game/liveops/activity_kind_answers.h"
#include "game/liveops/tests/live_ops_fixture.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/lobby_services.h"

namespace game::testing {
namespace {

namespace names = activity_names;
using Status = InnerActivity::ActivityStatus;

// A kind that opens by one rule of an hour, as a library above the engine would build it.
template <const char* const* Name>
class MadeKind : public InnerActivity {
public:
    // The name is set in the constructor, so a kind knows it as soon as it is built and the
    // manager can compare it with the place it was handed in for.
    MadeKind() {
        _activity_name = *Name;
        ActivityDebugDisplayName = std::string("made ") + *Name;
    }

protected:
    // The rule has no condition list, so CheckOpen opens a run unless a derived kind adds checks
    // of its own.
    std::vector<InnerActivityConfig> create_config_list() override {
        InnerActivityConfig rule;
        rule.Id = 1;
        rule.OpenDuration = 3600;
        return {rule};
    }
};

// An entry button whose flights land on a node of its own, and which counts its count-ups.
class LandingEntry : public ActivityEntryUI {
public:
    // The lobby gets its flight target through this node, so the landing made in on_create must
    // outlive the call; the Ref member below keeps hold of it.
    engine::Object* FlyTarget() const override { return _landing.Get(); }
    void PlayAnimation(int amount) override { played.push_back(amount); }
    std::vector<int> played;

protected:
    // The base sets itself up first, then the landing is added as a child of the entry. It gets a
    // RectTransform because EntryFlyTarget answers with one and not with a plain object.
    void on_create() override {
        ActivityEntryUI::on_create();
        engine::Object& landing = GetObject().CreateChild("Landing");
        landing.AddComponent<engine::RectTransform>();
        _landing = &landing;
    }

private:
    engine::Ref<engine::Object> _landing;
};

// MadeKind is parameterised by the address of a name. A pointer to a string literal cannot be a
// template argument, so each name is first held in a constant with static storage, whose address
// can.
constexpr const char* kStarter = names::kStarterPack;
constexpr const char* kRush = names::kFoodRush;
constexpr const char* kHouse = names::kPuppyHouse;
constexpr const char* kPack = names::kFestivalPack;
constexpr const char* kClosingPass = names::kChristmasBattlePass;

using MadeStarterPack = MadeKind<&kStarter>;

class MadeFoodRush : public MadeKind<&kRush> {
public:
    // Overriding this puts a LandingEntry in the column for the food rush, so the test can tell
    // the kind's own entry from the base one.
    ActivityEntryUI* CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                   engine::Object& column) override {
        return vexa::BaseUI::Create<LandingEntry>(template_path, &column, ui, nullptr);
    }
};

class MadePuppyHouse : public MadeKind<&kHouse>, public PuppyHouseAnswers {
public:
    int CurrentLevel() override { return 4; }
};

// A festival pack: opens only once armed, in the festival mode, with a main window.
class MadeFestivalPack : public MadeKind<&kPack>, public EventPackAnswers {
public:
    vexa::UIManager* ui = nullptr;
    // Armed from outside through SetCanOpen and kept apart from the festival mode, so the test can
    // see that arming happened even when opening was refused.
    bool can_open = false;
    bool IsFestivalActivity() override { return true; }
    void SetCanOpen(bool value) override { can_open = value; }
    bool CheckOpen(bool print_log) override {
        // The base check comes last because it is the one that starts a run; when the pack is
        // unarmed or the mode is off, && stops before it and no run is made.
        return can_open && IsOpenable() && InnerActivity::CheckOpen(print_log);
    }
    ActivityWindow* OpenMainWindow() override {
        // The window needs the UI manager, which the fixture hands over only after the kinds are
        // built; until then there is no window and the answer is null.
        return ui ? ui->OpenWindow<TestActivityWindow>(vexa::UILayer::Common) : nullptr;
    }

private:
    // The mode is asked of the services at each call and not remembered, so a test can switch it
    // between two attempts.
    bool IsOpenable() { return Services().Get<RestaurantModes>().IsFestivalMode(); }
};

// A Christmas pass whose ended run its restaurant's close window shows.
class MadeClosingPass : public MadeKind<&kClosingPass>, public PassCloseWindowAnswers {
public:
    vexa::UIManager* ui = nullptr;
    // Stands for an ended run whose notice is still to be shown; while it is false the pass gives
    // no window.
    bool due = false;
    bool IsChristmasActivity() override { return true; }
    vexa::WindowUI* TryOpenCloseWindow() override {
        return due && ui ? ui->OpenWindow<TestActivityWindow>(vexa::UILayer::Common) : nullptr;
    }
};

constexpr const char* kOffer = names::kOnePlusOne;
constexpr const char* kBank = names::kPiggyBank;

// The buy-one-get-one offer and the piggy bank as the level-completed window meets them.
class MadeOnePlusOne : public MadeKind<&kOffer>, public OnePlusOneAnswers {
public:
    // Read by CanOpen alone. Neither Open nor the inherited CheckOpen looks at it, so the
    // permission, the opening and the run can be tested apart from each other.
    bool may_open = true;
    std::vector<bool> opened;  // bigger bundle or not
    bool CanOpen() override { return may_open; }
    void Open(bool bigger_bundle) override { opened.push_back(bigger_bundle); }
};
class MadePiggyBank : public MadeKind<&kBank>, public PiggyBankAnswers {
public:
    std::vector<int> collects;
    // A fixed amount different from the default 0, so the caller's result shows whether the bank
    // was asked at all.
    int AddReward() override { return 12; }
    bool OpenCollect(int reward) override {
        collects.push_back(reward);
        return true;
    }
};

class ActivityKindPlaces : public LiveOpsTest {
protected:
    void StartWithMadeKinds() {
        ActivityKindMakers makers;
        ASSERT_TRUE(makers.Add<MadeStarterPack>(names::kStarterPack));
        ASSERT_TRUE(makers.Add<MadeFoodRush>(names::kFoodRush));
        ASSERT_TRUE(makers.Add<MadePuppyHouse>(names::kPuppyHouse));
        ASSERT_TRUE(makers.Add<MadeFestivalPack>(names::kFestivalPack));
        ASSERT_TRUE(makers.Add<MadeClosingPass>(names::kChristmasBattlePass));
        StartManager({makers});
        // The kinds exist only once the manager has started, so their UI pointers can be set no
        // earlier than here.
        manager->GetActivity<MadeFestivalPack>()->ui = ui;
        manager->GetActivity<MadeClosingPass>()->ui = ui;
    }
};

// Checks the places by index and by name, then two callers that reach a kind only by its name:
// open condition 6 and the level windows.
TEST_F(ActivityKindPlaces, AKindHandedInTakesItsPlaceAndIsFoundByNameWhereverTheGameAsks) {
    StartWithMadeKinds();
    const auto& list = manager->ActivityList();
    ASSERT_EQ(list.size(), kActivityKindCount);
    // GetActivity finds a kind by its C++ type and the list finds it by position; the same pointer
    // from both shows that the made kind itself sits in its place.
    EXPECT_EQ(list[0], manager->GetActivity<MadeFestivalPack>());
    EXPECT_EQ(list[4], manager->GetActivity<MadeClosingPass>());
    EXPECT_EQ(list[9], manager->GetActivity<MadeStarterPack>());
    EXPECT_EQ(list[11], manager->GetActivity<MadeFoodRush>());
    EXPECT_EQ(list[16], manager->GetActivity<MadePuppyHouse>());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(kActivityKindOrder[i].ActivityName);
        EXPECT_EQ(list[i]->ActivityName(), kActivityKindOrder[i].ActivityName);
        const bool made = i == 0 || i == 4 || i == 9 || i == 11 || i == 16;
        EXPECT_EQ(dynamic_cast<StandInActivity*>(list[i]) == nullptr, made)
            << "a stand-in only where none was handed in";
    }
    EXPECT_FALSE(log.Contains("names itself"));
    EXPECT_FALSE(log.Contains("did not start"));

    // Open condition 6 asks the starter pack by its name: a pack that may open opens there, and the
    // kind that asked stays shut.
    InnerActivity& fund = *manager->FindActivity(names::kJuniorFund);
    InnerActivityConfig exclusive = Rule(1, 3600);
    // This makes the fund exclusive with the starter pack. The made pack has an hour's rule
    // without conditions, so merely asking opens it.
    exclusive.OpenTypeList = std::vector<std::int32_t>{6};
    SetRules(fund, {exclusive});
    EXPECT_FALSE(fund.CheckOpen(false));
    EXPECT_NE(manager->GetActivity<MadeStarterPack>()->CurrentActivity(), nullptr)
        << "code 6 opened the made pack";

    // The level windows find the food rush by its name too.
    LevelActivities& level = services.Get<LevelActivities>();
    // The food rush could open by its rule, but the question does not open it: the answer stays
    // false until CheckOpen has started a run.
    EXPECT_FALSE(level.IsFoodRushOpen());
    InnerActivity& rush = *manager->GetActivity<MadeFoodRush>();
    ASSERT_TRUE(rush.CheckOpen(false));
    EXPECT_TRUE(level.IsFoodRushOpen());
}

// Goes from a kind without a run to one with a run, then to its entry in the column, and last to
// the questions answered through the small interfaces. The order matters, as later steps use the
// run and the window left by earlier ones.
TEST_F(ActivityKindPlaces, AKindHandedInAnswersTheLobbysQuestionsAboutItsRuns) {
    StartWithMadeKinds();
    LobbyActivityState& state = services.Get<LobbyActivityState>();
    LobbyActivities& lobby = services.Get<LobbyActivities>();
    InnerActivity& rush = *manager->GetActivity<MadeFoodRush>();

    // No run: nothing to fly, count or claim.
    EXPECT_EQ(state.GetAnimationProgress(names::kFoodRush), 0);
    // Without a current run there is no record to read, and the answers fall back to 0 and false.
    EXPECT_EQ(state.Progress(names::kFoodRush), 0);
    EXPECT_FALSE(state.HasRewardWaitClaim(names::kFoodRush));
    state.SetRandomCheckCount(names::kFoodRush, 3);  // nothing to keep it in
    EXPECT_EQ(state.RandomCheckCount(names::kFoodRush), 0);

    // The generic answers come from the current run's record.
    ASSERT_TRUE(rush.CheckOpen(false));
    // A reference into the running run's record, so values can be set behind the lobby's back and
    // the lobby's writes seen directly.
    vexa::ActivityDataStorage& record = *rush.CurrentActivity()->Storage;
    record.SetProgress(30);
    record.SetAnimateProgress(10);
    EXPECT_EQ(state.Progress(names::kFoodRush), 30);
    EXPECT_EQ(state.AnimateProgress(names::kFoodRush), 10);
    // What is left to fly is progress less what was already shown: 30 - 10 = 20.
    EXPECT_EQ(state.GetAnimationProgress(names::kFoodRush), 20);
    // Marking the flight as played raises the shown value to the progress, 30, so the next
    // difference is 0.
    state.SetProgressAnimationPlayed(names::kFoodRush);
    EXPECT_EQ(record.AnimateProgress(), 30);
    EXPECT_EQ(state.GetAnimationProgress(names::kFoodRush), 0);
    state.SetAnimateProgress(names::kFoodRush, 12);
    EXPECT_EQ(record.AnimateProgress(), 12);
    state.SetRandomCheckCount(names::kFoodRush, 2);
    EXPECT_EQ(record.RandomCheckCount(), 2);
    EXPECT_EQ(state.RandomCheckCount(names::kFoodRush), 2);
    // A claimed reward does not count as waiting. The second entry, under another key, does, and
    // one such entry is enough.
    record.SubStatusDict2().Set(5, static_cast<std::int32_t>(ActivitySubStatus::Claimed));
    EXPECT_FALSE(state.HasRewardWaitClaim(names::kFoodRush));
    record.SubStatusDict2().Set(6, static_cast<std::int32_t>(ActivitySubStatus::WaitClaim));
    EXPECT_TRUE(state.HasRewardWaitClaim(names::kFoodRush));

    // Its entry in the lobby's column is found by name, with the kind's own landing and count-up.
    engine::Object& left = root.CreateChild("Left");
    engine::Object& right = root.CreateChild("Right");
    left.AddComponent<engine::RectTransform>();
    right.AddComponent<engine::RectTransform>();
    // The entries are made here from the kinds' current state, so the food rush had to be opened
    // before; its button belongs to the left column.
    lobby.RefreshActivityColumns(*ui, left, right);
    engine::Object* entry = state.FindActivityEntry(left, names::kFoodRush);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(state.FindActivityEntry(right, names::kFoodRush), nullptr);
    EXPECT_EQ(state.FindActivityEntry(left, names::kSweetCake), nullptr);
    // The lobby may look for an entry while it is hidden, so the search must not skip inactive
    // children.
    entry->SetActive(false);
    EXPECT_EQ(state.FindActivityEntry(left, names::kFoodRush), entry) << "an inactive entry is found too";
    // The target comes from LandingEntry's override, through the entry object alone; the name
    // check tells the landing from the entry's own transform.
    engine::RectTransform* landing = state.EntryFlyTarget(*entry);
    ASSERT_NE(landing, nullptr);
    EXPECT_EQ(landing->GetObject().Name(), "Landing");
    state.PlayEntryAnimation(*entry, 7);
    EXPECT_EQ(entry->GetComponent<LandingEntry>()->played, std::vector<int>{7});

    // The questions only one kind has: answered by the kind that has them, the default elsewhere.
    EXPECT_EQ(state.PuppyHouseCurrentLevel(), 4);
    vexa::WindowUI* window = nullptr;
    // Arming and opening are two steps: the pack is armed first and then tried, so a refusal by
    // the mode still leaves it armed, as the next check shows.
    EXPECT_FALSE(state.ArmEventPack(names::kFestivalPack, window))
        << "outside the festival mode it does not open";
    EXPECT_TRUE(manager->GetActivity<MadeFestivalPack>()->can_open) << "but it was armed";
    modes.Festival = true;
    ASSERT_TRUE(state.ArmEventPack(names::kFestivalPack, window));
    EXPECT_NE(dynamic_cast<TestActivityWindow*>(window), nullptr);
    // `window` still holds the festival pack's window from above, so the null check after this
    // shows that a refusal clears the out parameter and does not leave the old value.
    EXPECT_FALSE(state.ArmEventPack(names::kChristmasPack, window)) << "the stand-in arms nothing";
    EXPECT_EQ(window, nullptr);

    EXPECT_FALSE(state.TryOpenFestivalPassCloseWindow(/*christmas=*/true, window)) << "no notice due";
    // Only this flag changes between the two calls, so it alone decides whether the close window
    // appears.
    manager->GetActivity<MadeClosingPass>()->due = true;
    EXPECT_TRUE(state.TryOpenFestivalPassCloseWindow(/*christmas=*/true, window));
    EXPECT_NE(window, nullptr);
    EXPECT_FALSE(state.TryOpenFestivalPassCloseWindow(/*christmas=*/false, window))
        << "the festival pass's stand-in";
}

TEST_F(LiveOpsTest, TheLevelWindowsQuestionsGoToTheKindsThatAnswerThem) {
    ActivityKindMakers makers;
    ASSERT_TRUE(makers.Add<MadeOnePlusOne>(names::kOnePlusOne));
    ASSERT_TRUE(makers.Add<MadePiggyBank>(names::kPiggyBank));
    StartManager({makers});
    LevelActivities& level = services.Get<LevelActivities>();
    MadeOnePlusOne& offer = *manager->GetActivity<MadeOnePlusOne>();

    // True because a kind holds the place, whether or not it has a run; the next line asks for the
    // run.
    EXPECT_TRUE(level.HasOfferOnePlusOne());
    EXPECT_FALSE(level.IsOfferOnePlusOneOpen());
    EXPECT_TRUE(level.CanOpenOfferOnePlusOne());
    offer.may_open = false;
    EXPECT_FALSE(level.CanOpenOfferOnePlusOne());
    // Open is passed on although CanOpen has just answered false: the service does not check the
    // permission itself, so that is left to the caller.
    level.OpenOfferOnePlusOne(/*bigger_bundle=*/true);
    EXPECT_EQ(offer.opened, std::vector<bool>{true});
    // The run starts by the base rule and is independent of `may_open`, which is still false here.
    ASSERT_TRUE(offer.CheckOpen(false));
    EXPECT_TRUE(level.IsOfferOnePlusOneOpen());

    EXPECT_EQ(level.AddPiggyBankReward(), 0) << "a bank that is not open takes no drop";
    // From here the bank has a run, and the same call that gave 0 now reaches AddReward and
    // returns its 12.
    ASSERT_TRUE(manager->GetActivity<MadePiggyBank>()->CheckOpen(false));
    EXPECT_EQ(level.AddPiggyBankReward(), 12);
    EXPECT_TRUE(level.OpenPiggyBankCollect(12));
    EXPECT_EQ(manager->GetActivity<MadePiggyBank>()->collects, std::vector<int>{12});

    // The Christmas restaurant is asked by its name: its stand-in opens by the base rules.
    EXPECT_FALSE(level.IsChristmasRestaurantOpen());
    SetRules(*manager->FindActivity(names::kChristmasRestaurant), {Rule(1, 3600)});
    ASSERT_TRUE(manager->FindActivity(names::kChristmasRestaurant)->CheckOpen(false));
    EXPECT_TRUE(level.IsChristmasRestaurantOpen());
}

TEST_F(ActivityKindPlaces, AStandInGivesTheDefaultAnswers) {
    StartManager();
    LevelActivities& level = services.Get<LevelActivities>();
    EXPECT_TRUE(level.HasOfferOnePlusOne()) << "its place is held";
    EXPECT_FALSE(level.CanOpenOfferOnePlusOne()) << "but the stand-in opens no offer";
    // The call must do nothing where no kind takes it: no run appears, as the next line checks.
    level.OpenOfferOnePlusOne(false);
    EXPECT_FALSE(level.IsOfferOnePlusOneOpen());
    EXPECT_EQ(level.AddPiggyBankReward(), 0);
    EXPECT_FALSE(level.OpenPiggyBankCollect(5));
    LobbyActivityState& state = services.Get<LobbyActivityState>();
    EXPECT_EQ(state.PuppyHouseCurrentLevel(), 0);
    EXPECT_FALSE(state.IsBattlePassPurchased()) << "the pass's stand-in shows no bought run";
    vexa::WindowUI* window = nullptr;
    modes.Special = true;
    EXPECT_FALSE(state.ArmEventPack(names::kSpecialPack, window));
    EXPECT_FALSE(state.TryOpenFestivalPassCloseWindow(false, window));
}

TEST_F(LiveOpsTest, TheMakersRefuseANameOutsideTheOrderAndASecondKindForOnePlace) {
    ActivityKindMakers makers;
    // A refused maker is not kept either: the answer is false, a line is logged, and Find gives
    // nothing for the name.
    EXPECT_FALSE(makers.Add<MadeStarterPack>("NoSuchActivity"));
    EXPECT_TRUE(log.Contains("no place of the activity order is named NoSuchActivity"));
    EXPECT_EQ(makers.Find("NoSuchActivity"), nullptr);
    ASSERT_TRUE(makers.Add<MadeStarterPack>(names::kStarterPack));
    // A place takes one maker, and the earlier one stays. The refused food rush is never built, as
    // the last check of the test shows.
    EXPECT_FALSE(makers.Add<MadeFoodRush>(names::kStarterPack));
    EXPECT_TRUE(log.Contains("StarterPackActivity was handed a kind already"));
    StartManager({makers});
    EXPECT_EQ(manager->FindActivity(names::kStarterPack), manager->GetActivity<MadeStarterPack>())
        << "the first stays";
    EXPECT_EQ(manager->GetActivity<MadeFoodRush>(), nullptr);
}

TEST_F(LiveOpsTest, AKindHandedInUnderAnotherPlacesNameIsReported) {
    ActivityKindMakers makers;
    // Add accepts this because the name given is a valid place. What the kind calls itself is
    // known only once it is built, so the report comes with the start of the manager.
    ASSERT_TRUE(makers.Add<MadeFoodRush>(names::kSweetCake));
    StartManager({makers});
    EXPECT_TRUE(log.Contains("the kind handed in for SweetCakeActivity names itself FoodRushActivity"));
    // The mismatch is reported but not corrected: the food rush keeps the sweet cake's place,
    // index 14.
    EXPECT_EQ(manager->ActivityList()[14], manager->GetActivity<MadeFoodRush>());
}

// ---- the store ----

// A kind that counts the purchases reported to it, and those it takes once.
constexpr const char* kTimePack = names::kTimePack;
class PurchaseCountingKind : public MadeKind<&kTimePack> {
public:
    std::vector<std::string> reported;
    std::vector<std::string> taken;
    // `reported` counts every call and `taken` only those that take_purchase_once lets through, so
    // a test can tell a report that never came from one that was refused.
    void OnPurchaseSuccess(const VerifiedPurchase& purchase) override {
        reported.emplace_back(purchase.transaction_id);
        if (take_purchase_once(purchase)) taken.emplace_back(purchase.transaction_id);
    }
};

class ActivityStores : public LiveOpsTest {
protected:
    PurchaseCountingKind& StartCounting() {
        ActivityKindMakers makers;
        // EXPECT is used because ASSERT needs a function returning void, and this one returns a
        // reference.
        EXPECT_TRUE(makers.Add<PurchaseCountingKind>(names::kTimePack));
        StartManager({makers});
        return *manager->GetActivity<PurchaseCountingKind>();
    }
    // Emits the store's signal directly, as a completed purchase would. The product is the same
    // for each purchase, so only the transaction tells them apart.
    static void Buy(StoreService& from, const std::string& transaction) {
        vexa::ShopConfig product;
        product.Id = 42;
        from.OnPurchaseSuccess().Emit(VerifiedPurchase{product, transaction});
    }
};

TEST_F(ActivityStores, AStoreInstalledAfterTheEngineStartedIsListenedToFromTheNextFrame) {
    // The fixture has a store installed already; it is taken out before the manager starts, so
    // that the manager finds none.
    store_installation.Remove();
    PurchaseCountingKind& kind = StartCounting();
    EXPECT_TRUE(log.Contains("no store yet"));
    // Nobody listens yet and the signal keeps nothing for later, so this purchase is lost and must
    // not turn up with the next one.
    Buy(store, "t-1");
    EXPECT_TRUE(kind.reported.empty()) << "the store was not installed";

    store_installation = services.Install<StoreService>(store);
    // The manager notices the new store on a frame and not at the moment of installation, so one
    // frame has to pass before the purchase.
    RunFrames(1);
    EXPECT_TRUE(log.Contains("listens to the store installed now"));
    Buy(store, "t-2");
    EXPECT_EQ(kind.reported, std::vector<std::string>{"t-2"});
    RunFrames(3);
    EXPECT_EQ(store.OnPurchaseSuccess().Count(), 1) << "one listener, however many frames pass";
}

TEST_F(ActivityStores, AReplacedStoreIsLeftAndTheOneBelowTakenUpAgainWhenTheNewOneGoes) {
    PurchaseCountingKind& kind = StartCounting();
    auto newer = std::make_unique<StoreService>();
    // Installed over the fixture's store, which stays in the registry underneath and answers again
    // once this one is removed.
    auto newer_installation = services.Install<StoreService>(*newer);
    RunFrames(1);
    EXPECT_EQ(store.OnPurchaseSuccess().Count(), 0) << "the covered store is left";
    // The covered store still emits, but its listener was taken off, so only the newer store's
    // purchase arrives.
    Buy(store, "t-old");
    Buy(*newer, "t-new");
    EXPECT_EQ(kind.reported, std::vector<std::string>{"t-new"});

    // The newer store goes with its signal: the one below it answers again and is listened to.
    newer_installation.Remove();
    // Destroyed after its installation was removed, so the registry does not point at a dead
    // store. The manager has had no frame in between and must get over a signal that no longer
    // exists.
    newer.reset();
    RunFrames(1);
    Buy(store, "t-again");
    EXPECT_EQ(kind.reported, (std::vector<std::string>{"t-new", "t-again"}));
}

TEST_F(ActivityStores, AStoreMadeAnewInThePlaceOfOneThatWentIsListenedTo) {
    store_installation.Remove();
    PurchaseCountingKind& kind = StartCounting();
    // An optional builds its value in its own storage, so both stores have the same address and
    // comparing addresses cannot tell them apart.
    std::optional<StoreService> slot;  // the new store lies where the old one lay
    slot.emplace();
    auto installed = services.Install<StoreService>(*slot);
    RunFrames(1);
    // Removal, destruction and the new installation happen without a frame between them. The
    // manager sees the same address before and after, and must still subscribe to the new store's
    // signal.
    installed.Remove();
    slot.reset();
    slot.emplace();
    installed = services.Install<StoreService>(*slot);
    RunFrames(1);
    Buy(*slot, "t-1");
    EXPECT_EQ(kind.reported, std::vector<std::string>{"t-1"});
    // A count of 0 would mean the manager took the new store for the old one, and 2 that it
    // subscribed twice.
    EXPECT_EQ(slot->OnPurchaseSuccess().Count(), 1);
}

// The store listened to against the one the registry answers with, after every frame of a seeded run
// of stores installed over others, removed, made anew where one lay and their installations moved
// over others: the manager looks at the store's slot only when it has changed, so every change of the
// answer must still be seen on the next frame, and no store but the answering one keeps a listener.
TEST_F(ActivityStores, TheStoreListenedToFollowsEverySeededInstallAndRemoval) {
    PurchaseCountingKind& kind = StartCounting();
    // Few slots make collisions frequent: stores are often rebuilt in place, covered and moved
    // over one another.
    constexpr int kSlots = 4;
    // Fixed seeds make a failure repeatable, and the traces name the seed and the frame. One
    // manager serves the three runs, so each has to leave the registry as it found it.
    for (const unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto draw = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        std::array<std::optional<StoreService>, kSlots> stores;  // a store made anew lies where one lay
        // Entries are appended and never erased within a seed, so the indices kept in `held_by`
        // stay valid; a removed installation simply stays in its place.
        std::vector<vexa::ServiceRegistry::Installation> installations;
        std::array<int, kSlots> held_by{};  // each store's installation in the list; -1 for none
        // The braces above fill the array with 0, which is a valid index, so it is set to -1
        // before use.
        held_by.fill(-1);
        std::vector<int> order;  // the stores installed, in install order: the last one answers
        // Does nothing for a store that is not installed. Otherwise it removes the installation
        // and brings the model, `held_by` and `order`, back into step with the registry.
        const auto uninstall = [&](int s) {
            const std::size_t at = static_cast<std::size_t>(s);
            if (held_by[at] >= 0) installations[static_cast<std::size_t>(held_by[at])].Remove();
            held_by[at] = -1;
            std::erase(order, s);
        };
        int bought = 0, changes = 0;
        for (int frame = 0; frame < 200; ++frame) {
            SCOPED_TRACE(frame);
            const int slot = draw(kSlots);
            const std::size_t at = static_cast<std::size_t>(slot);
            // -1 stands for the fixture's own store, which answers when none of the four is
            // installed.
            const int before = order.empty() ? -1 : order.back();
            switch (draw(4)) {
                case 0:  // made anew and installed over the others
                    // The installation goes before the store is destroyed, so the registry never
                    // holds a pointer to a store that is gone.
                    uninstall(slot);
                    stores[at].reset();
                    stores[at].emplace();
                    installations.push_back(services.Install<StoreService>(*stores[at]));
                    held_by[at] = static_cast<int>(installations.size()) - 1;
                    order.push_back(slot);
                    break;
                case 1:  // removed and gone
                    uninstall(slot);
                    stores[at].reset();
                    break;
                case 2: {  // this store's installation moved over another's, which it uninstalls
                    const int other = draw(kSlots);
                    const std::size_t to = static_cast<std::size_t>(other);
                    // This break leaves the switch: with one store drawn twice, or either of them
                    // not installed, there is nothing to move and the frame stays quiet.
                    if (other == slot || held_by[at] < 0 || held_by[to] < 0) break;
                    installations[static_cast<std::size_t>(held_by[to])] =
                        std::move(installations[static_cast<std::size_t>(held_by[at])]);
                    // The moved installation now lies at the other store's index, and that store
                    // has none. Only the other store leaves `order`; the moved one keeps its rank.
                    // With order 2, 0 and store 2 moved over store 0, order becomes just 2, and
                    // store 2 answers.
                    held_by[at] = held_by[to];
                    held_by[to] = -1;
                    std::erase(order, other);
                    break;
                }
                default:  // a quiet frame
                    break;
            }
            // Counts a change of the answering slot. A store rebuilt in the slot that already
            // answered is not counted, though the manager must notice it too.
            changes += (order.empty() ? -1 : order.back()) != before;
            RunFrames(1);
            // The expected answer comes from the model and not from the registry, so the two are
            // checked against each other.
            StoreService& answering = order.empty() ? store : *stores[static_cast<std::size_t>(order.back())];
            for (int s = 0; s < kSlots; ++s) {
                // Only slots that hold a store are looked at, and stores are compared by address.
                // A listener left on a covered or uninstalled store would show here as a count
                // above 0.
                if (stores[static_cast<std::size_t>(s)] &&
                    &*stores[static_cast<std::size_t>(s)] != &answering) {
                    EXPECT_EQ(stores[static_cast<std::size_t>(s)]->OnPurchaseSuccess().Count(), 0)
                        << "slot " << s;
                }
            }
            // Exactly one: 0 would mean the change was missed, more would report one purchase
            // several times.
            ASSERT_EQ(answering.OnPurchaseSuccess().Count(), 1);
            // Seed and frame make the id unique over the whole test, so the last entry in
            // `reported` can only come from this purchase.
            const std::string transaction = "t-" + std::to_string(seed) + "-" + std::to_string(frame);
            Buy(answering, transaction);
            ASSERT_FALSE(kind.reported.empty());
            EXPECT_EQ(kind.reported.back(), transaction);
            ++bought;
        }
        // Guards the test itself: a run in which the answer hardly changed would pass without
        // showing anything.
        EXPECT_GT(changes, 50) << "the answering store changed often";
        for (int s = 0; s < kSlots; ++s) uninstall(s);
        // The frame passes while this seed's stores still exist, so the manager goes back to the
        // fixture's store before they are destroyed at the end of the loop body.
        RunFrames(1);
        EXPECT_EQ(bought, 200);
    }
}

// The manager hands each report on, repeated or not; the refusal lies in the kind's
// take_purchase_once. So `reported` gets five entries and `taken` four, with the second t-1 left
// out and logged.
TEST_F(ActivityStores, AKindRefusesATransactionReportedAgain) {
    PurchaseCountingKind& kind = StartCounting();
    Buy(store, "t-1");
    Buy(store, "t-1");
    Buy(store, "t-2");
    Buy(store, "");
    Buy(store, "");
    EXPECT_EQ(kind.reported, (std::vector<std::string>{"t-1", "t-1", "t-2", "", ""}));
    EXPECT_EQ(kind.taken, (std::vector<std::string>{"t-1", "t-2", "", ""}))
        << "a report without an id cannot be told apart";
    EXPECT_TRUE(log.Contains("refuses transaction t-1 reported again"));
}

TEST_F(ActivityStores, TheEngineLeavesItsStoreWhenItStops) {
    StartCounting();
    EXPECT_EQ(store.OnPurchaseSuccess().Count(), 1);
    // Cleanup is a task that runs on the engine's frames, so the listener count is polled over a
    // limited stretch and not read right after the start.
    engine.StartTask(*framework, manager->Cleanup());
    EXPECT_TRUE(RunUntil([&] { return store.OnPurchaseSuccess().Count() == 0; }, 100, kFrame));
}

}  // namespace
}  // namespace game::testing
