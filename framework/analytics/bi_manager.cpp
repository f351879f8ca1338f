/*
 * Queues interaction records in memory until a consumer takes them as one batch. BI::Make turns an
 * event value into its name, AddBI stamps and queues the record, and PackBI empties the queue. One
 * lock guards the queue and the drop count; the overflow warning and the listener run after it is
 * released.
 */
#include "framework/analytics/bi_manager.h"

#include <any>
#include <iterator>
#include <utility>

#include "framework/core/logger.h"
#include "framework/core/utils.h"

namespace vexa {

std::string ToString(BIType value) {
    switch (value) {
        case BIType::None:
            return "None";
        case BIType::UIEvent:
            return "UIEvent";
        case BIType::GameEvent:
            return "GameEvent";
        case BIType::ResourceEvent:
            return "ResourceEvent";
    }
    // Reached by a value with no enumerator, such as a cast 7, which becomes the text "7".
    return std::to_string(static_cast<int>(value));
}

std::string ToString(BI_UIEventType value) {
    switch (value) {
        case BI_UIEventType::WindowOpened:
            return "WindowOpened";
        case BI_UIEventType::WindowClosed:
            return "WindowClosed";
        case BI_UIEventType::WindowShow:
            return "WindowShow";
        case BI_UIEventType::WindowHide:
            return "WindowHide";
        case BI_UIEventType::ButtonClicked:
            return "ButtonClicked";
        case BI_UIEventType::ToggleChanged:
            return "ToggleChanged";
    }
    return std::to_string(static_cast<int>(value));
}

std::string ToString(BI_GameEventType value) {
    if (value == BI_GameEventType::FrameworkInitFinished) return "FrameworkInitFinished";
    return std::to_string(static_cast<int>(value));
}

std::string ToString(BI_ResourceEventType value) {
    switch (value) {
        case BI_ResourceEventType::Increase:
            return "Increase";
        case BI_ResourceEventType::Decrease:
            return "Decrease";
    }
    return std::to_string(static_cast<int>(value));
}

BI BI::Make(BI_UIEventType type, std::string target, std::string param, std::string reason) {
    // The braces follow the field order of BI, where the parameter precedes the target, the
    // reverse of this function's arguments. The timestamp stays 0 until AddBI sets it.
    return {BIType::UIEvent, ToString(type), std::move(param), std::move(target), std::move(reason), 0};
}

BI BI::Make(BI_GameEventType type, std::string target, std::string param, std::string reason) {
    return {BIType::GameEvent, ToString(type), std::move(param), std::move(target), std::move(reason), 0};
}

BI BI::Make(BI_ResourceEventType type, std::string target, std::string param, std::string reason) {
    return {BIType::ResourceEvent, ToString(type), std::move(param), std::move(target), std::move(reason), 0};
}

engine::Task BIManager::on_init(ParamList params) {
    // The pointer form of any_cast gives null for a wrong type instead of throwing, and the empty
    // check comes first because front() needs an element. Either way start-up goes on with an
    // empty context.
    const BIContext* context = params.empty() ? nullptr : std::any_cast<BIContext>(&params.front());
    if (context) {
        _context = *context;
    } else {
        Logger::Error("BIManager Context Was Null");
        _context = BIContext{};
    }
    std::lock_guard lock(_lock);
    _records.clear();
    _dropped = 0;
    return {};
}

void BIManager::AddBI(BI record) {
    record.Timestamp = Utils::CurrentTimestamp();
    bool first_overflow = false;
    {
        std::lock_guard lock(_lock);
        // With 1000 records held, the 1001st removes the oldest and makes the count 1. The warning
        // depends on the count having been 0, so later drops are silent until on_init resets it.
        if (_records.size() >= MaxRecordCount) {
            // Nothing drains the buffer yet; without a bound it would grow for the whole run.
            first_overflow = _dropped == 0;
            _records.pop_front();
            ++_dropped;
        }
        // Copied, not moved, because the listener below still reads the record.
        _records.push_back(record);
    }
    if (first_overflow)
        Logger::Warning("BIManager: the record buffer holds {0} records; the oldest are dropped from now on",
                        MaxRecordCount);
    // The mutex is not recursive, so a listener that calls PackBI or AddBI would deadlock if this
    // ran under the lock.
    if (OnAddBI) OnAddBI(record);
}

std::vector<BI> BIManager::PackBI() {
    std::deque<BI> taken;
    {
        std::lock_guard lock(_lock);
        // Swapping keeps the lock short: the records are moved into the vector after it is
        // released. The drop count is left as it is.
        taken.swap(_records);
    }
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

std::size_t BIManager::RecordCount() const {
    std::lock_guard lock(_lock);
    return _records.size();
}

std::size_t BIManager::DroppedCount() const {
    std::lock_guard lock(_lock);
    return _dropped;
}

void BIManager::AddTrackEvent(const std::string&, const std::map<std::string, std::string>&) {}

void BIManager::AddPurchaseTrackEvent(double price, const std::string& currency,
                                      const std::string& transaction_id, bool,
                                      const std::map<std::string, std::string>&) {
    Logger::Log("AddPurchaseTrackEvent: {0}, {1}, {2}, {3}", _context.PurchaseEventName, price, currency,
                transaction_id);
}

void BIManager::AddLoginTrackEvent() { Logger::Log("AddLoginTrackEvent: {0}", _context.LoginEventName); }

}  // namespace vexa
