#include "engine/object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/animation_clock.h"
#include "engine/engine.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/testing/frame_loop.h"
#include "engine/testing/tree_changes.h"
#include "engine/tweens.h"
#include "engine/ui_layout.h"

namespace {

using engine::Engine;
using engine::Object;

struct Recorder : engine::Behaviour {
    Recorder(std::vector<std::string>& log, std::string tag) : log(log), tag(std::move(tag)) {}
    std::vector<std::string>& log;
    std::string tag;
    void OnEnable() override { log.push_back(tag + ".enable"); }
    void OnDisable() override { log.push_back(tag + ".disable"); }
    void Start() override { log.push_back(tag + ".start"); }
    void Update() override { log.push_back(tag + ".update"); }
    void LateUpdate() override { log.push_back(tag + ".late"); }
    void OnDestroy() override { log.push_back(tag + ".destroy"); }
};

Recorder& AddRecorder(Object& o, std::vector<std::string>& log, std::string tag) {
    return o.AddComponent<Recorder>(log, std::move(tag));
}

TEST(Object, FindsDescendantsByPathWithBlanksAndBrackets) {
    Engine engine;
    Object& root = engine.CreateObject("Root");
    Object& a = root.CreateChild("Root (3)");
    Object& b = a.CreateChild("Pumpkin (3)");
    EXPECT_EQ(root.Find("Root (3)/Pumpkin (3)"), &b);
    EXPECT_EQ(root.Find("Root (3)"), &a);
    EXPECT_EQ(root.Find("Root (3)/Missing"), nullptr);
    EXPECT_EQ(root.Find(""), nullptr);
    EXPECT_EQ(engine.Find("Root/Root (3)/Pumpkin (3)"), &b);
}

// Siblings of one length, told apart at the start, in the middle or at the end, or not at all: a child
// is found only by its whole name, and the first of twins wins.
TEST(Object, FindChildMatchesTheWholeNameAmongSiblingsOfOneLength) {
    Engine engine;
    Object& root = engine.CreateObject("Root");
    const std::vector<std::string> names = {"Food1", "Food2", "Fxod2", "xood2", "Food",  "Foo d2",
                                            "",      "Food2", "A",     "B",     "Food12"};
    std::vector<Object*> made;
    for (const std::string& name : names) made.push_back(&root.CreateChild(name));
    struct Case {
        const char* name;
        int expected;  // the index among `made`, or -1
    };
    const Case cases[] = {{"Food1", 0},  {"Food2", 1},  {"Fxod2", 2},   {"xood2", 3},   {"Food", 4},
                          {"", 6},       {"A", 8},      {"B", 9},       {"Food12", 10}, {"Food3", -1},
                          {"Fooe2", -1}, {"yood2", -1}, {"Food2 ", -1}, {"C", -1},      {"ood2", -1}};
    for (const Case& c : cases) {
        Object* want = c.expected < 0 ? nullptr : made[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(root.FindChild(c.name), want) << '"' << c.name << '"';
    }
    // Names longer than a string keeps in itself.
    Object& long_a = root.CreateChild("a rather long name for a child, ending in 1");
    Object& long_b = root.CreateChild("a rather long name for a child, ending in 2");
    Object& long_c = root.CreateChild("b rather long name for a child, ending in 2");
    EXPECT_EQ(root.FindChild("a rather long name for a child, ending in 2"), &long_b);
    EXPECT_EQ(root.FindChild("b rather long name for a child, ending in 2"), &long_c);
    EXPECT_EQ(root.FindChild("a rather long name for a child, ending in 1"), &long_a);
    EXPECT_EQ(root.FindChild("a rather long name for a child, ending in 3"), nullptr);
    EXPECT_EQ(root.FindChild("a rather lxng name for a child, ending in 2"), nullptr);
}

TEST(Object, SiblingIndexMovesAChildAmongItsSiblings) {
    Engine engine;
    Object& parent = engine.CreateObject("Parent");
    for (const char* name : {"A", "B", "C", "D"}) parent.CreateChild(name);
    auto order = [&parent] {
        std::string names;
        for (int i = 0; i < parent.ChildCount(); ++i) names += parent.Child(i)->Name();
        return names;
    };
    struct Case {
        const char* child;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {"C", 0, "CABD"}, {"C", 3, "ABDC"}, {"A", 2, "BCAD"}, {"D", 99, "ABCD"}, {"B", -4, "BACD"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.child) + " to " + std::to_string(c.index));
        // Back to the first order: A B C D.
        for (const char* name : {"A", "B", "C", "D"}) parent.FindChild(name)->SetAsLastSibling();
        parent.FindChild(c.child)->SetSiblingIndex(c.index);
        EXPECT_EQ(order(), c.expected);
    }
    parent.FindChild("D")->SetAsFirstSibling();
    EXPECT_EQ(parent.FindChild("D")->SiblingIndex(), 0);
    parent.SetSiblingIndex(3);  // a root has no siblings to move among
    EXPECT_EQ(engine.Root(0), &parent);
}

TEST(Object, ActiveInHierarchyFollowsAncestors) {
    Engine engine;
    Object& root = engine.CreateObject("root");
    Object& child = root.CreateChild("child");
    root.SetActive(false);
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    root.SetActive(true);
    EXPECT_TRUE(child.ActiveInHierarchy());
}

// The flag as the tree defines it: the object and every object above it active.
bool WalkedActive(const Object& object) {
    for (const Object* o = &object; o; o = o->Parent())
        if (!o->ActiveSelf()) return false;
    return true;
}

void ExpectFlagsAsWalked(const std::vector<Object*>& nodes) {
    for (const Object* node : nodes)
        EXPECT_EQ(node->ActiveInHierarchy(), WalkedActive(*node)) << node->Name();
}

// Every way a tree changes, drawn from a seeded source, with every flag checked after each change.
TEST(Object, ActiveInHierarchyStaysTrueThroughEveryChangeOfTheTree) {
    Engine engine;
    std::vector<Object*> nodes{&engine.CreateObject("n0")};
    std::mt19937 random(59);
    auto pick = [&] { return nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(random)]; };
    auto under = [](const Object* node, const Object* above) {
        for (const Object* p = node; p; p = p->Parent())
            if (p == above) return true;
        return false;
    };
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        Object* node = pick();
        switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0:
                node->SetActive(!node->ActiveSelf());
                break;
            case 1:
                if (nodes.size() < 40)
                    nodes.push_back(&node->CreateChild("n" + std::to_string(nodes.size())));
                break;
            case 2: {
                Object* parent = pick();
                if (!under(parent, node)) node->SetParent(parent);
                break;
            }
            case 3:
                node->SetParent(nullptr);
                break;
            case 4: {
                // A copy of a live subtree, under another object: its nodes join the checked ones.
                if (nodes.size() >= 40) break;
                for (Object* made : engine::testing::SubtreeOf(engine::Instantiate(*node, pick())))
                    nodes.push_back(made);
                break;
            }
        }
        ExpectFlagsAsWalked(nodes);
        if (HasFailure()) return;
    }
}

// A behaviour told it is enabled or disabled sees the whole tree as it now stands, also the objects
// its notice comes before.
TEST(Object, ANoticeSeesTheFlagsOfObjectsNotYetNotified) {
    struct Watcher : engine::Behaviour {
        Object* watched = nullptr;
        std::vector<bool> seen;
        void OnEnable() override { look(); }
        void OnDisable() override { look(); }
        void look() {
            if (watched) seen.push_back(watched->ActiveInHierarchy());
        }
    };
    Engine engine;
    Object& root = engine.CreateObject("root");
    Object& first = root.CreateChild("first");
    Object& second = root.CreateChild("second");
    Object& deep = second.CreateChild("deep");
    Watcher& watcher = first.AddComponent<Watcher>();
    watcher.watched = &deep;  // after its first notice, which came as it was added
    root.SetActive(false);
    root.SetActive(true);
    Object& elsewhere = engine.CreateObject("elsewhere");
    elsewhere.SetActive(false);
    second.SetParent(&elsewhere);  // first is not told: only the flag it watches changes
    root.SetActive(false);
    EXPECT_EQ(watcher.seen, (std::vector<bool>{false, true, false}));
}

TEST(Object, ComponentsByClassAndInChildrenInTreeOrder) {
    std::vector<std::string> log;  // outlives the engine, whose teardown runs destroy hooks
    Engine engine;
    Object& root = engine.CreateObject("root");
    Object& first = root.CreateChild("first");
    Object& second = root.CreateChild("second");
    auto& r1 = AddRecorder(first, log, "a");
    auto& r2 = AddRecorder(second, log, "b");
    EXPECT_EQ(root.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &r1);
    EXPECT_EQ(first.GetComponent<engine::Behaviour>(), &r1);  // found by a base class
    first.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &r2);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{&r1, &r2}));
    EXPECT_EQ(root.GetComponent<Recorder>(), nullptr);
    auto& owner = root.AddComponent<engine::Behaviour>();
    EXPECT_EQ(&root.GetOrAddComponent<engine::Behaviour>(), &owner);
}

TEST(Object, DestroyTakesEffectAtTheEndOfTheFrame) {
    std::vector<std::string> log;  // outlives the engine, whose teardown runs destroy hooks
    Engine engine;
    Object& root = engine.CreateObject("root");
    Object& child = root.CreateChild("child");
    auto& rec = AddRecorder(child, log, "c");
    engine::Ref<Recorder> ref = &rec;
    engine::Ref<Object> object_ref = &child;
    engine.RunFrame(0.1f);
    log.clear();

    engine::Destroy(child);
    EXPECT_TRUE(ref);  // still there until the sweep
    EXPECT_EQ(root.ChildCount(), 1);
    engine.RunFrame(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(object_ref);
    EXPECT_EQ(root.ChildCount(), 0);
    // It still took part in the frame in which it was marked.
    EXPECT_EQ(log, (std::vector<std::string>{"c.update", "c.late", "c.disable", "c.destroy"}));
}

// The liveness token is made when first asked for: one taken at any time, even from the destroy hook
// itself, is the same token every time and expires when its target is freed.
struct LateWatcher : engine::Component {
    explicit LateWatcher(std::weak_ptr<const bool>& out) : out(out) {}
    std::weak_ptr<const bool>& out;
    void OnDestroy() override { out = Life(); }
};

TEST(Object, LivenessTakenAtAnyTimeExpiresWithItsTarget) {
    Engine engine;
    Object& root = engine.CreateObject("root");
    Object& child = root.CreateChild("child");
    std::weak_ptr<const bool> from_hook;
    child.AddComponent<LateWatcher>(from_hook);  // its token is never asked for before its hook
    auto& part = child.AddComponent<engine::Behaviour>();
    ASSERT_TRUE(child.Life());
    EXPECT_EQ(child.Life(), child.Life());
    EXPECT_EQ(part.Life(), part.Life());
    EXPECT_NE(child.Life(), part.Life());
    engine.RunFrame(0.1f);
    const engine::Ref<Object> late_ref = &child;  // first taken a frame after the object was made
    const engine::Ref<engine::Behaviour> late_part_ref = &part;

    engine::Destroy(child);
    EXPECT_TRUE(late_ref);
    engine.RunFrame(0.1f);
    EXPECT_FALSE(late_ref);
    EXPECT_FALSE(late_part_ref);
    // The hook took a token (it shares an owner, unlike an empty one), and it went with the component.
    ASSERT_TRUE(from_hook.owner_before(std::weak_ptr<const bool>{}) ||
                std::weak_ptr<const bool>{}.owner_before(from_hook));
    EXPECT_TRUE(from_hook.expired());
    EXPECT_EQ(root.ChildCount(), 0);
}

// A plain component, a behaviour's subclass and a behaviour that is not its type's first base:
// each is told apart correctly the first time its type is met and every time after.
struct PlainPart : engine::Component {
    int value = 0;
};
struct LeafRecorder : Recorder {
    using Recorder::Recorder;
};
struct Payload {
    double data[3] = {};
};
struct SecondBaseRecorder : Payload, Recorder {
    using Recorder::Recorder;
};

TEST(Behaviour, OnlyBehavioursHearEnableAndDisableWhateverTheirTypesShape) {
    std::vector<std::string> log;  // outlives the engine, whose teardown runs destroy hooks
    Engine engine;
    Object& root = engine.CreateObject("root");
    for (const char* name : {"a", "b"}) {  // the second object meets every type again
        Object& child = root.CreateChild(name);
        child.AddComponent<PlainPart>();
        child.AddComponent<LeafRecorder>(log, std::string(name) + ".leaf");
        child.AddComponent<SecondBaseRecorder>(log, std::string(name) + ".second");
    }
    engine.RunFrame(0.1f);
    log.clear();
    root.SetActive(false);
    root.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.leaf.disable", "a.second.disable", "b.leaf.disable",
                                             "b.second.disable", "a.leaf.enable", "a.second.enable",
                                             "b.leaf.enable", "b.second.enable"}));
    log.clear();
    engine::Destroy(root);
    engine.RunFrame(0.1f);
    std::erase_if(
        log, [](const std::string& line) { return line.ends_with(".update") || line.ends_with(".late"); });
    EXPECT_EQ(log, (std::vector<std::string>{"a.leaf.disable", "a.leaf.destroy", "a.second.disable",
                                             "a.second.destroy", "b.leaf.disable", "b.leaf.destroy",
                                             "b.second.disable", "b.second.destroy"}));
}

TEST(Behaviour, HooksRunInFrameOrderOnlyWhileActiveAndEnabled) {
    std::vector<std::string> log;  // outlives the engine, whose teardown runs destroy hooks
    Engine engine;
    Object& o = engine.CreateObject("o");
    auto& rec = AddRecorder(o, log, "r");
    engine.RunFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"r.enable", "r.start", "r.update", "r.late"}));

    log.clear();
    rec.SetEnabled(false);
    engine.RunFrame(0.1f);
    o.SetActive(false);
    rec.SetEnabled(true);  // still inactive: no enable yet
    engine.RunFrame(0.1f);
    o.SetActive(true);
    engine.RunFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"r.disable", "r.enable", "r.update", "r.late"}));
}

// What each change of the tree tells the behaviours in it, in order, when parts of it are inactive:
// only those whose state changes hear of it, the tree's order kept.
TEST(Behaviour, EnableAndDisableReachOnlyWhatChangesBelowInactiveParts) {
    struct Step {
        const char* what;
        std::function<void(Object& top, Object& mid, Object& low, Object& other)> change;
        std::vector<std::string> heard;
    };
    const std::vector<Step> steps{
        {"the lowest switched off",
         [](Object&, Object&, Object& low, Object&) { low.SetActive(false); },
         {"low.disable"}},
        {"the top switched off",
         [](Object& top, Object&, Object&, Object&) { top.SetActive(false); },
         {"top.disable", "mid.disable"}},
        {"the lowest switched on below an inactive top",
         [](Object&, Object&, Object& low, Object&) { low.SetActive(true); },
         {}},
        {"the middle switched off and on below an inactive top",
         [](Object&, Object& mid, Object&, Object&) {
             mid.SetActive(false);
             mid.SetActive(true);
         },
         {}},
        {"the top switched on",
         [](Object& top, Object&, Object&, Object&) { top.SetActive(true); },
         {"top.enable", "mid.enable", "low.enable"}},
        {"the middle moved under an inactive root",
         [](Object&, Object& mid, Object&, Object& other) { mid.SetParent(&other); },
         {"mid.disable", "low.disable"}},
        {"the middle switched off there and moved back",
         [](Object& top, Object& mid, Object&, Object&) {
             mid.SetActive(false);
             mid.SetParent(&top);
         },
         {}},
        {"the middle switched on",
         [](Object&, Object& mid, Object&, Object&) { mid.SetActive(true); },
         {"mid.enable", "low.enable"}},
    };
    std::vector<std::string> log;  // outlives the engine, whose teardown runs destroy hooks
    Engine engine;
    Object& top = engine.CreateObject("top");
    Object& mid = top.CreateChild("mid");
    Object& low = mid.CreateChild("low");
    Object& other = engine.CreateObject("other");
    other.SetActive(false);
    AddRecorder(top, log, "top");
    AddRecorder(mid, log, "mid");
    AddRecorder(low, log, "low");
    EXPECT_EQ(log, (std::vector<std::string>{"top.enable", "mid.enable", "low.enable"}));
    for (const Step& step : steps) {
        log.clear();
        step.change(top, mid, low, other);
        EXPECT_EQ(log, step.heard) << step.what;
    }
}

// A behaviour that does something to itself or its object from its Awake, before the object's add
// returns.
struct AwakeActor : Recorder {
    AwakeActor(std::vector<std::string>& log, std::function<void(AwakeActor&)> act)
        : Recorder(log, "r"), act(std::move(act)) {}
    std::function<void(AwakeActor&)> act;
    void Awake() override {
        if (act) act(*this);
    }
};

// A behaviour added to an object hears OnEnable once, exactly when it ends up enabled on an object
// active in the hierarchy, whatever its Awake changed; and it hears it later when that comes true.
TEST(Behaviour, AnAddedBehaviourIsEnabledOnceWhenItAndItsObjectEndUpSo) {
    struct Case {
        const char* name;
        bool parent_active;
        bool object_active;
        std::function<void(AwakeActor&)> awake;
        std::vector<std::string> heard_when_added;
        std::vector<std::string> heard_once_all_on;  // parent, object and behaviour switched on
    };
    const std::vector<Case> cases{
        {"on an active object", true, true, nullptr, {"r.enable"}, {}},
        {"on an inactive object", true, false, nullptr, {}, {"r.enable"}},
        {"below an inactive parent", false, true, nullptr, {}, {"r.enable"}},
        {"disabled by its Awake", true, true, [](AwakeActor& r) { r.SetEnabled(false); }, {}, {"r.enable"}},
        {"disabled and enabled again by its Awake",
         true,
         true,
         [](AwakeActor& r) {
             r.SetEnabled(false);
             r.SetEnabled(true);
         },
         {"r.enable"},
         {}},
        {"its object switched on by its Awake",
         true,
         false,
         [](AwakeActor& r) { r.GetObject().SetActive(true); },
         {"r.enable"},
         {}},
        {"its object switched off by its Awake",
         true,
         true,
         [](AwakeActor& r) { r.GetObject().SetActive(false); },
         {},
         {"r.enable"}},
        {"moved by its Awake from below an inactive parent to the roots",
         false,
         true,
         [](AwakeActor& r) { r.GetObject().SetParent(nullptr); },
         {"r.enable"},
         {"r.disable", "r.enable"}},  // back below the parent while it is still off
        {"enabled by its Awake below an inactive parent",
         false,
         true,
         [](AwakeActor& r) {
             r.SetEnabled(false);
             r.SetEnabled(true);
         },
         {},
         {"r.enable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;  // outlives the engine, whose teardown runs destroy hooks
        Engine engine;
        Object& parent = engine.CreateObject("parent");
        Object& object = parent.CreateChild("object");
        parent.SetActive(c.parent_active);
        object.SetActive(c.object_active);
        AwakeActor& added = object.AddComponent<AwakeActor>(log, c.awake);
        EXPECT_EQ(log, c.heard_when_added);
        log.clear();
        object.SetParent(&parent);
        parent.SetActive(true);
        object.SetActive(true);
        added.SetEnabled(true);
        EXPECT_EQ(log, c.heard_once_all_on);
    }
}

TEST(Behaviour, AddedDuringUpdateFirstUpdatesNextFrame) {
    struct Spawner : engine::Behaviour {
        std::vector<std::string>* log = nullptr;
        void Update() override {
            if (GetObject().ComponentCount() == 1) AddRecorder(GetObject(), *log, "late-comer");
        }
    };
    std::vector<std::string> log;  // outlives the engine, whose teardown runs destroy hooks
    Engine engine;
    Object& o = engine.CreateObject("o");
    o.AddComponent<Spawner>().log = &log;
    engine.RunFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"late-comer.enable"}));
    engine.RunFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"late-comer.enable", "late-comer.start", "late-comer.update",
                                             "late-comer.late"}));
}

TEST(Behaviour, AThrowingUpdateDoesNotStopTheOthers) {
    struct Thrower : engine::Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    std::vector<std::string> log;  // outlives the engine, whose teardown runs destroy hooks
    Engine engine;
    Object& o = engine.CreateObject("o");
    o.AddComponent<Thrower>();
    AddRecorder(o, log, "r");
    engine.RunFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"r.enable", "r.start", "r.update", "r.late"}));
}

TEST(Behaviour, OnlyTypesThatDefineAFrameHookAreWalkedByTheFrame) {
    struct Bare : engine::Behaviour {
        void OnEnable() override {}  // not a frame hook
    };
    struct LateOnly : engine::Behaviour {
        std::vector<std::string>* log = nullptr;
        void LateUpdate() override { log->push_back("late-only.late"); }
    };
    struct StartOnly : engine::Behaviour {
        std::vector<std::string>* log = nullptr;
        void Start() override { log->push_back("start-only.start"); }
    };
    struct Inherited : Recorder {  // the hooks come from the class in between
        using Recorder::Recorder;
    };
    struct Overloaded : engine::Behaviour {  // an Update of another shape is not the frame's
        void Update(float) {}
        using Behaviour::Update;
    };
    class Hidden : public engine::Behaviour {  // cannot be seen from outside: taken as defined
    public:
        std::vector<std::string>* log = nullptr;

    private:
        void Update() override { log->push_back("hidden.update"); }
    };
    std::vector<std::string> log;  // outlives the engine, whose teardown runs destroy hooks
    Engine engine;
    Object& o = engine.CreateObject("o");
    o.AddComponent<Bare>();
    o.AddComponent<Overloaded>();
    EXPECT_EQ(engine.FrameDrivenBehaviourCount(), 0);
    o.AddComponent<LateOnly>().log = &log;
    o.AddComponent<StartOnly>().log = &log;
    o.AddComponent<Inherited>(log, "inherited");
    o.AddComponent<Hidden>().log = &log;
    EXPECT_EQ(engine.FrameDrivenBehaviourCount(), 4);
    engine.RunFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"inherited.enable", "start-only.start", "inherited.start",
                                             "inherited.update", "hidden.update", "late-only.late",
                                             "inherited.late"}));
    engine::Destroy(*o.GetComponent<StartOnly>());
    engine.RunFrame(0.1f);
    EXPECT_EQ(engine.FrameDrivenBehaviourCount(), 3);
}

// Calls out from each per-frame hook it is given.
struct Caller : engine::Behaviour {
    std::function<void()> start, update, late;
    void Start() override {
        if (start) start();
    }
    void Update() override {
        if (update) update();
    }
    void LateUpdate() override {
        if (late) late();
    }
};

// Calls out when the animation clock advances it.
struct AnimatedCaller : engine::Behaviour, engine::Animated {
    std::function<void()> call;
    void Awake() override { GetEngine().GetAnimationClock().Join(*this, *this); }
    void OnDestroy() override { GetEngine().GetAnimationClock().Leave(*this); }
    void Advance(const engine::TimeState&) override { call(); }
};

// Calls out when it is laid out.
struct LayoutCaller : engine::HorizontalLayoutGroup {
    static void VisitFields(engine::FieldVisitor<LayoutCaller> auto& v) {
        engine::InheritFields<HorizontalLayoutGroup>(v);
    }
    std::function<void()> call;
    void SetLayout(int axis) override {
        if (axis == 0) call();
    }
};

// Calls out as it is destroyed.
struct DestroyCaller : engine::Component {
    std::function<void()> call;
    void OnDestroy() override { call(); }
};

engine::Task CallNextFrame(std::function<void()> call) {
    co_await engine::NextFrame{};
    call();
}

TEST(DestroyImmediate, IsRefusedFromEveryWalkOfAFrameAndWorksOutsideOne) {
    struct Case {
        const char* name;
        const char* phase;  // as the error line names it
        std::function<void(engine::testing::FrameLoop&, std::function<void()>)> arrange;
    };
    const Case cases[] = {
        {"Start", "update",
         [](auto& loop, auto call) { loop.root.template AddComponent<Caller>().start = call; }},
        {"Update", "update",
         [](auto& loop, auto call) { loop.root.template AddComponent<Caller>().update = call; }},
        {"LateUpdate", "late update",
         [](auto& loop, auto call) { loop.root.template AddComponent<Caller>().late = call; }},
        {"a task", "task",
         [](auto& loop, auto call) {
             auto& owner = loop.root.template AddComponent<Caller>();
             loop.engine.StartTask(owner, CallNextFrame(call));
         }},
        {"an animated component", "animation and tween",
         [](auto& loop, auto call) { loop.root.template AddComponent<AnimatedCaller>().call = call; }},
        {"a tween's completion", "animation and tween",
         [](auto&, auto call) { engine::Tweens::DelayedCall(0.f, call); }},
        {"a layout pass", "layout",
         [](auto& loop, auto call) {
             loop.root.template AddComponent<engine::RectTransform>();
             loop.root.template AddComponent<LayoutCaller>().call = call;
         }},
        {"an input hook", "input",
         [](auto& loop, auto call) { loop.engine.AddFrameHook(engine::FramePhase::Input, call); }},
        {"a destroy hook in the sweep", "destroy sweep",
         [](auto& loop, auto call) {
             auto& doomed = loop.root.template AddComponent<DestroyCaller>();
             doomed.call = call;
             engine::Destroy(doomed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::FrameLoop loop;
        Object& victim = loop.root.CreateChild("Victim");
        const engine::Ref<Object> ref = &victim;
        int calls = 0;
        c.arrange(loop, [&] {
            ++calls;
            loop.engine.DestroyImmediate(victim);
        });
        loop.RunFrames(1);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(ref) << "nothing is freed under the walk";
        EXPECT_FALSE(victim.IsDestroyed());
        EXPECT_TRUE(
            loop.log.Contains(std::string("Engine.DestroyImmediate: \"Victim\" is not destroyed during the "
                                          "frame's ") +
                              c.phase + " walk"));
        loop.engine.DestroyImmediate(victim);  // outside the frame: at once
        EXPECT_FALSE(ref);
    }
}

TEST(Transform, WorldPositionFollowsParentScaleAndRotation) {
    Engine engine;
    Object& parent = engine.CreateObject("p");
    Object& child = parent.CreateChild("c");
    parent.GetTransform().SetLocalPosition({10.f, 0.f, 0.f});
    parent.GetTransform().SetLocalScale({2.f, 2.f, 2.f});
    parent.GetTransform().Rotate({0.f, 0.f, 1.f}, 90.f);
    child.GetTransform().SetLocalPosition({1.f, 0.f, 0.f});
    const engine::Vector3 world = child.GetTransform().Position();
    EXPECT_NEAR(world.x, 10.f, 1e-4f);
    EXPECT_NEAR(world.y, 2.f, 1e-4f);
    child.GetTransform().SetPosition({12.f, 0.f, 5.f});
    const engine::Vector3 back = child.GetTransform().Position();
    EXPECT_NEAR(back.x, 12.f, 1e-4f);
    EXPECT_NEAR(back.y, 0.f, 1e-4f);
    EXPECT_NEAR(back.z, 5.f, 1e-4f);
}

TEST(Object, SetParentMovesBetweenRootsAndParents) {
    Engine engine;
    Object& a = engine.CreateObject("a");
    Object& b = engine.CreateObject("b");
    EXPECT_EQ(engine.RootCount(), 2);
    b.SetParent(&a);
    EXPECT_EQ(engine.RootCount(), 1);
    EXPECT_EQ(a.Child(0), &b);
    a.SetParent(&b);  // a cycle is refused
    EXPECT_EQ(a.Parent(), nullptr);
    b.SetParent(nullptr);
    EXPECT_EQ(engine.RootCount(), 2);
    EXPECT_EQ(a.ChildCount(), 0);
}

// The destroy walk comes to an object's components only when the object's count says it has something
// to do for them: a type's OnDestroy, a token that a task's owner holds, an enabled notice to take
// back. Each part below fails its test when it is freed without the hook it is due.
struct DestroyCounts {
    int told_destroy = 0;  // parts freed after their OnDestroy
    int told_disable = 0;  // behaviours freed after an OnDisable that took back their OnEnable
};
DestroyCounts g_destroy_counts;

struct DestroyNoticed : engine::Component {
    static void VisitFields(engine::FieldVisitor<DestroyNoticed> auto&) {}
    ~DestroyNoticed() override {
        EXPECT_TRUE(told) << "freed without its OnDestroy";
        if (told) ++g_destroy_counts.told_destroy;
    }
    void OnDestroy() override { told = true; }
    bool told = false;
};

// No destroy hook of its own, as an image or a label: it is due a visit only while told it is enabled.
struct EnableNoticed : engine::Behaviour {
    static void VisitFields(engine::FieldVisitor<EnableNoticed> auto&) {}
    ~EnableNoticed() override {
        EXPECT_FALSE(told_enabled) << "freed while told it is enabled";
        if (taken_back) ++g_destroy_counts.told_disable;
    }
    void OnEnable() override { told_enabled = true; }
    void OnDisable() override {
        told_enabled = false;
        taken_back = true;
    }
    bool told_enabled = false;
    bool taken_back = false;
};

// Asks for its token before it is added, as a component that hands out a handle to itself when made.
struct TokenAtBirth : engine::Component {
    static void VisitFields(engine::FieldVisitor<TokenAtBirth> auto&) {}
    TokenAtBirth() { (void)Life(); }
};

TEST(DestroyWalk, TheKeptCountOfWhatItHasToDoHoldsThroughSeededChanges) {
    for (const std::uint64_t seed : {3u, 19u, 58u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        g_destroy_counts = {};
        int nodes_with_none = 0;
        int nodes_with_some = 0;
        {
            engine::testing::FrameLoop loop;
            engine::testing::TreeChanges<EnableNoticed> changes(loop.root, seed);
            const auto check = [&] {
                for (Object* node : engine::testing::SubtreeOf(loop.root)) {
                    ASSERT_EQ(node->KeptDestroyVisits(), node->CountDestroyVisits()) << node->Name();
                    ++(node->KeptDestroyVisits() == 0 ? nodes_with_none : nodes_with_some);
                }
            };
            engine::testing::RunFramesThroughChanges(
                loop, changes, 300,
                [&] {
                    check();
                    const auto nodes = engine::testing::SubtreeOf(loop.root);
                    Object& node = *nodes[static_cast<size_t>(
                        changes.Random().Range(0, static_cast<int>(nodes.size())))];
                    const int count = node.ComponentCount();
                    switch (changes.Random().Range(0, 5)) {
                        case 0:
                            node.AddComponent<DestroyNoticed>();
                            break;
                        case 1:
                            // A handle asks for the component's token, which a task's owner holds.
                            if (count > 0)
                                (void)engine::Ref<engine::Component>(
                                    &node.ComponentAt(changes.Random().Range(0, count)));
                            break;
                        case 2:
                            if (count > 0)
                                engine::Destroy(node.ComponentAt(changes.Random().Range(0, count)));
                            break;
                        case 3:
                            node.AddComponent<TokenAtBirth>();
                            break;
                        default:
                            break;
                    }
                    check();
                },
                check);
        }
        // Enough of each: parts freed with their hooks by the walk and by the sweep, nodes with and
        // without a component due.
        EXPECT_GT(g_destroy_counts.told_destroy, 20);
        EXPECT_GT(g_destroy_counts.told_disable, 20);
        EXPECT_GT(nodes_with_none, 100);
        EXPECT_GT(nodes_with_some, 1000);
    }
}

TEST(DestroyWalk, AnObjectWithMoreDueThanItsCountHoldsHasEveryComponentVisited) {
    g_destroy_counts = {};
    {
        engine::testing::FrameLoop loop;
        Object& many = loop.root.CreateChild("many");
        std::vector<DestroyNoticed*> parts;
        for (int i = 0; i < 300; ++i) parts.push_back(&many.AddComponent<DestroyNoticed>());
        // Each of these is counted twice (its hook, and the token its marking asks for) and taken off
        // whole: what stays is as many as a byte wraps around at, a count that must not read as none.
        for (int i = 0; i < 44; ++i) engine::Destroy(*parts[static_cast<size_t>(i)]);
        loop.RunFrames(1);
        EXPECT_EQ(g_destroy_counts.told_destroy, 44);
        EXPECT_EQ(many.CountDestroyVisits(), 256);
        EXPECT_EQ(many.KeptDestroyVisits(), 255);  // at its top, where it stays
        engine::Destroy(many);
        loop.RunFrames(1);
        EXPECT_EQ(g_destroy_counts.told_destroy, 300);
    }
}

}  // namespace
