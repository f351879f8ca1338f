#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/services/action_list.h"

namespace vexa {

// Told when a record that had nothing waiting for delivery notes a change, so that whoever delivers
// them can leave its records alone while none has anything to deliver.
class NotedChangeWatcher {
public:
    virtual void OnChangeNoted() = 0;

protected:
    ~NotedChangeWatcher() = default;
};

// The part of a listenable record that does not depend on its class: per-property listeners, the
// changes noted since the last delivery, and the once-per-frame delivery itself.
class BaseListenableData {
public:
    using PropertyListener = Action<const std::any&>;

    BaseListenableData(const BaseListenableData&) = delete;
    BaseListenableData& operator=(const BaseListenableData&) = delete;
    virtual ~BaseListenableData() = default;

    // `property` names a property of the record; its list is made on first use.
    void AddPropertyListener(std::string_view property, PropertyListener listener);
    // An emptied list is dropped; a name without a list is left alone.
    void RemovePropertyListener(std::string_view property, const PropertyListener& listener);
    // Notes the property's current value for the next delivery (a later note of the same name before
    // then replaces the value and keeps its place). The record's setters call it after each change.
    void NotifyPropertyChanged(std::string_view property);
    // Delivers the noted changes: each property's listeners in the order first noted, then the
    // listeners to the whole record. A change noted by a listener meanwhile waits for the next tick.
    void Tick(float dt);
    // Some change is noted and not delivered yet.
    bool HasNotedChanges() const { return _dirty; }
    // At most one watcher, told of each first change noted after a delivery; null for none. The
    // watcher clears itself before it goes.
    void SetNotedChangeWatcher(NotedChangeWatcher* watcher) { _watcher = watcher; }

protected:
    BaseListenableData() = default;
    // The current value of the named property; none when the record has no property of that name.
    virtual std::optional<std::any> property_value(std::string_view /*property*/) const {
        return std::nullopt;
    }

private:
    virtual void invoke_listeners() = 0;
    void mark_dirty();

    using PropertyListenerList = ActionList<const std::any&>;
    // Shared, so a list emptied and dropped by one of its own listeners lives to the end of its call.
    std::map<std::string, std::shared_ptr<PropertyListenerList>, std::less<>> _property_listener_dict;
    std::vector<std::pair<std::string, std::any>> _dirty_property_dict;  // in the order first noted
    bool _dirty = false;
    NotedChangeWatcher* _watcher = nullptr;
};

// A record whose changes can be listened to, per property and as a whole. TClass is the record's own
// class, which the listeners to the whole record receive.
template <class TClass>
class ListenableData : public BaseListenableData {
public:
    using Listener = Action<TClass&>;

    void AddListener(Listener listener) { _listener.Add(std::move(listener)); }
    void RemoveListener(const Listener& listener) { _listener.Remove(listener); }

protected:
    ListenableData() = default;

private:
    void invoke_listeners() final { _listener.Invoke(static_cast<TClass&>(*this)); }

    ActionList<TClass&> _listener;
};

}  // namespace vexa
