#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "framework/core/logger.h"
#include "framework/gamedata/activity_data_storage.h"

namespace game {

// One open rule of an activity kind, built in code from a row of the kind's table. An absent list
// (nullopt) is no condition; a present but empty one is a list of no codes.
struct InnerActivityConfig {
    std::vector<std::int32_t> CloseParamList;
    std::vector<std::int32_t> CloseTypeList;
    std::int32_t Id = 0;
    std::uint64_t OpenDuration = 0;  // seconds
    std::uint64_t OpenInterval = 0;  // seconds
    std::vector<std::int32_t> OpenParamList;
    std::optional<std::vector<std::int32_t>> OpenTypeList;
    bool OpenConditionOr = false;
    bool EnableReopen = false;
    std::int32_t CompletedTimesLimit = 0;  // 0 or less: no limit
    std::vector<std::int32_t> ReopenParamList;
    std::optional<std::vector<std::int32_t>> ReopenTypeList;
    bool ReopenConditionOr = false;
    bool Success = false;
    std::vector<std::int32_t> WeekList;  // local weekdays, 0 Sunday .. 6 Saturday
    // The row the rule was built from, as a pointer to the row type (rows live in the loaded tables).
    std::any OriginConfig;

    template <class T>
    void SetOriginConfig(const T* row) {
        OriginConfig = row;
    }
};

// One run: the rule that started it and the saved record of that rule's runs.
struct InnerActivityData {
    InnerActivityConfig Config;
    std::shared_ptr<vexa::ActivityDataStorage> Storage;

    // The rule's row as T, null when the rule carries none. Asking for another row type is a fault of
    // the calling kind: it is logged as an error and answers null.
    template <class T>
    const T* OriginConfig() const {
        if (!Config.OriginConfig.has_value()) return nullptr;
        if (const auto* row = std::any_cast<const T*>(&Config.OriginConfig)) return *row;
        vexa::Logger::Error("InnerActivityData: rule {0} holds a row of another type than {1}", Config.Id,
                            typeid(T).name());
        return nullptr;
    }
};

}  // namespace game
