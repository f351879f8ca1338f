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

// What the subtree holds of every noted kind, whichever were asked for, so that its note answers any
// later walk. A note holds while the node's stamp is earlier than its round: everything the note
// counts (a component added, marked or removed, a child made, moved, reordered or freed) stamps the
// node and those above it (Object::LayoutInputsChanged).
std::uint8_t walk(const engine::Object& node, Walk& w) {
    engine::Object::KindsNote& note = node.KindNote();
    if (note.round > node.LayoutChangedIn() && !(note.holds & w.wanted)) return note.holds;
    std::uint8_t holds = 0;
    for (int i = 0, count = node.ComponentCount(); i < count; ++i) {
        engine::Component& component = node.ComponentAt(i);
        if (component.IsDestroyed()) continue;
        const Noted::Parts& at = w.kinds.Of(component);
        if (auto* renderer = Noted::Part<engine::ParticleEffect>(component, at[0])) {
            holds |= kRenderer;
            if (w.renderers) w.renderers->push_back(renderer);
        }
        if (auto* canvas = Noted::Part<engine::Canvas>(component, at[1])) {
            holds |= kCanvas;
            if (w.canvases) w.canvases->push_back(canvas);
        }
        if (auto* label = Noted::Part<LocalizeTextLabel>(component, at[2])) {
            holds |= kLabel;
            if (w.labels) w.labels->push_back(label);
        }
    }
    for (int i = 0, count = node.ChildCount(); i < count; ++i) holds |= walk(*node.Child(i), w);
    if (w.round != 0) note = {w.round, holds};
    return holds;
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
