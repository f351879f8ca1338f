/*
 * Stretches a small pool of row objects over a long list by arithmetic on one pitch, the row
 * height plus the spacing. Init comes first, as it binds the scroll view and the callbacks;
 * SetItemCount then sizes the content and grows the pool. Drags arrive through the scroll view's
 * signal, ScrollTo and Refresh call in directly, and these paths meet in layout, which hands out
 * the indices.
 */
#include "engine/ui_recycling_list.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_scroll_rect.h"

namespace engine {

RecyclingListView::~RecyclingListView() {
    // The connected lambda captures this, so it must not outlive the list.
    if (ScrollRect* scroll = _scroll.Get()) scroll->OnValueChanged().Disconnect(_scrolled_id);
}

void RecyclingListView::Init(ScrollRect& scroll, float row_height, float spacing, MakeRow make_row,
                             ShowRow show_row) {
    if (ScrollRect* old = _scroll.Get()) old->OnValueChanged().Disconnect(_scrolled_id);
    _scroll = Ref<ScrollRect>(&scroll);
    _content = Ref<RectTransform>(scroll.Content());
    // At least 1, which keeps pitch() above zero for the divisions by it.
    _row_height = std::max(row_height, 1.f);
    _spacing = std::max(spacing, 0.f);
    _make_row = std::move(make_row);
    _show_row = std::move(show_row);
    _scrolled_id = scroll.OnValueChanged().Connect([this](Vector2) { layout(false); });
    if (RectTransform* content = _content.Get()) {
        // Laid out from the top edge down, whatever the template said, and scrolled to the top.
        content->SetAnchorMin({content->AnchorMin().x, 1.f});
        content->SetAnchorMax({content->AnchorMax().x, 1.f});
        content->SetPivot({content->Pivot().x, 1.f});
        content->SetAnchoredPosition({content->AnchoredPosition().x, 0.f});
    }
}

float RecyclingListView::content_height() const {
    // No gap follows the last row: 10 rows of 50 with spacing 10 give 10 * 60 - 10 = 590.
    return _count > 0 ? static_cast<float>(_count) * pitch() - _spacing : 0.f;
}

float RecyclingListView::viewport_height() const {
    const ScrollRect* scroll = _scroll.Get();
    const RectTransform* viewport = scroll ? scroll->Viewport() : nullptr;
    return viewport ? viewport->Height() : 0.f;
}

void RecyclingListView::SetItemCount(int count) {
    _count = std::max(count, 0);
    RectTransform* content = _content.Get();
    if (!content) return;
    content->SetHeight(content_height());
    // The extra row covers a view that cuts through a row at both edges: 200 high at pitch 60
    // gives 4 + 1 = 5. The pool only grows; layout switches off rows a shorter list leaves over.
    const int wanted = std::min(_count, static_cast<int>(std::ceil(viewport_height() / pitch())) + 1);
    while (static_cast<int>(_rows.size()) < wanted && _make_row) {
        Object* made = _make_row(*content);
        if (!made) break;
        _rows.push_back({Ref<Object>(made), -1});
    }
    layout(true);
}

int RecyclingListView::FirstShownIndex() const {
    const RectTransform* content = _content.Get();
    if (!content || _count == 0) return 0;
    // Scrolling down raises y; a pull past the top makes it negative and counts as 0.
    const float offset = std::max(content->AnchoredPosition().y, 0.f);
    return std::clamp(static_cast<int>(offset / pitch()), 0, _count - 1);
}

int RecyclingListView::IndexOf(const Object& row) const {
    for (const Row& r : _rows)
        if (r.object.Get() == &row) return r.index;
    return -1;
}

void RecyclingListView::ScrollTo(int index) {
    RectTransform* content = _content.Get();
    if (!content || index < 0 || index >= _count) return;
    // With 590 of content in a view of 200 the offset stops at 390, though index 9 asks for 540.
    const float furthest = std::max(content_height() - viewport_height(), 0.f);
    const float offset = std::min(static_cast<float>(index) * pitch(), furthest);
    content->SetAnchoredPosition({content->AnchoredPosition().x, offset});
    // The scroll view raises its signal for drags only, so the rows are moved from here.
    layout(false);
}

void RecyclingListView::Refresh() { layout(true); }

void RecyclingListView::layout(bool ask_all) {
    // The indices in view, as many as there are rows: from the first shown on, and before it when
    // the end of the list leaves rows over.
    const int first = FirstShownIndex();
    const int rows = static_cast<int>(_rows.size());
    // Near the end the window slides back: 10 entries, 5 rows and first 6 give start 5, showing 5
    // to 9.
    const int start = std::max(0, std::min(first, _count - rows));
    const int end = std::min(_count, start + rows);
    auto in_view = [&](int index) { return index >= start && index < end; };
    // A row keeps its index while that is still in view; the others take the indices no row holds.
    std::vector<int> previous;
    std::vector<bool> held(static_cast<size_t>(std::max(end - start, 0)), false);
    for (Row& row : _rows) {
        previous.push_back(row.index);
        if (in_view(row.index) && !held[static_cast<size_t>(row.index - start)])
            held[static_cast<size_t>(row.index - start)] = true;
        else
            row.index = -1;
    }
    // When the window goes from 2..6 to 3..7, only the row that held 2 is free, and it takes 7.
    int next = start;
    for (Row& row : _rows) {
        if (row.index >= 0) continue;
        while (next < end && held[static_cast<size_t>(next - start)]) ++next;
        if (next >= end) break;
        row.index = next;
        held[static_cast<size_t>(next - start)] = true;
    }
    for (size_t i = 0; i < _rows.size(); ++i) {
        Row& row = _rows[i];
        Object* object = row.object.Get();
        if (!object) continue;
        object->SetActive(row.index >= 0);
        if (row.index < 0) continue;
        if (auto* rect = object->GetComponent<RectTransform>()) {
            rect->SetAnchorMin({0.5f, 1.f});
            rect->SetAnchorMax({0.5f, 1.f});
            rect->SetPivot({0.5f, 1.f});
            rect->SetHeight(_row_height);
            rect->SetAnchoredPosition({0.f, -static_cast<float>(row.index) * pitch()});
        }
        // previous runs parallel to _rows, so a row that kept its index is asked again only under
        // ask_all.
        if (_show_row && (ask_all || previous[i] != row.index)) _show_row(*object, row.index);
    }
}

}  // namespace engine
