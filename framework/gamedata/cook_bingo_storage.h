/*
 * Keeps one saved record of plain numbers and flags beside two integer lists and two
 * integer-to-bool dictionaries. Plain fields change through setters that call dirty on a real
 * change, while the containers are handed out by reference and edited in place. The JSON methods
 * pass the object to the engine, and VisitFields is the list of what is saved, so a new field
 * needs a line there too.
 */
#pragma once
#include <cstdint>
#include <string>

#include "framework/save/storage.h"
#include "framework/save/storage_dictionary.h"
#include "framework/save/storage_list.h"

namespace vexa {

// The bingo feature's saved record; written with its defaults and kept as loaded, never read.
class CookBingoStorage : public Storage {
public:
    std::int64_t LastResetTime() const { return _lastresettime; }
    void SetLastResetTime(std::int64_t value);
    std::int32_t BoughtTimes() const { return _boughttimes; }
    void SetBoughtTimes(std::int32_t value);
    std::int32_t GotIndex() const { return _gotindex; }
    void SetGotIndex(std::int32_t value);
    bool ClaimedBingoReward() const { return _claimedbingoreward; }
    void SetClaimedBingoReward(bool value);
    // Returns the member itself, so an edit changes the record at once without passing through a
    // setter of this class; the const overload gives read access only.
    StorageList<std::int32_t>& CardList() { return _cardlist; }
    const StorageList<std::int32_t>& CardList() const { return _cardlist; }
    StorageList<std::int32_t>& LottoPool() { return _lottopool; }
    const StorageList<std::int32_t>& LottoPool() const { return _lottopool; }
    StorageDictionary<std::int32_t, bool>& ActivedPositions() { return _activedpositions; }
    const StorageDictionary<std::int32_t, bool>& ActivedPositions() const { return _activedpositions; }
    StorageDictionary<std::int32_t, bool>& RewardBox() { return _rewardbox; }
    const StorageDictionary<std::int32_t, bool>& RewardBox() const { return _rewardbox; }
    bool Recharge() const { return _recharge; }
    void SetRecharge(bool value);

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        // Self can be const or not, so this one list can serve both writing and filling the
        // record.
        visit("_lastresettime", self._lastresettime);
        visit("_boughttimes", self._boughttimes);
        visit("_gotindex", self._gotindex);
        visit("_claimedbingoreward", self._claimedbingoreward);
        visit("_cardlist", self._cardlist);
        visit("_lottopool", self._lottopool);
        // The spelling of a key is part of the save format: a corrected key would no longer match
        // saves already written.
        visit("_activedpositions", self._activedpositions);
        visit("_rewardbox", self._rewardbox);
        visit("_recharge", self._recharge);
    }

    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    std::int64_t _lastresettime = 0;
    std::int32_t _boughttimes = 0;
    std::int32_t _gotindex = 0;
    bool _claimedbingoreward = false;
    StorageList<std::int32_t> _cardlist;
    StorageList<std::int32_t> _lottopool;
    StorageDictionary<std::int32_t, bool> _activedpositions;
    StorageDictionary<std::int32_t, bool> _rewardbox;
    bool _recharge = false;
};

}  // namespace vexa
