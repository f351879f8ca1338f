#pragma once
#include <cstdint>
#include <string>

#include "engine/ref.h"
#include "framework/core/service_registry.h"
#include "framework/subsystem_container.h"
#include "game/model/services/progression_services.h"

namespace vexa {
class CommonStorage;
}

namespace game {

class AccountManager;

// The parameters of the client-side A/B tests; a parameter is stored under its enumerator name.
enum class ABTestParam { Map2_3_ABTesting = 0 };
std::string ToString(ABTestParam param);

// Holds the player's groups in the client-side A/B tests, in the account record of the save. The
// maps test settles every new player into group "A" on the first start; only the debug tools set "B".
// It answers the progression model's A/B questions.
class ABTestManager : public vexa::Subsystem, public ABTestService {
public:
    // Asked by every interstitial gate of the ads rules; always on.
    bool IsOpenInterstitial() const { return true; }
    // The maps group: the stored value, "A" when none is stored.
    std::string Map2_3_ABTesting() const;
    void SetMap2_3_ABTesting(const std::string& group);

    std::string get_string_param_value(ABTestParam param, const std::string& default_value) const;
    std::int32_t get_int_param_value(ABTestParam param, std::int32_t default_value) const;
    bool get_bool_param_value(ABTestParam param, bool default_value) const;
    void set_param_value(ABTestParam param, const std::string& value);
    template <class T>
    void set_param_value(ABTestParam param, const T& value) {
        set_param_value(param, text_of(value));
    }

    // Settles the maps group of a save that has none yet.
    void LoadGroup();
    // Flips the maps group: a stored "B" becomes "A", anything else "B". The parameter is not read:
    // the maps test is the only one.
    void DebugSwitchABTestGroup(ABTestParam type);

    std::string Map23ABTestGroup() override { return Map2_3_ABTesting(); }

protected:
    engine::Task on_init(vexa::ParamList param_list) override;

private:
    static std::string text_of(bool value) { return value ? "True" : "False"; }
    static std::string text_of(const char* value) { return value ? value : ""; }
    template <class T>
    static std::string text_of(const T& value) {
        if constexpr (std::is_arithmetic_v<T>)
            return std::to_string(value);
        else
            return std::string(value);
    }
    vexa::CommonStorage* common_storage() const;

    engine::Ref<AccountManager> _account_manager;
    vexa::ServiceRegistry::Installation _installation;
};

}  // namespace game
