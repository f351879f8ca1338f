/*
 * Keeps the player's A/B groups as text in the account record and reads them back as strings,
 * integers or flags. Both directions go through common_storage, which reaches the record by way of
 * the account manager, and use ToString of the parameter as the key. Getters fall back to the
 * caller's default when the record, the entry or a readable value is missing. At start on_init
 * finds the account manager first, because LoadGroup may write a group and set_param_value has
 * nowhere to put it without that manager.
 */
#include "game/account/ab_test_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/engine.h"
#include "engine/log.h"
#include "framework/core/logger.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "game/account/account_manager.h"

namespace game {

namespace {

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// The returned text is the storage key, so changing it for a parameter makes values already saved
// under the old key unreachable. A value with no case of its own gets its number as key: 7 gives
// "7".
std::string ToString(ABTestParam param) {
    switch (param) {
        case ABTestParam::Map2_3_ABTesting:
            return "Map2_3_ABTesting";
    }
    return std::to_string(static_cast<int>(param));
}

engine::Task ABTestManager::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init ABTestManager");
    _account_manager = Container() ? Container()->Subsystem<AccountManager>() : nullptr;
    if (!_account_manager) warning("start: no account subsystem; every group reads as its default");
    // Before the progression model builds its restaurants, which ask for the maps group.
    _installation = Services().Install<ABTestService>(*this);
    LoadGroup();
    co_return;
}

vexa::CommonStorage* ABTestManager::common_storage() const {
    const AccountManager* account = _account_manager.Get();
    return account ? account->Storage() : nullptr;
}

std::string ABTestManager::get_string_param_value(ABTestParam param, const std::string& default_value) const {
    const vexa::CommonStorage* storage = common_storage();
    if (!storage) return default_value;
    const std::string* value = storage->ABTestParamDict().Find(ToString(param));
    return value ? *value : default_value;
}

std::int32_t ABTestManager::get_int_param_value(ABTestParam param, std::int32_t default_value) const {
    const vexa::CommonStorage* storage = common_storage();
    const std::string* text = storage ? storage->ABTestParamDict().Find(ToString(param)) : nullptr;
    if (!text) return default_value;
    std::int32_t value = 0;
    const char* end = text->data() + text->size();
    // The whole text must be one number that fits 32 bits. "12" gives 12, while "12a" stops before
    // the end, "3000000000" is out of range and " 5" starts with a space, so these three give the
    // default.
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    return ec == std::errc() && ptr == end && !text->empty() ? value : default_value;
}

bool ABTestManager::get_bool_param_value(ABTestParam param, bool default_value) const {
    const vexa::CommonStorage* storage = common_storage();
    const std::string* text = storage ? storage->ABTestParamDict().Find(ToString(param)) : nullptr;
    if (!text) return default_value;
    // Case is dropped before comparing because the bool overload of set_param_value writes "True"
    // and "False".
    const std::string value = lower(*text);
    if (value == "true") return true;
    if (value == "false") return false;
    return default_value;
}

void ABTestManager::set_param_value(ABTestParam param, const std::string& value) {
    vexa::CommonStorage* storage = common_storage();
    if (!storage) {
        warning("set_param_value: no account record to keep {0} = {1} in", ToString(param), value);
        return;
    }
    storage->ABTestParamDict().Set(ToString(param), value);
}

std::string ABTestManager::Map2_3_ABTesting() const {
    return get_string_param_value(ABTestParam::Map2_3_ABTesting, "A");
}

void ABTestManager::SetMap2_3_ABTesting(const std::string& group) {
    set_param_value(ABTestParam::Map2_3_ABTesting, group);
}

void ABTestManager::LoadGroup() {
    vexa::Framework* framework = Framework();
    vexa::StorageManager* storage = framework ? framework->StorageManager() : nullptr;
    const auto cook = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    if (!cook) {
        warning("LoadGroup: no game record; the maps group is not settled");
        return;
    }
    // A save with progress but no settled flag is left as it is: no group is written, and
    // Map2_3_ABTesting answers "A" from its own default.
    if (cook->Map23ABTestSettled() || cook->MaxLevel() > 0) {
        vexa::Logger::Log("abtest: settled, map23 group = {0}",
                          get_string_param_value(ABTestParam::Map2_3_ABTesting, std::string()));
        return;
    }
    cook->SetMap23ABTestSettled(true);
    SetMap2_3_ABTesting("A");
}

void ABTestManager::DebugSwitchABTestGroup(ABTestParam /*type*/) {
    const std::string stored = get_string_param_value(ABTestParam::Map2_3_ABTesting, std::string());
    SetMap2_3_ABTesting(stored == "B" ? "A" : "B");
}

}  // namespace game
