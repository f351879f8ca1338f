/*
 * Spawns, recycles and clears pooled objects inside a headless engine, mostly under a started
 * framework, with templates parsed from JSON text held in a map. The loader given to the pools
 * counts its calls per path, which tells a kept copy serving again from a template being loaded
 * anew. Spawned objects go under one layer and kept copies under a separate root, so each side can
 * be counted on its own. The longer tests take seeded random steps and compare the pools with a
 * small model after each spawn. Destroyed objects leave at the end of a frame, so checks that they
 * are gone come after a frame has run.
 */
#include "framework/services/object_pool_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/object_template.h"
#include "engine/random.h"
#include "framework/framework.h"
#include "framework/services/event_manager.h"
#include "framework/services/share_data_manager.h"
#include "framework/subsystem_container.h"
#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

// A template component that counts how often it is told it was made.
struct Counter : engine::Behaviour, IPoolableComponent {
    std::string label;
    int spawned = 0;
    static void VisitFields(engine::FieldVisitor<Counter> auto& v) { v.Field("label", &Counter::label); }
    void OnSpawn() override { ++spawned; }
    void OnRecycle() override {}
};

class ObjectPoolManagerTest : public HeadlessTest {
protected:
    ObjectPoolManagerTest() {
        // The templates name their components by text, so the type has to be registered before one
        // of them is parsed.
        engine::ComponentFactory::Register<Counter>("Counter");
        templates["Prefab/UI/Shop"] = R"({"name": "Shop", "components": [{"type": "Counter",
            "properties": {"label": "shop"}}], "children": [{"name": "Panel"}]})";
    }

    // Brings up a whole framework on the root and hands back its pools with the counting loader in
    // place. The loader reads the fixture's map at the time of each call, so a test may add or
    // change templates after this returns. Starting up takes several steps of a task, hence the
    // frames run until the framework reports itself started.
    ObjectPoolManager& StartPools() {
        auto& entry = root.AddComponent<P>();
        auto& framework = root.AddComponent<Framework>();
        drive(framework);
        FrameworkContext context;
        context.ObjectPoolRoot = &pool_root;
        engine.StartTask(framework, framework.Init(context, &entry));
        EXPECT_TRUE(RunUntil([&] { return framework.IsStarted(); }));
        ObjectPoolManager* pools = framework.ObjectPoolManager();
        pools->SetTemplateLoader(
            [this](const std::string& path) -> std::shared_ptr<const engine::ObjectTemplate> {
                // Counted before the lookup, so an attempt that finds no template counts as a load
                // too.
                ++loads[path];
                auto it = templates.find(path);
                if (it == templates.end()) return nullptr;
                return engine::ObjectTemplate::Parse(it->second, path);
            });
        return *pools;
    }
    // Any module will do as the root's parent.
    struct P : Module<BaseModule> {};

    engine::Object& pool_root = engine.CreateObject("PoolRoot");
    engine::Object& layer = engine.CreateObject("Layer");
    std::map<std::string, std::string> templates;
    std::map<std::string, int> loads;
};

TEST_F(ObjectPoolManagerTest, SpawnLoadsATemplateOnceAndMakesDistinctCopiesOfIt) {
    ObjectPoolManager& pools = StartPools();
    engine::Object* first = pools.Spawn("Prefab/UI/Shop", &layer);
    engine::Object* second = pools.Spawn("Prefab/UI/Shop", &layer);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(loads["Prefab/UI/Shop"], 1);
    EXPECT_EQ(pools.PoolCount(), 1);
    for (engine::Object* made : {first, second}) {
        EXPECT_EQ(made->Name(), "Shop");  // no "(Clone)"
        EXPECT_EQ(made->Parent(), &layer);
        EXPECT_TRUE(made->ActiveInHierarchy());
        EXPECT_NE(made->Find("Panel"), nullptr);
        ASSERT_NE(made->GetComponent<PoolObjectInfo>(), nullptr);
        EXPECT_EQ(made->GetComponent<PoolObjectInfo>()->TemplatePath, "Prefab/UI/Shop");
        const Counter* counter = made->GetComponent<Counter>();
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->label, "shop");  // the template's properties survive the copy of the copy
        EXPECT_EQ(counter->spawned, 1);
    }

    // The pool keeps its copy under the pool root, out of the frame.
    ASSERT_EQ(pool_root.ChildCount(), 1);
    // One holder object per path sits under the pool root, named by the full path, with the kept
    // copy as its child. The holder is inactive, and so is everything below it.
    engine::Object& holder = *pool_root.Child(0);
    EXPECT_EQ(holder.Name(), "Prefab/UI/Shop");
    EXPECT_FALSE(holder.ActiveInHierarchy());
    ObjectPool* pool = holder.GetComponent<ObjectPool>();
    ASSERT_NE(pool, nullptr);
    // Preloading a path that already has a pool returns that same pool.
    EXPECT_EQ(pool, pools.Preload("Prefab/UI/Shop"));
    EXPECT_EQ(pool->TemplatePath(), "Prefab/UI/Shop");
    ASSERT_NE(pool->Template(), nullptr);
    EXPECT_EQ(pool->Template()->Parent(), &holder);
    // The kept copy is never told that it was spawned. The count of 1 in each spawned object
    // therefore comes from its own single call.
    EXPECT_EQ(pool->Template()->GetComponent<Counter>()->spawned, 0);
}

// Renames its object when it is enabled, as a spawned copy's own hook may.
struct Renamer : engine::Behaviour {
    std::string to;
    static void VisitFields(engine::FieldVisitor<Renamer> auto& v) { v.Field("to", &Renamer::to); }
    void OnEnable() override { GetObject().SetName(to); }
};

// Every "(Clone)" taken out, written out step by step.
std::string WithoutClones(std::string name) {
    const std::string clone = "(Clone)";
    // Each search starts from the front again, so a mark that forms when two halves meet goes as
    // well: "(Clo(Clone)ne)" first becomes "(Clone)" and then the empty name. The name gets
    // shorter with each pass, so the loop ends.
    for (std::size_t at = name.find(clone); at != std::string::npos; at = name.find(clone))
        name.erase(at, clone.size());
    return name;
}

TEST_F(ObjectPoolManagerTest, ASpawnIsNamedAsTheKeptCopyStandsNowWithoutCloneThroughSeededRenames) {
    engine::ComponentFactory::Register<Renamer>("Renamer");
    templates["Prefab/Fx/Spark"] = R"({"name": "Spark", "children": [{"name": "Glow"}]})";
    // Its own hook names it before the pool does: the pool's name wins.
    templates["Prefab/Fx/Rename"] = R"({"name": "Rename", "components": [{"type": "Renamer",
        "properties": {"to": "a name its hook gave it, longer than the rest"}}]})";
    ObjectPoolManager& pools = StartPools();
    // Short and long names (a long one lives outside the string), "(Clone)" anywhere, twice, alone,
    // cut in half, and the empty name.
    const std::vector<std::string> names = {"Spark",
                                            "Spark(Clone)",
                                            "(Clone)Spark",
                                            "A(Clone)B(Clone)",
                                            "(Clone)",
                                            "",
                                            "Spark(Clo",
                                            "A much longer name for the kept copy(Clone)",
                                            "A much longer name for the kept copy",
                                            "(Clone)(Clone)(Clone) and a long tail after it"};
    const std::vector<std::string> paths = {"Prefab/Fx/Spark", "Prefab/Fx/Rename"};
    int renamed = 0;
    int kept_name = 0;
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        engine::Random random(seed);
        for (int step = 0; step < 300; ++step) {
            // Range leaves out its upper bound: (0, 2) gives 0 or 1, the two valid indexes.
            const std::string& path = paths[static_cast<std::size_t>(random.Range(0, 2))];
            ObjectPool* pool = pools.Preload(path);
            ASSERT_NE(pool, nullptr);
            engine::Object& kept = *pool->Template();
            // About one step in three renames the kept copy. Over 3 seeds of 300 steps that is
            // near 300 renames and 600 steps without one, well clear of the bounds checked at the
            // end.
            if (random.Range(0, 3) == 0) {
                // The new name stays on the kept copy, so later steps that do not rename still
                // spawn from it. A name remembered from the template or from an earlier spawn
                // would be out of date here.
                kept.SetName(
                    names[static_cast<std::size_t>(random.Range(0, static_cast<int>(names.size())))]);
                ++renamed;
            } else {
                ++kept_name;
            }
            engine::Object* made = pools.Spawn(path, &layer);
            ASSERT_NE(made, nullptr);
            // The expected name is worked out from the kept copy as it stands, not from the
            // template: "A(Clone)B(Clone)" gives "AB", "(Clone)" gives an empty name, and the cut
            // "Spark(Clo" stays whole.
            EXPECT_EQ(made->Name(), WithoutClones(kept.Name())) << "seed " << seed << " step " << step;
            // The copy's children keep their names as they are.
            if (path == paths[0]) {
                EXPECT_NE(made->Find("Glow"), nullptr);
            }
            // The last component is the pool's note, added after the copy's own.
            ASSERT_GT(made->ComponentCount(), 0);
            EXPECT_EQ(dynamic_cast<PoolObjectInfo*>(&made->ComponentAt(made->ComponentCount() - 1)),
                      made->GetComponent<PoolObjectInfo>());
            // Frames run in only about a quarter of the steps, so many spawns happen while
            // recycled copies still wait for the end of the frame.
            if (random.Range(0, 4) == 0) RunFrames(1);
            pools.Recycle(made);
        }
        RunFrames(1);
    }
    // Both sides of the kept name's check were met many times.
    EXPECT_GT(renamed, 150);
    EXPECT_GT(kept_name, 300);
}

TEST_F(ObjectPoolManagerTest, RecycleDestroysAtTheEndOfTheFrameAndTheKeptCopyServesOn) {
    ObjectPoolManager& pools = StartPools();
    // A Ref turns false once its object is destroyed, where a plain pointer could not be asked.
    engine::Ref<engine::Object> made = pools.Spawn("Prefab/UI/Shop", &layer);
    engine::Ref<engine::Object> stranger = &layer.CreateChild("Stranger");  // not from a pool
    pools.Recycle(made.Get());
    // Recycling does not depend on where an object came from: this one was made by hand and is
    // destroyed all the same, while null is ignored.
    pools.Recycle(stranger.Get());
    pools.Recycle(nullptr);
    EXPECT_TRUE(made);  // still there until the frame ends
    RunFrames(1);
    EXPECT_FALSE(made);
    EXPECT_FALSE(stranger);

    // The recycled object is gone for good, so this is a new copy of the kept one, made without a
    // second load.
    engine::Object* again = pools.Spawn("Prefab/UI/Shop", &layer);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Name(), "Shop");
    EXPECT_EQ(loads["Prefab/UI/Shop"], 1);
}

// Notes the end of the kept copy it sits on.
struct DestroyNote : engine::Component {
    // Shared by all notes, because the factory makes the components and a test has no chance to
    // hand each one its list. Null turns the noting off.
    static inline std::vector<std::string>* log = nullptr;
    std::string label;
    static void VisitFields(engine::FieldVisitor<DestroyNote> auto& v) {
        v.Field("label", &DestroyNote::label);
    }
    void OnDestroy() override {
        if (log) log->push_back(label);
    }
};

TEST_F(ObjectPoolManagerTest, ClearPoolEndsTheKeptCopiesInTheOrderOfTheirPathsWhateverTheOrderOfUse) {
    engine::ComponentFactory::Register<DestroyNote>("DestroyNote");
    std::vector<std::string> paths;
    // Several paths begin with another whole path, and some go on with a space or a digit, which
    // sort before letters. In plain string order "Prefab/UI/Bag" comes first, then "Prefab/UI/Bag
    // (1)", then "Prefab/UI/Bag1".
    for (const char* path :
         {"Prefab/UI/Shop/Item", "Prefab/UI/Bag", "Prefab/Fx/Spark", "Prefab/UI/Shop", "Prefab/UI/Shop/Item2",
          "Map/Map1/map1", "Prefab/UI/Bag (1)", "Prefab/UI/Bag1"}) {
        paths.emplace_back(path);
        // The raw strings stop just after the opening quote of the label and resume at its closing
        // quote, so the path lands inside a JSON string.
        templates[path] =
            R"({"name": "T", "components": [{"type": "DestroyNote", "properties": {"label": ")" +
            std::string(path) + R"("}}]})";
    }
    std::vector<std::string> sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    ObjectPoolManager& pools = StartPools();
    std::vector<std::string> ended;
    DestroyNote::log = &ended;
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        engine::Random random(seed);
        std::vector<std::string> order = paths;
        // A shuffle from the back: with 8 paths, slot 7 is swapped with one of slots 0 to 7, then
        // slot 6 with one of 0 to 6, and so on down to slot 1.
        for (std::size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[static_cast<std::size_t>(random.Range(0, static_cast<int>(i)))]);
        for (const std::string& path : order) pools.Recycle(pools.Spawn(path, &layer));
        // The recycled copies carry the same component and label as the kept ones. Their end has
        // to be over before the pools are cleared, or each path would be noted twice.
        RunFrames(1);
        ended.clear();  // the spawned copies' own ends
        pools.ClearPool();
        RunFrames(1);
        EXPECT_EQ(ended, sorted) << "seed " << seed;
    }
    // The list is a local of this test, while the engine outlives the test's body. A note
    // destroyed later must not write to a list that is gone.
    DestroyNote::log = nullptr;
}

TEST_F(ObjectPoolManagerTest, AfterClearPoolTheNextSpawnLoadsTheTemplateAgain) {
    ObjectPoolManager& pools = StartPools();
    ASSERT_NE(pools.Spawn("Prefab/UI/Shop", &layer), nullptr);
    engine::Ref<engine::Object> holder = pool_root.Child(0);
    pools.ClearPool();
    // The count drops at once, within the call. The holder object itself is looked for only after
    // a frame has ended.
    EXPECT_EQ(pools.PoolCount(), 0);
    EXPECT_TRUE(log.Contains("Framework Drill[ObjectPoolManager.ClearPool] =>"));
    RunFrames(1);
    EXPECT_FALSE(holder);
    EXPECT_EQ(pool_root.ChildCount(), 0);
    EXPECT_EQ(layer.ChildCount(), 1);  // what was made stays

    ASSERT_NE(pools.Spawn("Prefab/UI/Shop", &layer), nullptr);
    EXPECT_EQ(loads["Prefab/UI/Shop"], 2);
    EXPECT_EQ(pools.PoolCount(), 1);
}

// The object's tree as a caller sees it: names in tree order, each with its counter's label.
std::string describe(const engine::Object& object) {
    // Two trees give the same text only if their names, labels, order and nesting agree. The
    // fixture's shop reads "Shop[shop](Panel() )".
    std::string text = object.Name();
    if (const Counter* counter = object.GetComponent<Counter>()) text += "[" + counter->label + "]";
    text += "(";
    for (int i = 0; i < object.ChildCount(); ++i) text += describe(*object.Child(i)) + " ";
    return text + ")";
}

// Seeded spawns over templates of different sizes, with a limit that holds only some of them: every
// spawn makes what the template itself makes, the kept copies stay within the limit, and a template
// is loaded again exactly when a model of the pools (let go least recently used first) has let it go.
TEST_F(ObjectPoolManagerTest, KeptCopiesStayWithinTheLimitAndALetGoPathMakesTheSameObjectsAgain) {
    // A template of a root and `leaves` children, each level labelled.
    const auto tree = [](const std::string& name, int leaves) {
        // For name A with 2 leaves the labels are "A" on the root and "A.0" and "A.1" on the
        // leaves, so a label that ends up on the wrong node shows in the description.
        std::string text = R"({"name": ")" + name +
                           R"(", "components": [{"type": "Counter", "properties": {"label": ")" + name +
                           R"("}}], "children": [)";
        for (int i = 0; i < leaves; ++i)
            text += std::string(i ? ", " : "") + R"({"name": "Leaf)" + std::to_string(i) +
                    R"(", "components": [{"type": "Counter", "properties": {"label": ")" + name + "." +
                    std::to_string(i) + R"("}}]})";
        return text + "]}";
    };
    // With the root added, the paths weigh 3, 5, 8 and 2 nodes, 18 in all. Under a limit of 12
    // they cannot all be kept at once, and B and C together (13) already pass it.
    const std::map<std::string, int> leaves = {
        {"Prefab/A", 2}, {"Prefab/B", 4}, {"Prefab/C", 7}, {"Prefab/D", 1}};
    std::map<std::string, std::string> expected;  // what a plain copy of each template makes
    for (const auto& [path, count] : leaves) {
        // Cutting 7 characters drops "Prefab/" and leaves the single letter as the name.
        templates[path] = tree(path.substr(7), count);
        auto source = engine::ObjectTemplate::Parse(templates[path], path);
        ASSERT_NE(source, nullptr);
        // Made by the engine directly, without the pools, and given the template's root name, so
        // that its description can be compared with that of a spawn.
        engine::Object& plain = engine::Instantiate(*source, &layer);
        plain.SetName(source->RootName());
        expected[path] = describe(plain);
        engine.Destroy(plain);
    }
    RunFrames(1);
    ObjectPoolManager& pools = StartPools();
    constexpr int kLimit = 12;
    // Set before the first spawn, so that the pools and the model start from the same empty state.
    pools.SetKeptNodeLimit(kLimit);

    // The model: each kept path with its nodes, in the order of its last use.
    std::vector<std::pair<std::string, int>> kept;
    std::map<std::string, int> expected_loads;
    engine::Random random(59);
    std::vector<std::string> paths;
    for (const auto& [path, count] : leaves) paths.push_back(path);
    for (int spawn = 0; spawn < 300; ++spawn) {
        const std::string& path = paths[static_cast<size_t>(random.Range(0, static_cast<int>(paths.size())))];
        SCOPED_TRACE(std::to_string(spawn) + " " + path);
        const int nodes = leaves.at(path) + 1;
        auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == path; });
        if (it != kept.end()) {
            // A path already kept is taken out here and put back at the end below, which makes it
            // the most recently used. The total does not change, so nothing has to be let go and
            // no load is expected.
            kept.erase(it);
        } else {
            ++expected_loads[path];
            int total = nodes;
            for (const auto& k : kept) total += k.second;
            // The front of the list is the path unused for longest. With A, B and D kept (3 + 5 +
            // 2) and C wanted, the total is 18: letting A go leaves 15, letting B go leaves 10,
            // and D and C remain.
            while (total > kLimit && !kept.empty()) {
                total -= kept.front().second;
                kept.erase(kept.begin());
            }
        }
        kept.emplace_back(path, nodes);

        engine::Object* made = pools.Spawn(path, &layer);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(describe(*made), expected[path]);
        EXPECT_EQ(made->GetComponent<Counter>()->spawned, 1);
        EXPECT_EQ(loads[path], expected_loads[path]);
        int kept_nodes = 0;
        for (const auto& k : kept) kept_nodes += k.second;
        EXPECT_EQ(pools.KeptNodes(), kept_nodes);
        EXPECT_LE(pools.KeptNodes(), kLimit);
        EXPECT_EQ(pools.PoolCount(), static_cast<int>(kept.size()));
        // Destroyed through the engine without telling the pools. Their node count covers kept
        // copies alone, so the model needs no step for this.
        engine.Destroy(*made);
        // In the spawns between these frames, holders already let go may still hang under the pool
        // root, so its children can be compared with the pool count only after a frame.
        if (spawn % 7 == 0) {
            RunFrames(1);  // the copies let go are gone at the frame's end
            EXPECT_EQ(pool_root.ChildCount(), pools.PoolCount());
        }
    }
    // Two loads of a path mean that it was let go in between. Without this check the test could
    // pass with a limit that was never reached.
    for (const auto& [path, count] : expected_loads) EXPECT_GT(count, 1) << path << " was never let go";
}

TEST_F(ObjectPoolManagerTest, ATemplateLargerThanTheLimitIsKeptAlone) {
    templates["Prefab/UI/Small"] = R"({"name": "Small"})";
    ObjectPoolManager& pools = StartPools();
    // Small is a single node and just fits. Shop has two, its root and Panel, so it pushes Small
    // out and then stays although it is over the limit by itself.
    pools.SetKeptNodeLimit(1);
    ASSERT_NE(pools.Spawn("Prefab/UI/Small", &layer), nullptr);
    ASSERT_NE(pools.Spawn("Prefab/UI/Shop", &layer), nullptr);  // two nodes
    EXPECT_EQ(pools.PoolCount(), 1);
    EXPECT_EQ(pools.KeptNodes(), 2);
    ASSERT_NE(pools.Spawn("Prefab/UI/Shop", &layer), nullptr);
    EXPECT_EQ(loads["Prefab/UI/Shop"], 1);  // kept, though past the limit
    // Small was let go for Shop, so it is loaded a second time, and now Shop makes room in turn,
    // leaving one node.
    ASSERT_NE(pools.Spawn("Prefab/UI/Small", &layer), nullptr);
    EXPECT_EQ(loads["Prefab/UI/Small"], 2);
    EXPECT_EQ(pools.KeptNodes(), 1);
    EXPECT_EQ(pools.KeptNodeLimit(), 1);
}

TEST_F(ObjectPoolManagerTest, ATemplateThatCannotBeLoadedFailsTheSpawnAndIsTriedAgain) {
    ObjectPoolManager& pools = StartPools();
    EXPECT_EQ(pools.Spawn("Prefab/UI/Missing", &layer), nullptr);
    EXPECT_EQ(pools.PoolCount(), 0);
    EXPECT_EQ(pool_root.ChildCount(), 0);  // no empty pool object is left behind
    EXPECT_TRUE(log.Contains("ObjectPoolManager Preload: no template at Prefab/UI/Missing"));

    // The failure is not remembered: once the map has the path, the next spawn asks the loader
    // again. The count of 2 below includes the failed attempt.
    templates["Prefab/UI/Missing"] = R"({"name": "Found"})";
    engine::Object* made = pools.Spawn("Prefab/UI/Missing", &layer);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Found");
    EXPECT_EQ(loads["Prefab/UI/Missing"], 2);
}

TEST_F(ObjectPoolManagerTest, WithoutALoaderTheResourcesManagerIsAsked) {
    ObjectPoolManager& pools = StartPools();
    // A null loader brings back the default way of loading rather than switching loading off.
    pools.SetTemplateLoader(nullptr);
    // The framework's resources manager has no such template in this test's empty package.
    EXPECT_EQ(pools.Spawn("Prefab/UI/Shop", &layer), nullptr);
    EXPECT_TRUE(log.Contains("ObjectPoolManager Preload: no template at Prefab/UI/Shop"));
    // The two messages tell the cases apart: a source was asked and had nothing, or there was no
    // source to ask. The fixture's map does hold this path, so a load count of 0 shows that its
    // loader was left out.
    EXPECT_FALSE(log.Contains("no template loader is set up"));
    EXPECT_EQ(loads["Prefab/UI/Shop"], 0);
}

TEST_F(ObjectPoolManagerTest, OutsideAFrameworkWithoutALoaderNothingCanBeSpawned) {
    // Started alone, the module has no framework around it and so no resources manager to turn to.
    ObjectPoolManager& pools = StartModule<ObjectPoolManager>();
    EXPECT_EQ(pools.Spawn("Prefab/UI/Shop", &layer), nullptr);
    EXPECT_TRUE(
        log.Contains("ObjectPoolManager no template loader is set up, Prefab/UI/Shop cannot be loaded"));
}

TEST_F(ObjectPoolManagerTest, TheRootStartsTheServiceManagersOneAfterAnotherInTheirPlaces) {
    auto& entry = root.AddComponent<P>();
    auto& framework = root.AddComponent<Framework>();
    drive(framework);
    // Started by hand rather than through StartPools, because the managers have to be watched
    // while they come up, and that helper returns when all is done.
    engine.StartTask(framework, framework.Init({}, &entry));
    std::vector<std::string> order;
    auto seen = [&](const char* name, BaseModule* manager, BaseModule* before) {
        // A manager is noted once, at the first look that finds it. Until the framework has made
        // it, its pointer is null and the look is passed over.
        if (!manager || std::find(order.begin(), order.end(), name) != order.end()) return;
        order.push_back(name);
        if (before) {
            // This check carries the test. Two managers appearing between the same two looks would
            // still be noted in the expected order, since they are asked about in that order, but
            // the earlier one would have to be enabled already.
            EXPECT_TRUE(before->IsEnabled()) << name << " began before the one ahead of it had started";
        }
    };
    ASSERT_TRUE(RunUntil([&] {
        seen("pool", framework.ObjectPoolManager(), nullptr);
        seen("event", framework.EventManager(), framework.ObjectPoolManager());
        seen("share", framework.ShareDataManager(), framework.EventManager());
        seen("container", framework.SubsystemContainer(), framework.ShareDataManager());
        return framework.IsStarted();
    }));
    EXPECT_EQ(order, (std::vector<std::string>{"pool", "event", "share", "container"}));
}

}  // namespace
}  // namespace vexa::testing
