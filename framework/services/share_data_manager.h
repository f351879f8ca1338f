#pragma once
#include <functional>
#include <memory>
#include <set>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "framework/core/module.h"
#include "framework/framework.h"
#include "framework/services/share_data.h"

namespace vexa {

// Holds the shared records, one per class, made on first use and ticked once per frame so that their
// noted changes reach their listeners. Records are handed out shared: whoever still holds a record
// that was replaced keeps a live object that is no longer ticked. Most frames no record has a change
// to deliver, so the manager's tick sleeps until one of its records notes one.
class ShareDataManager : public Module<Framework>, private NotedChangeWatcher {
public:
    ShareDataManager() = default;
    ShareDataManager(const ShareDataManager&) = delete;
    ShareDataManager& operator=(const ShareDataManager&) = delete;
    ~ShareDataManager() override;

    // The record of class T, made with T's constructor without arguments when there is none yet.
    template <class T>
    std::shared_ptr<T> Data() {
        check<T>();
        return std::static_pointer_cast<T>(data(typeid(T), &make<T>, /*renew=*/false));
    }
    // Puts a new record of class T in place of the old one (or in the first place).
    template <class T>
    std::shared_ptr<T> ResetData() {
        check<T>();
        return std::static_pointer_cast<T>(data(typeid(T), &make<T>, /*renew=*/true));
    }
    // Forgets the record of class T.
    template <class T>
    void RemoveData() {
        remove(typeid(T));
    }
    // Renews every record whose class is not in `except_set`; listeners are not carried over.
    void ClearAllData(const std::set<std::type_index>& except_set = {});
    int DataCount() const { return static_cast<int>(_data_dict.size()); }

protected:
    engine::Task on_init(ParamList param_list) override;
    void on_tick(float dt) override;

private:
    using Factory = std::shared_ptr<BaseListenableData> (*)();
    struct Entry {
        std::type_index type;
        Factory make;
        std::shared_ptr<BaseListenableData> data;
    };
    template <class T>
    static void check() {
        static_assert(std::is_base_of_v<ShareData<T>, T>, "a shared record derives from ShareData<itself>");
        static_assert(std::is_default_constructible_v<T>, "a shared record is made without arguments");
    }
    template <class T>
    static std::shared_ptr<BaseListenableData> make() {
        return std::make_shared<T>();
    }
    void OnChangeNoted() override { wake_ticks(); }
    // Every record the manager ticks tells it of its changes, and no other record does.
    void watch(BaseListenableData& record);
    static void unwatch(const std::shared_ptr<BaseListenableData>& record);
    void forget_all();
    // Puts a record made afresh in the entry's place, the one it held no longer ticked nor watched.
    const std::shared_ptr<BaseListenableData>& take_place(Entry& entry,
                                                          std::shared_ptr<BaseListenableData> made);
    std::shared_ptr<BaseListenableData> data(std::type_index type, Factory make, bool renew);
    void remove(std::type_index type);
    Entry* find(std::type_index type);

    std::vector<Entry> _data_dict;  // in the order first made
    std::vector<std::type_index> _tick_types;
};

}  // namespace vexa
