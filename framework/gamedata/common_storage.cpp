/*
 * Changes the account record's plain values and ties the record to the JSON code. Each setter
 * compares first, then stores, then calls dirty, whose argument decides how soon the save follows.
 * Comparing first keeps repeated calls with the same value, such as on every start, from causing
 * saves. The two JSON methods pass the whole record on to the engine's functions and bypass the
 * setters.
 */
#include "framework/gamedata/common_storage.h"

#include <utility>

namespace vexa {

// The text arrives by value and is moved into the member, so a caller that passes a temporary pays
// for no extra copy. The move must come after the comparison, because a moved-from text no longer
// has a dependable content to compare.
void CommonStorage::SetUUID(std::optional<std::string> value) {
    // No value and an empty text are not equal: setting "" on a record without a UUID is a change
    // and leads to a save, while setting nullopt again does nothing.
    if (_uuid == value) return;
    _uuid = std::move(value);
    dirty(true);
}

// The member starts at 0, so setting 0 on a new record returns early and marks nothing.
void CommonStorage::SetPlayerID(std::uint64_t value) {
    if (_playerid == value) return;
    _playerid = value;
    dirty(true);
}

void CommonStorage::SetDeviceID(std::optional<std::string> value) {
    if (_deviceid == value) return;
    _deviceid = std::move(value);
    dirty(true);
}

void CommonStorage::SetEmail(std::optional<std::string> value) {
    if (_email == value) return;
    _email = std::move(value);
    dirty(true);
}

void CommonStorage::SetFacebookID(std::optional<std::string> value) {
    if (_facebookid == value) return;
    _facebookid = std::move(value);
    dirty(true);
}

// Unlike the id, the linked name and e-mail can wait for a check point. Linking an account sets
// the id as well, and dirty(true) there is what makes the save come soon.
void CommonStorage::SetFacebookName(std::optional<std::string> value) {
    if (_facebookname == value) return;
    _facebookname = std::move(value);
    dirty(false);
}

void CommonStorage::SetFacebookEmail(std::optional<std::string> value) {
    if (_facebookemail == value) return;
    _facebookemail = std::move(value);
    dirty(false);
}

void CommonStorage::SetNickname(std::optional<std::string> value) {
    if (_nickname == value) return;
    _nickname = std::move(value);
    dirty(false);
}

// Stores the new total and does not add to the old one. To count one more purchase after 3, the
// caller passes RevenueTimes() + 1, which is 4; passing 1 would throw the earlier count away.
void CommonStorage::SetRevenueTimes(std::uint32_t value) {
    if (_revenuetimes == value) return;
    _revenuetimes = value;
    dirty(true);
}

void CommonStorage::SetRevenueUSDCents(std::uint64_t value) {
    if (_revenueusdcents == value) return;
    _revenueusdcents = value;
    dirty(true);
}

// A second purchase with the same timestamp changes nothing here; the save then depends on the
// setters for the count and the amount.
void CommonStorage::SetLastRevenueTimestamp(std::uint64_t value) {
    if (_lastrevenuetimestamp == value) return;
    _lastrevenuetimestamp = value;
    dirty(true);
}

void CommonStorage::SetInstallTimestamp(std::uint64_t value) {
    if (_installtimestamp == value) return;
    _installtimestamp = value;
    dirty(false);
}

// Marks the record dirty like the other setters, so a changed timestamp is itself a change that
// waits to be saved.
void CommonStorage::SetSaveTimestamp(std::uint64_t value) {
    if (_savetimestamp == value) return;
    _savetimestamp = value;
    dirty(false);
}

void CommonStorage::SetAdjustID(std::optional<std::string> value) {
    if (_adjustid == value) return;
    _adjustid = std::move(value);
    dirty(true);
}

void CommonStorage::SetADID(std::optional<std::string> value) {
    if (_adid == value) return;
    _adid = std::move(value);
    dirty(false);
}

void CommonStorage::SetIdfa(std::optional<std::string> value) {
    if (_idfa == value) return;
    _idfa = std::move(value);
    dirty(false);
}

void CommonStorage::SetIdfv(std::optional<std::string> value) {
    if (_idfv == value) return;
    _idfv = std::move(value);
    dirty(false);
}

void CommonStorage::SetGaid(std::optional<std::string> value) {
    if (_gaid == value) return;
    _gaid = std::move(value);
    dirty(false);
}

// The number is stored as given, with no check that it is a known platform.
void CommonStorage::SetPlatform(std::int32_t value) {
    if (_platform == value) return;
    _platform = value;
    dirty(false);
}

void CommonStorage::SetLocale(std::optional<std::string> value) {
    if (_locale == value) return;
    _locale = std::move(value);
    dirty(false);
}

void CommonStorage::SetCountry(std::optional<std::string> value) {
    if (_country == value) return;
    _country = std::move(value);
    dirty(false);
}

void CommonStorage::SetRegion(std::optional<std::string> value) {
    if (_region == value) return;
    _region = std::move(value);
    dirty(false);
}

void CommonStorage::SetTimeZone(std::optional<std::string> value) {
    if (_timezone == value) return;
    _timezone = std::move(value);
    dirty(false);
}

void CommonStorage::SetResVersion(std::optional<std::string> value) {
    if (_resversion == value) return;
    _resversion = std::move(value);
    dirty(false);
}

void CommonStorage::SetNativeVersion(std::optional<std::string> value) {
    if (_nativeversion == value) return;
    _nativeversion = std::move(value);
    dirty(false);
}

void CommonStorage::SetInviteCode(std::optional<std::string> value) {
    if (_invitecode == value) return;
    _invitecode = std::move(value);
    dirty(false);
}

void CommonStorage::SetFirebaseInstanceID(std::optional<std::string> value) {
    if (_firebaseinstanceid == value) return;
    _firebaseinstanceid = std::move(value);
    dirty(false);
}

void CommonStorage::SetAppleAccountID(std::optional<std::string> value) {
    if (_appleaccountid == value) return;
    _appleaccountid = std::move(value);
    dirty(false);
}

// The switch starts as true, so SetSoundOpen(true) on a new record does nothing and
// SetSoundOpen(false) is the first change that marks it.
void CommonStorage::SetSoundOpen(bool value) {
    if (_soundopen == value) return;
    _soundopen = value;
    dirty(false);
}

void CommonStorage::SetMusicOpen(bool value) {
    if (_musicopen == value) return;
    _musicopen = value;
    dirty(false);
}

void CommonStorage::SetPurchaseHistoryMigrated(bool value) {
    if (_purchaseHistoryMigrated == value) return;
    _purchaseHistoryMigrated = value;
    dirty(false);
}

void CommonStorage::SetTileMatchFreeFirst(bool value) {
    if (_tileMatchFreeFirst == value) return;
    _tileMatchFreeFirst = value;
    dirty(false);
}

void CommonStorage::SetTestSubscribe(bool value) {
    if (_testSubscribe == value) return;
    _testSubscribe = value;
    dirty(false);
}

void CommonStorage::SetDownloadMusicSpriteAtlasMigrated(bool value) {
    if (_downloadMusicSpriteAtlasMigrated == value) return;
    _downloadMusicSpriteAtlasMigrated = value;
    dirty(false);
}

void CommonStorage::SetLocalName(std::optional<std::string> value) {
    if (_localname == value) return;
    _localname = std::move(value);
    dirty(false);
}

// This text is not optional: the way to clear it is an empty text, and there is no separate state
// for a name that was never set.
void CommonStorage::SetPlayerName(std::string value) {
    if (_playerName == value) return;
    _playerName = std::move(value);
    dirty(false);
}

// A new record already holds "portrait_1", so choosing that portrait first returns early, while
// "portrait_2" is stored and marked.
void CommonStorage::SetPlayerPortrait(std::string value) {
    if (_playerPortrait == value) return;
    _playerPortrait = std::move(value);
    dirty(false);
}

void CommonStorage::SetPlayerPortraitFrame(std::string value) {
    if (_playerPortraitFrame == value) return;
    _playerPortraitFrame = std::move(value);
    dirty(false);
}

// The engine:: prefix is needed: inside the class the plain name finds this member first and hides
// the engine's function of the same name. Passing *this gives that function the full type, not
// just Storage.
void CommonStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

// The result comes straight from the engine, so a caller has to check it. This method calls
// neither a setter nor dirty itself.
bool CommonStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
