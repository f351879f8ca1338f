/*
 * Implements the setters and JSON methods of three save records: a card, a reward and the gallery
 * that holds both in dictionaries. The setters return early on an equal value and otherwise store
 * it and call dirty. The JSON methods are the same thin calls in all three classes, with *this
 * carrying the concrete type so that the engine can reach that class's own VisitFields.
 */
#include "framework/gamedata/cook_gallery_storage.h"

namespace vexa {

// Sets the field alone: the key under which a gallery holds the card is separate and does not
// follow.
void CookGalleryCardStorage::SetCardId(std::int32_t value) {
    if (_cardid == value) return;
    _cardid = value;
    dirty(false);
}

void CookGalleryCardStorage::SetHasShownNewFlag(bool value) {
    if (_hasshownnewflag == value) return;
    _hasshownnewflag = value;
    dirty(false);
}

void CookGalleryCardStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

bool CookGalleryCardStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

void CookGalleryRewardStorage::SetRewardId(std::int32_t value) {
    if (_rewardid == value) return;
    _rewardid = value;
    dirty(false);
}

void CookGalleryRewardStorage::SetTarget(std::int32_t value) {
    if (_target == value) return;
    _target = value;
    dirty(false);
}

// No order is enforced, so a lower stage replaces a higher one: 2 after 3 stores 2.
void CookGalleryRewardStorage::SetClaimedStage(std::int32_t value) {
    if (_claimedstage == value) return;
    _claimedstage = value;
    dirty(false);
}

void CookGalleryRewardStorage::WriteJson(engine::JsonWriter& writer) const {
    engine::WriteJson(writer, *this);
}

bool CookGalleryRewardStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

void CookGalleryStorage::SetLottryCount(std::int32_t value) {
    if (_lottrycount == value) return;
    _lottrycount = value;
    dirty(false);
}

void CookGalleryStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

bool CookGalleryStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
