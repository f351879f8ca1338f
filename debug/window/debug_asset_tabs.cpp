// The tabs of the asset bundles, the languages with the tournament's test requests, and the A/B
// test groups.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debug/window/debug_language_window.h"
#include "debug/window/debug_window.h"
#include "engine/file_system.h"
#include "framework/api/proto/api/activity.pb.h"
#include "framework/api/proto/api/persona.pb.h"
#include "framework/api/proto/common.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/assets/asset_version_file.h"
#include "framework/assets/version_manager.h"
#include "framework/core/environment.h"
#include "framework/core/logger.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/ads_config_group.h"
#include "framework/gamedata/common_storage.h"
#include "framework/localize/localize_manager.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/account/ab_test_manager.h"
#include "game/account/account_manager.h"
#include "game/account/api_manager.h"
#include "game/events/weekly_rank/weekly_rank_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/progression_services.h"
#include "game/store/ads/logic_ads_manager.h"
#include "game/store/error_code_names.h"
#include "platform/format.h"

namespace game {

namespace {

// The folder words a bundle's name is matched against; "spriteatlas" stands twice, as it always did.
const std::vector<std::string> kFolderWords = {
    "audio", "config", "prefab", "spriteatlas", "font", "spriteatlas", "map1",  "map2",   "map3",   "map4",
    "map5",  "map6",   "map7",   "map8",        "map9", "map10",       "map11", "world1", "world2",
};

// The numbers matter: bundles_of sorts by them in rising order, so bundles found in both places
// come first and those found in neither come last. Renumbering changes the order of the list.
enum class BundlePlace { Both = 1, PackOnly = 2, DownloadOnly = 3, Neither = 4 };

// Takes the plain int kept in TempAssetBundleInfo::state. A number outside 1 to 4, such as the
// initial 0, matches no case and falls through to the text after the switch.
const char* place_text(int state) {
    switch (static_cast<BundlePlace>(state)) {
        case BundlePlace::Both:
            return "两处都在";
        case BundlePlace::PackOnly:
            return "在Pack";
        case BundlePlace::DownloadOnly:
            return "在Download";
        case BundlePlace::Neither:
            return "两处都不在";
    }
    return "异常";
}

// One row of the bundle list. bundles_of fills it by position, so the order of the members has to
// match the initializer there.
struct TempAssetBundleInfo {
    vexa::AssetBundleInfo info;
    // 0 is no BundlePlace value; it only stands until bundles_of has looked at both paths.
    int state = 0;
    std::string name;
    // The two places the bundle may lie; a name that would lead outside its folder has neither.
    std::string pack_path;
    std::string download_path;
};

// Cuts spaces, tabs and line ends from both ends and leaves inner ones alone. For " ab\n" the
// first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2 and the result is "ab".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text that is empty or all blanks has no first character to keep; substr with npos as its
    // start would throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The listed bundles whose name holds `word`. Names come from version data a server sent, so each
// must stay inside the package and download folders before any file is looked at.
std::vector<TempAssetBundleInfo> bundles_of(const vexa::AssetVersionData& data, const std::string& word) {
    std::vector<TempAssetBundleInfo> list;
    for (const auto& [key, info] : data.AssetBundleInfoDict) {
        // The word may stand anywhere in the name, so "map1" also picks up names that hold "map10"
        // or "map11".
        if (info.Name.find(word) == std::string::npos) continue;
        const std::optional<std::string> pack =
            engine::files::SafeJoin(vexa::Environment::PackageDirectory(), info.Name);
        const std::optional<std::string> download =
            engine::files::SafeJoin(vexa::Environment::PersistentDataDirectory(), info.Name);
        // Both joins must succeed, since the record carries both paths. A refused name is logged
        // and left out, and the remaining bundles are still listed.
        if (!pack || !download) {
            vexa::Logger::Error("DebugWindow: the bundle name \"" + info.Name +
                                "\" leads outside its folder");
            continue;
        }
        // The state starts at 0 because it depends on the two paths, which are looked up through
        // the finished record just below.
        TempAssetBundleInfo record{info, 0, info.Name, *pack, *download};
        const bool packed = engine::files::Exists(record.pack_path);
        const bool downloaded = engine::files::Exists(record.download_path);
        // The first test that holds wins: with packed false and downloaded true the first two fail
        // and the result is DownloadOnly, 3.
        record.state = static_cast<int>(packed && downloaded ? BundlePlace::Both
                                        : packed             ? BundlePlace::PackOnly
                                        : downloaded         ? BundlePlace::DownloadOnly
                                                             : BundlePlace::Neither);
        list.push_back(std::move(record));
    }
    // Groups the rows by place. The sort is stable, so rows with equal states keep the order in
    // which the dictionary gave them: states 4, 1, 3, 1 become 1, 1, 3, 4, with the two 1s in
    // their first order.
    std::stable_sort(
        list.begin(), list.end(),
        [](const TempAssetBundleInfo& a, const TempAssetBundleInfo& b) { return a.state < b.state; });
    return list;
}

}  // namespace

// ---------------------------------------------------------------- 下载

DebugTabPanel* DebugWindow::create_download_asset() {
    DebugTabPanel* panel = create_debug_panel("DownloadAsset");
    // Without a panel there is nothing to fill, and the caller gets the null back.
    if (!panel) return panel;
    panel->SetCellSize({1000.f, 68.f});
    vexa::Framework* framework = this->framework();
    // Either step may yield null; the tab is then still built, over default version data.
    vexa::VersionManager* versions = framework ? framework->VersionManager() : nullptr;

    // The state shared by the tab's callbacks. A folder pick fills bundles, a bundle pick fills
    // chosen, and refresh_texts and the download button work from chosen.
    struct DownloadTab {
        vexa::AssetVersionData data;
        std::vector<TempAssetBundleInfo> bundles;
        // A copy of the picked row rather than a pointer into bundles, because the next folder
        // pick replaces that vector.
        std::optional<TempAssetBundleInfo> chosen;
        DebugTextDropdown* bundle_list = nullptr;
        engine::Ref<DebugText> in_pack, in_download, pack_md5, download_md5, remote_md5, same, status;
        // Looks at the disk anew each time instead of using the stored state, so files that
        // arrived after the list was built are seen. The words in the dropdown still show the
        // state from when the folder was picked.
        void refresh_texts() {
            // Nothing can be shown before a bundle is picked. in_pack is the first of the texts to
            // be made, and its check stands for the texts used below without one of their own.
            if (!chosen || !in_pack) return;
            const bool packed = engine::files::Exists(chosen->pack_path);
            const bool downloaded = engine::files::Exists(chosen->download_path);
            in_pack->SetText(platform::Format("是否在pack中: {0}", packed));
            // The argument is built before show looks at its flag, so GetFileMD5 runs even when
            // the file is absent and has to cope with such a path.
            show(pack_md5, packed, "本地pack-md5: " + vexa::Utils::GetFileMD5(chosen->pack_path));
            in_download->SetText(platform::Format("是否在down中: {0}", downloaded));
            // Kept in a variable because it is used twice, for the text and for the comparison
            // with the remote hash.
            const std::string md5 = vexa::Utils::GetFileMD5(chosen->download_path);
            show(download_md5, downloaded, "本地download-md5: " + md5);
            // The comparison below is exact, so a line end left on the remote hash would make
            // equal sums look different.
            const std::string remote = trimmed(chosen->info.HashValue);
            remote_md5->SetText("远端remote-md5: " + remote);
            // Only the downloaded file is compared with the remote hash; the packaged file's sum
            // is shown but plays no part here.
            same->SetText(md5 == remote ? "down和remote md5相同" : "down和remote md5不同");
            if (status) status->Hide();
        }
        // Sets the text before showing it, so an old value does not reappear. When hidden, the
        // text keeps its last value, which is replaced the next time it is shown.
        static void show(const engine::Ref<DebugText>& text, bool shown, const std::string& value) {
            if (!text) return;
            if (shown) {
                text->SetText(value);
                text->Show();
            } else {
                text->Hide();
            }
        }
    };
    // The callbacks run long after this function has returned, so they share ownership of the
    // state instead of referring to a local.
    auto tab = std::make_shared<DownloadTab>();
    // The tab works on its own copy, taken when it is built. A version change after that is not
    // seen in these lists.
    if (versions) tab->data = versions->VersionData();

    panel->AddDebugTextDropdown(
        "fold", kFolderWords,
        [tab](int index) {
            // The index comes from the dropdown and is checked before it reaches the vector; false
            // reports that the pick was not taken.
            if (index < 0 || index >= static_cast<int>(kFolderWords.size())) return false;
            tab->bundles = bundles_of(tab->data, kFolderWords[index]);
            std::vector<std::string> options;
            // One option for each bundle in the same order, so that option i is bundles[i]. The
            // second dropdown's callback depends on this match.
            for (const TempAssetBundleInfo& record : tab->bundles)
                options.push_back(record.name + " " + place_text(record.state));
            tab->bundle_list->RefreshOptionList(options);
            tab->bundle_list->InitIndex(0);
            return true;
        },
        true);
    tab->bundle_list = panel->AddDebugTextDropdown(
        "AssetBundle", {},
        [tab](int index) {
            // Also covers a folder without bundles, where even index 0 is out of range. The
            // earlier choice then stays as it was.
            if (index < 0 || index >= static_cast<int>(tab->bundles.size())) return false;
            tab->chosen = tab->bundles[index];
            tab->refresh_texts();
            return true;
        },
        false);
    // This text and the five after it are placeholders until refresh_texts writes the values of a
    // picked bundle.
    tab->in_pack = panel->AddDebugText(platform::Format("是否在pack中: {0}", false));
    tab->in_download = panel->AddDebugText(platform::Format("是否在download中: {0}", false));
    tab->pack_md5 = panel->AddDebugText("md5: ");
    tab->download_md5 = panel->AddDebugText("md5: ");
    tab->remote_md5 = panel->AddDebugText("远端md5: ");
    tab->same = panel->AddDebugText("md5是否一致");
    // The two local sums stay hidden until refresh_texts finds the file each belongs to.
    tab->pack_md5->Hide();
    tab->download_md5->Hide();
    panel->AddDebugButton(
        "下载", std::function<void()>([this, tab] {
            // A download needs a picked bundle and a living status text. The status is made after
            // this button, so it is read through tab at the press.
            if (!tab->chosen || !tab->status) return;
            tab->status->Show();
            // The callbacks hold this reference on its own, so each can test whether the text
            // still lives before writing to it.
            const engine::Ref<DebugText> status = tab->status;
            // The download may end after this window is gone: its texts are reached only while they live.
            Services().Get<ResourceUpdater>().DownloadAssetBundleList(
                {tab->chosen->info},
                [status](float progress) {
                    // Progress is treated as a fraction and shown as a percentage with at most one
                    // decimal: 0.256 becomes 25.6.
                    if (status) status->SetText("下载进度：" + platform::Format("{0:0.#}", progress * 100.f));
                },
                [tab, status] {
                    // A dead status text means the window's texts are gone, so there is nothing to
                    // refresh either.
                    if (!status) return;
                    status->SetText("下载成功");
                    tab->refresh_texts();
                },
                [status] {
                    if (status) status->SetText("下载失败");
                });
        }));
    tab->status = panel->AddDebugText("下载状态");
    tab->status->Hide();
    return panel;
}

// ---------------------------------------------------------------- 多语言

DebugTabPanel* DebugWindow::create_localize() {
    DebugTabPanel* panel = create_debug_panel("Localize");
    if (!panel) return panel;
    vexa::UIManager* ui = GetUIManager();
    struct Language {
        const char* label;
        const char* system_language;
    };
    // The names are captured as pointers. They point to string literals, which last for the whole
    // run, so they remain valid after the loop's temporary list is gone.
    for (const Language& language : {Language{"设置为中文", "Chinese"}, Language{"设置为英文", "English"},
                                     Language{"设置为德语", "German"}, Language{"设置为法语", "French"},
                                     Language{"设置为日语", "Japanese"}, Language{"设置为韩语", "Korean"},
                                     Language{"设置为繁体中文", "Chinese Traditional"}}) {
        panel->AddDebugButton(
            language.label, std::function<void()>([ui, name = language.system_language] {
                // The localize manager is fetched at the press, not when the tab is built; without
                // a window manager the press does nothing.
                if (vexa::LocalizeManager* localize = ui ? ui->GetLocalizeManager() : nullptr)
                    localize->SelectLocalName(name);
            }));
    }
    panel->AddDebugButton("打开测试多语言面板", std::function<void()>([ui] {
                              if (ui) ui->OpenWindow<DebugLanguageWindow>(vexa::UILayer::Common);
                          }));

    // Fetched once for the four request buttons below; each checks it for null before sending.
    APIManager* api = subsystem<APIManager>();
    // Looks the activity up at each call, so a request carries the group of that moment. Without
    // the manager or the activity the result is an empty string.
    const auto group_id = [this]() -> std::string {
        auto* activities = subsystem<InnerActivityManager>();
        auto* rank = activities ? activities->GetActivity<WeeklyRankActivity>() : nullptr;
        return rank ? rank->GetGroupId() : std::string();
    };
    // A reply may come after this window is gone; the toast goes to the window manager, which stays.
    const auto error_toast = [ui = engine::Ref<vexa::UIManager>(ui)](std::string format) {
        // Builds the failure handler for one request. The format is moved into the handler, which
        // outlives this call; {0} takes the error code's name and {1} the message.
        return [ui, format = std::move(format)](ErrorCode code, const std::string& message) {
            if (ui) ui->AddCommonMessage(platform::Format(format, ErrorCodeName(code), message));
        };
    };
    // A reply goes only to the log, while a failure raises a toast. The group id is sent as it is,
    // even when empty, unlike in the update request further down.
    panel->AddDebugButton(
        "发送 CListRankActivity", std::function<void()>([api, group_id, error_toast] {
            if (!api) return;
            CListRankActivity request;
            request.set_group_id(group_id());
            api->Send<CListRankActivity, SListRankActivity>(
                request,
                [](const SListRankActivity& reply) {
                    vexa::Logger::Error("收到活动礼列表接口");
                    vexa::Logger::Error("s2c.Players.Count：" + std::to_string(reply.players_size()));
                    // Writes one log line per player; an empty list leaves just the count of 0
                    // above.
                    for (const PlayerRankInfo& player : reply.players())
                        vexa::Logger::Error("s2c.Players.Score：" + std::to_string(player.score()) +
                                            " - s2c.Players.AvatarId：" + player.avatar_id() +
                                            " - s2c.Players.GroupId：" + player.group_id() +
                                            " - s2c.Players.PlayerId：" + std::to_string(player.player_id()) +
                                            " - s2c.Players.PlayerName：" + player.player_name() +
                                            " - s2c.Players.PlayerGroupId：" + player.player_group_id());
                },
                error_toast("发送活动接口: code={0}, msg={1}"));
        }));
    panel->AddDebugButton(
        "发送 CGetActivityStatus", std::function<void()>([api, error_toast] {
            if (!api) return;
            // The request carries no fields of its own, so a default one is sent.
            api->Send<CGetActivityStatus, SGetActivityStatus>(
                CGetActivityStatus(),
                [](const SGetActivityStatus& reply) {
                    vexa::Logger::Error("收到活动状态接口");
                    vexa::Logger::Error("s2c.StartTime:" + std::to_string(reply.start_time()));
                    vexa::Logger::Error("s2c.IsOpen:" + std::to_string(reply.is_open()));
                    vexa::Logger::Error("s2c.GroupId:" + reply.group_id());
                    vexa::Logger::Error("s2c.EndTime:" + std::to_string(reply.end_time()));
                },
                error_toast("发送活动接口: code={0}, msg={1}"));
        }));
    panel->AddDebugButton(
        "发送 SUpdateRankActivity", std::function<void()>([api, group_id, error_toast] {
            if (!api) return;
            // May be null; the portrait and the name below then take their fixed fallbacks, as
            // they do when the stored value is empty.
            const vexa::CommonStorage* common = api->Storage();
            CUpdateRankActivity request;
            // The three scores are fixed, so repeated presses send the same ones; only the
            // portrait, name and group follow the player's state.
            request.set_score(100);
            request.set_score_a(103);
            request.set_score_b(99);
            request.set_avatar_id(common && !common->PlayerPortrait().empty() ? common->PlayerPortrait()
                                                                              : "portrait_1");
            const std::string group = group_id();
            // An empty group id, as when the activity is absent, is sent as "0".
            request.set_group_id(group.empty() ? "0" : group);
            request.set_player_name(common && !common->PlayerName().empty() ? common->PlayerName() : "sss");
            api->Send<CUpdateRankActivity, SUpdateRankActivity>(
                request,
                [](const SUpdateRankActivity&) { vexa::Logger::Error("发送 SUpdateRankActivity 成功"); },
                error_toast("发送活动刷新接口: code={0}, msg={1}"));
        }));
    panel->AddDebugButton(
        "发送 CUpdatePersona", std::function<void()>([api, error_toast] {
            if (!api) return;
            // Every field set here is a constant and nothing is read from the player's storage, so
            // each press sends the same persona.
            CUpdatePersona request;
            request.set_country("us");
            request.set_platform(PLATFORM_IOS);
            request.set_iap_count(4);
            request.set_max_level(10);
            request.set_iap_total(10);
            request.set_star_count(999);
            request.set_name("sss");
            request.set_avatar_id("portrait_1");
            api->Send<CUpdatePersona, SUpdatePersona>(
                request, [](const SUpdatePersona&) { vexa::Logger::Error("发送 CUpdatePersona 成功"); },
                error_toast("发送信息接口: code={0}, msg={1}"));
        }));
    return panel;
}

// ---------------------------------------------------------------- ABTest

DebugTabPanel* DebugWindow::create_ab_test_panel() {
    DebugTabPanel* panel = create_debug_panel("ABTestPanel");
    if (!panel) return panel;
    ABTestManager* ab = subsystem<ABTestManager>();
    // Shared by the first display and the tick below, so both word the line alike. Without the
    // manager it reads false.
    const auto interstitial_text = [ab] {
        return platform::Format("IsOpenInterstitial: {0}", ab && ab->IsOpenInterstitial());
    };
    DebugText* interstitial = panel->AddDebugText(interstitial_text());
    // Asks the manager again on each tick, so the line follows a change made elsewhere. The
    // callback is stored on the very text it points to.
    interstitial->OnTick = [interstitial, interstitial_text](float) {
        interstitial->SetText(interstitial_text());
    };

    // Both lists stay empty when the ads manager or its config group is missing; the dropdowns are
    // still made, without options.
    std::vector<std::string> rewarded, interstitials;
    if (auto* ads = subsystem<LogicAdsManager>(); ads && ads->AdsConfigGroup()) {
        const vexa::AdsConfigGroup& group = *ads->AdsConfigGroup();
        // Each list is checked for null on its own, so one can be filled without the other. A row
        // with group 2 and id 15 reads "2-15".
        if (group.RewardVideoConfigList)
            for (const vexa::RewardVideoConfig& row : *group.RewardVideoConfigList)
                rewarded.push_back(platform::Format("{0}-{1}", row.GroupId, row.Id));
        if (group.InterstitialConfigList)
            for (const vexa::InterstitialConfig& row : *group.InterstitialConfigList)
                interstitials.push_back(platform::Format("{0}-{1}", row.GroupId, row.Id));
    }
    // The two dropdowns are for reading only: a pick is accepted and changes nothing.
    const auto any_pick = [](int) { return true; };
    panel->AddDebugTextDropdown("激励视频配置", rewarded, any_pick, false);
    panel->AddDebugTextDropdown("插屏配置", interstitials, any_pick, false);
    panel->AddDebugButton("更新分层配置", std::function<void()>([this] {
                              if (auto* account = subsystem<AccountManager>()) account->CheckSyncConfig();
                          }));
    // Any answer but "B" is shown as A, and so is a missing manager.
    const auto group_text = [ab] {
        return std::string(ab && ab->Map2_3_ABTesting() == "B" ? "Map123_AB测试分组: B"
                                                               : "Map123_AB测试分组: A");
    };
    DebugText* group = panel->AddDebugText(group_text());
    panel->AddDebugButton("设置Map123AB测试分组", std::function<void()>([ab, group, group_text] {
                              if (!ab) return;
                              // The text is rebuilt after the switch from what the manager then
                              // reports, not from an assumed result.
                              ab->DebugSwitchABTestGroup(ABTestParam::Map2_3_ABTesting);
                              group->SetText(group_text());
                          }));
    return panel;
}

}  // namespace game
