/*
 * Changes the plain values of the main cooking save: as a rule a setter compares, stores and then
 * calls dirty, so a repeated value causes no new mark. Some depart from that: one also shifts the
 * old world id, one compares floats with a tolerance, one marks even an equal value, and one keeps
 * an empty text as no value. Four setters pass true to dirty and the rest pass false. No setter
 * checks a range, and apart from the world id none adjusts a related field, so callers keep such
 * fields in step.
 */
#include "framework/gamedata/cook_storage.h"

#include <cmath>
#include <utility>

namespace vexa {

// A float setter treats a new value within this of the old one as unchanged.
constexpr float kFloatTolerance = 1e-6f;

// The plain pattern: the early return keeps dirty from being called when nothing changed, and the
// value is stored before the call, so that code reading the record from inside dirty sees the new
// one.
void CookStorage::SetLastClaimDailyBonusDay(std::int32_t value) {
    if (_lastclaimdailybonusday == value) return;
    _lastclaimdailybonusday = value;
    dirty(false);
}

// Takes the new total, not an amount to add, and accepts zero and negative numbers: with 5 stored,
// a call with 3 leaves 3, not 8.
void CookStorage::SetEnergy(std::int32_t value) {
    if (_energy == value) return;
    _energy = value;
    dirty(false);
}

void CookStorage::SetEnergyExchanged(std::int32_t value) {
    if (_energyexchanged == value) return;
    _energyexchanged = value;
    dirty(false);
}

// Kept apart from _energy and _energyexchanged: setting one of the three leaves the other two as
// they were.
void CookStorage::SetEnergyPaid(std::int32_t value) {
    if (_energypaid == value) return;
    _energypaid = value;
    dirty(false);
}

// SetEnergy does not move this time, so code that changes both the energy and its time has to make
// both calls.
void CookStorage::SetLastAddEnergyTime(std::int64_t value) {
    if (_lastaddenergytime == value) return;
    _lastaddenergytime = value;
    dirty(false);
}

void CookStorage::SetHourlyBonusLevel(std::int32_t value) {
    if (_hourlybonuslevel == value) return;
    _hourlybonuslevel = value;
    dirty(false);
}

void CookStorage::SetHourlyBonusTime(std::int64_t value) {
    if (_hourlybonustime == value) return;
    _hourlybonustime = value;
    dirty(false);
}

// Writes the previous world directly and leaves the current one alone. The next real change
// through SetCurWorldId overwrites what is set here.
void CookStorage::SetLastWorldId(std::int32_t value) {
    if (_lastworldid == value) return;
    _lastworldid = value;
    dirty(false);
}

// A change of world also records the one being left: with current 3 and last 1, a call with 5
// gives last 3 and current 5. A second call with 5 returns at once, so the last world stays 3
// instead of becoming 5.
void CookStorage::SetCurWorldId(std::int32_t value) {
    if (_curworldid == value) return;
    // Has to come before the next line, which overwrites the old id. The field is written directly
    // rather than through SetLastWorldId, so one dirty call covers both changes.
    _lastworldid = _curworldid;
    _curworldid = value;
    dirty(false);
}

void CookStorage::SetMaxBonusWorld(std::int32_t value) {
    if (_maxbonusworld == value) return;
    _maxbonusworld = value;
    dirty(false);
}

void CookStorage::SetLastLoginDay(std::int32_t value) {
    if (_lastloginday == value) return;
    _lastloginday = value;
    dirty(false);
}

// Does no day arithmetic and does not look at _lastloginday; the caller works out the run of days
// and passes the finished count.
void CookStorage::SetConsecutiveLoginDays(std::int32_t value) {
    if (_consecutivelogindays == value) return;
    _consecutivelogindays = value;
    dirty(false);
}

void CookStorage::SetTotalLoginDay(std::int32_t value) {
    if (_totalloginday == value) return;
    _totalloginday = value;
    dirty(false);
}

void CookStorage::SetLeftWatchCount(std::int32_t value) {
    if (_leftwatchcount == value) return;
    _leftwatchcount = value;
    dirty(false);
}

void CookStorage::SetLastWatchTime(std::int64_t value) {
    if (_lastwatchtime == value) return;
    _lastwatchtime = value;
    dirty(false);
}

void CookStorage::SetNewBeeTimeLeftInSeconds(std::int32_t value) {
    if (_newbeetimeleftinseconds == value) return;
    _newbeetimeleftinseconds = value;
    dirty(false);
}

// Takes an end time, not a length, so an extension has to pass the new end: one more hour on a
// stored 10000 is 13600, not 3600.
void CookStorage::SetUnlimitEnergyEndUTCTimeInSeconds(std::int64_t value) {
    if (_unlimitenergyendutctimeinseconds == value) return;
    _unlimitenergyendutctimeinseconds = value;
    dirty(false);
}

// Passes false to dirty, unlike the two cooking diamond setters that follow, and shares no state
// with them.
void CookStorage::SetDiamond(std::int32_t value) {
    if (_diamond == value) return;
    _diamond = value;
    dirty(false);
}

// Passes true to dirty where the ordinary setters pass false; SetCookingDiamondPaid, SetDebris and
// SetDebrisRed do the same. Keep that argument if these setters are ever merged or generated from
// a common pattern, or their changes will be reported like those of ordinary fields.
void CookStorage::SetCookingDiamond(std::int32_t value) {
    if (_cookingdiamond == value) return;
    _cookingdiamond = value;
    dirty(true);
}

// Does not touch _cookingdiamond, so an operation that alters both numbers needs two calls, and
// each change is reported by itself.
void CookStorage::SetCookingDiamondPaid(std::int32_t value) {
    if (_cookingdiamondpaid == value) return;
    _cookingdiamondpaid = value;
    dirty(true);
}

// Leaves _totalfragmentcount as it was; a caller that adds 2 fragments to both counts has to set
// both.
void CookStorage::SetFragmentCount(std::int32_t value) {
    if (_fragmentcount == value) return;
    _fragmentcount = value;
    dirty(false);
}

void CookStorage::SetTotalFragmentCount(std::int32_t value) {
    if (_totalfragmentcount == value) return;
    _totalfragmentcount = value;
    dirty(false);
}

void CookStorage::SetReunlockExpireTime(std::int64_t value) {
    if (_reunlockexpiretime == value) return;
    _reunlockexpiretime = value;
    dirty(false);
}

void CookStorage::SetMaxUnlockRoundId(std::int32_t value) {
    if (_maxunlockroundid == value) return;
    _maxunlockroundid = value;
    dirty(false);
}

void CookStorage::SetLastTaskBonusClaimed(bool value) {
    if (_lasttaskbonusclaimed == value) return;
    _lasttaskbonusclaimed = value;
    dirty(false);
}

void CookStorage::SetLastAcceptEnergyTime(std::int64_t value) {
    if (_lastacceptenergytime == value) return;
    _lastacceptenergytime = value;
    dirty(false);
}

void CookStorage::SetLastAcceptEnergyCount(std::int32_t value) {
    if (_lastacceptenergycount == value) return;
    _lastacceptenergycount = value;
    dirty(false);
}

void CookStorage::SetLastCreateDailyTaskTime(std::int64_t value) {
    if (_lastcreatedailytasktime == value) return;
    _lastcreatedailytasktime = value;
    dirty(false);
}

void CookStorage::SetLastRefreshActivationTime(std::int64_t value) {
    if (_lastrefreshactivationtime == value) return;
    _lastrefreshactivationtime = value;
    dirty(false);
}

void CookStorage::SetCurrentActivation(std::int32_t value) {
    if (_currentactivation == value) return;
    _currentactivation = value;
    dirty(false);
}

void CookStorage::SetCurrentTaskBonusId(std::int32_t value) {
    if (_currenttaskbonusid == value) return;
    _currenttaskbonusid = value;
    dirty(false);
}

void CookStorage::SetCurrentTaskBonusCount(std::int32_t value) {
    if (_currenttaskbonuscount == value) return;
    _currenttaskbonuscount = value;
    dirty(false);
}

// Sets the time only. _adsettingwatchcount keeps its value, so a reset of the count needs its own
// call.
void CookStorage::SetAdResetTime(std::int64_t value) {
    if (_adresettime == value) return;
    _adresettime = value;
    dirty(false);
}

void CookStorage::SetAdSettingWatchCount(std::int32_t value) {
    if (_adsettingwatchcount == value) return;
    _adsettingwatchcount = value;
    dirty(false);
}

void CookStorage::SetLastLevel(std::int32_t value) {
    if (_lastlevel == value) return;
    _lastlevel = value;
    dirty(false);
}

// The caller decides whether the value is a new maximum; no comparison of size is made here, so 8
// followed by 5 leaves 5.
void CookStorage::SetMaxLevel(std::int32_t value) {
    if (_maxlevel == value) return;
    _maxlevel = value;
    dirty(false);
}

// A separate field from _maxlevel: neither setter updates the other.
void CookStorage::SetRealMaxLevel(std::int32_t value) {
    if (_realMaxlevel == value) return;
    _realMaxlevel = value;
    dirty(false);
}

void CookStorage::SetStarCount(std::int32_t value) {
    if (_starCount == value) return;
    _starCount = value;
    dirty(false);
}

void CookStorage::SetMaxWorld(std::int32_t value) {
    if (_maxworld == value) return;
    _maxworld = value;
    dirty(false);
}

void CookStorage::SetOpenStoreTimesWithoutPayment(std::int32_t value) {
    if (_openstoretimeswithoutpayment == value) return;
    _openstoretimeswithoutpayment = value;
    dirty(false);
}

void CookStorage::SetMusicClose(bool value) {
    if (_musicclose == value) return;
    _musicclose = value;
    dirty(false);
}

void CookStorage::SetSoundClose(bool value) {
    if (_soundclose == value) return;
    _soundclose = value;
    dirty(false);
}

void CookStorage::SetPrivacyAgreed(bool value) {
    if (_privacyagreed == value) return;
    _privacyagreed = value;
    dirty(false);
}

void CookStorage::SetFacebookLoginLastPopTime(std::int64_t value) {
    if (_facebookloginlastpoptime == value) return;
    _facebookloginlastpoptime = value;
    dirty(false);
}

void CookStorage::SetStarterPackBuyCount(std::int32_t value) {
    if (_starterpackbuycount == value) return;
    _starterpackbuycount = value;
    dirty(false);
}

void CookStorage::SetStarterPackBeginTime(std::int64_t value) {
    if (_starterpackbegintime == value) return;
    _starterpackbegintime = value;
    dirty(false);
}

void CookStorage::SetStarterPackLastPopTime(std::int64_t value) {
    if (_starterpacklastpoptime == value) return;
    _starterpacklastpoptime = value;
    dirty(false);
}

void CookStorage::SetIsSentBeInvited(bool value) {
    if (_issentbeinvited == value) return;
    _issentbeinvited = value;
    dirty(false);
}

// Passes true to dirty, as the cooking diamond setters do.
void CookStorage::SetDebris(std::int32_t value) {
    if (_debris == value) return;
    _debris = value;
    dirty(true);
}

void CookStorage::SetDebrisRed(std::int32_t value) {
    if (_debrisred == value) return;
    _debrisred = value;
    dirty(true);
}

void CookStorage::SetUnClaimedReturnBonusId(std::int32_t value) {
    if (_unclaimedreturnbonusid == value) return;
    _unclaimedreturnbonusid = value;
    dirty(false);
}

// Unsigned, while many other times in this record are signed, so a negative number passed in turns
// into a huge one: -1 becomes 18446744073709551615.
void CookStorage::SetLastClaimReturnBonusTime(std::uint64_t value) {
    if (_lastclaimreturnbonustime == value) return;
    _lastclaimreturnbonustime = value;
    dirty(false);
}

void CookStorage::SetNewChefEndTime(std::int64_t value) {
    if (_newchefendtime == value) return;
    _newchefendtime = value;
    dirty(false);
}

void CookStorage::SetNewChefPopWindowTime(std::int64_t value) {
    if (_newchefpopwindowtime == value) return;
    _newchefpopwindowtime = value;
    dirty(false);
}

void CookStorage::SetStarterPackSelectId(std::int32_t value) {
    if (_starterpackselectid == value) return;
    _starterpackselectid = value;
    dirty(false);
}

void CookStorage::SetBuyEnergyBundleBuyTime(std::int64_t value) {
    if (_buyenergybundlebuytime == value) return;
    _buyenergybundlebuytime = value;
    dirty(false);
}

// This count has 64 bits where the other counts set here have 32, so code that handles it should
// keep the wide type.
void CookStorage::SetBuyEnergyBundleBuyCount(std::int64_t value) {
    if (_buyenergybundlebuycount == value) return;
    _buyenergybundlebuycount = value;
    dirty(false);
}

void CookStorage::SetAlwaysNewStore(bool value) {
    if (_alwaysnewstore == value) return;
    _alwaysnewstore = value;
    dirty(false);
}

void CookStorage::SetLevelFailTimes(std::int32_t value) {
    if (_levelfailtimes == value) return;
    _levelfailtimes = value;
    dirty(false);
}

void CookStorage::SetCloseMainUIGuide(bool value) {
    if (_closemainuiguide == value) return;
    _closemainuiguide = value;
    dirty(false);
}

void CookStorage::SetFreeSmallCakeUsed(bool value) {
    if (_freesmallcakeused == value) return;
    _freesmallcakeused = value;
    dirty(false);
}

void CookStorage::SetSpinAdsTimes(std::int32_t value) {
    if (_spinadstimes == value) return;
    _spinadstimes = value;
    dirty(false);
}

// Tests for a difference, not for order, so an earlier time replaces a later one.
void CookStorage::SetCoinSpinLstResetTimestamp(std::uint64_t value) {
    if (_coinspinlstresettimestamp == value) return;
    _coinspinlstresettimestamp = value;
    dirty(false);
}

void CookStorage::SetCoinSpinTimes(std::int32_t value) {
    if (_coinspintimes == value) return;
    _coinspintimes = value;
    dirty(false);
}

void CookStorage::SetHasSpinedInLifeTime(bool value) {
    if (_hasSpinedInLifeTime == value) return;
    _hasSpinedInLifeTime = value;
    dirty(false);
}

// Changes the seed alone. _coinspinrandomtimes keeps its old count, so code that starts over with
// a new seed has to set that count as well.
void CookStorage::SetCoinSpinSeed(std::int32_t value) {
    if (_coinspinseed == value) return;
    _coinspinseed = value;
    dirty(false);
}

void CookStorage::SetCoinSpinRandomTimes(std::int32_t value) {
    if (_coinspinrandomtimes == value) return;
    _coinspinrandomtimes = value;
    dirty(false);
}

void CookStorage::SetMysteryBoxLevelCounter(std::int32_t value) {
    if (_mysteryBoxLevelCounter == value) return;
    _mysteryBoxLevelCounter = value;
    dirty(false);
}

// Like the coin spin pair, this seed and _tileMatchLevelRewardRandomTimes are set separately, and
// a new seed does not bring the count back to 0.
void CookStorage::SetTileMatchLevelRewardRandomSeed(std::int32_t value) {
    if (_tileMatchLevelRewardRandomSeed == value) return;
    _tileMatchLevelRewardRandomSeed = value;
    dirty(false);
}

void CookStorage::SetTileMatchLevelRewardRandomTimes(std::int32_t value) {
    if (_tileMatchLevelRewardRandomTimes == value) return;
    _tileMatchLevelRewardRandomTimes = value;
    dirty(false);
}

void CookStorage::SetTileMatchLastPlayLevel(std::int32_t value) {
    if (_tilematchLastPlayLevel == value) return;
    _tilematchLastPlayLevel = value;
    dirty(false);
}

void CookStorage::SetTileMatchTickLeft(float value) {
    // The negated test also returns when the difference is NaN, so a NaN argument is never stored.
    // The tolerance matters for small values only: from 16 upwards neighbouring floats lie more
    // than 1e-6 apart, so there a different value counts as a change.
    if (!(std::fabs(value - _tileMatchTickLeft) > kFloatTolerance)) return;
    // The next call is compared with this stored value, not with the last one passed in, so tiny
    // steps still add up: from 1.0, a call with 1.0000006 is ignored, but one with 1.0000012 is
    // stored.
    _tileMatchTickLeft = value;
    dirty(false);
}

void CookStorage::SetTileMatchLevelRetryTimes(std::int32_t value) {
    if (_tileMatchLevelRetryTimes == value) return;
    _tileMatchLevelRetryTimes = value;
    dirty(false);
}

void CookStorage::SetTileMatchFreeToPlayTried(bool value) {
    if (_isTileMatchFreeToPlayTried == value) return;
    _isTileMatchFreeToPlayTried = value;
    dirty(false);
}

// Marks the save on every call, also when the value is unchanged.
void CookStorage::SetMap23ABTestSettled(bool value) {
    _map2_3_abtest_settled = value;
    dirty(false);
}

// The four reopen states for the battle passes are separate fields; setting one leaves the other
// three alone.
void CookStorage::SetReopenBattlePassState(std::int32_t value) {
    if (_reopenBattlePassState == value) return;
    _reopenBattlePassState = value;
    dirty(false);
}

void CookStorage::SetReopenFestivalBattlePassState(std::int32_t value) {
    if (_reopenFestivalBattlePassState == value) return;
    _reopenFestivalBattlePassState = value;
    dirty(false);
}

void CookStorage::SetReopenChristmasBattlePassState(std::int32_t value) {
    if (_reopenChristmasBattlePassState == value) return;
    _reopenChristmasBattlePassState = value;
    dirty(false);
}

void CookStorage::SetReopenSpecialBattlePassState(std::int32_t value) {
    if (_reopenSpecialBattlePassState == value) return;
    _reopenSpecialBattlePassState = value;
    dirty(false);
}

void CookStorage::SetHasShowSpecialUnlook(bool value) {
    if (_hasShowSpecialUnlook == value) return;
    _hasShowSpecialUnlook = value;
    dirty(false);
}

void CookStorage::SetHasShowFestivalUnlook(bool value) {
    if (_hasShowFestivalUnlook == value) return;
    _hasShowFestivalUnlook = value;
    dirty(false);
}

void CookStorage::SetHasShowChristmasUnlook(bool value) {
    if (_hasShowChristmasUnlook == value) return;
    _hasShowChristmasUnlook = value;
    dirty(false);
}

void CookStorage::SetLastWeeklyRank(std::int32_t value) {
    if (_lastWeeklyRank == value) return;
    _lastWeeklyRank = value;
    dirty(false);
}

// Does not copy the old rank to _lastWeeklyRank or _oldWeeklyRank, unlike SetCurWorldId, which
// saves the value it replaces. A caller that still needs the old rank has to read it first.
void CookStorage::SetCurWeeklyRank(std::int32_t value) {
    if (_curWeeklyRank == value) return;
    _curWeeklyRank = value;
    dirty(false);
}

void CookStorage::SetOldWeeklyRank(std::int32_t value) {
    if (_oldWeeklyRank == value) return;
    _oldWeeklyRank = value;
    dirty(false);
}

// The score is unsigned, so a caller's subtraction must not go below zero: 5 minus 8 in this type
// gives 18446744073709551613, which would be stored as it is.
void CookStorage::SetCurWeeklyRankScore(std::uint64_t value) {
    if (_curWeeklyRankScore == value) return;
    _curWeeklyRankScore = value;
    dirty(false);
}

void CookStorage::SetOldWeeklyRankScore(std::uint64_t value) {
    if (_oldWeeklyRankScore == value) return;
    _oldWeeklyRankScore = value;
    dirty(false);
}

void CookStorage::SetCurWeeklyRankBotAScore(std::uint64_t value) {
    if (_curWeeklyRankBotAScore == value) return;
    _curWeeklyRankBotAScore = value;
    dirty(false);
}

void CookStorage::SetCurWeeklyRankBotBScore(std::uint64_t value) {
    if (_curWeeklyRankBotBScore == value) return;
    _curWeeklyRankBotBScore = value;
    dirty(false);
}

void CookStorage::SetOldBotScoreChangeTimeStamp(std::uint64_t value) {
    if (_oldBotScoreChangeTimeStamp == value) return;
    _oldBotScoreChangeTimeStamp = value;
    dirty(false);
}

// A new day does not reset the count here; a caller has to pass 0.
void CookStorage::SetBotScoreChangeCountToday(std::int32_t value) {
    if (_botScoreChangeCountToday == value) return;
    _botScoreChangeCountToday = value;
    dirty(false);
}

void CookStorage::SetIsPlayWeeklyRank(bool value) {
    if (_isPlayWeeklyRank == value) return;
    _isPlayWeeklyRank = value;
    dirty(false);
}

void CookStorage::SetWeeklyRankActivityId(std::string value) {
    // The comparison has to come before the move, which leaves the parameter's content
    // unspecified. An empty text is kept as an empty text here, unlike in
    // SetLastWeeklyRankActivityId.
    if (_weeklyRankActivityId == value) return;
    _weeklyRankActivityId = std::move(value);
    dirty(false);
}

void CookStorage::SetLastWeeklyRankActivityId(std::string value) {
    // Starts without a value and is filled only from a text that is not empty, so an empty
    // argument clears the field instead of storing an empty text.
    std::optional<std::string> kept;
    if (!value.empty()) kept = std::move(value);
    // Two optionals without a value are equal, so clearing a field that is already clear returns
    // here without a mark. Comparing the argument itself would miss that, since an empty text
    // differs from no value.
    if (_lastWeeklyRankActivityId == kept) return;
    _lastWeeklyRankActivityId = std::move(kept);
    dirty(false);
}

// The special, festival and Christmas choices are independent; setting one does not clear the
// others.
void CookStorage::SetSpecialPackConfigChooseId(std::int32_t value) {
    if (_specialPackConfigChooseId == value) return;
    _specialPackConfigChooseId = value;
    dirty(false);
}

void CookStorage::SetFestivalPackConfigChooseId(std::int32_t value) {
    if (_festivalPackConfigChooseId == value) return;
    _festivalPackConfigChooseId = value;
    dirty(false);
}

void CookStorage::SetChristmasPackConfigChooseId(std::int32_t value) {
    if (_christmasPackConfigChooseId == value) return;
    _christmasPackConfigChooseId = value;
    dirty(false);
}

// The engine:: prefix picks the free function; the bare name would find this member, which takes
// one argument, and would not compile.
void CookStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

// Clears nothing before the read, so what happens to a field the JSON lacks is up to the engine
// function, whose result is passed on unchanged.
bool CookStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
