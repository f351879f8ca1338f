/*
 * Holds the state of one activity run as private fields that go to and from JSON through a single
 * field list. Plain values are read through getters and changed through setters that report the
 * change, while lists and dictionaries are handed out by reference and edited in place.
 * VisitFields ties each field to its saved name, and WriteJson and ReadJson both work on the
 * record through the engine's templates. A new saved field therefore needs a member, access
 * methods and an entry in VisitFields.
 */
#pragma once
#include <cstdint>
#include <string>

#include "framework/save/storage.h"
#include "framework/save/storage_dictionary.h"
#include "framework/save/storage_list.h"

namespace vexa {

// The saved record of one live-ops activity run: its times, state, progress and reward states.
class ActivityDataStorage : public Storage {
public:
    std::uint64_t StartTimestamp() const { return _starttimestamp; }
    void SetStartTimestamp(std::uint64_t value);
    std::uint64_t EndTimestamp() const { return _endtimestamp; }
    void SetEndTimestamp(std::uint64_t value);
    std::uint64_t CompleteTimestamp() const { return _completetimestamp; }
    void SetCompleteTimestamp(std::uint64_t value);
    // A bare integer as far as this record is concerned: neither the getter nor the setter gives
    // the number a meaning or limits it.
    std::int32_t Status() const { return _status; }
    void SetStatus(std::int32_t value);
    std::uint64_t LastPopupTimestamp() const { return _lastpopuptimestamp; }
    void SetLastPopupTimestamp(std::uint64_t value);
    std::int32_t OpenTimes() const { return _opentimes; }
    void SetOpenTimes(std::int32_t value);
    std::int32_t CompletedTimes() const { return _completedtimes; }
    void SetCompletedTimes(std::int32_t value);
    std::int32_t PopupTimes() const { return _popuptimes; }
    void SetPopupTimes(std::int32_t value);
    std::int32_t Progress() const { return _progress; }
    void SetProgress(std::int32_t value);
    std::int32_t AnimateProgress() const { return _animateprogress; }
    void SetAnimateProgress(std::int32_t value);
    // The non-const overload lets callers change the list directly, so such an edit does not pass
    // through a setter of this class. The const overload is chosen for a const record and allows
    // reading only. The containers below follow the same pattern.
    StorageList<std::int32_t>& SimpleRewardDataList() { return _simplerewarddatalist; }
    const StorageList<std::int32_t>& SimpleRewardDataList() const { return _simplerewarddatalist; }
    StorageDictionary<std::int32_t, std::int32_t>& SubProgressDict() { return _subprogressdict; }
    const StorageDictionary<std::int32_t, std::int32_t>& SubProgressDict() const { return _subprogressdict; }
    StorageDictionary<std::int32_t, std::int32_t>& SubStatusDict() { return _substatusdict; }
    const StorageDictionary<std::int32_t, std::int32_t>& SubStatusDict() const { return _substatusdict; }
    // A second dictionary of the same type as SubStatusDict, saved under its own name; an entry in
    // one has no effect on the other.
    StorageDictionary<std::int32_t, std::int32_t>& SubStatusDict2() { return _substatusdict2; }
    const StorageDictionary<std::int32_t, std::int32_t>& SubStatusDict2() const { return _substatusdict2; }
    StorageList<std::int32_t>& PopupStatusList() { return _popupStatusList; }
    const StorageList<std::int32_t>& PopupStatusList() const { return _popupStatusList; }
    bool IsSuccess() const { return _isSuccess; }
    void SetIsSuccess(bool value);
    std::int32_t ConfigChooseId() const { return configChooseId; }
    void SetConfigChooseId(std::int32_t value);
    std::int32_t RandomCheckCount() const { return randomCheckCount; }
    void SetRandomCheckCount(std::int32_t value);
    bool IsPurchase() const { return _isPurchase; }
    void SetIsPurchase(bool value);

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        // Self can be const or mutable, so the same list serves a record being written and one
        // being filled. The visitor gets the string, not the C++ identifier: changing a string
        // changes the name under which the value is saved, and data stored under the former name
        // no longer matches it.
        visit("_starttimestamp", self._starttimestamp);
        visit("_endtimestamp", self._endtimestamp);
        visit("_completetimestamp", self._completetimestamp);
        visit("_status", self._status);
        visit("_lastpopuptimestamp", self._lastpopuptimestamp);
        visit("_opentimes", self._opentimes);
        visit("_completedtimes", self._completedtimes);
        visit("_popuptimes", self._popuptimes);
        visit("_progress", self._progress);
        visit("_animateprogress", self._animateprogress);
        visit("_simplerewarddatalist", self._simplerewarddatalist);
        visit("_subprogressdict", self._subprogressdict);
        visit("_substatusdict", self._substatusdict);
        visit("_substatusdict2", self._substatusdict2);
        visit("_popupStatusList", self._popupStatusList);
        visit("_isSuccess", self._isSuccess);
        // This name and the next have no leading underscore, unlike the others. They match their
        // members exactly and have to keep that spelling to match saved data.
        visit("configChooseId", self.configChooseId);
        visit("randomCheckCount", self.randomCheckCount);
        visit("_isPurchase", self._isPurchase);
    }

    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    // The initial values are what a freshly made record holds. Setting a field to its initial
    // value on such a record counts as no change, so for example SetStatus(0) returns without
    // reporting.
    std::uint64_t _starttimestamp = 0;
    std::uint64_t _endtimestamp = 0;
    std::uint64_t _completetimestamp = 0;
    std::int32_t _status = 0;
    std::uint64_t _lastpopuptimestamp = 0;
    std::int32_t _opentimes = 0;
    std::int32_t _completedtimes = 0;
    std::int32_t _popuptimes = 0;
    std::int32_t _progress = 0;
    std::int32_t _animateprogress = 0;
    StorageList<std::int32_t> _simplerewarddatalist;
    StorageDictionary<std::int32_t, std::int32_t> _subprogressdict;
    StorageDictionary<std::int32_t, std::int32_t> _substatusdict;
    StorageDictionary<std::int32_t, std::int32_t> _substatusdict2;
    StorageList<std::int32_t> _popupStatusList;
    bool _isSuccess = false;
    std::int32_t configChooseId = 0;
    std::int32_t randomCheckCount = 0;
    bool _isPurchase = false;
};

}  // namespace vexa
