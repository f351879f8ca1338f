#include "framework/services/share_data_manager.h"

#include <algorithm>

namespace vexa {

ShareDataManager::~ShareDataManager() { forget_all(); }

engine::Task ShareDataManager::on_init(ParamList) {
    forget_all();
    return {};  // one frame, as every start without work of its own
}

void ShareDataManager::forget_all() {
    for (const Entry& entry : _data_dict) unwatch(entry.data);
    _data_dict.clear();
}

void ShareDataManager::watch(BaseListenableData& record) {
    record.SetNotedChangeWatcher(this);
    // A record may have noted changes before it was handed over (in its constructor, say).
    if (record.HasNotedChanges()) wake_ticks();
}

void ShareDataManager::unwatch(const std::shared_ptr<BaseListenableData>& record) {
    if (record) record->SetNotedChangeWatcher(nullptr);
}

std::shared_ptr<BaseListenableData> ShareDataManager::data(std::type_index type, Factory make, bool renew) {
    if (Entry* entry = find(type); entry && !renew) return entry->data;
    std::shared_ptr<BaseListenableData> made = make();
    // Looked up again: the constructor may itself have made or dropped records.
    if (Entry* entry = find(type)) return take_place(*entry, std::move(made));
    watch(*made);
    _data_dict.push_back({type, make, std::move(made)});
    return _data_dict.back().data;
}

const std::shared_ptr<BaseListenableData>& ShareDataManager::take_place(
    Entry& entry, std::shared_ptr<BaseListenableData> made) {
    watch(*made);
    unwatch(entry.data);
    entry.data = std::move(made);
    return entry.data;
}

void ShareDataManager::remove(std::type_index type) {
    std::erase_if(_data_dict, [type](const Entry& e) {
        if (e.type != type) return false;
        unwatch(e.data);
        return true;
    });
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
            if ((entry = find(type))) take_place(*entry, std::move(renewed));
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
    // A change a listener noted meanwhile waits for the next tick, and any later one wakes it.
    if (std::none_of(_data_dict.begin(), _data_dict.end(),
                     [](const Entry& entry) { return entry.data->HasNotedChanges(); }))
        sleep_ticks();
}

}  // namespace vexa
