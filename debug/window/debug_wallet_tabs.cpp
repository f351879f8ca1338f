// The wallet's setters and quick purchase, and the account and device facts with the account's tools.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "debug/window/debug_window.h"
#include "framework/api/proto/api/account.pb.h"
#include "framework/api/proto/api/profile.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/device/native_manager.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/account/account_manager.h"
#include "game/account/api_manager.h"
#include "game/model/currency_types.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/store/error_code_names.h"
#include "game/store/store_manager.h"
#include "platform/format.h"

namespace game {

namespace {

const vexa::ItemChangeParam kDebugChange{vexa::ItemReason::REASON_DEBUG};

}  // namespace

// ---------------------------------------------------------------- 背包资源

DebugTabPanel* DebugWindow::create_currency_panel() {
    DebugTabPanel* panel = create_debug_panel("CurrencyPanel");
    ZarnManager* zarn = subsystem<ZarnManager>();
    ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
    if (!panel || !wallet) return panel;

    const auto entry = [panel](const std::string& label, std::int64_t value, std::function<bool(int)> set) {
        return panel->AddDebugInputIntButton(label, std::to_string(value), std::move(set));
    };
    // A countdown entry shows the milliseconds left at every tick, unless the developer is typing.
    const auto ticking = [](DebugInputButtonUI* row, std::function<std::int64_t()> left) {
        row->OnTick = [row, left = std::move(left)](float) { row->SetText(std::to_string(left())); };
    };
    entry("金币", wallet->Coin(), [wallet](int v) { return wallet->SetCoin(v, kDebugChange, true); });
    entry("钻石", wallet->Diamond(),
          [wallet](int v) { return wallet->SetDiamond(v, kDebugChange, GetWay::Free, true); });
    entry("体力", wallet->Energy(),
          [wallet](int v) { return wallet->SetEnergy(v, kDebugChange, GetWay::Free, true); });
    ticking(entry("体力\n限时无限[毫秒]", wallet->GetUnlimitedEnergyTime(),
                  [wallet](int v) { return wallet->SetUnlimitedEnergyTime(v); }),
            [wallet] { return wallet->GetUnlimitedEnergyTime(); });

    struct BoostRow {
        const char* count_label;
        BoostType boost;
        const char* time_label;  // null for the boosts without unlimited time
        UnlimitedBoostType unlimited;
    };
    for (const BoostRow& row : {
             BoostRow{"超级厨具\n道具", BoostType::SupperCook, "超级厨具\n限时无限[毫秒]",
                      UnlimitedBoostType::UnlimitedSupperCook},
             BoostRow{"双倍金币\n道具", BoostType::DoubleProfit, "双倍金币\n限时无限[毫秒]",
                      UnlimitedBoostType::UnlimitedDoubleProfit},
             BoostRow{"立即完成\n道具", BoostType::InstantCook, "立即完成\n限时无限[毫秒]",
                      UnlimitedBoostType::UnlimitedInstantCook},
             BoostRow{"Combo时间\n道具", BoostType::AddComboTime, "Combo时间\n限时无限[毫秒]",
                      UnlimitedBoostType::UnlimitedAddComboTime},
             BoostRow{"小蛋糕", BoostType::SmallFood, nullptr, UnlimitedBoostType::None},
             BoostRow{"大蛋糕", BoostType::BigFood, nullptr, UnlimitedBoostType::None},
         }) {
        entry(row.count_label, wallet->GetBoostCount(row.boost), [wallet, boost = row.boost](int v) {
            return wallet->SetBoostCount(boost, kDebugChange, v, GetWay::Free);
        });
        if (!row.time_label) continue;
        ticking(entry(row.time_label, wallet->GetUnlimitedBoostMillisecond(row.unlimited),
                      [wallet, type = row.unlimited](int v) {
                          return wallet->SetUnlimitedBoostTime(type, kDebugChange, v);
                      }),
                [wallet, type = row.unlimited] { return wallet->GetUnlimitedBoostMillisecond(type); });
    }
    entry("钥匙", wallet->KeyCount(), [wallet](int v) { return wallet->SetKey(v); });

    std::vector<vexa::ShopConfig> rows;
    if (zarn->GameConfigGroup() && zarn->GameConfigGroup()->ShopConfigList)
        rows = *zarn->GameConfigGroup()->ShopConfigList;
    std::vector<std::string> options;
    for (const vexa::ShopConfig& row : rows)
        options.push_back(platform::Format("{0} {1}", row.ProductType, zarn->Translate(row.Name)));
    panel->AddDebugDropdownButton(options, "快捷购买", [this, rows](int index) {
        StoreManager* store = subsystem<StoreManager>();
        if (!store || index < 0 || index >= static_cast<int>(rows.size())) return false;
        store->Purchase(rows[index], MakeRevenueParam(RevenuePlacement::Debug, rows[index].Id));
        return true;
    });
    return panel;
}

// ---------------------------------------------------------------- 账号信息

DebugTabPanel* DebugWindow::create_account_panel() {
    DebugTabPanel* panel = create_debug_panel("AccountPanel");
    if (!panel) return panel;
    vexa::Framework* framework = this->framework();
    vexa::NativeManager* native = framework ? framework->NativeManager() : nullptr;
    vexa::StorageManager* storage = framework ? framework->StorageManager() : nullptr;
    const vexa::CommonStorage* common = storage ? storage->Storage<vexa::CommonStorage>().get() : nullptr;

    panel->AddDebugText(platform::Format("PlayerID: {0}", common ? common->PlayerID() : 0));
    if (native) {
        const std::string device_id = native->GetDeviceID();
        panel->AddDebugText("设备ID: " + device_id);
        panel->AddDebugText("设备类型: " + native->GetDeviceType());
        panel->AddDebugText(
            platform::Format("安卓SDK版本号: {0}", native->GetAndroidSDKVersion().value_or(0)));
        panel->AddDebugText("版本名称: " + native->GetVersionName());
        panel->AddDebugText(platform::Format("版本码: {0}", native->GetVersionCode()));
        // The device's hardware identifiers are never read: the install's own id stands in for each.
        panel->AddDebugText("IMEI: " + device_id);
        panel->AddDebugText("安卓ID: " + device_id);
        panel->AddDebugText("Mac地址: " + device_id);
        panel->AddDebugText(platform::Format(
            "屏幕方向: {0}", ToString(static_cast<vexa::DeviceOrientation>(native->GetScreenOrientation()))));
        panel->AddDebugText(platform::Format("是否安装Facebook: {0}", native->IsFacebookInstalled()));
        panel->AddDebugText(platform::Format("是否开启通知权限: {0}", native->IsNotificationEnabled()));
        panel->AddDebugText(platform::Format("ATT状态: {0}", native->GetATTStatus()));
        panel->AddDebugText(
            platform::Format("是否需要开启广告追踪权限: {0}", native->IsNeedTrackingAuthorization()));
    }
    if (storage) {
        DebugText* local = panel->AddDebugText("");
        DebugText* synced = panel->AddDebugText("");
        DebugText* server = panel->AddDebugText("");
        const auto refresh = [this, storage, local, synced, server](float) {
            local->SetText(platform::Format("本地存档版本号: {0}", storage->LocalStorageVersion()));
            synced->SetText(platform::Format("已同步版本号: {0}", storage->SyncStorageVersion()));
            const AccountManager* account = subsystem<AccountManager>();
            const Profile* profile = account ? account->LastReceivedServerProfile() : nullptr;
            server->SetText("服务器版本号: " +
                            (profile ? std::to_string(profile->version()) : std::string("未同步")));
        };
        refresh(0.f);
        server->OnTick = refresh;
    }

    // A cleared save and the login scene: what a new install would see. The save and the registry
    // outlast this window, which the server's reply may come after.
    const auto clear_local = [storage, services = &Services()] {
        if (storage) storage->ClearStorage();
        services->Get<SceneRouter>().EnterLoginBehindLoading();
    };
    panel->AddDebugButton(
        "删除账号", std::function<void()>([this, clear_local] {
            APIManager* api = subsystem<APIManager>();
            if (!api) return;
            const engine::Ref<vexa::UIManager> ui(GetUIManager());
            api->Send<CDeleteAccount, SDeleteAccount>(
                CDeleteAccount(), [clear_local](const SDeleteAccount&) { clear_local(); },
                [ui](ErrorCode code, const std::string& message) {
                    if (ui)
                        ui->AddCommonMessage(platform::Format("删除账号失败: code={0}, msg={1}",
                                                              ErrorCodeName(code), message));
                });
        }));
    panel->AddDebugButton("删除本地账号", std::function<void()>(clear_local));
    panel->AddDebugButton("请求广告追踪权限", std::function<void()>([native] {
                              if (native) native->RequestTrackingAuthorization("Debug请求广告追踪权限");
                          }));
    panel->AddDebugButton("打开设置", std::function<void()>([native] {
                              if (native) native->OpenSetting();
                          }));
    panel->AddDebugButton("测试存档冲突", std::function<void()>([this, storage] {
                              if (!storage) return;
                              storage->SetSyncStorageVersion(storage->SyncStorageVersion() + 1, true);
                              if (auto* account = subsystem<AccountManager>())
                                  account->GetProfileFromServer(nullptr, /*auto_open_conflit_window=*/true,
                                                                /*force_use_server_profile=*/false,
                                                                /*new_auth_data=*/nullptr);
                          }));
    panel->AddDebugButton("清除累计付费金额", std::function<void()>([storage] {
                              if (vexa::CommonStorage* record =
                                      storage ? storage->Storage<vexa::CommonStorage>().get() : nullptr)
                                  record->SetRevenueUSDCents(0);
                          }));
    panel->AddDebugButton("清除订阅信息", std::function<void()>([storage] {
                              vexa::CommonStorage* record =
                                  storage ? storage->Storage<vexa::CommonStorage>().get() : nullptr;
                              if (!record) return;
                              record->SetTestSubscribe(false);
                              record->MembershipClaimHistory().Clear();
                              record->MembershipFreeMatchHistory().Clear();
                              record->MembershipFreeReviveHistory().Clear();
                          }));
    return panel;
}

}  // namespace game
