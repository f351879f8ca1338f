#pragma once
#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/signal.h"

namespace engine {

class Object;
class RectTransform;
class ScrollRect;

// A vertical list of `count` rows of one height over a scroll view, drawn with only as many row
// objects as the viewport shows and one more: as the content scrolls, a row that leaves the view is
// moved to an index that comes into it and asked to show that index. The content is laid out from
// its top edge down; the rows are the list's to place.
class RecyclingListView {
public:
    // Makes a new row object under the content; null when it cannot.
    using MakeRow = std::function<Object*(RectTransform& content)>;
    // Shows the entry `index` on `row`.
    using ShowRow = std::function<void(Object& row, int index)>;

    RecyclingListView() = default;
    RecyclingListView(const RecyclingListView&) = delete;
    RecyclingListView& operator=(const RecyclingListView&) = delete;
    ~RecyclingListView();

    // Binds the list to the scroll view's content and viewport; rows are `row_height` tall with
    // `spacing` between them. Nothing is shown until SetItemCount.
    void Init(ScrollRect& scroll, float row_height, float spacing, MakeRow make_row, ShowRow show_row);
    // Sizes the content for `count` rows, makes the rows the viewport needs and shows them.
    void SetItemCount(int count);
    // Scrolls so that row `index` is at the top of the view, as far as the content allows; an index
    // outside the list leaves the view where it is.
    void ScrollTo(int index);
    // Asks every shown row to show its index again.
    void Refresh();

    int ItemCount() const { return _count; }
    // Row objects made so far.
    int RowCount() const { return static_cast<int>(_rows.size()); }
    // The index shown at the top of the view; 0 for an empty list.
    int FirstShownIndex() const;
    // The index a row object shows; -1 when it shows none.
    int IndexOf(const Object& row) const;

private:
    struct Row {
        Ref<Object> object;
        int index = -1;
    };
    float pitch() const { return _row_height + _spacing; }
    float content_height() const;
    float viewport_height() const;
    void layout(bool ask_all);

    Ref<ScrollRect> _scroll;
    Ref<RectTransform> _content;
    float _row_height = 0.f;
    float _spacing = 0.f;
    MakeRow _make_row;
    ShowRow _show_row;
    int _count = 0;
    std::vector<Row> _rows;
    Signal<Vector2>::Id _scrolled_id = 0;
};

}  // namespace engine
