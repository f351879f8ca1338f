#include "framework/services/listenable_data.h"

#include <typeinfo>

#include "engine/type_name.h"
#include "framework/core/logger.h"

namespace vexa {

void BaseListenableData::AddPropertyListener(std::string_view property, PropertyListener listener) {
    auto it = _property_listener_dict.find(property);
    if (it == _property_listener_dict.end())
        it = _property_listener_dict.emplace(std::string(property), std::make_shared<PropertyListenerList>())
                 .first;
    it->second->Add(std::move(listener));
}

void BaseListenableData::RemovePropertyListener(std::string_view property, const PropertyListener& listener) {
    auto it = _property_listener_dict.find(property);
    if (it == _property_listener_dict.end()) return;
    it->second->Remove(listener);
    if (it->second->Count() == 0) _property_listener_dict.erase(it);
}

void BaseListenableData::NotifyPropertyChanged(std::string_view property) {
    std::optional<std::any> value = property_value(property);
    if (!value) {
        Logger::Error("{0} PropertyName {1} invalid.", engine::TypeName(typeid(*this)),
                      std::string(property));
        return;
    }
    mark_dirty();
    for (auto& [name, noted] : _dirty_property_dict)
        if (name == property) {
            noted = std::move(*value);
            return;
        }
    _dirty_property_dict.emplace_back(std::string(property), std::move(*value));
}

void BaseListenableData::mark_dirty() {
    if (_dirty) return;
    _dirty = true;
    if (_watcher) _watcher->OnChangeNoted();
}

void BaseListenableData::Tick(float) {
    if (!_dirty) return;
    std::vector<std::pair<std::string, std::any>> taken = std::exchange(_dirty_property_dict, {});
    // Cleared before the listeners run, so a change one of them notes sets it again and is delivered
    // in the next tick instead of waiting for some later note.
    _dirty = false;
    try {
        for (const auto& [name, value] : taken) {
            auto it = _property_listener_dict.find(name);
            if (it == _property_listener_dict.end()) continue;
            const std::shared_ptr<PropertyListenerList> listeners = it->second;
            listeners->Invoke(value);
        }
        invoke_listeners();
    } catch (...) {
        mark_dirty();  // the changes taken are lost, but the record still counts as changed
        throw;
    }
}

}  // namespace vexa
