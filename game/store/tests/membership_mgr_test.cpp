// The membership against the local game server over a settable clock: who is a member, the member
// reward of each local day (once, across restarts and zones, a lost answer asked again and granted
// once), the free uses per day and the offer's pop-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/api/proto/api/subscription.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/gamedata/popup_data_storage.h"
#include "game/store/tests/membership_fixture.h"

namespace game::testing {
namespace {

using Fault = tools::GameServer::Fault;

TEST_F(MembershipTest, WithoutTheSubscriptionNothingIsAskedAndNothingIsFree) {
    StartMembership();
    EXPECT_FALSE(membership->IsSubscribed());
    EXPECT_FALSE(membership->CanClaim());
    EXPECT_FALSE(membership->CanClaimedToday());
    EXPECT_FALSE(Claim()) << "nothing to start";
    EXPECT_EQ(finished, 0) << "the lobby's form: a false answer calls nothing";
    EXPECT_EQ(Requests(kRead), 0);
    EXPECT_EQ(membership->GetFreeReviveCountToday(), 0);
    EXPECT_EQ(membership->GetFreeMatchCountToday(), 0);
    EXPECT_FALSE(membership->FreeRevive());
    EXPECT_FALSE(membership->FreeMatch());
    EXPECT_TRUE(Common().MembershipFreeReviveHistory().Empty()) << "a refused use changes nothing";
    EXPECT_EQ(&services.Get<MembershipService>(), membership);
    EXPECT_EQ(&services.Get<MembershipPopup>(), membership);
}

// Subscribed, the day's reward is claimed from the server once per local day; the next day, or the
// next run of the same day, knows what was claimed.
TEST_F(MembershipTest, AMemberClaimsTheRewardOncePerLocalDay) {
    StartMembership();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    EXPECT_TRUE(membership->IsSubscribed());
    ASSERT_TRUE(membership->CanClaimedToday());
    const int diamonds = Diamonds();
    ASSERT_TRUE(Claim());
    EXPECT_EQ(finished, 1) << "after the reward window's claim";
    EXPECT_EQ(Diamonds(), diamonds + 100) << "the configured reward";
    EXPECT_EQ(Wallet().GetUnlimitedEnergyTime(), 3'600'000);
    EXPECT_TRUE(ClaimedOn("2026-03-10"));
    EXPECT_TRUE(ServerClaimed(clock.UtcNowMs())) << "recorded by the server before it was granted";
    EXPECT_TRUE(Common().MembershipClaimsSent().Empty()) << "answered";
    EXPECT_FALSE(membership->CanClaimedToday());
    EXPECT_EQ(Requests(kRead), 1);
    EXPECT_EQ(Requests(kClaim), 1);
    const ReqClaimSubstitution sent = LastRequest<ReqClaimSubstitution>(kClaim);
    EXPECT_EQ(sent.product_id(), MembershipMgr::productId);
    EXPECT_EQ(sent.player_id(), Common().PlayerID());
    EXPECT_EQ(sent.timestamp(), clock.UtcNowMs() / 1000);
    EXPECT_EQ(sent.timezone(), 0);
    EXPECT_TRUE(log.Contains("IAP: membership, response, claim count = 0"));

    Restart();
    EXPECT_FALSE(membership->CanClaimedToday()) << "the next run of the day";

    clock.Advance(kDayMs);
    SignIn();  // the day's token ran out
    ASSERT_TRUE(membership->CanClaimedToday()) << "a new local day";
    ASSERT_TRUE(Claim());
    EXPECT_EQ(Diamonds(), diamonds + 200);
    EXPECT_TRUE(ClaimedOn("2026-03-11"));
}

// The day is the device's local one, and the zone goes to the server as its standard offset in whole
// hours.
TEST_F(MembershipTest, TheDayIsTheLocalOneAndMovesWithTheZone) {
    clock.Set(At(2026, 3, 10, 22));
    StartMembership();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    ASSERT_TRUE(Claim());
    EXPECT_TRUE(ClaimedOn("2026-03-10"));
    clock.SetOffset(3 * 3'600'000);  // 01:00 of the 11th three hours east
    EXPECT_EQ(Today(), "2026-03-11");
    ASSERT_TRUE(membership->CanClaimedToday());
    ASSERT_TRUE(Claim());
    EXPECT_TRUE(ClaimedOn("2026-03-11"));
    EXPECT_EQ(LastRequest<ReqClaimSubstitution>(kClaim).timezone(), 3);
    EXPECT_TRUE(ServerClaimed(clock.UtcNowMs(), 3));
    EXPECT_EQ(finished, 2);
}

// A clock of no fixed offset, with daylight saving from April to September.
class SummerTimeClock final : public platform::Clock {
public:
    explicit SummerTimeClock(std::int64_t standard_ms) : _standard(standard_ms) {}
    std::uint64_t UtcNowMs() const override { return now; }
    std::int64_t LocalOffsetMs(std::uint64_t utc_ms) const override {
        const int month = platform::CivilFromUnixMs(static_cast<std::int64_t>(utc_ms)).month;
        return _standard + (month >= 4 && month <= 9 ? 3'600'000 : 0);
    }
    std::uint64_t now = 0;

private:
    std::int64_t _standard;
};

TEST(MembershipDates, TheZoneSentIsTheStandardOffsetTruncatedAndTheDateIsLocal) {
    struct Case {
        const char* name;
        std::int64_t standard_ms;
        std::uint64_t utc_ms;
        std::int64_t hours;
        const char* date;
    };
    const std::uint64_t summer_evening = MembershipTest::At(2026, 7, 1, 23, 30);
    const Case cases[] = {
        {"UTC", 0, summer_evening, 0, "2026-07-02"},  // a summer hour ahead
        {"five and a half east", 19'800'000, summer_evening, 5, "2026-07-02"},
        {"three and a half west", -12'600'000, MembershipTest::At(2026, 1, 1, 2), -3, "2025-12-31"},
        {"nine east, winter", 32'400'000, MembershipTest::At(2026, 1, 1, 14), 9, "2026-01-01"},
        {"nine east, the next day", 32'400'000, MembershipTest::At(2026, 1, 1, 15), 9, "2026-01-02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SummerTimeClock device(c.standard_ms);
        device.now = c.utc_ms;
        platform::ScopedClock scope(device);
        EXPECT_EQ(MembershipMgr::StandardOffsetHours(c.utc_ms), c.hours) << "daylight saving is left out";
        EXPECT_EQ(MembershipMgr::LocalDate(c.utc_ms), c.date);
    }
}

TEST_F(MembershipTest, AnExpiredSubscriptionIsNoMembership) {
    StartMembership();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    ASSERT_TRUE(membership->IsSubscribed());
    clock.Advance(7 * kDayMs + 1);
    EXPECT_FALSE(membership->IsSubscribed()) << "the receipt's week is over";
    EXPECT_FALSE(membership->CanClaimedToday());
    EXPECT_EQ(membership->GetFreeReviveCountToday(), 0);
    EXPECT_FALSE(Claim());
    EXPECT_EQ(Requests(kRead), 0);
}

// A claim whose answer is lost is not lost for the day: it is asked again at the next visit, the
// server answers it as it was, and the reward is granted once.
TEST_F(MembershipTest, AClaimWhoseAnswerWasLostIsAskedAgainAndGrantedOnce) {
    StartMembership();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    const int diamonds = Diamonds();
    server->InjectFault(kClaim, Fault::Of(Fault::Kind::CloseMidReply));
    ASSERT_TRUE(Claim());
    EXPECT_EQ(finished, 1) << "the exchange ends on the lost answer";
    EXPECT_EQ(Diamonds(), diamonds) << "nothing granted without the answer";
    EXPECT_TRUE(ServerClaimed(clock.UtcNowMs())) << "the server recorded it";
    EXPECT_TRUE(Common().MembershipClaimsSent().ContainsKey("2026-03-10")) << "noted as sent";
    EXPECT_TRUE(membership->CanClaimedToday());

    Restart();  // the next visit is the next run
    ASSERT_TRUE(membership->CanClaimedToday());
    ASSERT_TRUE(Claim());
    EXPECT_EQ(Diamonds(), diamonds + 100) << "granted once";
    EXPECT_EQ(Requests(kRead), 1) << "the claim is asked again without reading first";
    EXPECT_EQ(Requests(kClaim), 2);
    EXPECT_TRUE(Common().MembershipClaimsSent().Empty());
    EXPECT_FALSE(membership->CanClaimedToday()) << "the lobby asks no more today";
    ASSERT_TRUE(Claim());
    EXPECT_EQ(Diamonds(), diamonds + 100) << "asked anyway, the server's count stops it";
}

// Lost just before midnight, the claim is still the one of its day: asked again the next morning, the
// day it was for is granted; today's is claimed at the visit after.
TEST_F(MembershipTest, AClaimLostBeforeMidnightIsGrantedForItsOwnDay) {
    clock.Set(At(2026, 3, 10, 23, 58));
    StartMembership();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    const int diamonds = Diamonds();
    server->InjectFault(kClaim, Fault::Of(Fault::Kind::CloseMidReply));
    ASSERT_TRUE(Claim());
    clock.Set(At(2026, 3, 11, 8));
    SignIn();
    ASSERT_TRUE(Claim());
    EXPECT_TRUE(ClaimedOn("2026-03-10"));
    EXPECT_FALSE(ClaimedOn("2026-03-11"));
    EXPECT_EQ(Diamonds(), diamonds + 100);
    ASSERT_TRUE(membership->CanClaimedToday());
    ASSERT_TRUE(Claim());
    EXPECT_TRUE(ClaimedOn("2026-03-11"));
    EXPECT_EQ(Diamonds(), diamonds + 200);
    EXPECT_EQ(finished, 3);
}

// Another device of the account claimed today: the server counts the claim, nothing is granted or
// marked here, and the next visit asks again.
TEST_F(MembershipTest, ADayClaimedOnAnotherDeviceGrantsNothingHere) {
    StartMembership();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    ASSERT_TRUE(Claim());
    Common().MembershipClaimHistory().Remove("2026-03-10");  // this device never heard of it
    const int diamonds = Diamonds();
    ASSERT_TRUE(Claim());
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(log.Contains("IAP: membership, response, claim count = 1"));
    EXPECT_EQ(Diamonds(), diamonds);
    EXPECT_FALSE(ClaimedOn("2026-03-10"));
    EXPECT_EQ(Requests(kClaim), 1);
    EXPECT_TRUE(membership->CanClaimedToday()) << "asked again at the next visit";
    EXPECT_EQ(Window<MembershipRewardWindow>(), nullptr);
}

// An error answer ends the exchange with nothing granted or marked; the server's "no membership"
// holds over the receipt for the rest of the run, until a membership is bought again.
TEST_F(MembershipTest, TheServersRefusalsEndTheExchangeAndItsNoHoldsOverTheReceipt) {
    StartMembership();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    const int diamonds = Diamonds();
    server->InjectFault(kRead, Fault::WithError(500, SERVER_INTERNAL_ERROR, "down"));
    ASSERT_TRUE(Claim());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Diamonds(), diamonds);
    EXPECT_FALSE(ClaimedOn("2026-03-10"));
    EXPECT_TRUE(membership->IsSubscribed()) << "a failure of the server's own says nothing of the member";
    EXPECT_TRUE(log.Contains("down, SERVER_INTERNAL_ERROR"));

    server->InjectFault(kClaim, Fault::WithError(400, PARAMETER_ERROR, "refused"));
    ASSERT_TRUE(Claim());
    EXPECT_TRUE(Common().MembershipClaimsSent().Empty()) << "a refused claim is not asked again";
    EXPECT_EQ(Diamonds(), diamonds);

    server->InjectFault(kRead, Fault::WithError(400, PAYMENT_NOT_EXISTS_ERROR, "no membership in force"));
    ASSERT_TRUE(Claim());
    EXPECT_FALSE(membership->IsSubscribed()) << "the server's answer holds";
    EXPECT_EQ(membership->GetFreeReviveCountToday(), 0);
    EXPECT_FALSE(Claim());
    EXPECT_EQ(Diamonds(), diamonds);
    EXPECT_EQ(finished, 3);
}

TEST_F(MembershipTest, FreeSecondChancesAndTileMatchGamesAreCountedPerLocalDay) {
    clock.Set(At(2026, 3, 10, 23, 50));
    StartMembership();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    std::vector<int> left;
    for (int i = 0; i < 4; ++i) {
        left.push_back(membership->GetFreeReviveCountToday());
        EXPECT_EQ(membership->FreeRevive(), i < 3) << "use " << i + 1;
    }
    left.push_back(membership->GetFreeReviveCountToday());
    EXPECT_EQ(left, (std::vector<int>{3, 2, 1, 0, 0}));
    EXPECT_EQ(Common().MembershipFreeReviveHistory()["2026-03-10"], 3) << "a refused use changes nothing";
    // The tile match asks through the registry.
    MembershipService& service = services.Get<MembershipService>();
    EXPECT_EQ(service.GetFreeMatchCountToday(), 1);
    EXPECT_TRUE(service.FreeMatch());
    EXPECT_FALSE(service.FreeMatch());
    EXPECT_EQ(service.GetFreeMatchCountToday(), 0);
    EXPECT_EQ(Common().MembershipFreeMatchHistory()["2026-03-10"], 1);

    clock.Advance(20 * 60'000);  // local midnight passes while the game runs
    EXPECT_EQ(membership->GetFreeReviveCountToday(), 3);
    EXPECT_TRUE(membership->CanFreeMatchToday());
    EXPECT_EQ(Common().MembershipFreeReviveHistory().Count(), 1) << "a new day starts without an entry";
}

// The offer pops up for a player past its level who is no member, at most once in 24 hours.
TEST_F(MembershipTest, TheOfferPopsUpOncePerDayFromItsLevelAndNeverForAMember) {
    StartMembership();
    vexa::WindowUI* window = nullptr;
    SetMaxLevel(Global().MembershipPopupUnlockLevel - 1);
    EXPECT_FALSE(membership->TryPopupMembershipWindow(window));
    EXPECT_EQ(window, nullptr);
    SetMaxLevel(Global().MembershipPopupUnlockLevel);
    ASSERT_TRUE(membership->TryPopupMembershipWindow(window)) << "the first check after the level";
    ASSERT_NE(dynamic_cast<MembershipWindow*>(window), nullptr);
    RunFrames(30);
    EXPECT_TRUE(window->GetObject().Find("MembershipUI/WeekButton")->ActiveSelf())
        << "the offer, as its template shows it";
    window->Close();
    RunFrames(30);
    const auto record = Common().CommonPopupDataDict()["Membership"];
    ASSERT_TRUE(record);
    EXPECT_EQ(record->LastPopupTimestamp(), clock.UtcNowMs());
    clock.Advance(kDayMs - 1);
    EXPECT_FALSE(membership->TryPopupMembershipWindow(window)) << "within a day";
    clock.Advance(1);
    EXPECT_TRUE(membership->TryPopupMembershipWindow(window)) << "a day later";
    EXPECT_EQ(record->PopupTimes(), 2);
    window->Close();
    RunFrames(30);
    clock.Advance(kDayMs);
    SignIn();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    EXPECT_FALSE(membership->TryPopupMembershipWindow(window)) << "a member is never offered it";
}

TEST_F(MembershipTest, TheOfferPopsUpWhenTheClockWasSetBackBeforeTheLastOne) {
    StartMembership();
    SetMaxLevel(Global().MembershipPopupUnlockLevel);
    vexa::WindowUI* window = nullptr;
    ASSERT_TRUE(membership->TryPopupMembershipWindow(window));
    window->Close();
    RunFrames(30);
    clock.Set(clock.UtcNowMs() - 60'000);
    EXPECT_TRUE(membership->TryPopupMembershipWindow(window))
        << "a time before the last one counts as long past";
}

TEST_F(MembershipTest, TheMembershipUnlocksPastItsLevel) {
    StartMembership();
    SetMaxLevel(Global().MembershipUnlockLevel);
    EXPECT_FALSE(membership->IsMembershipUnlocked()) << "strictly past it";
    SetMaxLevel(Global().MembershipUnlockLevel + 1);
    EXPECT_TRUE(membership->IsMembershipUnlocked());
}

#if QB_DEBUG_TOOLS
// The debug reset forgets today's claim on the device at once, without waiting for the server
// (which refuses the developers' route unless it runs with them on).
TEST_F(MembershipTest, TheDebugResetForgetsTodaysClaimAtOnce) {
    StartMembership();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    ASSERT_TRUE(Claim());
    ASSERT_FALSE(membership->CanClaimedToday());
    int answered = 0;
    membership->DebugClearMembershipRewardToday([&] { ++answered; });
    EXPECT_FALSE(ClaimedOn("2026-03-10")) << "at once";
    EXPECT_EQ(answered, 0);
    Finish();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(LastStatus("/api/debug/subscription/delete"), 404);
    EXPECT_TRUE(membership->CanClaimedToday());
}
#endif

}  // namespace
}  // namespace game::testing
