/*
 * Tests the scene components on small objects placed under the headless test's root, most of them
 * built from JSON templates. SceneHelpersTest registers the component types and builds the
 * objects; LinkPathTest adds a path and a walker for the walking tests. Grids and walkers are
 * driven by direct calls, the rotation by running frames, and the pivot by activating an object
 * that was set up while inactive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "engine/ui_components.h"
#include "engine/ui_image.h"
#include "framework/testing/headless_test.h"
#include "game/view/grid_point.h"
#include "game/view/link_path.h"
#include "game/view/link_path_executor.h"
#include "game/view/rotate_convert_animation.h"
#include "game/view/sync_image_pivot.h"
#include "game/view/view_components.h"

namespace game {
namespace {

using vexa::testing::HeadlessTest;

class SceneHelpersTest : public HeadlessTest {
protected:
    // Registration has to come before Build, because templates name their components by type.
    // GoogleTest makes a new fixture for each test, so this runs once per test.
    SceneHelpersTest() {
        engine::RegisterUiComponents();
        RegisterViewComponents();
    }
    engine::Object& Build(const std::string& json) {
        std::string error;
        auto source = engine::ObjectTemplate::Parse(json, "test", &error);
        EXPECT_TRUE(source) << error;
        // The new object hangs under the root, and the tests compare world positions directly with
        // the template's numbers.
        return engine::Instantiate(*source, &root);
    }
};

// A 4 x 2 grid of unit cells with its lower-left corner at (10, 20).
constexpr const char* kGrid = R"({"name": "Grid",
  "components": [{"type": "GridPoint", "properties": {"size": [4, 2],
     "left_down": {"$ref": "LD"}, "right_up": {"$ref": "RU"}}}],
  "children": [{"name": "LD", "transform": {"position": [10, 20, 0]}},
               {"name": "RU", "transform": {"position": [14, 22, 0]}}]})";

TEST_F(SceneHelpersTest, GridPointMapsPositionsToCellsWithLowerEdgesInside) {
    auto* grid = Build(kGrid).GetComponent<GridPoint>();
    ASSERT_NE(grid, nullptr);
    struct Case {
        const char* name;
        engine::Vector2 offset;
        bool inside;
        Vector2Int cell;
    };
    // Offsets count from the lower-left corner. The corners are 4 by 2 units apart for 4 by 2
    // cells, so offset (3.5, 1.5) falls in column 3, row 1. Lower edges belong to the grid and
    // upper edges do not.
    const Case cases[] = {
        {"inner cell", {3.5f, 1.5f}, true, {3, 1}},
        {"lower-left corner", {0.f, 0.f}, true, {0, 0}},
        {"just below the upper edges", {3.99f, 1.99f}, true, {3, 1}},
        {"right edge", {4.f, 1.f}, false, {0, 0}},
        {"top edge", {1.f, 2.f}, false, {0, 0}},
        {"left of the grid", {-0.01f, 0.5f}, false, {0, 0}},
        {"below the grid", {0.5f, -0.01f}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a value no case expects, so a miss must write (0, 0) and not merely leave
        // the cell alone.
        Vector2Int cell{9, 9};
        EXPECT_EQ(grid->PositionToPoint({10.f + c.offset.x, 20.f + c.offset.y}, cell), c.inside);
        EXPECT_EQ(cell, c.cell);
    }
}

TEST_F(SceneHelpersTest, GridPointGivesCellCentresWithIndicesClampedToSize) {
    auto* grid = Build(kGrid).GetComponent<GridPoint>();
    ASSERT_NE(grid, nullptr);
    struct Case {
        const char* name;
        Vector2Int cell;
        engine::Vector2 want;
    };
    // A centre is the corner plus the index plus half a cell. Indices are limited to 0 and the
    // size itself, not the last cell: row 5 becomes 2 and gives 20 + 2 + 0.5 = 22.5, while column
    // 4 stays 4 and gives 14.5.
    const Case cases[] = {
        {"first cell", {0, 0}, {10.5f, 20.5f}},
        {"last cell", {3, 1}, {13.5f, 21.5f}},
        {"negative column, row past the top", {-1, 5}, {10.5f, 22.5f}},
        {"column one past the last", {4, 0}, {14.5f, 20.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Vector2 at = grid->PointToPosition(c.cell);
        EXPECT_FLOAT_EQ(at.x, c.want.x);
        EXPECT_FLOAT_EQ(at.y, c.want.y);
    }
}

TEST_F(SceneHelpersTest, GridPointRaisesSizeToOneAndCopiesFollowTheirOwnCorners) {
    engine::Object& original = Build(R"({"name": "Grid",
      "components": [{"type": "GridPoint", "properties": {"size": [0, -3],
         "left_down": {"$ref": "LD"}, "right_up": {"$ref": "RU"}}}],
      "children": [{"name": "LD"}, {"name": "RU", "transform": {"position": [2, 4, 0]}}]})");
    auto* grid = original.GetComponent<GridPoint>();
    // Both 0 and -3 become 1, which leaves a single cell spanning the corners (0, 0) and (2, 4),
    // with its centre at (1, 2).
    EXPECT_FLOAT_EQ(grid->Size.x, 1.f);
    EXPECT_FLOAT_EQ(grid->Size.y, 1.f);
    EXPECT_FLOAT_EQ(grid->PointToPosition({0, 0}).x, 1.f);

    engine::Object& holder = root.CreateChild("Holder");
    holder.GetTransform().SetLocalPosition({100.f, 0.f, 0.f});
    // Copies the live object, not a template. The copy sits under a holder at x = 100, so a centre
    // at 101 shows that its corner references lead to its own children; references to the
    // original's corners would give 1.
    engine::Object& copy = engine::Instantiate(original, &holder);
    auto* copied = copy.GetComponent<GridPoint>();
    ASSERT_NE(copied, nullptr);
    const engine::Vector2 centre = copied->PointToPosition({0, 0});
    EXPECT_FLOAT_EQ(centre.x, 101.f);
    EXPECT_FLOAT_EQ(centre.y, 2.f);
}

class LinkPathTest : public SceneHelpersTest {
protected:
    // Four points one unit apart along x: three segments.
    LinkPathTest()
        : path(*Build(R"({"name": "Path", "components": [{"type": "LinkPath"}], "children": [
                 {"name": "P0"}, {"name": "P1", "transform": {"position": [1, 0, 0]}},
                 {"name": "P2", "transform": {"position": [2, 0, 0]}},
                 {"name": "P3", "transform": {"position": [3, 0, 0]}}]})")
                    .GetComponent<LinkPath>()),
          walker(root.CreateChild("Walker").AddComponent<LinkPathExecutor>()) {
        // Away from the path on all three axes, so a test can tell that starting replaces x and y
        // and keeps z.
        walker.GetTransform().SetLocalPosition({-5.f, 7.f, 5.f});
    }
    // At the default 2 units a second the three segments take exactly 1.5 seconds. The arrival
    // count is not reset here.
    void Start(float speed = 2.f) {
        walker.StartExecute(
            &path, [this] { ++arrivals; }, [speed] { return speed; });
    }
    engine::Vector3 At() const { return walker.GetTransform().Position(); }

    LinkPath& path;
    LinkPathExecutor& walker;
    int arrivals = 0;
};

TEST_F(LinkPathTest, StartPlacesTheObjectOnTheFirstPointKeepingItsDepth) {
    // The template lists no points, so the four entries come from the path's children.
    EXPECT_EQ(path.PathPointList.size(), 4u);
    Start();
    EXPECT_EQ(At(), (engine::Vector3{0.f, 0.f, 5.f}));
    // The walker stands on point 0 and heads for point 1.
    EXPECT_EQ(walker.NextPathPointIndex(), 1);
}

TEST_F(LinkPathTest, TimeLeftAtAPointCarriesIntoTheNextSegment) {
    struct Case {
        const char* name;
        std::vector<float> ticks;
        float x;
        int arrivals;
    };
    // In the second case 0.5 s reaches P1 and the 0.25 s left covers another half unit, hence 1.5.
    // A tick of 1.5 s ends on P3 with no time left, so arrival waits for a later tick longer than
    // zero; 1.6 s leaves 0.1 s over and arrives at once.
    const Case cases[] = {
        {"part of the first segment", {0.25f}, 0.5f, 0},
        {"past the first point", {0.75f}, 1.5f, 0},
        {"stops exactly on the last point: arrival next tick", {1.5f}, 3.f, 0},
        {"the tick after stopping on the last point", {1.5f, 0.1f}, 3.f, 1},
        {"passes the last point: arrival in the same tick", {1.6f}, 3.f, 1},
        {"a tick of zero does not finish the walk", {1.5f, 0.f}, 3.f, 0},
        {"arrival is reported once", {1.6f, 1.f, 1.f}, 3.f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one walker; resetting the count and starting again makes each
        // independent of the one before.
        arrivals = 0;
        Start();
        for (float dt : c.ticks) walker.Tick(dt);
        EXPECT_FLOAT_EQ(At().x, c.x);
        EXPECT_FLOAT_EQ(At().z, 5.f);
        EXPECT_EQ(arrivals, c.arrivals);
        EXPECT_EQ(walker.IsArrived(), c.arrivals == 1);
    }
}

TEST_F(LinkPathTest, AsksTheSpeedAtEveryStepAndHoldsStillWhilePaused) {
    std::vector<float> speeds{1.f, 4.f, 4.f, 4.f};
    size_t asked = 0;
    // Each request for the speed takes the next entry, and the last one repeats when the list runs
    // out, so the position reveals how often the speed was asked for.
    walker.StartExecute(
        &path, [this] { ++arrivals; }, [&] { return speeds[std::min(asked++, speeds.size() - 1)]; });
    walker.Tick(1.25f);  // 1 s at speed 1 to P1, then 0.25 s at speed 4 reaches P2 exactly
    EXPECT_FLOAT_EQ(At().x, 2.f);
    walker.Pause();
    // Paused time is dropped, not saved up: the walker stays at P2 and no arrival is counted.
    walker.Tick(5.f);
    EXPECT_FLOAT_EQ(At().x, 2.f);
    EXPECT_EQ(arrivals, 0);
    walker.Resume();
    // At speed 4 the last unit takes 0.25 s, so this tick passes P3 and reports the arrival.
    walker.Tick(1.f);
    EXPECT_FLOAT_EQ(At().x, 3.f);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(LinkPathTest, ArrivalCallbackMayStartANewWalk) {
    int second = 0;
    // The callback starts the same walker again from within its own arrival, so what the finished
    // walk does afterwards must not overwrite the new walk's state.
    walker.StartExecute(
        &path,
        [&] {
            walker.StartExecute(
                &path, [&] { ++second; }, nullptr);
        },
        [] { return 10.f; });
    // Speed 10 covers the path in 0.3 s. The 0.7 s left over is not spent on the new walk, which
    // still stands on its first point.
    walker.Tick(1.f);
    EXPECT_FALSE(walker.IsArrived());
    EXPECT_FLOAT_EQ(At().x, 0.f);
    walker.Tick(2.f);  // speed 1 without a delegate
    EXPECT_FLOAT_EQ(At().x, 2.f);
    // One second takes the walker from x = 2 to P3, and the second left over lets the arrival
    // count in this tick.
    walker.Tick(2.f);
    EXPECT_EQ(second, 1);
}

TEST_F(SceneHelpersTest, RotateConvertAnimationRotatesByTheClampedProgressOnlyWhenItChanges) {
    // The target (0, 0, 0.7071, 0.7071) is a quarter turn about z.
    engine::Object& node = Build(R"({"name": "Needle", "components": [{"type": "RotateConvertAnimation",
        "properties": {"direction": [0, 0, 0.70710678, 0.70710678]}}]})");
    auto* rotate = node.GetComponent<RotateConvertAnimation>();
    ASSERT_NE(rotate, nullptr);
    struct Case {
        const char* name;
        float progress;
        float degrees;
    };
    // Half progress gives exactly 45 degrees because the midpoint is symmetric; at other fractions
    // a normalised linear blend strays from the proportional angle, so such a case could not
    // expect it. Each progress differs from the one before, starting from the initial 0, or Update
    // would skip the frame.
    const Case cases[] = {
        {"half way", 0.5f, 45.f}, {"full", 1.f, 90.f}, {"above one", 2.f, 90.f}, {"below zero", -1.f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rotate->RotateProgress = c.progress;
        RunFrames(1);
        const engine::Quaternion want = engine::Quaternion::AngleAxis(c.degrees, {0.f, 0.f, 1.f});
        const engine::Quaternion got = node.GetTransform().LocalRotation();
        EXPECT_NEAR(got.z, want.z, 1e-5f);
        EXPECT_NEAR(got.w, want.w, 1e-5f);
    }
    node.GetTransform().SetLocalRotation({});
    RunFrames(1);  // the same progress again: the rotation set meanwhile stands
    EXPECT_EQ(node.GetTransform().LocalRotation(), engine::Quaternion{});
}

TEST_F(SceneHelpersTest, SyncImagePivotTakesTheSpritePivotWithoutMovingThePicture) {
    engine::Object& node = root.CreateChild("Picture");
    // Kept inactive while it is put together, because SyncImagePivot acts only at the first enable
    // and needs the rectangle and the sprite by then.
    node.SetActive(false);
    auto& rect = node.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({200.f, 100.f});
    rect.SetAnchoredPosition({30.f, 40.f});
    auto& image = node.AddComponent<engine::Image>();
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->Width = 100.f;
    sprite->Height = 50.f;
    // As fractions the pivot is 25 / 100 = 0.25 and 50 / 50 = 1. It moves down on one axis and up
    // on the other, so a wrong sign or swapped axes would show.
    sprite->PivotX = 25.f;
    sprite->PivotY = 50.f;
    image.SetSprite(sprite);
    node.AddComponent<SyncImagePivot>();
    const engine::Rect before = rect.WorldRect();
    node.SetActive(true);
    EXPECT_FLOAT_EQ(rect.Pivot().x, 0.25f);
    EXPECT_FLOAT_EQ(rect.Pivot().y, 1.f);
    // The pivot change must be made up by a shift of -50 in x and +50 in y, which leaves the world
    // rectangle where it was.
    const engine::Rect after = rect.WorldRect();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.width, before.width);
}

TEST_F(SceneHelpersTest, SyncImagePivotLeavesAPictureWithoutSpriteAlone) {
    engine::Object& node = root.CreateChild("Empty");
    node.SetActive(false);
    auto& rect = node.AddComponent<engine::RectTransform>();
    node.AddComponent<engine::Image>();
    node.AddComponent<SyncImagePivot>();
    node.SetActive(true);
    // Without a sprite the component returns before it touches the pivot, so the default centre
    // remains.
    EXPECT_EQ(rect.Pivot(), (engine::Vector2{0.5f, 0.5f}));
}

}  // namespace
}  // namespace game
