#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/gamedata/activity_data_storage.h"
#include "framework/save/storage.h"
#include "framework/save/storage_dictionary.h"
#include "framework/save/storage_list.h"

namespace vexa {

// The saved runs of one live-ops activity kind, one record per configuration row, and the time-limited pack's
// tested levels.
class ActivityGroupDataStorage : public Storage {
public:
    StorageDictionary<std::int32_t, std::shared_ptr<ActivityDataStorage>>& ActivityDataDict() {
        return _activitydatadict;
    }
    const StorageDictionary<std::int32_t, std::shared_ptr<ActivityDataStorage>>& ActivityDataDict() const {
        return _activitydatadict;
    }
    StorageList<std::int32_t>& TimePackLevelList() { return _timePackLevelList; }
    const StorageList<std::int32_t>& TimePackLevelList() const { return _timePackLevelList; }

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("_activitydatadict", self._activitydatadict);
        visit("_timePackLevelList", self._timePackLevelList);
    }

    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    StorageDictionary<std::int32_t, std::shared_ptr<ActivityDataStorage>> _activitydatadict;
    StorageList<std::int32_t> _timePackLevelList;
};

}  // namespace vexa
