/*
 * Holds the game's saved progress as one typed object, with plain values behind getter and setter
 * pairs, and dictionaries, lists and nested records handed out by reference. A plain value changes
 * through its setter here, while a container or nested record is changed on the returned object
 * itself and passes no setter of this class. VisitFields pairs each private member with its JSON
 * key and accepts const and non-const records alike, so WriteJson and ReadJson can walk the same
 * list. A new saved value therefore needs a member with a starting value, an accessor and an entry
 * in VisitFields.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/gamedata/cook_achivement_storage.h"
#include "framework/gamedata/cook_bingo_storage.h"
#include "framework/gamedata/cook_gallery_storage.h"
#include "framework/gamedata/cook_upgrade_storage.h"
#include "framework/gamedata/daily_task_storage.h"
#include "framework/gamedata/restaurant_data_storage.h"
#include "framework/save/storage.h"
#include "framework/save/storage_dictionary.h"
#include "framework/save/storage_list.h"

namespace vexa {

// The game-level root record of the save: progression, upgrades and level results, the wallet, and the saved
// state of the game's features.
class CookStorage : public Storage {
public:
    // Setters act only on a changed value (floats by more than 1e-6) and never force, except:
    // every change of the coin, diamond and debris values forces a save on the next tick;
    // SetCurWorldId first keeps the old world in LastWorldId; SetMap23ABTestSettled marks the save on
    // every call.
    StorageDictionary<std::string, std::int32_t>& LevelProgressDict() { return _levelprogressdict; }
    // Chosen when the record is reached through a const reference. It hands out the same live
    // dictionary as the overload above, but read-only. No copy is made, so the reference shows
    // later changes and must not outlive the record. The other container and nested-record
    // accessors are paired in the same way.
    const StorageDictionary<std::string, std::int32_t>& LevelProgressDict() const {
        return _levelprogressdict;
    }
    // The values are shared pointers, so copying an entry out copies the pointer and not the
    // CookUpgradeStorage behind it: an edit through the copy changes the same object that the
    // dictionary holds. A kept pointer also keeps that object alive after its key has left the
    // dictionary, and edits made then no longer reach the save. The daily task, achievement and
    // restaurant dictionaries hold their records in the same way.
    StorageDictionary<std::string, std::shared_ptr<CookUpgradeStorage>>& UpgradeDict() {
        return _upgradedict;
    }
    const StorageDictionary<std::string, std::shared_ptr<CookUpgradeStorage>>& UpgradeDict() const {
        return _upgradedict;
    }
    // A list and not a keyed dictionary, so the position of an id is part of what is saved. The
    // lists 3, 1, 2 and 1, 2, 3 hold the same ids but are different data; sorting or rebuilding
    // the list loses the order it recorded.
    StorageList<std::int32_t>& MapUnlockOrder() { return _mapunlockorder; }
    const StorageList<std::int32_t>& MapUnlockOrder() const { return _mapunlockorder; }
    StorageList<std::int32_t>& WorldUnlockOrder() { return _worldunlockorder; }
    const StorageList<std::int32_t>& WorldUnlockOrder() const { return _worldunlockorder; }
    StorageDictionary<std::string, std::int32_t>& WorldDataDict() { return _worlddatadict; }
    const StorageDictionary<std::string, std::int32_t>& WorldDataDict() const { return _worlddatadict; }
    // Keys are strings here and in BoostsBuyData and BoostsFromIAPData, but int32 in
    // BoostsDataExchanged, BoostsDataPaid and the two unlimited-boost dictionaries. Code that
    // follows one boost across them needs its id in both forms, the text "7" for one group and the
    // number 7 for the other.
    StorageDictionary<std::string, std::int32_t>& BoostsData() { return _boostsdata; }
    const StorageDictionary<std::string, std::int32_t>& BoostsData() const { return _boostsdata; }
    StorageDictionary<std::int32_t, std::int32_t>& BoostsDataExchanged() { return _boostsdataexchanged; }
    const StorageDictionary<std::int32_t, std::int32_t>& BoostsDataExchanged() const {
        return _boostsdataexchanged;
    }
    // Stands apart from BoostsData and BoostsDataExchanged: each accessor only hands out its own
    // dictionary, so a count changed in one does not move in the others. A caller that treats the
    // three as views of one stock has to update every one that the change concerns.
    StorageDictionary<std::int32_t, std::int32_t>& BoostsDataPaid() { return _boostsdatapaid; }
    const StorageDictionary<std::int32_t, std::int32_t>& BoostsDataPaid() const { return _boostsdatapaid; }
    StorageDictionary<std::string, std::int32_t>& BoostsBuyData() { return _boostsbuydata; }
    const StorageDictionary<std::string, std::int32_t>& BoostsBuyData() const { return _boostsbuydata; }
    StorageDictionary<std::int32_t, std::int64_t>& UnlimitedBoosts() { return _unlimitedboosts; }
    const StorageDictionary<std::int32_t, std::int64_t>& UnlimitedBoosts() const { return _unlimitedboosts; }
    // Has the same key and value types as UnlimitedBoosts, so one id can address both. They are
    // still two containers: adding or removing an entry in one leaves the other as it was, and a
    // caller that uses them as a pair must write both.
    StorageDictionary<std::int32_t, std::int64_t>& UnlimitedBoostsStart() { return _unlimitedboostsstart; }
    const StorageDictionary<std::int32_t, std::int64_t>& UnlimitedBoostsStart() const {
        return _unlimitedboostsstart;
    }
    StorageDictionary<std::string, std::int32_t>& BoostsFromIAPData() { return _boostsfromiapdata; }
    const StorageDictionary<std::string, std::int32_t>& BoostsFromIAPData() const {
        return _boostsfromiapdata;
    }
    StorageList<std::string>& ReunlockLevelIds() { return _reunlocklevelids; }
    const StorageList<std::string>& ReunlockLevelIds() const { return _reunlocklevelids; }
    StorageList<std::int32_t>& GuiderStepArray() { return _guidersteparray; }
    const StorageList<std::int32_t>& GuiderStepArray() const { return _guidersteparray; }
    std::int32_t LastClaimDailyBonusDay() const { return _lastclaimdailybonusday; }
    // Day values in this record are int32, while time values are 64-bit. Passing a 64-bit time
    // here narrows it silently unless warnings are on: 3,000,000,000 does not fit in an int32 and
    // would typically arrive as -1,294,967,296.
    void SetLastClaimDailyBonusDay(std::int32_t value);
    StorageDictionary<std::int32_t, std::shared_ptr<DailyTaskStorage>>& CurrentDailyTaskDict() {
        return _currentdailytaskdict;
    }
    const StorageDictionary<std::int32_t, std::shared_ptr<DailyTaskStorage>>& CurrentDailyTaskDict() const {
        return _currentdailytaskdict;
    }
    StorageList<std::int32_t>& FinishedGuideTaskIDList() { return _finishedguidetaskidlist; }
    const StorageList<std::int32_t>& FinishedGuideTaskIDList() const { return _finishedguidetaskidlist; }
    std::int32_t Energy() const { return _energy; }
    // Takes the new amount and not a difference, so going from 5 to 4 means passing 4. Energy,
    // EnergyExchanged and EnergyPaid are three saved numbers with a setter each; code that splits
    // one spend over them has to work out and set each part itself.
    void SetEnergy(std::int32_t value);
    std::int32_t EnergyExchanged() const { return _energyexchanged; }
    void SetEnergyExchanged(std::int32_t value);
    std::int32_t EnergyPaid() const { return _energypaid; }
    void SetEnergyPaid(std::int32_t value);
    std::int64_t LastAddEnergyTime() const { return _lastaddenergytime; }
    // Saved apart from the energy amount. Code that grants energy for elapsed time has to write
    // both this time and the amount, or the same stretch of time could be counted again on the
    // next pass.
    void SetLastAddEnergyTime(std::int64_t value);
    std::int32_t HourlyBonusLevel() const { return _hourlybonuslevel; }
    void SetHourlyBonusLevel(std::int32_t value);
    std::int64_t HourlyBonusTime() const { return _hourlybonustime; }
    void SetHourlyBonusTime(std::int64_t value);
    std::int32_t LastWorldId() const { return _lastworldid; }
    // To put back both world ids, call SetCurWorldId first and this setter second, because
    // SetCurWorldId overwrites the last world. Starting from a current world of 0, setting last to
    // 5 and then current to 7 ends with last 0; the other order ends with last 5 and current 7.
    void SetLastWorldId(std::int32_t value);
    std::int32_t CurWorldId() const { return _curworldid; }
    // Writes two saved fields from one argument. With current world 2 and last world 1, passing 3
    // leaves current 3 and last 2, and the 1 is gone, as just one earlier world is remembered.
    // Code that needs the previous last world must read it before this call.
    void SetCurWorldId(std::int32_t value);
    std::int32_t MaxBonusWorld() const { return _maxbonusworld; }
    void SetMaxBonusWorld(std::int32_t value);
    std::int32_t LastLoginDay() const { return _lastloginday; }
    void SetLastLoginDay(std::int32_t value);
    std::int32_t ConsecutiveLoginDays() const { return _consecutivelogindays; }
    // The streak is a plain stored number beside LastLoginDay and TotalLoginDay. Nothing in its
    // type links it to them, so the caller compares the days, decides whether the streak grows or
    // restarts, and then sets the three values.
    void SetConsecutiveLoginDays(std::int32_t value);
    std::int32_t TotalLoginDay() const { return _totalloginday; }
    void SetTotalLoginDay(std::int32_t value);
    std::int32_t LeftWatchCount() const { return _leftwatchcount; }
    void SetLeftWatchCount(std::int32_t value);
    std::int64_t LastWatchTime() const { return _lastwatchtime; }
    void SetLastWatchTime(std::int64_t value);
    std::int32_t NewBeeTimeLeftInSeconds() const { return _newbeetimeleftinseconds; }
    // A remaining span in an int32, in contrast to UnlimitEnergyEndUTCTimeInSeconds, which is a
    // point in time in an int64. A span has to be written again as it runs down, while an end
    // point can stay as stored and be compared with the clock.
    void SetNewBeeTimeLeftInSeconds(std::int32_t value);
    std::int64_t UnlimitEnergyEndUTCTimeInSeconds() const { return _unlimitenergyendutctimeinseconds; }
    // This and NewBeeTimeLeftInSeconds are the only time values here whose names give a unit. For
    // the others, look at the code that writes the value before comparing it with this one or
    // adding a span to it, since mixing seconds with another unit still compiles.
    void SetUnlimitEnergyEndUTCTimeInSeconds(std::int64_t value);
    std::int32_t Diamond() const { return _diamond; }
    // The argument is the new balance. To spend 30 out of 100 the caller reads 100 and passes 70;
    // passing -30 would ask for a balance of -30 and not for a deduction. The affordability check
    // therefore belongs before the call.
    void SetDiamond(std::int32_t value);
    // There is no SetCoin: balances are changed on this dictionary, one per string key. The forced
    // save comes from the dictionary itself, whose member is built with the flag true, unlike the
    // other dictionaries here. Replacing the member with a plainly constructed dictionary would
    // drop that behaviour without a compile error.
    StorageDictionary<std::string, std::int32_t>& Coin() { return _coin; }
    const StorageDictionary<std::string, std::int32_t>& Coin() const { return _coin; }
    std::int32_t CookingDiamond() const { return _cookingdiamond; }
    void SetCookingDiamond(std::int32_t value);
    std::int32_t CookingDiamondPaid() const { return _cookingdiamondpaid; }
    void SetCookingDiamondPaid(std::int32_t value);
    std::int32_t FragmentCount() const { return _fragmentcount; }
    void SetFragmentCount(std::int32_t value);
    std::int32_t TotalFragmentCount() const { return _totalfragmentcount; }
    // Separate from FragmentCount, so spending fragments can lower one number and leave the other.
    // Code that awards fragments and wants both to grow calls both setters.
    void SetTotalFragmentCount(std::int32_t value);
    std::int64_t ReunlockExpireTime() const { return _reunlockexpiretime; }
    // One time stands beside the whole ReunlockLevelIds list, whose entries are bare strings. An
    // id in that list has no expiry of its own, so setting a later time here applies to all ids
    // held there at once.
    void SetReunlockExpireTime(std::int64_t value);
    std::int32_t MaxUnlockRoundId() const { return _maxunlockroundid; }
    void SetMaxUnlockRoundId(std::int32_t value);
    bool LastTaskBonusClaimed() const { return _lasttaskbonusclaimed; }
    void SetLastTaskBonusClaimed(bool value);
    std::int64_t LastAcceptEnergyTime() const { return _lastacceptenergytime; }
    void SetLastAcceptEnergyTime(std::int64_t value);
    std::int32_t LastAcceptEnergyCount() const { return _lastacceptenergycount; }
    // Forms a pair with LastAcceptEnergyTime but is set separately. A caller that restarts the
    // count for a new period has to write the new time as well, or the fresh count stays next to
    // the old period's time.
    void SetLastAcceptEnergyCount(std::int32_t value);
    std::int64_t LastCreateDailyTaskTime() const { return _lastcreatedailytasktime; }
    void SetLastCreateDailyTaskTime(std::int64_t value);
    std::int64_t LastRefreshActivationTime() const { return _lastrefreshactivationtime; }
    void SetLastRefreshActivationTime(std::int64_t value);
    std::int32_t CurrentActivation() const { return _currentactivation; }
    void SetCurrentActivation(std::int32_t value);
    StorageList<std::int32_t>& ActivationStateList() { return _activationstatelist; }
    const StorageList<std::int32_t>& ActivationStateList() const { return _activationstatelist; }
    std::int32_t CurrentTaskBonusId() const { return _currenttaskbonusid; }
    void SetCurrentTaskBonusId(std::int32_t value);
    std::int32_t CurrentTaskBonusCount() const { return _currenttaskbonuscount; }
    void SetCurrentTaskBonusCount(std::int32_t value);
    std::int64_t AdResetTime() const { return _adresettime; }
    void SetAdResetTime(std::int64_t value);
    std::int32_t AdSettingWatchCount() const { return _adsettingwatchcount; }
    void SetAdSettingWatchCount(std::int32_t value);
    std::int32_t LastLevel() const { return _lastlevel; }
    void SetLastLevel(std::int32_t value);
    std::int32_t MaxLevel() const { return _maxlevel; }
    void SetMaxLevel(std::int32_t value);
    std::int32_t RealMaxLevel() const { return _realMaxlevel; }
    // Kept next to MaxLevel as a second, independent maximum, and neither setter is described as
    // raising the other. The argument replaces the stored value; a caller that means "highest so
    // far" takes the larger of the old and new values first. With 12 stored, reaching level 9 must
    // not end in a call with 9.
    void SetRealMaxLevel(std::int32_t value);
    std::int32_t StarCount() const { return _starCount; }
    void SetStarCount(std::int32_t value);
    std::int32_t MaxWorld() const { return _maxworld; }
    void SetMaxWorld(std::int32_t value);
    std::int32_t OpenStoreTimesWithoutPayment() const { return _openstoretimeswithoutpayment; }
    void SetOpenStoreTimesWithoutPayment(std::int32_t value);
    StorageDictionary<std::string, std::shared_ptr<CookAchivementStorage>>& AchievementProgressDict() {
        return _achievementprogressdict;
    }
    const StorageDictionary<std::string, std::shared_ptr<CookAchivementStorage>>& AchievementProgressDict()
        const {
        return _achievementprogressdict;
    }
    bool MusicClose() const { return _musicclose; }
    // The flag is stored in the negative, as is SoundClose: the starting value false means not
    // closed. A settings switch that shows "music on" has to invert the value both when it reads
    // and when it writes.
    void SetMusicClose(bool value);
    bool SoundClose() const { return _soundclose; }
    void SetSoundClose(bool value);
    // A bool dictionary distinguishes three states: no entry, an entry of false and an entry of
    // true. Storing false is thus not the same as leaving the key out, and code that counts
    // entries must not take the count for the number of true ones.
    StorageDictionary<std::string, bool>& GameGuideData() { return _gameguidedata; }
    const StorageDictionary<std::string, bool>& GameGuideData() const { return _gameguidedata; }
    bool PrivacyAgreed() const { return _privacyagreed; }
    void SetPrivacyAgreed(bool value);
    std::int64_t FacebookLoginLastPopTime() const { return _facebookloginlastpoptime; }
    void SetFacebookLoginLastPopTime(std::int64_t value);
    StorageDictionary<std::string, bool>& NewWorldBounds() { return _newworldbounds; }
    const StorageDictionary<std::string, bool>& NewWorldBounds() const { return _newworldbounds; }
    std::int32_t StarterPackBuyCount() const { return _starterpackbuycount; }
    void SetStarterPackBuyCount(std::int32_t value);
    std::int64_t StarterPackBeginTime() const { return _starterpackbegintime; }
    void SetStarterPackBeginTime(std::int64_t value);
    std::int64_t StarterPackLastPopTime() const { return _starterpacklastpoptime; }
    void SetStarterPackLastPopTime(std::int64_t value);
    bool IsSentBeInvited() const { return _issentbeinvited; }
    void SetIsSentBeInvited(bool value);
    StorageDictionary<std::string, std::int32_t>& WorldProgressReward() { return _worldprogressreward; }
    const StorageDictionary<std::string, std::int32_t>& WorldProgressReward() const {
        return _worldprogressreward;
    }
    // The gallery is a direct member and not a pointer, so it exists for as long as the root
    // record does and needs no null check. The returned reference must not be kept beyond the life
    // of the root. BingoInfo works in the same way.
    CookGalleryStorage& Gallery() { return _gallery; }
    const CookGalleryStorage& Gallery() const { return _gallery; }
    std::int32_t Debris() const { return _debris; }
    void SetDebris(std::int32_t value);
    std::int32_t DebrisRed() const { return _debrisred; }
    // Debris and DebrisRed are two balances with separate setters. A conversion between them takes
    // two calls, each with the resulting balance: turning 10 of 50 debris into 1 red, with 4 red
    // held, means passing 40 and 5.
    void SetDebrisRed(std::int32_t value);
    StorageDictionary<std::int32_t, std::shared_ptr<RestaurantDataStorage>>& RestaurantDataDict() {
        return _restaurantdatadict;
    }
    const StorageDictionary<std::int32_t, std::shared_ptr<RestaurantDataStorage>>& RestaurantDataDict()
        const {
        return _restaurantdatadict;
    }
    std::int32_t UnClaimedReturnBonusId() const { return _unclaimedreturnbonusid; }
    void SetUnClaimedReturnBonusId(std::int32_t value);
    std::uint64_t LastClaimReturnBonusTime() const { return _lastclaimreturnbonustime; }
    // Unsigned, unlike most time values here; CoinSpinLstResetTimestamp and
    // OldBotScoreChangeTimeStamp are unsigned too. Subtracting a later time from an earlier one
    // wraps instead of going negative: 5 minus 8 gives 18,446,744,073,709,551,613. Compare the two
    // times before subtracting, above all when the clock may have moved back.
    void SetLastClaimReturnBonusTime(std::uint64_t value);
    // Floats carry about seven decimal digits, so an amount such as 4.99 is held as roughly
    // 4.98999977. Comparing an entry with the double 4.99 by equality fails; compare with a
    // tolerance, or convert the other side to float first. A running sum in float drifts as the
    // list grows.
    StorageList<float>& RechargedValues() { return _rechargedvalues; }
    const StorageList<float>& RechargedValues() const { return _rechargedvalues; }
    StorageDictionary<std::int32_t, bool>& NewChefBuyState() { return _newchefbuystate; }
    const StorageDictionary<std::int32_t, bool>& NewChefBuyState() const { return _newchefbuystate; }
    std::int64_t NewChefEndTime() const { return _newchefendtime; }
    void SetNewChefEndTime(std::int64_t value);
    std::int64_t NewChefPopWindowTime() const { return _newchefpopwindowtime; }
    void SetNewChefPopWindowTime(std::int64_t value);
    std::int32_t StarterPackSelectId() const { return _starterpackselectid; }
    void SetStarterPackSelectId(std::int32_t value);
    std::int64_t BuyEnergyBundleBuyTime() const { return _buyenergybundlebuytime; }
    void SetBuyEnergyBundleBuyTime(std::int64_t value);
    std::int64_t BuyEnergyBundleBuyCount() const { return _buyenergybundlebuycount; }
    // The count is an int64, although the other counts in this record are int32. Keeping it in an
    // int32 on the way through a calculation would cut off large values.
    void SetBuyEnergyBundleBuyCount(std::int64_t value);
    bool AlwaysNewStore() const { return _alwaysnewstore; }
    void SetAlwaysNewStore(bool value);
    std::int32_t LevelFailTimes() const { return _levelfailtimes; }
    void SetLevelFailTimes(std::int32_t value);
    StorageDictionary<std::string, bool>& MainUIButtonListSort() { return _mainuibuttonlistsort; }
    const StorageDictionary<std::string, bool>& MainUIButtonListSort() const { return _mainuibuttonlistsort; }
    bool CloseMainUIGuide() const { return _closemainuiguide; }
    void SetCloseMainUIGuide(bool value);
    CookBingoStorage& BingoInfo() { return _bingoinfo; }
    const CookBingoStorage& BingoInfo() const { return _bingoinfo; }
    bool FreeSmallCakeUsed() const { return _freesmallcakeused; }
    void SetFreeSmallCakeUsed(bool value);
    StorageList<std::int32_t>& BiEventRecordList() { return _bieventrecordlist; }
    const StorageList<std::int32_t>& BiEventRecordList() const { return _bieventrecordlist; }
    std::int32_t SpinAdsTimes() const { return _spinadstimes; }
    void SetSpinAdsTimes(std::int32_t value);
    std::uint64_t CoinSpinLstResetTimestamp() const { return _coinspinlstresettimestamp; }
    void SetCoinSpinLstResetTimestamp(std::uint64_t value);
    std::int32_t CoinSpinTimes() const { return _coinspintimes; }
    void SetCoinSpinTimes(std::int32_t value);
    bool HasSpinedInLifeTime() const { return _hasSpinedInLifeTime; }
    void SetHasSpinedInLifeTime(bool value);
    std::int32_t CoinSpinSeed() const { return _coinspinseed; }
    // The seed and CoinSpinRandomTimes are two fields with two setters. Replacing the seed leaves
    // the count that was built up under the old one, so code that starts a new sequence has to set
    // the count as well.
    void SetCoinSpinSeed(std::int32_t value);
    std::int32_t CoinSpinRandomTimes() const { return _coinspinrandomtimes; }
    void SetCoinSpinRandomTimes(std::int32_t value);
    StorageDictionary<std::string, std::int32_t>& MailStateDict() { return _mailstatedict; }
    const StorageDictionary<std::string, std::int32_t>& MailStateDict() const { return _mailstatedict; }
    std::int32_t MysteryBoxLevelCounter() const { return _mysteryBoxLevelCounter; }
    void SetMysteryBoxLevelCounter(std::int32_t value);
    std::int32_t TileMatchLevelRewardRandomSeed() const { return _tileMatchLevelRewardRandomSeed; }
    // A fresh record holds -1 here, so a stored seed of 0 can be told apart from a seed that was
    // never set. Passing -1 puts the field back in its starting state. CoinSpinSeed starts at 0
    // and gives no such distinction.
    void SetTileMatchLevelRewardRandomSeed(std::int32_t value);
    std::int32_t TileMatchLevelRewardRandomTimes() const { return _tileMatchLevelRewardRandomTimes; }
    void SetTileMatchLevelRewardRandomTimes(std::int32_t value);
    std::int32_t TileMatchLastPlayLevel() const { return _tilematchLastPlayLevel; }
    // The starting value is 1 and not 0, so a fresh record already names a level. Code cannot use
    // 0 as the sign that no level was played yet.
    void SetTileMatchLastPlayLevel(std::int32_t value);
    float TileMatchTickLeft() const { return _tileMatchTickLeft; }
    // The one float with a setter, so the 1e-6 tolerance matters here. Going from 0.5 to 0.5000005
    // is a step of about 5e-7 and counts as no change. From 16 upward neighbouring floats lie more
    // than 1e-6 apart, so there any different value counts. A caller that subtracts tinier steps
    // from the stored value each tick would never see it move.
    void SetTileMatchTickLeft(float value);
    std::int32_t TileMatchLevelRetryTimes() const { return _tileMatchLevelRetryTimes; }
    void SetTileMatchLevelRetryTimes(std::int32_t value);
    bool TileMatchFreeToPlayTried() const { return _isTileMatchFreeToPlayTried; }
    void SetTileMatchFreeToPlayTried(bool value);
    bool Map23ABTestSettled() const { return _map2_3_abtest_settled; }
    // Since even an unchanged value marks the save, calling this repeatedly, for instance once per
    // tick, keeps the record marked without end. Test Map23ABTestSettled first when the call sits
    // on a path that runs often.
    void SetMap23ABTestSettled(bool value);
    StorageDictionary<std::int32_t, std::int32_t>& CarGiftActivityRewardDict() {
        return _carGiftActivityRewardDict;
    }
    const StorageDictionary<std::int32_t, std::int32_t>& CarGiftActivityRewardDict() const {
        return _carGiftActivityRewardDict;
    }
    std::int32_t ReopenBattlePassState() const { return _reopenBattlePassState; }
    // One of four separate pass states, for the plain, festival, Christmas and special pass. Each
    // is an int32 that starts at 0 and has its own setter, so reopening one pass says nothing
    // about the other three.
    void SetReopenBattlePassState(std::int32_t value);
    std::int32_t ReopenFestivalBattlePassState() const { return _reopenFestivalBattlePassState; }
    void SetReopenFestivalBattlePassState(std::int32_t value);
    std::int32_t ReopenChristmasBattlePassState() const { return _reopenChristmasBattlePassState; }
    void SetReopenChristmasBattlePassState(std::int32_t value);
    std::int32_t ReopenSpecialBattlePassState() const { return _reopenSpecialBattlePassState; }
    void SetReopenSpecialBattlePassState(std::int32_t value);
    // Level ids are int32 keys here, whereas LevelProgressDict uses strings. The challenge,
    // special, festival, Christmas and weekly-rank levels each have their own dictionary, so the
    // same number, say 12, can appear in several of them and mean a different level in each.
    StorageDictionary<std::int32_t, bool>& PassedChallengeLevels() { return _passedChallengeLevels; }
    const StorageDictionary<std::int32_t, bool>& PassedChallengeLevels() const {
        return _passedChallengeLevels;
    }
    StorageDictionary<std::int32_t, bool>& PassedSpecialLevels() { return _passedSpecialLevels; }
    const StorageDictionary<std::int32_t, bool>& PassedSpecialLevels() const { return _passedSpecialLevels; }
    bool HasShowSpecialUnlook() const { return _hasShowSpecialUnlook; }
    void SetHasShowSpecialUnlook(bool value);
    bool HasShowFestivalUnlook() const { return _hasShowFestivalUnlook; }
    void SetHasShowFestivalUnlook(bool value);
    bool HasShowChristmasUnlook() const { return _hasShowChristmasUnlook; }
    void SetHasShowChristmasUnlook(bool value);
    StorageDictionary<std::int32_t, bool>& PassedFestivalLevels() { return _passedFestivalLevels; }
    const StorageDictionary<std::int32_t, bool>& PassedFestivalLevels() const {
        return _passedFestivalLevels;
    }
    StorageDictionary<std::int32_t, bool>& PassedChristmasLevels() { return _passedChristmasLevels; }
    const StorageDictionary<std::int32_t, bool>& PassedChristmasLevels() const {
        return _passedChristmasLevels;
    }
    // Distinct from PassedFestivalLevels although key and value types are equal, so the compiler
    // does not notice when one is passed for the other. The Christmas dictionaries form the same
    // kind of pair; the challenge, special and weekly-rank ones have no such second dictionary.
    StorageDictionary<std::int32_t, bool>& PassedShowFestivalLevels() { return _passedShowFestivalLevels; }
    const StorageDictionary<std::int32_t, bool>& PassedShowFestivalLevels() const {
        return _passedShowFestivalLevels;
    }
    StorageDictionary<std::int32_t, bool>& PassedShowChristmasLevels() { return _passedShowChristmasLevels; }
    const StorageDictionary<std::int32_t, bool>& PassedShowChristmasLevels() const {
        return _passedShowChristmasLevels;
    }
    StorageDictionary<std::int32_t, bool>& PassedWeeklyRankLevels() { return _passedWeeklyRankLevels; }
    const StorageDictionary<std::int32_t, bool>& PassedWeeklyRankLevels() const {
        return _passedWeeklyRankLevels;
    }
    // Scores per level are int32, but the weekly totals are uint64. Add them up in a 64-bit
    // variable: two scores of 1,500,000,000 make 3,000,000,000, which is beyond the int32 limit of
    // 2,147,483,647. The scores are also separate from PassedWeeklyRankLevels, so a level can have
    // an entry in one and not in the other.
    StorageDictionary<std::int32_t, std::int32_t>& WeeklyRankLevelScores() { return _weeklyRankLevelScores; }
    const StorageDictionary<std::int32_t, std::int32_t>& WeeklyRankLevelScores() const {
        return _weeklyRankLevelScores;
    }
    std::int32_t LastWeeklyRank() const { return _lastWeeklyRank; }
    // Belongs together with LastWeeklyRankActivityId, which tells whose result this is. Write both
    // when a result is put aside, since a rank stored beside another tournament's id would be
    // credited to that tournament.
    void SetLastWeeklyRank(std::int32_t value);
    std::int32_t CurWeeklyRank() const { return _curWeeklyRank; }
    void SetCurWeeklyRank(std::int32_t value);
    std::int32_t OldWeeklyRank() const { return _oldWeeklyRank; }
    void SetOldWeeklyRank(std::int32_t value);
    std::uint64_t CurWeeklyRankScore() const { return _curWeeklyRankScore; }
    void SetCurWeeklyRankScore(std::uint64_t value);
    std::uint64_t OldWeeklyRankScore() const { return _oldWeeklyRankScore; }
    void SetOldWeeklyRankScore(std::uint64_t value);
    std::uint64_t CurWeeklyRankBotAScore() const { return _curWeeklyRankBotAScore; }
    // The two bot scores and the player's scores share one unsigned type, so they can be compared
    // directly. A deficit cannot be stored: with the player at 100 and a bot at 130, player minus
    // bot wraps to a huge number, so find the larger score before subtracting.
    void SetCurWeeklyRankBotAScore(std::uint64_t value);
    std::uint64_t CurWeeklyRankBotBScore() const { return _curWeeklyRankBotBScore; }
    void SetCurWeeklyRankBotBScore(std::uint64_t value);
    std::uint64_t OldBotScoreChangeTimeStamp() const { return _oldBotScoreChangeTimeStamp; }
    void SetOldBotScoreChangeTimeStamp(std::uint64_t value);
    std::int32_t BotScoreChangeCountToday() const { return _botScoreChangeCountToday; }
    void SetBotScoreChangeCountToday(std::int32_t value);
    bool IsPlayWeeklyRank() const { return _isPlayWeeklyRank; }
    void SetIsPlayWeeklyRank(bool value);
    // Claims are keyed by string and kept apart from WeeklyRankActivityId. Setting a new activity
    // id is not described as emptying this dictionary, so code that starts a tournament has to
    // decide itself what happens to the old entries.
    StorageDictionary<std::string, bool>& WeeklyRankRewardClaimDictionary() {
        return _weeklyRankRewardClaimDictionary;
    }
    const StorageDictionary<std::string, bool>& WeeklyRankRewardClaimDictionary() const {
        return _weeklyRankRewardClaimDictionary;
    }
    // Returns a reference to the stored string, which takes on the new text after
    // SetWeeklyRankActivityId. Code that needs the old id across that call must copy it into its
    // own string first.
    const std::string& WeeklyRankActivityId() const { return _weeklyRankActivityId; }
    // When a result is still waiting, put the old id into SetLastWeeklyRankActivityId before
    // calling this. Say the id is "A", a rank waits with no id of its own, and this sets "B": the
    // waiting rank then counts as belonging to "B". Saving "A" first keeps the rank with the right
    // tournament.
    void SetWeeklyRankActivityId(std::string value);
    // The tournament whose result `_lastWeeklyRank` holds while it waits to be taken; empty, as in a
    // save from before it was kept, means the tournament of `_weeklyRankActivityId`. Empty is left out
    // of the save, so that a save with no earlier tournament's result waiting reads as before.
    std::string LastWeeklyRankActivityId() const { return _lastWeeklyRankActivityId.value_or(std::string()); }
    // The matching getter returns a string by value, not a reference, because with nothing stored
    // it has to build an empty one. It also hides whether the optional is unset or holds an empty
    // string; both read as empty to the caller.
    void SetLastWeeklyRankActivityId(std::string value);
    std::int32_t SpecialPackConfigChooseId() const { return _specialPackConfigChooseId; }
    void SetSpecialPackConfigChooseId(std::int32_t value);
    std::int32_t FestivalPackConfigChooseId() const { return _festivalPackConfigChooseId; }
    void SetFestivalPackConfigChooseId(std::int32_t value);
    std::int32_t ChristmasPackConfigChooseId() const { return _christmasPackConfigChooseId; }
    void SetChristmasPackConfigChooseId(std::int32_t value);

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        // Self is deduced as CookStorage or const CookStorage, so the visitor receives writable or
        // read-only members from the same list. Being a static member, the function may reach the
        // private fields. The visitor is taken by non-const reference, so it can gather state
        // between calls, and it must be a named object and not a temporary. It needs to accept
        // every type passed below, from bool to nested storages.
        visit("_levelprogressdict", self._levelprogressdict);
        visit("_upgradedict", self._upgradedict);
        visit("_mapunlockorder", self._mapunlockorder);
        visit("_worldunlockorder", self._worldunlockorder);
        visit("_worlddatadict", self._worlddatadict);
        visit("_boostsdata", self._boostsdata);
        visit("_boostsdataexchanged", self._boostsdataexchanged);
        visit("_boostsdatapaid", self._boostsdatapaid);
        visit("_boostsbuydata", self._boostsbuydata);
        visit("_unlimitedboosts", self._unlimitedboosts);
        visit("_unlimitedboostsstart", self._unlimitedboostsstart);
        visit("_boostsfromiapdata", self._boostsfromiapdata);
        visit("_reunlocklevelids", self._reunlocklevelids);
        visit("_guidersteparray", self._guidersteparray);
        visit("_lastclaimdailybonusday", self._lastclaimdailybonusday);
        visit("_currentdailytaskdict", self._currentdailytaskdict);
        visit("_finishedguidetaskidlist", self._finishedguidetaskidlist);
        visit("_energy", self._energy);
        visit("_energyexchanged", self._energyexchanged);
        visit("_energypaid", self._energypaid);
        visit("_lastaddenergytime", self._lastaddenergytime);
        visit("_hourlybonuslevel", self._hourlybonuslevel);
        visit("_hourlybonustime", self._hourlybonustime);
        visit("_lastworldid", self._lastworldid);
        visit("_curworldid", self._curworldid);
        visit("_maxbonusworld", self._maxbonusworld);
        visit("_lastloginday", self._lastloginday);
        visit("_consecutivelogindays", self._consecutivelogindays);
        visit("_totalloginday", self._totalloginday);
        visit("_leftwatchcount", self._leftwatchcount);
        visit("_lastwatchtime", self._lastwatchtime);
        visit("_newbeetimeleftinseconds", self._newbeetimeleftinseconds);
        visit("_unlimitenergyendutctimeinseconds", self._unlimitenergyendutctimeinseconds);
        visit("_diamond", self._diamond);
        visit("_coin", self._coin);
        visit("_cookingdiamond", self._cookingdiamond);
        visit("_cookingdiamondpaid", self._cookingdiamondpaid);
        visit("_fragmentcount", self._fragmentcount);
        visit("_totalfragmentcount", self._totalfragmentcount);
        visit("_reunlockexpiretime", self._reunlockexpiretime);
        visit("_maxunlockroundid", self._maxunlockroundid);
        visit("_lasttaskbonusclaimed", self._lasttaskbonusclaimed);
        visit("_lastacceptenergytime", self._lastacceptenergytime);
        visit("_lastacceptenergycount", self._lastacceptenergycount);
        visit("_lastcreatedailytasktime", self._lastcreatedailytasktime);
        visit("_lastrefreshactivationtime", self._lastrefreshactivationtime);
        visit("_currentactivation", self._currentactivation);
        visit("_activationstatelist", self._activationstatelist);
        visit("_currenttaskbonusid", self._currenttaskbonusid);
        visit("_currenttaskbonuscount", self._currenttaskbonuscount);
        visit("_adresettime", self._adresettime);
        visit("_adsettingwatchcount", self._adsettingwatchcount);
        visit("_lastlevel", self._lastlevel);
        visit("_maxlevel", self._maxlevel);
        // Keys are exact text and their capitals are uneven, as in "_realMaxlevel" and
        // "_starCount" among all-lowercase neighbours. Tidying one changes the key under which
        // existing saves hold the value, so that value would no longer be found under the new
        // name.
        visit("_realMaxlevel", self._realMaxlevel);
        visit("_starCount", self._starCount);
        visit("_maxworld", self._maxworld);
        visit("_openstoretimeswithoutpayment", self._openstoretimeswithoutpayment);
        visit("_achievementprogressdict", self._achievementprogressdict);
        visit("_musicclose", self._musicclose);
        visit("_soundclose", self._soundclose);
        visit("_gameguidedata", self._gameguidedata);
        visit("_privacyagreed", self._privacyagreed);
        visit("_facebookloginlastpoptime", self._facebookloginlastpoptime);
        visit("_newworldbounds", self._newworldbounds);
        visit("_starterpackbuycount", self._starterpackbuycount);
        visit("_starterpackbegintime", self._starterpackbegintime);
        visit("_starterpacklastpoptime", self._starterpacklastpoptime);
        visit("_issentbeinvited", self._issentbeinvited);
        visit("_worldprogressreward", self._worldprogressreward);
        // Passes the whole nested record under one key, so the visitor must be able to handle a
        // storage object as well as plain values and containers. The gallery's own fields are not
        // listed here.
        visit("_gallery", self._gallery);
        visit("_debris", self._debris);
        visit("_debrisred", self._debrisred);
        visit("_restaurantdatadict", self._restaurantdatadict);
        visit("_unclaimedreturnbonusid", self._unclaimedreturnbonusid);
        visit("_lastclaimreturnbonustime", self._lastclaimreturnbonustime);
        visit("_rechargedvalues", self._rechargedvalues);
        visit("_newchefbuystate", self._newchefbuystate);
        visit("_newchefendtime", self._newchefendtime);
        visit("_newchefpopwindowtime", self._newchefpopwindowtime);
        visit("_starterpackselectid", self._starterpackselectid);
        visit("_buyenergybundlebuytime", self._buyenergybundlebuytime);
        visit("_buyenergybundlebuycount", self._buyenergybundlebuycount);
        visit("_alwaysnewstore", self._alwaysnewstore);
        visit("_levelfailtimes", self._levelfailtimes);
        visit("_mainuibuttonlistsort", self._mainuibuttonlistsort);
        visit("_closemainuiguide", self._closemainuiguide);
        visit("_bingoinfo", self._bingoinfo);
        visit("_freesmallcakeused", self._freesmallcakeused);
        visit("_bieventrecordlist", self._bieventrecordlist);
        visit("_spinadstimes", self._spinadstimes);
        visit("_coinspinlstresettimestamp", self._coinspinlstresettimestamp);
        visit("_coinspintimes", self._coinspintimes);
        visit("_hasSpinedInLifeTime", self._hasSpinedInLifeTime);
        visit("_coinspinseed", self._coinspinseed);
        visit("_coinspinrandomtimes", self._coinspinrandomtimes);
        visit("_mailstatedict", self._mailstatedict);
        visit("_mysteryBoxLevelCounter", self._mysteryBoxLevelCounter);
        visit("_tileMatchLevelRewardRandomSeed", self._tileMatchLevelRewardRandomSeed);
        visit("_tileMatchLevelRewardRandomTimes", self._tileMatchLevelRewardRandomTimes);
        visit("_tilematchLastPlayLevel", self._tilematchLastPlayLevel);
        visit("_tileMatchTickLeft", self._tileMatchTickLeft);
        visit("_tileMatchLevelRetryTimes", self._tileMatchLevelRetryTimes);
        // The key follows the member and not the accessor, which is called
        // TileMatchFreeToPlayTried. When searching a save for a value, take the name from this
        // list; "_map2_3_abtest_settled" below differs from its accessor as well.
        visit("_isTileMatchFreeToPlayTried", self._isTileMatchFreeToPlayTried);
        visit("_map2_3_abtest_settled", self._map2_3_abtest_settled);
        visit("_carGiftActivityRewardDict", self._carGiftActivityRewardDict);
        visit("_reopenBattlePassState", self._reopenBattlePassState);
        visit("_reopenFestivalBattlePassState", self._reopenFestivalBattlePassState);
        visit("_reopenChristmasBattlePassState", self._reopenChristmasBattlePassState);
        visit("_reopenSpecialBattlePassState", self._reopenSpecialBattlePassState);
        visit("_passedChallengeLevels", self._passedChallengeLevels);
        visit("_passedSpecialLevels", self._passedSpecialLevels);
        visit("_hasShowSpecialUnlook", self._hasShowSpecialUnlook);
        visit("_hasShowFestivalUnlook", self._hasShowFestivalUnlook);
        visit("_hasShowChristmasUnlook", self._hasShowChristmasUnlook);
        visit("_passedFestivalLevels", self._passedFestivalLevels);
        visit("_passedChristmasLevels", self._passedChristmasLevels);
        visit("_passedShowFestivalLevels", self._passedShowFestivalLevels);
        visit("_passedShowChristmasLevels", self._passedShowChristmasLevels);
        visit("_passedWeeklyRankLevels", self._passedWeeklyRankLevels);
        visit("_weeklyRankLevelScores", self._weeklyRankLevelScores);
        // The last, current and old ranks are three keys with one type and similar names. Swapping
        // two of the members would still compile and would silently exchange the values in the
        // save, so check the text and the member against each other on every edit.
        visit("_lastWeeklyRank", self._lastWeeklyRank);
        visit("_curWeeklyRank", self._curWeeklyRank);
        visit("_oldWeeklyRank", self._oldWeeklyRank);
        visit("_curWeeklyRankScore", self._curWeeklyRankScore);
        visit("_oldWeeklyRankScore", self._oldWeeklyRankScore);
        visit("_curWeeklyRankBotAScore", self._curWeeklyRankBotAScore);
        visit("_curWeeklyRankBotBScore", self._curWeeklyRankBotBScore);
        visit("_oldBotScoreChangeTimeStamp", self._oldBotScoreChangeTimeStamp);
        visit("_botScoreChangeCountToday", self._botScoreChangeCountToday);
        visit("_isPlayWeeklyRank", self._isPlayWeeklyRank);
        visit("_weeklyRankRewardClaimDictionary", self._weeklyRankRewardClaimDictionary);
        visit("_weeklyRankActivityId", self._weeklyRankActivityId);
        // Hands over the optional itself and not the getter's string. The visitor can therefore
        // see that nothing is stored and leave the key out; passing the getter's result would turn
        // an unset id into an ordinary empty string.
        visit("_lastWeeklyRankActivityId", self._lastWeeklyRankActivityId);
        visit("_specialPackConfigChooseId", self._specialPackConfigChooseId);
        visit("_festivalPackConfigChooseId", self._festivalPackConfigChooseId);
        visit("_christmasPackConfigChooseId", self._christmasPackConfigChooseId);
    }

    // Const, so a write works on a read-only record, and a visit of the fields from here binds
    // Self to const CookStorage. Saving therefore cannot alter the members it passes over.
    void WriteJson(engine::JsonWriter& writer) const override;
    // Non-const, as reading has to fill the members. References handed out earlier by the
    // accessors still name the same member objects afterwards, but their contents may be
    // different, so values copied out before a read can be stale.
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    // The members stand in the same order as the entries in VisitFields, which lets the two lists
    // be compared line by line. A member added only here compiles and works during play, but its
    // value is missing from the visited fields.
    StorageDictionary<std::string, std::int32_t> _levelprogressdict;
    StorageDictionary<std::string, std::shared_ptr<CookUpgradeStorage>> _upgradedict;
    StorageList<std::int32_t> _mapunlockorder;
    StorageList<std::int32_t> _worldunlockorder;
    StorageDictionary<std::string, std::int32_t> _worlddatadict;
    StorageDictionary<std::string, std::int32_t> _boostsdata;
    StorageDictionary<std::int32_t, std::int32_t> _boostsdataexchanged;
    StorageDictionary<std::int32_t, std::int32_t> _boostsdatapaid;
    StorageDictionary<std::string, std::int32_t> _boostsbuydata;
    StorageDictionary<std::int32_t, std::int64_t> _unlimitedboosts;
    StorageDictionary<std::int32_t, std::int64_t> _unlimitedboostsstart;
    StorageDictionary<std::string, std::int32_t> _boostsfromiapdata;
    StorageList<std::string> _reunlocklevelids;
    StorageList<std::int32_t> _guidersteparray;
    // Plain numbers and flags need the explicit starting value, because built-in types are
    // otherwise left indeterminate in a default-constructed object. The containers and nested
    // storages construct themselves and need none.
    std::int32_t _lastclaimdailybonusday = 0;
    StorageDictionary<std::int32_t, std::shared_ptr<DailyTaskStorage>> _currentdailytaskdict;
    StorageList<std::int32_t> _finishedguidetaskidlist;
    std::int32_t _energy = 0;
    std::int32_t _energyexchanged = 0;
    std::int32_t _energypaid = 0;
    std::int64_t _lastaddenergytime = 0;
    std::int32_t _hourlybonuslevel = 0;
    std::int64_t _hourlybonustime = 0;
    std::int32_t _lastworldid = 0;
    std::int32_t _curworldid = 0;
    std::int32_t _maxbonusworld = 0;
    std::int32_t _lastloginday = 0;
    std::int32_t _consecutivelogindays = 0;
    std::int32_t _totalloginday = 0;
    std::int32_t _leftwatchcount = 0;
    std::int64_t _lastwatchtime = 0;
    std::int32_t _newbeetimeleftinseconds = 0;
    std::int64_t _unlimitenergyendutctimeinseconds = 0;
    std::int32_t _diamond = 0;
    // The coin balance is a currency value: every change of it forces a save.
    StorageDictionary<std::string, std::int32_t> _coin{true};
    std::int32_t _cookingdiamond = 0;
    std::int32_t _cookingdiamondpaid = 0;
    std::int32_t _fragmentcount = 0;
    std::int32_t _totalfragmentcount = 0;
    std::int64_t _reunlockexpiretime = 0;
    std::int32_t _maxunlockroundid = 0;
    bool _lasttaskbonusclaimed = false;
    std::int64_t _lastacceptenergytime = 0;
    std::int32_t _lastacceptenergycount = 0;
    std::int64_t _lastcreatedailytasktime = 0;
    std::int64_t _lastrefreshactivationtime = 0;
    std::int32_t _currentactivation = 0;
    StorageList<std::int32_t> _activationstatelist;
    std::int32_t _currenttaskbonusid = 0;
    std::int32_t _currenttaskbonuscount = 0;
    std::int64_t _adresettime = 0;
    std::int32_t _adsettingwatchcount = 0;
    std::int32_t _lastlevel = 0;
    std::int32_t _maxlevel = 0;
    std::int32_t _realMaxlevel = 0;
    std::int32_t _starCount = 0;
    std::int32_t _maxworld = 0;
    std::int32_t _openstoretimeswithoutpayment = 0;
    StorageDictionary<std::string, std::shared_ptr<CookAchivementStorage>> _achievementprogressdict;
    bool _musicclose = false;
    bool _soundclose = false;
    StorageDictionary<std::string, bool> _gameguidedata;
    bool _privacyagreed = false;
    std::int64_t _facebookloginlastpoptime = 0;
    StorageDictionary<std::string, bool> _newworldbounds;
    std::int32_t _starterpackbuycount = 0;
    std::int64_t _starterpackbegintime = 0;
    std::int64_t _starterpacklastpoptime = 0;
    bool _issentbeinvited = false;
    StorageDictionary<std::string, std::int32_t> _worldprogressreward;
    CookGalleryStorage _gallery;
    std::int32_t _debris = 0;
    std::int32_t _debrisred = 0;
    StorageDictionary<std::int32_t, std::shared_ptr<RestaurantDataStorage>> _restaurantdatadict;
    std::int32_t _unclaimedreturnbonusid = 0;
    std::uint64_t _lastclaimreturnbonustime = 0;
    StorageList<float> _rechargedvalues;
    StorageDictionary<std::int32_t, bool> _newchefbuystate;
    std::int64_t _newchefendtime = 0;
    std::int64_t _newchefpopwindowtime = 0;
    std::int32_t _starterpackselectid = 0;
    std::int64_t _buyenergybundlebuytime = 0;
    std::int64_t _buyenergybundlebuycount = 0;
    bool _alwaysnewstore = false;
    std::int32_t _levelfailtimes = 0;
    StorageDictionary<std::string, bool> _mainuibuttonlistsort;
    bool _closemainuiguide = false;
    CookBingoStorage _bingoinfo;
    bool _freesmallcakeused = false;
    StorageList<std::int32_t> _bieventrecordlist;
    std::int32_t _spinadstimes = 0;
    std::uint64_t _coinspinlstresettimestamp = 0;
    std::int32_t _coinspintimes = 0;
    bool _hasSpinedInLifeTime = false;
    std::int32_t _coinspinseed = 0;
    std::int32_t _coinspinrandomtimes = 0;
    StorageDictionary<std::string, std::int32_t> _mailstatedict;
    std::int32_t _mysteryBoxLevelCounter = 0;
    // Together with _tilematchLastPlayLevel and _tileMatchTickLeft below, one of the three members
    // that do not start at zero, false or empty. Code that resets the tile-match state by writing
    // zeros would leave it different from a fresh record; use -1, 1 and -1.0 for these three.
    std::int32_t _tileMatchLevelRewardRandomSeed = -1;
    std::int32_t _tileMatchLevelRewardRandomTimes = 0;
    std::int32_t _tilematchLastPlayLevel = 1;
    float _tileMatchTickLeft = -1.0f;
    std::int32_t _tileMatchLevelRetryTimes = 0;
    bool _isTileMatchFreeToPlayTried = false;
    bool _map2_3_abtest_settled = false;
    StorageDictionary<std::int32_t, std::int32_t> _carGiftActivityRewardDict;
    std::int32_t _reopenBattlePassState = 0;
    std::int32_t _reopenFestivalBattlePassState = 0;
    std::int32_t _reopenChristmasBattlePassState = 0;
    std::int32_t _reopenSpecialBattlePassState = 0;
    StorageDictionary<std::int32_t, bool> _passedChallengeLevels;
    StorageDictionary<std::int32_t, bool> _passedSpecialLevels;
    bool _hasShowSpecialUnlook = false;
    bool _hasShowFestivalUnlook = false;
    bool _hasShowChristmasUnlook = false;
    StorageDictionary<std::int32_t, bool> _passedFestivalLevels;
    StorageDictionary<std::int32_t, bool> _passedChristmasLevels;
    StorageDictionary<std::int32_t, bool> _passedShowFestivalLevels;
    StorageDictionary<std::int32_t, bool> _passedShowChristmasLevels;
    StorageDictionary<std::int32_t, bool> _passedWeeklyRankLevels;
    StorageDictionary<std::int32_t, std::int32_t> _weeklyRankLevelScores;
    std::int32_t _lastWeeklyRank = 0;
    std::int32_t _curWeeklyRank = 0;
    std::int32_t _oldWeeklyRank = 0;
    std::uint64_t _curWeeklyRankScore = 0;
    std::uint64_t _oldWeeklyRankScore = 0;
    std::uint64_t _curWeeklyRankBotAScore = 0;
    std::uint64_t _curWeeklyRankBotBScore = 0;
    std::uint64_t _oldBotScoreChangeTimeStamp = 0;
    std::int32_t _botScoreChangeCountToday = 0;
    bool _isPlayWeeklyRank = false;
    StorageDictionary<std::string, bool> _weeklyRankRewardClaimDictionary;
    std::string _weeklyRankActivityId;
    // Optional so that "nothing stored" exists as a state beside the empty string. Making it a
    // plain string like _weeklyRankActivityId would remove the state that lets the key be left out
    // of the save.
    std::optional<std::string> _lastWeeklyRankActivityId;
    // Three independent choices of the same type, each starting at 0. A fresh record and one in
    // which 0 was chosen look alike here, so 0 alone does not prove that a choice was made.
    std::int32_t _specialPackConfigChooseId = 0;
    std::int32_t _festivalPackConfigChooseId = 0;
    std::int32_t _christmasPackConfigChooseId = 0;
};

}  // namespace vexa
