// The small debug aids: the logging component and the mesh editor, over a headless engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "debug/window/debug_message.h"
#include "debug/window/mesh_editor.h"
#include "engine/engine.h"
#include "engine/mesh.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "framework/testing/headless_test.h"

namespace game {
namespace {

class DebugAidsTest : public vexa::testing::HeadlessTest {};

TEST_F(DebugAidsTest, TheLoggingComponentWritesItsObjectsNameIdAndEventAtCreationAndStart) {
    engine::Object& crate = root.CreateChild("Crate");
    crate.AddComponent<DebugMessage>();
    // The id is part of the expected text, so a line logged by another object of the same name
    // would not match.
    const std::string prefix = "Crate, " + std::to_string(crate.InstanceID()) + " ";
    EXPECT_TRUE(log.Contains(prefix + DebugMessage::kCreated));
    EXPECT_FALSE(log.Contains(prefix + DebugMessage::kStarted)) << "it starts with the next frame";
    RunFrames(1);
    EXPECT_TRUE(log.Contains(prefix + DebugMessage::kStarted));
    EXPECT_NE(root.CreateChild("Other").InstanceID(), crate.InstanceID()) << "ids are the object's own";
}

// Gives each case a fresh triangle on an object placed away from the origin, so that local and
// world positions differ and a mix-up of the two shows.
class MeshEditorTest : public vexa::testing::HeadlessTest {
protected:
    void SetUp() override {
        target.GetTransform().SetPosition({10.f, 20.f, 0.f});
        mesh = std::make_shared<engine::Mesh>(std::vector<engine::Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}});
        target.AddComponent<engine::MeshFilter>().SetSharedMesh(mesh);
        editor = &target.AddComponent<MeshEditor>();
        editor->sprite = std::make_shared<engine::Sprite>();
        // Lets one frame pass with the editor outside editor mode, in which its Update leaves the
        // mesh alone.
        RunFrames(1);
    }
    // Initialized while the fixture is constructed, after its base class and therefore after root,
    // so SetUp can already use it.
    engine::Object& target = root.CreateChild("Shape");
    std::shared_ptr<engine::Mesh> mesh;
    MeshEditor* editor = nullptr;
};

TEST_F(MeshEditorTest, EnteringTurnsEveryVertexIntoAHandleAtItsWorldPosition) {
    // A child that is no handle: it must be gone after entering, or the count of three below would
    // be four.
    target.CreateChild("left over");
    EXPECT_TRUE(editor->IsEnable());
    editor->EnterEditor();
    ASSERT_TRUE(editor->InEditor());
    ASSERT_EQ(target.ChildCount(), 3) << "the children there were go first";
    ASSERT_EQ(editor->Handles().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        engine::Object& handle = *target.Child(i);
        EXPECT_EQ(handle.Name(), "vertex_" + std::to_string(i));
        EXPECT_EQ(handle.GetTransform().Position(),
                  target.GetTransform().TransformPoint(mesh->Vertices()[i]));
        // Handles and children are expected in the same order, both following the vertex index.
        const engine::SpriteRenderer& drawn = *editor->Handles()[i].Get();
        EXPECT_EQ(drawn.GetSprite(), editor->sprite);
        EXPECT_EQ(drawn.GetColor(), (engine::Color{1.f, 1.f, 1.f, 1.f}));
        EXPECT_EQ(drawn.SortingOrder(), 1);
    }
    editor->EnterEditor();
    EXPECT_EQ(target.ChildCount(), 3) << "entering again is ignored";
}

TEST_F(MeshEditorTest, MovedHandlesAreWrittenBackEveryFrameAndTheMeshKeepsThemAfterLeaving) {
    editor->EnterEditor();
    // The position is local: with the target at (10, 20) the handle stands at (14, 19) in the
    // world, yet the mesh must receive (4, -1).
    target.Child(1)->GetTransform().SetLocalPosition({4.f, -1.f, 0.f});
    RunFrames(1);
    EXPECT_EQ(mesh->Vertices()[1], (engine::Vector3{4.f, -1.f, 0.f}));
    // The vertices are now (0, 0), (4, -1) and (0, 2), so x spans 0 to 4 and y spans -1 to 2.
    EXPECT_EQ(mesh->GetBounds(), (engine::Bounds{{0.f, -1.f, 0.f}, {4.f, 2.f, 0.f}})) << "the bounds follow";
    editor->ExitEditor();
    EXPECT_FALSE(editor->InEditor());
    EXPECT_EQ(target.ChildCount(), 0);
    EXPECT_TRUE(editor->Handles().empty());
    // A further frame shows that Update no longer touches the mesh once the handles are gone.
    RunFrames(1);
    EXPECT_EQ(mesh->Vertices()[1], (engine::Vector3{4.f, -1.f, 0.f}));
    editor->ExitEditor();  // leaving while not in editor mode is ignored
    editor->SetEnabled(false);
    EXPECT_FALSE(editor->IsEnable());
}

TEST_F(MeshEditorTest, TheNearestHandleIsFoundOnXAndYStrictlyWithinTheDistance) {
    editor->EnterEditor();
    // Handles at (10, 20), (11, 20) and (10, 22) in the world.
    struct Case {
        engine::Vector2 point;
        float within;
        int handle;  // -1: none
    };
    // The first case fails although the point lies on a handle, because 0 is not less than 0. At x
    // 10.5 the first two handles are both 0.5 away and the earlier one is kept; at 10.9 the second
    // is nearer, 0.1 against 0.9. The last point is exactly 1 from the second handle and about
    // 1.41 from the others, so none is within 1.
    for (const Case c :
         {Case{{10.f, 20.f}, 0.f, -1}, Case{{10.2f, 20.f}, 1.f, 0}, Case{{10.5f, 20.f}, 1.f, 0},
          Case{{10.9f, 20.f}, 1.f, 1}, Case{{10.f, 21.5f}, 1.f, 2}, Case{{30.f, 30.f}, 5.f, -1},
          Case{{11.f, 21.f}, 1.f, -1}}) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        engine::SpriteRenderer* hit = editor->NearVertex(c.point, c.within);
        EXPECT_EQ(hit, c.handle < 0 ? nullptr : editor->Handles()[c.handle].Get());
    }
}

TEST(MeshBounds, TheBoundsAreTheSmallestBoxAroundTheVertices) {
    engine::Mesh empty;
    // A mesh without vertices must give the default bounds and not values left over from a search
    // for the smallest and largest.
    empty.RecalculateBounds();
    EXPECT_EQ(empty.GetBounds(), engine::Bounds{});
    // The constructor works out the bounds itself, as nothing is recalculated before they are
    // read. The box takes its smallest and largest value on each axis separately, so its corners
    // need not be vertices: x -1 to 5, y -2 to 3, with the centre at (2, 0.5).
    engine::Mesh one({{-1.f, 3.f, 2.f}, {5.f, -2.f, 2.f}});
    EXPECT_EQ(one.GetBounds(), (engine::Bounds{{-1.f, -2.f, 2.f}, {5.f, 3.f, 2.f}}));
    EXPECT_EQ(one.GetBounds().Center(), (engine::Vector3{2.f, 0.5f, 2.f}));
    // The only vertex is now at the origin but the largest x stays 5, which is why
    // MeshEditor::Update recalculates after writing.
    one.SetVertices({{0.f, 0.f, 0.f}});
    EXPECT_EQ(one.GetBounds().max.x, 5.f) << "kept until recalculated";
}

}  // namespace
}  // namespace game
