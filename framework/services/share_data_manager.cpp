#include "framework/services/share_data_manager.h"

#include <algorithm>

namespace vexa {

engine::Task ShareDataManager::on_init(ParamList) {
    _data_dict.clear();
    return {};  // one frame, as every start without work of its own
}

std::shared_ptr<BaseListenableData> ShareDataManager::data(std::type_index type, Factory make, bool renew) {
    Entry* entry = find(type);
    if (!entry) {
        _data_dict.push_back({type, make, make()});
        return _data_dict.back().data;
    }
    if (renew) entry->data = make();
    return entry->data;
}

void ShareDataManager::remove(std::type_index type) {
    std::erase_if(_data_dict, [type](const Entry& e) { return e.type == type; });
}

ShareDataManager::Entry* ShareDataManager::find(std::type_index type) {
    for (Entry& entry : _data_dict)
        if (entry.type == type) return &entry;
    return nullptr;
}

void ShareDataManager::ClearAllData(const std::set<std::type_index>& except_set) {
    std::vector<std::type_index> types;
    for (const Entry& entry : _data_dict) types.push_back(entry.type);
    for (std::type_index type : types) {
        if (except_set.contains(type)) continue;
        // Looked up again: a record's constructor may itself have made or dropped records.
        if (Entry* entry = find(type)) {
            Factory make = entry->make;
            std::shared_ptr<BaseListenableData> renewed = make();
            if ((entry = find(type))) entry->data = std::move(renewed);
        }
    }
}

void ShareDataManager::on_tick(float dt) {
    // Walk a copy of the classes: a listener may replace or drop records, or make new ones (first
    // ticked next frame). The record in hand is held, so it lives to the end of its own tick. The copy
    // keeps its storage from frame to frame.
    _tick_types.clear();
    for (const Entry& entry : _data_dict) _tick_types.push_back(entry.type);
    for (std::type_index type : _tick_types) {
        Entry* entry = find(type);
        if (!entry) continue;
        const std::shared_ptr<BaseListenableData> record = entry->data;
        record->Tick(dt);
    }
}

}  // namespace vexa
