/*
 * Keeps the saved account data behind typed accessors. A plain value is read through a getter and
 * changed through a setter that also marks the record for saving, while the dictionaries and the
 * API sign-in record are handed out by reference and changed in place, with no setter here.
 * VisitFields names the saved members for the JSON code. A new saved member therefore needs an
 * accessor, a start value and a visit line.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/gamedata/activity_group_data_storage.h"
#include "framework/gamedata/api_auth_data_storage.h"
#include "framework/gamedata/popup_data_storage.h"
#include "framework/save/storage.h"
#include "framework/save/storage_dictionary.h"

namespace vexa {

// The account-level root record of the save: identities and linked sign-ins, the server sign-in, device ids,
// purchases, sound switches, the public profile and the records of pop-ups, live-ops activities and A/B
// tests.
class CommonStorage : public Storage {
public:
    // Setters act only on a changed value (text by content). UUID, PlayerID, DeviceID, Email,
    // FacebookID, RevenueTimes, RevenueUSDCents, LastRevenueTimestamp and AdjustID force a save on
    // the next tick; the others wait for the next check point.
    const std::optional<std::string>& UUID() const { return _uuid; }
    // Passing by value also lets a caller hand in the result of another getter of this record: the
    // setter works on its own copy. nullopt clears the text.
    void SetUUID(std::optional<std::string> value);
    // Reads 0 until an id is set, so an unset id can't be told from a stored 0.
    std::uint64_t PlayerID() const { return _playerid; }
    void SetPlayerID(std::uint64_t value);
    const std::optional<std::string>& DeviceID() const { return _deviceid; }
    void SetDeviceID(std::optional<std::string> value);
    // The text getters return a reference to the member and not a copy. A later SetEmail changes
    // what that reference shows, so copy the text first if the old one is still needed.
    const std::optional<std::string>& Email() const { return _email; }
    void SetEmail(std::optional<std::string> value);
    const std::optional<std::string>& FacebookID() const { return _facebookid; }
    void SetFacebookID(std::optional<std::string> value);
    // No setter touches another member, so code that links or unlinks an account has to set the
    // id, the name and the e-mail itself.
    const std::optional<std::string>& FacebookName() const { return _facebookname; }
    void SetFacebookName(std::optional<std::string> value);
    const std::optional<std::string>& FacebookEmail() const { return _facebookemail; }
    void SetFacebookEmail(std::optional<std::string> value);
    const std::optional<std::string>& Nickname() const { return _nickname; }
    void SetNickname(std::optional<std::string> value);
    // The count is unsigned: taking 1 from a count of 0 gives 4294967295 and not -1.
    std::uint32_t RevenueTimes() const { return _revenuetimes; }
    void SetRevenueTimes(std::uint32_t value);
    // Nothing here keeps the amount, the count and the last timestamp in step; a purchase that
    // should show in all three needs three setter calls.
    std::uint64_t RevenueUSDCents() const { return _revenueusdcents; }
    void SetRevenueUSDCents(std::uint64_t value);
    std::uint64_t LastRevenueTimestamp() const { return _lastrevenuetimestamp; }
    void SetLastRevenueTimestamp(std::uint64_t value);
    std::uint64_t InstallTimestamp() const { return _installtimestamp; }
    void SetInstallTimestamp(std::uint64_t value);
    // No method of this class fills this in by itself; it holds what a caller passed or what was
    // read from the save.
    std::uint64_t SaveTimestamp() const { return _savetimestamp; }
    void SetSaveTimestamp(std::uint64_t value);
    const std::optional<std::string>& AdjustID() const { return _adjustid; }
    void SetAdjustID(std::optional<std::string> value);
    const std::optional<std::string>& ADID() const { return _adid; }
    void SetADID(std::optional<std::string> value);
    const std::optional<std::string>& Idfa() const { return _idfa; }
    void SetIdfa(std::optional<std::string> value);
    const std::optional<std::string>& Idfv() const { return _idfv; }
    void SetIdfv(std::optional<std::string> value);
    const std::optional<std::string>& Gaid() const { return _gaid; }
    void SetGaid(std::optional<std::string> value);
    std::int32_t Platform() const { return _platform; }
    void SetPlatform(std::int32_t value);
    const std::optional<std::string>& Locale() const { return _locale; }
    void SetLocale(std::optional<std::string> value);
    const std::optional<std::string>& Country() const { return _country; }
    void SetCountry(std::optional<std::string> value);
    const std::optional<std::string>& Region() const { return _region; }
    void SetRegion(std::optional<std::string> value);
    const std::optional<std::string>& TimeZone() const { return _timezone; }
    void SetTimeZone(std::optional<std::string> value);
    const std::optional<std::string>& ResVersion() const { return _resversion; }
    void SetResVersion(std::optional<std::string> value);
    const std::optional<std::string>& NativeVersion() const { return _nativeversion; }
    void SetNativeVersion(std::optional<std::string> value);
    const std::optional<std::string>& InviteCode() const { return _invitecode; }
    void SetInviteCode(std::optional<std::string> value);
    const std::optional<std::string>& FirebaseInstanceID() const { return _firebaseinstanceid; }
    void SetFirebaseInstanceID(std::optional<std::string> value);
    const std::optional<std::string>& AppleAccountID() const { return _appleaccountid; }
    void SetAppleAccountID(std::optional<std::string> value);
    // The mutable overload lets a caller work on the entries in place, and the const one is chosen
    // for a const record. Both return the member itself, so there is no null dictionary to test
    // for, and the reference must not outlive the record.
    StorageDictionary<std::string, std::int32_t>& CommonTagDict() { return _commontagdict; }
    const StorageDictionary<std::string, std::int32_t>& CommonTagDict() const { return _commontagdict; }
    // The entries are shared pointers: a caller that copies one keeps that pop-up record alive
    // even after its entry has left the dictionary.
    StorageDictionary<std::string, std::shared_ptr<PopupDataStorage>>& CommonPopupDataDict() {
        return _commonpopupdatadict;
    }
    // The const covers the dictionary but not the records its pointers lead to. A copied pointer
    // still gives write access to a PopupDataStorage, so code with a const record can change
    // pop-up data.
    const StorageDictionary<std::string, std::shared_ptr<PopupDataStorage>>& CommonPopupDataDict() const {
        return _commonpopupdatadict;
    }
    // Held by value, so it exists as long as the account record does and needs no null test.
    APIAuthDataStorage& APIAuthData() { return _apiauthdata; }
    const APIAuthDataStorage& APIAuthData() const { return _apiauthdata; }
    // Ownership is shared here as for the pop-up records, with one ActivityGroupDataStorage under
    // each text key.
    StorageDictionary<std::string, std::shared_ptr<ActivityGroupDataStorage>>& ActivityGroupDataDict() {
        return _activitygroupdatadict;
    }
    const StorageDictionary<std::string, std::shared_ptr<ActivityGroupDataStorage>>& ActivityGroupDataDict()
        const {
        return _activitygroupdatadict;
    }
    bool SoundOpen() const { return _soundopen; }
    void SetSoundOpen(bool value);
    bool MusicOpen() const { return _musicopen; }
    void SetMusicOpen(bool value);
    StorageDictionary<std::string, std::string>& ABTestParamDict() { return _abtestparamdict; }
    const StorageDictionary<std::string, std::string>& ABTestParamDict() const { return _abtestparamdict; }
    // Keyed by a 64-bit number, while GrantedPurchases is keyed by a transaction digest, so an
    // entry in one can't be looked up with the key of the other.
    StorageDictionary<std::int64_t, std::string>& PurchaseHistory() { return _purchaseHistory; }
    const StorageDictionary<std::int64_t, std::string>& PurchaseHistory() const { return _purchaseHistory; }
    // The store transactions granted, each by its digest, with the UTC second of the grant: a purchase
    // delivered again is never granted twice.
    StorageDictionary<std::string, std::int64_t>& GrantedPurchases() { return _grantedPurchases; }
    const StorageDictionary<std::string, std::int64_t>& GrantedPurchases() const { return _grantedPurchases; }
    // The game server's payment of each product being bought, from its prepare until the store
    // delivers the purchase; then under the purchase's transaction digest until its fulfil.
    StorageDictionary<std::string, std::string>& PreparedPayments() { return _preparedPayments; }
    const StorageDictionary<std::string, std::string>& PreparedPayments() const { return _preparedPayments; }
    // The second stage of a payment, keyed by transaction digest where PreparedPayments is keyed
    // by product. Moving a payment on means changing both its dictionary and its key, and two
    // purchases of one product stay apart here.
    StorageDictionary<std::string, std::string>& DeliveredPayments() { return _deliveredPayments; }
    const StorageDictionary<std::string, std::string>& DeliveredPayments() const {
        return _deliveredPayments;
    }
    // The flag is not tied to PurchaseHistory: filling the dictionary doesn't set it. Migrating
    // code should set it last, so that stopping half-way leaves it false.
    bool PurchaseHistoryMigrated() const { return _purchaseHistoryMigrated; }
    void SetPurchaseHistoryMigrated(bool value);
    // A missing key and a key with false are two states, so a test for the key alone doesn't tell
    // a true entry from a false one.
    StorageDictionary<std::string, bool>& MembershipClaimHistory() { return _membershipClaimHistory; }
    const StorageDictionary<std::string, bool>& MembershipClaimHistory() const {
        return _membershipClaimHistory;
    }
    bool TileMatchFreeFirst() const { return _tileMatchFreeFirst; }
    void SetTileMatchFreeFirst(bool value);
    // Holds a number for each key where MembershipClaimHistory holds a flag, so repeated use under
    // one key can be counted.
    StorageDictionary<std::string, std::int32_t>& MembershipFreeReviveHistory() {
        return _membershipFreeReviveHistory;
    }
    const StorageDictionary<std::string, std::int32_t>& MembershipFreeReviveHistory() const {
        return _membershipFreeReviveHistory;
    }
    // Separate from the revive counts, so one key can stand at 2 there and at 0 here.
    StorageDictionary<std::string, std::int32_t>& MembershipFreeMatchHistory() {
        return _membershipFreeMatchHistory;
    }
    const StorageDictionary<std::string, std::int32_t>& MembershipFreeMatchHistory() const {
        return _membershipFreeMatchHistory;
    }
    // The member reward's claims sent to the game server and not yet answered, by the local date they
    // are for, with the UTC second they named: a claim whose answer was lost is asked again.
    StorageDictionary<std::string, std::int64_t>& MembershipClaimsSent() { return _membershipClaimsSent; }
    const StorageDictionary<std::string, std::int64_t>& MembershipClaimsSent() const {
        return _membershipClaimsSent;
    }
    bool TestSubscribe() const { return _testSubscribe; }
    void SetTestSubscribe(bool value);
    bool DownloadMusicSpriteAtlasMigrated() const { return _downloadMusicSpriteAtlasMigrated; }
    void SetDownloadMusicSpriteAtlasMigrated(bool value);
    // May have no value at all, while PlayerName is a plain text that starts empty. Code that
    // falls back from one to the other needs a different test for each.
    const std::optional<std::string>& LocalName() const { return _localname; }
    void SetLocalName(std::optional<std::string> value);
    const std::string& PlayerName() const { return _playerName; }
    void SetPlayerName(std::string value);
    const std::string& PlayerPortrait() const { return _playerPortrait; }
    void SetPlayerPortrait(std::string value);
    const std::string& PlayerPortraitFrame() const { return _playerPortraitFrame; }
    void SetPlayerPortraitFrame(std::string value);

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        // The quoted text is part of the save format. If a member is renamed, its old text must
        // stay here, or the value in existing saves is no longer found. That goes for the uneven
        // spelling too, such as _playerid beside _playerName.
        visit("_uuid", self._uuid);
        visit("_playerid", self._playerid);
        visit("_deviceid", self._deviceid);
        visit("_email", self._email);
        visit("_facebookid", self._facebookid);
        visit("_facebookname", self._facebookname);
        visit("_facebookemail", self._facebookemail);
        visit("_nickname", self._nickname);
        visit("_revenuetimes", self._revenuetimes);
        visit("_revenueusdcents", self._revenueusdcents);
        visit("_lastrevenuetimestamp", self._lastrevenuetimestamp);
        visit("_installtimestamp", self._installtimestamp);
        visit("_savetimestamp", self._savetimestamp);
        visit("_adjustid", self._adjustid);
        visit("_adid", self._adid);
        visit("_idfa", self._idfa);
        visit("_idfv", self._idfv);
        visit("_gaid", self._gaid);
        visit("_platform", self._platform);
        visit("_locale", self._locale);
        visit("_country", self._country);
        visit("_region", self._region);
        visit("_timezone", self._timezone);
        visit("_resversion", self._resversion);
        visit("_nativeversion", self._nativeversion);
        visit("_invitecode", self._invitecode);
        visit("_firebaseinstanceid", self._firebaseinstanceid);
        visit("_appleaccountid", self._appleaccountid);
        // The visitor meets dictionaries and a nested record as well as plain values, so its call
        // operator must accept each of these types.
        visit("_commontagdict", self._commontagdict);
        visit("_commonpopupdatadict", self._commonpopupdatadict);
        visit("_apiauthdata", self._apiauthdata);
        visit("_activitygroupdatadict", self._activitygroupdatadict);
        visit("_soundopen", self._soundopen);
        visit("_musicopen", self._musicopen);
        visit("_abtestparamdict", self._abtestparamdict);
        visit("_purchaseHistory", self._purchaseHistory);
        visit("_purchaseHistoryMigrated", self._purchaseHistoryMigrated);
        visit("_membershipClaimHistory", self._membershipClaimHistory);
        visit("_tileMatchFreeFirst", self._tileMatchFreeFirst);
        visit("_membershipFreeReviveHistory", self._membershipFreeReviveHistory);
        visit("_membershipFreeMatchHistory", self._membershipFreeMatchHistory);
        visit("_testSubscribe", self._testSubscribe);
        visit("_downloadMusicSpriteAtlasMigrated", self._downloadMusicSpriteAtlasMigrated);
        visit("_localname", self._localname);
        visit("_playerName", self._playerName);
        visit("_playerPortrait", self._playerPortrait);
        visit("_playerPortraitFrame", self._playerPortraitFrame);
        // These four come last although their members are declared among the others. The order of
        // the visits, not of the declarations, sets the save order, so members can be moved about
        // below without changing the save.
        visit("_grantedPurchases", self._grantedPurchases);
        visit("_preparedPayments", self._preparedPayments);
        visit("_deliveredPayments", self._deliveredPayments);
        visit("_membershipClaimsSent", self._membershipClaimsSent);
    }

    // Writing works on a const record and reading needs a mutable one; VisitFields fits both
    // because it leaves Self open and being a member, it can reach the private fields.
    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    std::optional<std::string> _uuid;
    // The numbers and flags need their start values: without them a new record would hold
    // indeterminate values, which the setters would then compare against.
    std::uint64_t _playerid = 0;
    std::optional<std::string> _deviceid;
    std::optional<std::string> _email;
    std::optional<std::string> _facebookid;
    std::optional<std::string> _facebookname;
    std::optional<std::string> _facebookemail;
    std::optional<std::string> _nickname;
    std::uint32_t _revenuetimes = 0;
    std::uint64_t _revenueusdcents = 0;
    std::uint64_t _lastrevenuetimestamp = 0;
    std::uint64_t _installtimestamp = 0;
    std::uint64_t _savetimestamp = 0;
    std::optional<std::string> _adjustid;
    std::optional<std::string> _adid;
    std::optional<std::string> _idfa;
    std::optional<std::string> _idfv;
    std::optional<std::string> _gaid;
    std::int32_t _platform = 0;
    std::optional<std::string> _locale;
    std::optional<std::string> _country;
    std::optional<std::string> _region;
    std::optional<std::string> _timezone;
    std::optional<std::string> _resversion;
    std::optional<std::string> _nativeversion;
    std::optional<std::string> _invitecode;
    std::optional<std::string> _firebaseinstanceid;
    std::optional<std::string> _appleaccountid;
    StorageDictionary<std::string, std::int32_t> _commontagdict;
    StorageDictionary<std::string, std::shared_ptr<PopupDataStorage>> _commonpopupdatadict;
    APIAuthDataStorage _apiauthdata;
    StorageDictionary<std::string, std::shared_ptr<ActivityGroupDataStorage>> _activitygroupdatadict;
    // Both switches start on, so a new record has sound and music before any setter is called.
    bool _soundopen = true;
    bool _musicopen = true;
    StorageDictionary<std::string, std::string> _abtestparamdict;
    StorageDictionary<std::int64_t, std::string> _purchaseHistory;
    StorageDictionary<std::string, std::int64_t> _grantedPurchases;
    StorageDictionary<std::string, std::string> _preparedPayments;
    StorageDictionary<std::string, std::string> _deliveredPayments;
    // Starts false, so a record that never had the mark counts as not yet migrated.
    bool _purchaseHistoryMigrated = false;
    StorageDictionary<std::string, bool> _membershipClaimHistory;
    bool _tileMatchFreeFirst = false;
    StorageDictionary<std::string, std::int32_t> _membershipFreeReviveHistory;
    StorageDictionary<std::string, std::int32_t> _membershipFreeMatchHistory;
    StorageDictionary<std::string, std::int64_t> _membershipClaimsSent;
    bool _testSubscribe = false;
    bool _downloadMusicSpriteAtlasMigrated = false;
    std::optional<std::string> _localname;
    std::string _playerName;
    // A new record starts with a portrait and a frame already chosen. The setters take any text,
    // an empty one too, so later readers can't rely on the text being filled.
    std::string _playerPortrait = "portrait_1";
    std::string _playerPortraitFrame = "portrait_frame_1";
};

}  // namespace vexa
