#pragma once
// The developers' cheat and inspection window: a vertical tab picker on the left and, on the right,
// the selected tab's panel of widgets, built the first time its tab is selected and kept until the
// window closes. Compiled into debug builds only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "debug/window/debug_widgets.h"
#include "engine/device.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/ui_graphic.h"
#include "engine/ui_pointer.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace vexa {
class Framework;
class NativeManager;
enum class DeviceOrientation;
}  // namespace vexa

namespace game {

class DebugTabPanel;

struct DebugTabItemData {
    std::string ItemName;
    std::function<DebugTabPanel*()> CreateFunc;
};

// One row of the picker: its title, and the tab's panel once the row was first selected.
class DebugTabItemUI : public DebugUI {
public:
    static constexpr engine::Color kSelectedColor{1.f, 1.f, 1.f, 0.6f};
    static constexpr engine::Color kUnselectedColor{0.6f, 0.6f, 0.6f, 0.6f};

    DebugTabItemUI* Init(int index, DebugTabItemData item_data);
    void SetSelected(bool selected, bool refresh_color);
    // Blends the row's image from the unselected to the selected colour by `percent` (clamped to 0..1).
    void SetImageColor(float percent);
    std::string ItemName() const;
    engine::Color ImageColor() const;

    int Index = 0;
    DebugTabItemData ItemData;
    DebugTabPanel* TabPanel = nullptr;
    static void VisitFields(engine::FieldVisitor<DebugTabItemUI> auto&) {}

protected:
    void on_create() override;

private:
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::RichTextLabel> _text;
};

// The picker: rows in a list that a drag moves (the row under the view's centre shows its panel as
// it passes) and that snaps to a row when the drag ends or a row is tapped.
class DebugTabUI : public DebugUI,
                   public engine::PointerDownHandler,
                   public engine::PointerUpHandler,
                   public engine::DragHandler {
public:
    DebugTabUI* Init(engine::RectTransform* panel_content, std::vector<DebugTabItemData> item_data_list);
    void Select(std::string_view item_name);
    DebugTabItemUI* CurrentTabItemUI = nullptr;
    const std::vector<DebugTabItemUI*>& Items() const { return _item_list; }
    float ContentY() const;
    // The marker's horizontal position now and where it started.
    float SignX() const;
    float SignOriginX() const { return _sign_origin_x; }
    float ItemHeight() const { return _item_height; }
    float MinY() const { return _min_y; }
    float MaxY() const { return _max_y; }

    // Row i at the view's centre.
    float index_to_y(int index) const { return _zero_y + _item_height * static_cast<float>(index); }
    struct NearRows {
        int near_index = 0;
        float near_weight = 0.f;
        int far_index = 0;
        float far_weight = 0.f;
    };
    NearRows y_to_near_index(float y) const;

    void OnPointerDown(const engine::PointerEventData& event) override;
    void OnPointerUp(const engine::PointerEventData& event) override;
    void OnBeginDrag(const engine::PointerEventData& event) override;
    void OnDrag(const engine::PointerEventData& event) override;
    void OnEndDrag(const engine::PointerEventData& event) override;
    static void VisitFields(engine::FieldVisitor<DebugTabUI> auto&) {}

protected:
    void on_create() override;

private:
    void fix_to_index(int index);
    void select_item(DebugTabItemUI* item, bool refresh_color);
    void on_y_changed(float y);
    void clear_drag_highlights();
    void set_sign_weight(float percent);
    void set_content_y(float y);
    DebugTabItemUI* row_at(int index) const;

    engine::Ref<engine::RectTransform> _view_rt;
    engine::Ref<engine::RectTransform> _content_rt;
    engine::Ref<engine::RectTransform> _sign_rt;
    engine::Ref<engine::RectTransform> _item_template_rt;
    engine::Ref<engine::RectTransform> _panel_content_rt;
    std::vector<DebugTabItemUI*> _item_list;
    std::vector<DebugTabItemData> _item_data_list;
    float _item_height = 0.f;
    float _zero_y = 0.f;
    float _min_y = 0.f;
    float _max_y = 0.f;
    float _sign_origin_x = 0.f;
    bool _in_dragging = false;
    bool _in_press = false;
    DebugTabItemUI* _dragging_near_item = nullptr;
    DebugTabItemUI* _dragging_far_item = nullptr;
};

class DebugWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Debug/DebugWindow";

    static constexpr std::string_view Tab_Level = "大地图关卡";
    static constexpr std::string_view Tab_Rank = "锦标赛关卡";
    static constexpr std::string_view Tab_Game = "局内关卡";
    static constexpr std::string_view Tab_Localize = "多语言";
    static constexpr std::string_view Tab_Download = "下载";
    static constexpr std::string_view Tab_Currency = "背包资源";
    static constexpr std::string_view Tab_Account = "账号信息";
    static constexpr std::string_view Tab_Subsystem = "外围系统";
    static constexpr std::string_view Tab_Activity = "活动";
    static constexpr std::string_view Tab_Ads = "广告";
    static constexpr std::string_view Tab_BI = "数据采集";
    static constexpr std::string_view Tab_Native = "原生接口";
    static constexpr std::string_view Tab_TestTools = "测试工具";
    static constexpr std::string_view Tab_Scene = "切换场景";
    static constexpr std::string_view Tab_ResourceUpdate = "资源热更";
    static constexpr std::string_view Tab_ABTest = "ABTest";

    // Selects the tab of that title (the first tab when no row has it) and answers the window.
    DebugWindow* Refresh(std::string_view tab);
    DebugTabPanel* create_debug_panel(const std::string& name);

    // "关闭DEBUG": hides the debug entries for the rest of the run and closes the window.
    void onClickCloseDebug();
    // "关闭付费相关功能": the store stays shut for the run and every open activity ends.
    void OnClickCloseStore();
    // "清除所有挑战关存档": forgets every passed challenge level.
    void OnClickClearChallengeLevel();
    // "屏蔽触摸(5s)": every open window ignores touches for that long. The block is lifted by the
    // window manager's own tick, so it ends on time whatever happens to this window, and at once when
    // this window goes.
    void BlockTouches(float seconds);
    DebugTabUI& TabUI() const { return *_tab_ui; }
    engine::RectTransform* PanelContent() const { return _panel_content.Get(); }
    static void VisitFields(engine::FieldVisitor<DebugWindow> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;
    void on_tick(float dt) override;

private:
    void on_screen_changed(vexa::DeviceOrientation orientation, const engine::SafeArea& safe_area);
    void toast(const std::string& message) const;
    // The framework of this window's manager; null without one.
    vexa::Framework* framework() const;
    void lift_touch_block();
    std::vector<DebugTabItemData> tab_items();

    // One operation per tab, each in the file of its tab.
    DebugTabPanel* create_level_panel();
    DebugTabPanel* create_weekly_rank_level_panel();
    DebugTabPanel* create_game_panel();
    DebugTabPanel* create_download_asset();
    DebugTabPanel* create_localize();
    DebugTabPanel* create_ab_test_panel();
    DebugTabPanel* create_currency_panel();
    DebugTabPanel* create_account_panel();
    DebugTabPanel* create_subsystem_panel();
    DebugTabPanel* create_activity_panel();
    DebugTabPanel* create_ads_panel();
    DebugTabPanel* create_bi_panel();
    DebugTabPanel* create_native_panel();
    DebugTabPanel* create_test_tools_panel();
    DebugTabPanel* create_scene_panel();
    DebugTabPanel* create_resource_update_panel();

    struct TouchBlock;

    DebugTabUI* _tab_ui = nullptr;
    engine::Ref<engine::RectTransform> _panel_content;
    std::shared_ptr<TouchBlock> _touch_block;
    engine::Ref<vexa::NativeManager> _native;
    std::uint64_t _screen_changed_id = 0;
};

}  // namespace game
