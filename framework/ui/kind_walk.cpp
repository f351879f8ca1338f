#include "framework/ui/kind_walk.h"

#include <cstdint>
#include <limits>

#include "engine/canvas.h"
#include "engine/particle_effect.h"
#include "framework/localize/localize_text_label.h"

namespace vexa::kind_walk_detail {

namespace {

using Noted = engine::ComponentKinds<engine::ParticleEffect, engine::Canvas, LocalizeTextLabel>;
// A note's bits, in Noted's order.
enum Holds : std::uint8_t { kRenderer = 1, kCanvas = 2, kLabel = 4 };

struct Walk {
    std::uint32_t round;  // the notes' round; none are written when 0
    std::uint8_t wanted;  // the kinds asked for
    Noted& kinds;
    std::vector<engine::ParticleEffect*>* renderers;
    std::vector<engine::Canvas*>* canvases;
    std::vector<LocalizeTextLabel*>* labels;
};

// Which of the noted kinds a node's own components are; a kind's bit is its place in Noted, as in the
// table's answer. Most nodes are none of them, so this pass puts nothing on the lists.
[[gnu::always_inline]] inline std::uint8_t own_kinds(const engine::Object& node, Noted& kinds) {
    std::uint32_t is = 0;
    for (int i = 0, count = node.ComponentCount(); i < count; ++i) {
        engine::Component& component = node.ComponentAt(i);
        if (!component.IsDestroyed()) is |= kinds.Find(component).is;
    }
    return static_cast<std::uint8_t>(is);
}

// The node's parts of the kinds asked for, in the order of its components, onto their lists.
[[gnu::noinline]] void take_parts(const engine::Object& node, Walk& w) {
    for (int i = 0, count = node.ComponentCount(); i < count; ++i) {
        engine::Component& component = node.ComponentAt(i);
        if (component.IsDestroyed()) continue;
        const Noted::Answer& found = w.kinds.Find(component);
        if ((found.is & kRenderer) && w.renderers)
            w.renderers->push_back(Noted::Part<engine::ParticleEffect>(component, found.parts[0]));
        if ((found.is & kCanvas) && w.canvases)
            w.canvases->push_back(Noted::Part<engine::Canvas>(component, found.parts[1]));
        if ((found.is & kLabel) && w.labels)
            w.labels->push_back(Noted::Part<LocalizeTextLabel>(component, found.parts[2]));
    }
}

[[gnu::always_inline]] inline std::uint8_t own_parts(const engine::Object& node, Walk& w) {
    const std::uint8_t holds = own_kinds(node, w.kinds);
    if (holds & w.wanted) take_parts(node, w);
    return holds;
}

// A note holds while the node's stamp is earlier than its round: everything the note counts (a
// component added, marked or removed, a child made, moved, reordered or freed) stamps the node and
// those above it (Object::LayoutInputsChanged). A subtree whose note holds with none of the kinds
// asked for is passed over.
bool passes_over(const engine::Object& node, const Walk& w) {
    const engine::Object::KindsNote& note = node.KindNote();
    return note.round > node.LayoutChangedIn() && !(note.holds & w.wanted);
}

// A node on the way down, with what it and the children walked so far hold.
struct Frame {
    const engine::Object* node;
    int next;
    int children;
    std::uint8_t holds;
};

// The tree in the order of its nodes, each node's parts before its children's, as the plain walk
// finds them. Each walked node's note gets what its subtree holds of every noted kind, whichever were
// asked for, so that it answers any later walk. The way down is kept on a list of the thread's, not on
// the call stack: most nodes are a few components and a child or none, and a call for each cost
// more than their components. Nothing a walk does reaches another walk.
void walk(const engine::Object& root, Walk& w) {
    if (passes_over(root, w)) return;
    static thread_local std::vector<Frame> way;
    way.clear();
    way.push_back({&root, 0, root.ChildCount(), own_parts(root, w)});
    while (!way.empty()) {
        Frame& top = way.back();
        if (top.next < top.children) {
            const engine::Object& child = *top.node->Child(top.next++);
            if (passes_over(child, w)) {
                top.holds |= child.KindNote().holds;
                continue;
            }
            const std::uint8_t holds = own_parts(child, w);
            way.push_back({&child, 0, child.ChildCount(), holds});
            continue;
        }
        const std::uint8_t holds = top.holds;
        if (w.round != 0) top.node->KindNote() = {w.round, holds};
        way.pop_back();
        if (!way.empty()) way.back().holds |= holds;
    }
}

}  // namespace

void collect_noted(const engine::Object& root, std::vector<engine::ParticleEffect*>* renderers,
                   std::vector<engine::Canvas*>* canvases, std::vector<LocalizeTextLabel*>* labels) {
    // A window is walked just after it is made, and again as the pieces inside it are made, before
    // any layout closes the round: a note written in the round of the last stamp would never hold.
    // The root's stamp is the latest below it, so once the round is closed every note of this walk
    // holds until the next change beneath it. Closing a round early only makes later stamps later.
    if (root.LayoutChangedIn() >= engine::LayoutRound()) engine::CloseLayoutRound();
    const std::uint64_t round = engine::LayoutRound();
    Walk w{round <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(round) : 0u,
           static_cast<std::uint8_t>((renderers ? kRenderer : 0) | (canvases ? kCanvas : 0) |
                                     (labels ? kLabel : 0)),
           kinds<engine::ParticleEffect, engine::Canvas, LocalizeTextLabel>(),
           renderers,
           canvases,
           labels};
    walk(root, w);
}

}  // namespace vexa::kind_walk_detail

namespace vexa {

void NoteKindsBelow(const engine::Object& root) {
    kind_walk_detail::collect_noted(root, nullptr, nullptr, nullptr);
}

}  // namespace vexa
