/*
 * Joins a draggable list of tab rows to lazily built panels and keeps the window scaled to the
 * screen. The window finds its content area, then gives the picker a title and a factory function
 * for each tab; the factory first runs when the row is selected. Taps, drag ends and selection by
 * title go through fix_to_index, which moves the list, while a running drag goes through
 * on_y_changed; both end in select_item, which swaps panels and schedules resizing of the scroll
 * area. Ticks reach the current row's panel alone.
 */
#include "debug/window/debug_window.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "engine/ui_layout.h"
#include "engine/ui_raycast.h"
#include "engine/ui_text.h"
#include "framework/device/native_manager.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/model/zarn_utils.h"

namespace game {

namespace {

// Ratio of list movement to pointer movement: a vertical delta of 10 moves the rows by 12.
constexpr float kDragSpeed = 1.2f;
// How far left of its origin the marker slides as its row fades.
constexpr float kSignSlide = -20.f;

// Linear per channel, alpha included, and p is not clamped here, so SetImageColor does it. With
// the two row colours, p = 0.75 turns red from 0.6 towards 1 into 0.9, while alpha stays at 0.6.
engine::Color blend(engine::Color from, engine::Color to, float p) {
    return {from.r + (to.r - from.r) * p, from.g + (to.g - from.g) * p, from.b + (to.b - from.b) * p,
            from.a + (to.a - from.a) * p};
}

}  // namespace

// ---------------------------------------------------------------- a row

void DebugTabItemUI::on_create() {
    _image = find_component<engine::Image>("Image");
    _text = find_component<engine::RichTextLabel>("Text");
}

// Index must equal the row's position in the picker's list, because a tap passes it straight to
// fix_to_index.
DebugTabItemUI* DebugTabItemUI::Init(int index, DebugTabItemData item_data) {
    Index = index;
    ItemData = std::move(item_data);
    if (_text) _text->SetText(ItemData.ItemName);
    return this;
}

// Reads the label back instead of ItemData, so a row without a label has an empty name and Select
// cannot find it by its title.
std::string DebugTabItemUI::ItemName() const { return _text ? _text->GetText() : std::string(); }

void DebugTabItemUI::SetImageColor(float percent) {
    if (_image) _image->SetColor(blend(kUnselectedColor, kSelectedColor, std::clamp(percent, 0.f, 1.f)));
}

engine::Color DebugTabItemUI::ImageColor() const { return _image ? _image->GetColor() : engine::Color{}; }

// Deselecting hides the panel without destroying it, so its widgets keep their state for the next
// selection. Callers pass refresh_color as false during a drag, when the colours come from the row
// weights.
void DebugTabItemUI::SetSelected(bool selected, bool refresh_color) {
    if (selected) {
        if (refresh_color) SetImageColor(1.f);
        // If the factory answers null, TabPanel stays null and the next selection of this row
        // tries again.
        if (!TabPanel && ItemData.CreateFunc) TabPanel = ItemData.CreateFunc();
        if (TabPanel) TabPanel->Show();
        return;
    }
    if (refresh_color) SetImageColor(0.f);
    if (TabPanel) TabPanel->Hide();
}

// ---------------------------------------------------------------- the picker

void DebugTabUI::on_create() {
    _view_rt = find_component<engine::RectTransform>("View");
    _content_rt = find_component<engine::RectTransform>("View/Content");
    _sign_rt = find_component<engine::RectTransform>("Sign");
    _item_template_rt = find_component<engine::RectTransform>("View/Content/ItemTemplate");
    // The template serves as the pattern for the rows Init makes and must not show up as a row
    // itself.
    if (_item_template_rt) _item_template_rt->GetObject().SetActive(false);
}

// Can be called again: the old rows go first, then the new list is built. If the view, the content
// or the template was not found, the picker stays without rows and the geometry is not computed.
DebugTabUI* DebugTabUI::Init(engine::RectTransform* panel_content,
                             std::vector<DebugTabItemData> item_data_list) {
    _panel_content_rt = panel_content;
    for (DebugTabItemUI* item : _item_list) destroy_ui(item, true, true);
    _item_list.clear();
    // These pointers refer to rows just destroyed; left set, the next selection or highlight reset
    // would touch dead objects.
    CurrentTabItemUI = nullptr;
    _dragging_near_item = _dragging_far_item = nullptr;
    _item_data_list = std::move(item_data_list);
    if (!_item_template_rt || !_content_rt || !_view_rt) return this;

    for (std::size_t i = 0; i < _item_data_list.size(); ++i) {
        auto* item = create_ui<DebugTabItemUI>(_item_template_rt->GetObject(), &_content_rt->GetObject());
        item->Init(static_cast<int>(i), _item_data_list[i]);
        item->Show();
        item->SetSelected(false, true);
        _item_list.push_back(item);
    }
    float spacing = 0.f;
    if (auto* layout = _content_rt->GetObject().GetComponent<engine::VerticalLayoutGroup>())
        spacing = layout->Spacing();
    // The pitch from one row to the next includes the layout's spacing; without it, a spacing of
    // 20 would put row 4 off centre by 80.
    _item_height = _item_template_rt->Height() + spacing;
    // With a view height of 400, a pitch of 100 and 5 rows, the list moves between -200 and 300,
    // and row 0 is centred at -150. The last row is centred at 250, so each end leaves half a row
    // of overshoot.
    _min_y = -_view_rt->Height() / 2.f;
    _max_y = _min_y + _item_height * static_cast<float>(_item_list.size());
    _zero_y = _min_y + _item_height / 2.f;
    _sign_origin_x = _sign_rt ? _sign_rt->AnchoredPosition().x : 0.f;
    // Selecting the first row builds its panel right here, so whatever the factories need must be
    // ready before Init is called.
    if (!_item_list.empty()) fix_to_index(0);
    return this;
}

float DebugTabUI::ContentY() const { return _content_rt ? _content_rt->AnchoredPosition().y : 0.f; }

float DebugTabUI::SignX() const { return _sign_rt ? _sign_rt->AnchoredPosition().x : 0.f; }

// The inverse of index_to_y, giving the two rows around y with weights that add up to 1; the near
// one has at least 0.5. With row 0 at -150 and a pitch of 100, y = -120 gives row 0 at 0.7 and row
// 1 at 0.3. Indices can fall outside the list: at the lower limit the far row is -1, and at the
// upper limit the near row is one past the last.
DebugTabUI::NearRows DebugTabUI::y_to_near_index(float y) const {
    const float a = _item_height > 0.f ? (y - _zero_y) / _item_height : 0.f;
    const float b = std::floor(a);
    const float f = a - b;
    const int index = static_cast<int>(b);
    if (f < 0.5f) return {index, 1.f - f, index + 1, f};
    return {index + 1, f, index, 1.f - f};
}

DebugTabItemUI* DebugTabUI::row_at(int index) const {
    return index >= 0 && index < static_cast<int>(_item_list.size()) ? _item_list[index] : nullptr;
}

void DebugTabUI::set_content_y(float y) {
    if (!_content_rt) return;
    _content_rt->SetAnchoredPosition({_content_rt->AnchoredPosition().x, y});
}

// Full weight puts the marker at its origin, 0.5 puts it 10 to the left. A drag passes the near
// row's weight, so the marker does not slide further than that.
void DebugTabUI::set_sign_weight(float percent) {
    if (!_sign_rt) return;
    const float p = std::clamp(percent, 0.f, 1.f);
    _sign_rt->SetAnchoredPosition({_sign_origin_x + (1.f - p) * kSignSlide, _sign_rt->AnchoredPosition().y});
}

void DebugTabUI::clear_drag_highlights() {
    if (_dragging_near_item) _dragging_near_item->SetImageColor(0.f);
    if (_dragging_far_item) _dragging_far_item->SetImageColor(0.f);
    _dragging_near_item = nullptr;
    _dragging_far_item = nullptr;
}

// The clamp takes in both Select's -1 and the index past the end that a drag to the upper limit
// yields. Highlights are cleared before select_item paints, since the row being selected is often
// one of them and would otherwise lose its colour.
void DebugTabUI::fix_to_index(int index) {
    if (_item_list.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(_item_list.size()) - 1);
    clear_drag_highlights();
    set_content_y(index_to_y(index));
    select_item(_item_list[index], true);
}

void DebugTabUI::select_item(DebugTabItemUI* item, bool refresh_color) {
    // A null item comes from a drag beyond the last row and keeps the current selection.
    if (item && item != CurrentTabItemUI) {
        if (CurrentTabItemUI) CurrentTabItemUI->SetSelected(false, refresh_color);
        CurrentTabItemUI = item;
        item->SetSelected(true, false);
        if (DebugTabPanel* panel = item->TabPanel) {
            if (auto* rect = panel->GetObject().GetComponent<engine::RectTransform>())
                engine::RebuildLayoutNow(*rect);
            // The panel's height is known once its layout ran; the area takes it on the next frame,
            // when a panel shown for the first time has laid out too.
            engine::Ref<DebugTabPanel> shown(panel);
            delay_call(
                [this, shown] {
                    // The call runs later, so the panel and the area are looked up again and
                    // either may be gone.
                    DebugTabPanel* panel = shown.Get();
                    engine::RectTransform* area = _panel_content_rt.Get();
                    if (!panel || !area) return;
                    if (auto* rect = panel->GetObject().GetComponent<engine::RectTransform>())
                        area->SetSizeDelta({area->SizeDelta().x, rect->Height()});
                    // A newly selected tab starts scrolled to its top.
                    area->SetAnchoredPosition({area->AnchoredPosition().x, 0.f});
                },
                0.f);
        }
    }
    // Outside the change check on purpose: a drag that ends on the row already current still needs
    // its partial colour and marker position restored.
    if (refresh_color && CurrentTabItemUI) {
        CurrentTabItemUI->SetImageColor(1.f);
        set_sign_weight(1.f);
    }
}

void DebugTabUI::Select(std::string_view item_name) {
    int position = -1;
    for (std::size_t i = 0; i < _item_list.size(); ++i) {
        if (_item_list[i]->ItemName() == item_name) {
            position = static_cast<int>(i);
            break;
        }
    }
    // With no match, position is still -1 and the clamp turns it into the first row; with equal
    // titles the first one wins.
    fix_to_index(position);
}

// Repaints from scratch at each move: the previous pair of rows is reset, then the new pair gets
// its weights. Selection comes last and without a colour refresh, which would overwrite the blend
// with full colour.
void DebugTabUI::on_y_changed(float y) {
    clear_drag_highlights();
    const NearRows rows = y_to_near_index(y);
    if (DebugTabItemUI* near = row_at(rows.near_index)) {
        _dragging_near_item = near;
        near->SetImageColor(rows.near_weight);
        set_sign_weight(rows.near_weight);
    }
    if (DebugTabItemUI* far = row_at(rows.far_index)) {
        _dragging_far_item = far;
        far->SetImageColor(rows.far_weight);
    }
    select_item(row_at(rows.near_index), false);
}

void DebugTabUI::OnPointerDown(const engine::PointerEventData&) { _in_press = true; }

// Ending the press here keeps the release after a drag from counting as a tap. Running
// on_y_changed before the list moves records the current row as highlighted, so the next move
// resets its colour even if it jumps several rows.
void DebugTabUI::OnBeginDrag(const engine::PointerEventData&) {
    _in_dragging = true;
    _in_press = false;
    on_y_changed(ContentY());
}

void DebugTabUI::OnDrag(const engine::PointerEventData& event) {
    const float y = std::clamp(ContentY() + kDragSpeed * event.delta.y, _min_y, _max_y);
    set_content_y(y);
    on_y_changed(y);
}

void DebugTabUI::OnEndDrag(const engine::PointerEventData&) {
    _in_dragging = false;
    fix_to_index(y_to_near_index(ContentY()).near_index);
}

void DebugTabUI::OnPointerUp(const engine::PointerEventData& event) {
    // Clears the press and carries on only if no drag began since the pointer went down.
    if (!std::exchange(_in_press, false)) return;
    for (DebugTabItemUI* item : _item_list) {
        auto* rect = item->GetObject().GetComponent<engine::RectTransform>();
        if (rect && engine::RectangleContainsScreenPoint(*rect, event.position, nullptr)) {
            fix_to_index(item->Index);
            return;
        }
    }
}

// ---------------------------------------------------------------- the window

void DebugWindow::on_create() {
    Property().CloseWhenClickOutsideWindowRect = find_component<engine::RectTransform>("Content");
    if (engine::Object* left = GetObject().Find("Content/Background/LeftGroup"))
        _tab_ui = create_ui<DebugTabUI>(*left);
    _panel_content =
        find_component<engine::RectTransform>("Content/Background/RightGroup/ScrollView/Viewport/Content");
    register_button("Content/CloseButton", [this] { Close(); });
    // Must follow the lookup of the panel content: Init selects the first tab at once, and
    // create_debug_panel answers null without that content.
    if (_tab_ui) _tab_ui->Init(_panel_content.Get(), tab_items());

    const engine::Screen& screen = engine::Engine::Current().GetScreen();
    if (vexa::Framework* framework = vexa::Framework::Instance())
        if (vexa::NativeManager* native = framework->NativeManager()) {
            _native = engine::Ref<vexa::NativeManager>(native);
            _screen_changed_id = native->OnScreenChanged.Connect(
                [this](vexa::DeviceOrientation orientation, const engine::SafeArea& area) {
                    on_screen_changed(orientation, area);
                });
        }
    // The signal reports later changes, so the initial scale is applied by hand.
    on_screen_changed(vexa::NativeManager::CurrentDeviceOrientation(screen), screen.safe_area);
}

// The signal's handler captures this window and must be disconnected before the window goes. The
// manager is reached through the Ref, which is empty if none was found.
void DebugWindow::on_destroy() {
    lift_touch_block();
    if (vexa::NativeManager* native = _native.Get()) native->OnScreenChanged.Disconnect(_screen_changed_id);
}

// Both arguments are ignored; the scale depends solely on what ZarnUtils answers at the time of
// the call.
void DebugWindow::on_screen_changed(vexa::DeviceOrientation, const engine::SafeArea&) {
    engine::Object* content = GetObject().Find("Content");
    if (!content) return;
    const float scale = ZarnUtils::IsLE_16_10() ? 0.9f : 1.f;
    content->GetTransform().SetLocalScale({scale, scale, 0.f});
}

// Panels of other tabs are not ticked, so their widgets' OnTick pauses until the tab is selected
// again.
void DebugWindow::on_tick(float dt) {
    if (!_tab_ui) return;
    if (DebugTabItemUI* current = _tab_ui->CurrentTabItemUI)
        if (current->TabPanel) current->TabPanel->Tick(dt);
}

vexa::Framework* DebugWindow::framework() const {
    return GetUIManager() ? GetUIManager()->Framework() : nullptr;
}

void DebugWindow::toast(const std::string& message) const {
    if (vexa::UIManager* ui = GetUIManager()) ui->AddCommonMessage(message);
}

DebugWindow* DebugWindow::Refresh(std::string_view tab) {
    if (_tab_ui) _tab_ui->Select(tab);
    return this;
}

// For the tab factories: makes an empty panel under the scroll content, or answers null, which
// SetSelected tolerates.
DebugTabPanel* DebugWindow::create_debug_panel(const std::string& name) {
    if (!_panel_content) return nullptr;
    auto* panel =
        create_ui<DebugTabPanel>(std::string(DebugTabPanel::DefaultPrefabPath), &_panel_content->GetObject());
    if (panel) panel->GetObject().SetName(name);
    return panel;
}

// Each entry binds a title to a member function that runs later, on first selection. The functions
// capture this window, so they must not outlive it.
std::vector<DebugTabItemData> DebugWindow::tab_items() {
    const auto item = [this](std::string_view title, DebugTabPanel* (DebugWindow::*create)()) {
        return DebugTabItemData{std::string(title), [this, create] { return (this->*create)(); }};
    };
    // The order here is the order of the rows, and the first entry is the tab opened by default.
    // Refresh finds tabs by these titles, so they need to be distinct.
    return {
        item(Tab_Level, &DebugWindow::create_level_panel),
        item(Tab_Rank, &DebugWindow::create_weekly_rank_level_panel),
        item(Tab_Game, &DebugWindow::create_game_panel),
        item(Tab_Download, &DebugWindow::create_download_asset),
        item(Tab_Localize, &DebugWindow::create_localize),
        item(Tab_ABTest, &DebugWindow::create_ab_test_panel),
        item(Tab_Currency, &DebugWindow::create_currency_panel),
        item(Tab_Account, &DebugWindow::create_account_panel),
        item(Tab_Subsystem, &DebugWindow::create_subsystem_panel),
        item(Tab_Activity, &DebugWindow::create_activity_panel),
        item(Tab_Ads, &DebugWindow::create_ads_panel),
        item(Tab_BI, &DebugWindow::create_bi_panel),
        item(Tab_Native, &DebugWindow::create_native_panel),
        item(Tab_TestTools, &DebugWindow::create_test_tools_panel),
        item(Tab_Scene, &DebugWindow::create_scene_panel),
        item(Tab_ResourceUpdate, &DebugWindow::create_resource_update_panel),
    };
}

}  // namespace game
