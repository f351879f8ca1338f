/*
 * Defines the saved gallery as a tree: a root record holds dictionaries of card and reward records
 * through shared pointers, next to a counter and two integer lists. The root's containers are
 * edited through the references their accessors return, while the plain fields of all three
 * classes go through setters that call dirty on a change. Each class lists its own saved fields in
 * VisitFields and has its own pair of JSON methods.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/save/storage.h"
#include "framework/save/storage_dictionary.h"
#include "framework/save/storage_list.h"

namespace vexa {

// One gallery card's saved record.
class CookGalleryCardStorage : public Storage {
public:
    std::int32_t CardId() const { return _cardid; }
    void SetCardId(std::int32_t value);
    bool HasShownNewFlag() const { return _hasshownnewflag; }
    void SetHasShownNewFlag(bool value);

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        // Self can be const or not, so the one list fits both the const WriteJson and the ReadJson
        // that fills the fields.
        visit("_cardid", self._cardid);
        visit("_hasshownnewflag", self._hasshownnewflag);
    }

    // Virtual, so a card reached through a Storage pointer or reference still writes its own
    // fields.
    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    std::int32_t _cardid = 0;
    bool _hasshownnewflag = false;
};

// One gallery reward's saved record.
class CookGalleryRewardStorage : public Storage {
public:
    std::int32_t RewardId() const { return _rewardid; }
    void SetRewardId(std::int32_t value);
    std::int32_t Target() const { return _target; }
    void SetTarget(std::int32_t value);
    std::int32_t ClaimedStage() const { return _claimedstage; }
    void SetClaimedStage(std::int32_t value);

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("_rewardid", self._rewardid);
        visit("_target", self._target);
        visit("_claimedstage", self._claimedstage);
    }

    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    // All three start at zero, so a new record looks the same as one whose fields were set to
    // zero.
    std::int32_t _rewardid = 0;
    std::int32_t _target = 0;
    std::int32_t _claimedstage = 0;
};

// The gallery feature's saved record; written with its defaults and kept as loaded, never read.
class CookGalleryStorage : public Storage {
public:
    // The entries are shared pointers: a copied pointer still refers to the record kept here, and
    // a change made through it changes the saved card. The type also permits a null entry.
    StorageDictionary<std::int32_t, std::shared_ptr<CookGalleryCardStorage>>& CardDict() { return _carddict; }
    const StorageDictionary<std::int32_t, std::shared_ptr<CookGalleryCardStorage>>& CardDict() const {
        return _carddict;
    }
    // Has the same type as CardDict but is saved under its own key. Nothing here stops one card
    // id, or even one shared record, from being in both.
    StorageDictionary<std::int32_t, std::shared_ptr<CookGalleryCardStorage>>& ActivityCardDict() {
        return _activitycarddict;
    }
    const StorageDictionary<std::int32_t, std::shared_ptr<CookGalleryCardStorage>>& ActivityCardDict() const {
        return _activitycarddict;
    }
    std::int32_t LottryCount() const { return _lottrycount; }
    void SetLottryCount(std::int32_t value);
    StorageDictionary<std::int32_t, std::shared_ptr<CookGalleryRewardStorage>>& RewardDict() {
        return _rewarddict;
    }
    const StorageDictionary<std::int32_t, std::shared_ptr<CookGalleryRewardStorage>>& RewardDict() const {
        return _rewarddict;
    }
    StorageList<std::int32_t>& CardBagNewPlayer() { return _cardbagnewplayer; }
    const StorageList<std::int32_t>& CardBagNewPlayer() const { return _cardbagnewplayer; }
    StorageList<std::int32_t>& PuzzleCompletedAnimations() { return _puzzlecompletedanimations; }
    const StorageList<std::int32_t>& PuzzleCompletedAnimations() const { return _puzzlecompletedanimations; }

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("_carddict", self._carddict);
        visit("_activitycarddict", self._activitycarddict);
        // This spelling is part of the save format; a corrected key would not match saves already
        // written.
        visit("_lottrycount", self._lottrycount);
        visit("_rewarddict", self._rewarddict);
        visit("_cardbagnewplayer", self._cardbagnewplayer);
        visit("_puzzlecompletedanimations", self._puzzlecompletedanimations);
    }

    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    // The containers are held by value, so a reference from an accessor is valid only as long as
    // the gallery object lives.
    StorageDictionary<std::int32_t, std::shared_ptr<CookGalleryCardStorage>> _carddict;
    StorageDictionary<std::int32_t, std::shared_ptr<CookGalleryCardStorage>> _activitycarddict;
    std::int32_t _lottrycount = 0;
    // Ownership is shared: a reward record removed from here lives on while another holder keeps
    // its pointer, but it is no longer part of what this gallery saves.
    StorageDictionary<std::int32_t, std::shared_ptr<CookGalleryRewardStorage>> _rewarddict;
    StorageList<std::int32_t> _cardbagnewplayer;
    StorageList<std::int32_t> _puzzlecompletedanimations;
};

}  // namespace vexa
