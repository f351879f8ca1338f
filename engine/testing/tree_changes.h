#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/testing/frame_loop.h"

namespace engine::testing {

// `top` and every object below it, each before its children (the last child's subtree first).
inline std::vector<Object*> SubtreeOf(Object& top) {
    std::vector<Object*> out;
    std::vector<Object*> stack{&top};
    while (!stack.empty()) {
        Object* node = stack.back();
        stack.pop_back();
        out.push_back(node);
        for (int i = 0; i < node->ChildCount(); ++i) stack.push_back(node->Child(i));
    }
    return out;
}

// Seeded changes of a tree of objects that carries behaviours of type P: objects switched on and off,
// moved, made, copied and destroyed, behaviours added, enabled, disabled and destroyed. For tests that
// hold what the engine keeps up to date against the plain computation through every kind of change.
// P lists its fields (a copy of a subtree copies it) and makes itself with no arguments.
template <class P>
class TreeChanges {
public:
    static constexpr size_t kMaxNodes = 60;

    TreeChanges(Object& root, std::uint64_t seed) : _root(root), _random(seed) { _nodes.emplace_back(&root); }

    engine::Random& Random() { return _random; }

    // The P of every object of the tree not marked for destruction, object by object.
    std::vector<P*> Behaviours() const {
        std::vector<P*> out;
        for (const auto& node : _nodes) {
            if (!node) continue;
            for (int i = 0; i < node->ComponentCount(); ++i)
                if (auto* p = dynamic_cast<P*>(&node->ComponentAt(i)); p && !p->IsDestroyed())
                    out.push_back(p);
        }
        return out;
    }

    // How many of Behaviours() are active and enabled now.
    int ActiveAndEnabledCount() const {
        int count = 0;
        for (const P* p : Behaviours())
            if (p->IsActiveAndEnabled()) ++count;
        return count;
    }

    // One change, drawn from the seeded source.
    void Change() {
        Object* node = pick_node();
        switch (_random.Range(0, 9)) {
            case 0:
            case 1:
                // The root stays on: switched off, it would leave nothing to see below it.
                if (node != &_root) node->SetActive(!node->ActiveSelf());
                break;
            case 2:
                if (P* p = pick_behaviour()) p->SetEnabled(!p->Enabled());
                break;
            case 3:
                if (Object* parent = pick_node(); !under(parent, node)) node->SetParent(parent);
                break;
            case 4:
                node->AddComponent<P>();
                break;
            case 5:
                if (_nodes.size() < kMaxNodes)
                    _nodes.emplace_back(&node->CreateChild("n" + std::to_string(_nodes.size())));
                break;
            case 6:
                if (P* p = pick_behaviour()) engine::Destroy(*p);
                break;
            case 7:
                if (node != &_root) engine::Destroy(*node);
                break;
            case 8:
                // A copy is built below an inactive root and switched on whole once it stands.
                if (_nodes.size() < kMaxNodes) add_subtree(engine::Instantiate(*node, pick_node()));
                break;
        }
    }

private:
    static bool under(const Object* node, const Object* above) {
        for (const Object* p = node; p; p = p->Parent())
            if (p == above) return true;
        return false;
    }
    Object* pick_node() {
        std::vector<Object*> live;
        for (const auto& node : _nodes)
            if (node && !node->IsDestroyed()) live.push_back(node.Get());
        return live[static_cast<size_t>(_random.Range(0, static_cast<int>(live.size())))];
    }
    P* pick_behaviour() {
        const std::vector<P*> live = Behaviours();
        if (live.empty()) return nullptr;
        return live[static_cast<size_t>(_random.Range(0, static_cast<int>(live.size())))];
    }
    void add_subtree(Object& top) {
        for (Object* made : SubtreeOf(top)) _nodes.emplace_back(made);
    }

    Object& _root;
    engine::Random _random;
    std::vector<Ref<Object>> _nodes;
};

// A tree to start from (forty changes), then up to `frames` frames of `loop`, each after three more
// changes: `before_frame` runs once a frame's changes are made, `after_frame` once the frame ran. It
// stops at the test's first failure, which every later frame would only repeat.
template <class P, class BeforeFrame, class AfterFrame>
void RunFramesThroughChanges(FrameLoop& loop, TreeChanges<P>& changes, int frames, BeforeFrame&& before_frame,
                             AfterFrame&& after_frame) {
    for (int change = 0; change < 40; ++change) changes.Change();
    for (int frame = 0; frame < frames && !::testing::Test::HasFailure(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (int change = 0; change < 3; ++change) changes.Change();
        before_frame();
        loop.RunFrames(1);
        after_frame();
    }
}

}  // namespace engine::testing
