/*
 * Every method here builds one tab's panel by passing a fixed name to create_debug_panel and
 * returning the result unchanged. The methods keep no state and do not check what comes back, so a
 * null would go straight on to the caller.
 */
#include "debug/window/debug_window.h"

namespace game {

DebugTabPanel* DebugWindow::create_level_panel() { return create_debug_panel("LevelPanel"); }
DebugTabPanel* DebugWindow::create_weekly_rank_level_panel() {
    return create_debug_panel("WeeklyRankLevelPanel");
}
DebugTabPanel* DebugWindow::create_game_panel() { return create_debug_panel("GamePanel"); }
// This name and "Localize" lack the "Panel" ending that the other names have, so a name cannot be
// derived from a common pattern and has to be kept letter for letter.
DebugTabPanel* DebugWindow::create_download_asset() { return create_debug_panel("DownloadAsset"); }
DebugTabPanel* DebugWindow::create_localize() { return create_debug_panel("Localize"); }
DebugTabPanel* DebugWindow::create_ab_test_panel() { return create_debug_panel("ABTestPanel"); }
DebugTabPanel* DebugWindow::create_currency_panel() { return create_debug_panel("CurrencyPanel"); }
DebugTabPanel* DebugWindow::create_account_panel() { return create_debug_panel("AccountPanel"); }
DebugTabPanel* DebugWindow::create_subsystem_panel() { return create_debug_panel("SubsystemPanel"); }
DebugTabPanel* DebugWindow::create_activity_panel() { return create_debug_panel("ActivityPanel"); }
DebugTabPanel* DebugWindow::create_ads_panel() { return create_debug_panel("AdsPanel"); }
// The name has "BI" in capitals, unlike the method's own spelling.
DebugTabPanel* DebugWindow::create_bi_panel() { return create_debug_panel("BIPanel"); }
DebugTabPanel* DebugWindow::create_native_panel() { return create_debug_panel("NativePanel"); }
DebugTabPanel* DebugWindow::create_test_tools_panel() { return create_debug_panel("TestToolsPanel"); }
DebugTabPanel* DebugWindow::create_scene_panel() { return create_debug_panel("ScenePanel"); }
DebugTabPanel* DebugWindow::create_resource_update_panel() {
    return create_debug_panel("ResourceUpdatePanel");
}

}  // namespace game
