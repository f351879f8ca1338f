#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/subsystem_container.h"

namespace vexa {

enum class BIType { None = 0, UIEvent = 1, GameEvent = 2, ResourceEvent = 3 };
enum class BI_UIEventType {
    WindowOpened = 0,
    WindowClosed = 1,
    WindowShow = 2,
    WindowHide = 3,
    ButtonClicked = 4,
    ToggleChanged = 5
};
enum class BI_GameEventType { FrameworkInitFinished = 0 };
enum class BI_ResourceEventType { Increase = 0, Decrease = 1 };

std::string ToString(BIType value);
std::string ToString(BI_UIEventType value);
std::string ToString(BI_GameEventType value);
std::string ToString(BI_ResourceEventType value);

// One UI interaction record: what happened, to which object, and when it was added.
struct BI {
    vexa::BIType BIType = vexa::BIType::None;
    std::string EventType;  // the name of the event value
    std::string EventParam;
    std::string Target;  // the path of the UI object concerned
    std::string Reason;
    std::uint64_t Timestamp = 0;  // UTC milliseconds, set when the record is added

    static BI Make(BI_UIEventType type, std::string target, std::string param = {}, std::string reason = {});
    static BI Make(BI_GameEventType type, std::string target, std::string param = {},
                   std::string reason = {});
    static BI Make(BI_ResourceEventType type, std::string target, std::string param = {},
                   std::string reason = {});
};

// The analytics names and ids the record buffer works with.
struct BIContext {
    std::string AnalyticsUserID;
    std::string PurchaseEventName;
    std::string LoginEventName;
};

// Keeps the UI interaction records in memory under a lock, for a consumer that takes them with
// PackBI. Records may be added from any thread. The buffer is bounded: once it holds
// MaxRecordCount records, each new one pushes out the oldest.
class BIManager : public Subsystem {
public:
    static constexpr std::size_t MaxRecordCount = 1000;

    const BIContext& Context() const { return _context; }
    // Called with each added record, on the adding thread, outside the lock.
    std::function<void(const BI&)> OnAddBI;

    void AddBI(BI record);
    // Takes every record added so far and leaves an empty buffer behind.
    std::vector<BI> PackBI();
    std::size_t RecordCount() const;
    // Records pushed out of the full buffer since the start.
    std::size_t DroppedCount() const;

    void SetAnalyticsUserID(std::string user_id) { _context.AnalyticsUserID = std::move(user_id); }
    void AddTrackEvent(const std::string& name, const std::map<std::string, std::string>& dict);
    void AddPurchaseTrackEvent(double price, const std::string& currency, const std::string& transaction_id,
                               bool is_test, const std::map<std::string, std::string>& dict);
    void AddLoginTrackEvent();

protected:
    engine::Task on_init(ParamList params) override;

private:
    BIContext _context;
    mutable std::mutex _lock;
    std::deque<BI> _records;
    std::size_t _dropped = 0;
};

}  // namespace vexa
