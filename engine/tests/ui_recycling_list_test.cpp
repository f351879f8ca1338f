/*
 * Drives a list view that shows many entries with a few rows, moving rows that scroll out of view
 * to the indices coming in. The fixture hands the list two callbacks, one that makes a row and one
 * that notes which index a row was given, and the tests read those notes back from the active
 * rows. Rows repeat every 120 units, 100 for the row and 20 for the gap, and most of the expected
 * numbers follow from that. Init must come before an item count is set.
 */
#include "engine/ui_recycling_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/testing/frame_loop.h"
#include "engine/ui_scroll_rect.h"

namespace {

using engine::Object;
using engine::RectTransform;

// A scroll view 300 tall over a content it lays rows 100 tall into, 20 apart.
class RecyclingListTest : public engine::testing::FrameLoopTest {
protected:
    RecyclingListTest() : FrameLoopTest("List") {
        engine.GetScreen().width = 1000;
        engine.GetScreen().height = 2000;
        auto& view_rect = root.AddComponent<RectTransform>();
        view_rect.SetSizeDelta({400.f, 300.f});
        scroll = &root.AddComponent<engine::ScrollRect>();
        Object& viewport = root.CreateChild("Viewport");
        auto& viewport_rect = viewport.AddComponent<RectTransform>();
        viewport_rect.SetSizeDelta({400.f, 300.f});
        Object& content = viewport.CreateChild("Content");
        content_rect = &content.AddComponent<RectTransform>();
        content_rect->SetSizeDelta({400.f, 0.f});
        scroll->SetContent(content_rect);
        scroll->SetViewport(&viewport_rect);
        // Init takes the row height and the gap, then the two callbacks. Both capture this, and
        // the first has to return the row it made under the given parent.
        list.Init(
            *scroll, 100.f, 20.f,
            [this](RectTransform& parent) {
                Object& row = parent.GetObject().CreateChild("Row" + std::to_string(made++));
                row.AddComponent<RectTransform>().SetSizeDelta({400.f, 100.f});
                return &row;
            },
            [this](Object& row, int index) {
                // Overwrites the row's earlier index, so the map holds what each row was last
                // asked to show. Rows switched off keep an old entry, which is why the readers
                // below skip inactive ones.
                shown[&row] = index;
                ++asks;
            });
    }
    // The indices the active rows show, in the order of the rows.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (int i = 0; i < content_rect->GetObject().ChildCount(); ++i) {
            Object* row = content_rect->GetObject().Child(i);
            if (row->ActiveSelf()) out.push_back(shown.at(row));
        }
        // A row keeps its identity when it takes a new index, so the order of the children says
        // nothing about the order on screen. Sorting lets the tests compare indices alone.
        std::sort(out.begin(), out.end());
        return out;
    }
    float RowY(int index) const {
        for (int i = 0; i < content_rect->GetObject().ChildCount(); ++i) {
            Object* row = content_rect->GetObject().Child(i);
            if (row->ActiveSelf() && shown.at(row) == index)
                return row->GetComponent<RectTransform>()->AnchoredPosition().y;
        }
        // Rows lie at 0 or below, so 1 can't be mistaken for the place of a shown row.
        return 1.f;
    }
    // Moves the content up for a positive dy and emits the change by hand, so the list reacts
    // within the call and no frame has to run.
    void ScrollBy(float dy) {
        content_rect->SetAnchoredPosition({0.f, content_rect->AnchoredPosition().y + dy});
        scroll->OnValueChanged().Emit(content_rect->AnchoredPosition());
    }

    engine::ScrollRect* scroll = nullptr;
    RectTransform* content_rect = nullptr;
    engine::RecyclingListView list;
    std::map<const Object*, int> shown;
    int made = 0;
    int asks = 0;
};

TEST_F(RecyclingListTest, AsManyRowsAsTheViewShowsAndOneMoreAreMadeAndLaidDownFromTheTop) {
    list.SetItemCount(50);
    EXPECT_EQ(list.RowCount(), 4) << "ceil(300 / 120) + 1";
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(content_rect->Height(), 50 * 120.f - 20.f);
    EXPECT_FLOAT_EQ(RowY(0), 0.f);
    EXPECT_FLOAT_EQ(RowY(3), -360.f);
}

// Scrolled by 250, the first index is 250 / 120 rounded down, 2. Rows showing 2 and 3 stay as they
// are, and the two that showed 0 and 1 are given 4 and 5.
TEST_F(RecyclingListTest, ScrollingMovesTheRowsThatLeftTheViewToTheIndicesComingIntoIt) {
    list.SetItemCount(50);
    asks = 0;
    ScrollBy(250.f);  // index 2 at the top
    EXPECT_EQ(list.FirstShownIndex(), 2);
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(asks, 2) << "only the two rows that moved are asked";
    EXPECT_EQ(list.RowCount(), 4) << "no row is made on the way";
}

TEST_F(RecyclingListTest, ScrollToPutsTheIndexAtTheTopAsFarAsTheContentAllows) {
    list.SetItemCount(10);
    list.ScrollTo(5);
    EXPECT_FLOAT_EQ(content_rect->AnchoredPosition().y, 600.f);
    EXPECT_EQ(Shown(), (std::vector<int>{5, 6, 7, 8}));
    // Index 9 starts at 1080, but the content is 1180 tall and the view 300, so scrolling ends at
    // 880. That is index 7 by division, yet four rows from 7 would run past the end, so the first
    // shown index is held at 10 - 4 = 6.
    list.ScrollTo(9);
    EXPECT_FLOAT_EQ(content_rect->AnchoredPosition().y, 10 * 120.f - 20.f - 300.f)
        << "the last rows fill the view";
    EXPECT_EQ(Shown(), (std::vector<int>{6, 7, 8, 9}));
    list.ScrollTo(-1);
    list.ScrollTo(10);
    EXPECT_EQ(Shown(), (std::vector<int>{6, 7, 8, 9})) << "indices outside the list move nothing";
}

TEST_F(RecyclingListTest, AShortListMakesARowPerEntryAndRefreshAsksEachAgain) {
    list.SetItemCount(2);
    EXPECT_EQ(list.RowCount(), 2);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
    asks = 0;
    list.Refresh();
    EXPECT_EQ(asks, 2);
    // An empty list has no active row, and its first shown index falls back to 0.
    list.SetItemCount(0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(list.FirstShownIndex(), 0);
}

}  // namespace
