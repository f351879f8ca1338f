/*
 * Helpers that change nodes in place and mostly do nothing for a null node. The tap pulse is the
 * one with memory: it keeps the resting scale in a small component on the node, so a later pulse
 * can start from it. The level helpers search for numbered children, and ChangeParent derives
 * local values from world values. The shuffle works on positions through a swap callback, which
 * lets the header's template serve any element type.
 */
#include "game/restaurant/restaurant_component_extension.h"

#include <algorithm>
#include <string>

#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/skeleton_animation.h"
#include "engine/skeleton_graphic.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "framework/core/logger.h"
#include "game/restaurant/c_restaurant.h"
#include "game/restaurant/i_restaurant_component.h"
#include "game/restaurant/restaurant_tag.h"
#include "platform/crypto.h"

namespace game {

namespace {

constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.08f;

// The resting scale of a pulsed node and its running pulse, kept on the node itself: a node's own
// record cannot be mistaken for another node's of the same names, nor outlive the node.
class ScalePulseState : public engine::Component {
public:
    engine::Vector3 Resting = engine::Vector3::One();
    engine::SequenceHandle Pulse;

    // A copied node keeps its resting scale; the running pulse stays with the original.
    static void VisitFields(engine::FieldVisitor<ScalePulseState> auto& v) {
        v.State(&ScalePulseState::Resting);
    }
};

// A tagged node below another tagged node is collected as well. Both then pulse and their scales
// multiply on screen, up to 1.1 * 1.1 = 1.21 for the inner one.
void collect_tagged(engine::Object& node, std::vector<engine::Object*>& out) {
    if (!node.ActiveSelf()) return;
    if (RestaurantTag::CompareTag(node, CRestaurant::Tag_DoScale)) out.push_back(&node);
    for (int i = 0; i < node.ChildCount(); ++i) collect_tagged(*node.Child(i), out);
}

void pulse(engine::Object& node) {
    ScalePulseState* state = node.GetComponent<ScalePulseState>();
    if (!state) {
        state = &node.AddComponent<ScalePulseState>();
        // The resting scale is read only at the first pulse. A scale set elsewhere later is
        // replaced by this recorded one at the next pulse.
        state->Resting = node.GetTransform().LocalScale();
    } else {
        // The old sequence has to go first, or it would keep writing the scale against the new
        // one.
        if (state->Pulse) engine::Tweens::Kill(state->Pulse);
        node.GetTransform().SetLocalScale(state->Resting);
    }
    const engine::Vector3 rest = state->Resting;
    state->Pulse = engine::Tweens::NewSequence();
    state->Pulse->Append(engine::Tweens::ScaleTo(node, rest * kPulseScale, kPulseSeconds));
    state->Pulse->Append(engine::Tweens::ScaleTo(node, rest, kPulseSeconds));
}

}  // namespace

void RestaurantComponentExtension::SetActive(const engine::Component* component, bool active) {
    if (component) component->GetObject().SetActive(active);
}

void RestaurantComponentExtension::SetActive(engine::Object* node, bool active) {
    if (node) node->SetActive(active);
}

engine::Object* RestaurantComponentExtension::RefreshCurrentLevelTransform(engine::Object* node, int level,
                                                                           std::string_view child_prefix) {
    if (!node) return nullptr;
    engine::Object* chosen = nullptr;
    engine::Object* highest = nullptr;
    for (int n = 0; n <= 2; ++n) {
        engine::Object* child = node->FindChild(std::string(child_prefix) + std::to_string(n));
        if (!child) continue;
        child->SetActive(n == level);
        if (n == level) chosen = child;
        highest = child;
    }
    // The loop runs upwards, so `highest` ends as the child with the largest number. For level 2
    // with only Level0 and Level1 present, the loop hides both and Level1 is then shown again.
    if (!chosen && highest) {
        highest->SetActive(true);
        chosen = highest;
    }
    return chosen;
}

// There is no fallback here, unlike in RefreshCurrentLevelTransform: a level without a child of
// its own leaves the other level children hidden.
void RestaurantComponentExtension::RefreshCurrentLevelActive(engine::Object* node, int level) {
    if (!node) return;
    for (int n = 0; n <= 2; ++n)
        if (engine::Object* child = node->FindChild("Level" + std::to_string(n)))
            child->SetActive(n == level);
}

void RestaurantComponentExtension::ChangeParent(engine::Object* node, engine::Object* parent,
                                                bool reset_mat) {
    if (!node) return;
    engine::Transform& t = node->GetTransform();
    // The world values are read before SetParent, because the same local values mean another place
    // under a new parent.
    const engine::Vector3 position = t.Position();
    const engine::Quaternion rotation = t.Rotation();
    const engine::Vector3 scale = t.LossyScale();
    node->SetParent(parent);
    if (reset_mat) {
        t.SetLocalScale(engine::Vector3::One());
        t.SetLocalPosition({});
        t.SetLocalRotation({});
        return;
    }
    t.SetPosition(position);
    if (parent) {
        const engine::Transform& p = parent->GetTransform();
        // World rotation is the parent's rotation times the local one, so the parent's inverse
        // gives the local rotation back.
        t.SetLocalRotation(p.Rotation().Inverse() * rotation);
        // A world scale of 2 under a parent of scale 4 becomes a local scale of 0.5. On an axis
        // where the parent's scale is 0, the world scale is used as it is to avoid dividing by
        // zero.
        const engine::Vector3 ps = p.LossyScale();
        t.SetLocalScale({ps.x != 0.f ? scale.x / ps.x : scale.x, ps.y != 0.f ? scale.y / ps.y : scale.y,
                         ps.z != 0.f ? scale.z / ps.z : scale.z});
    } else {
        t.SetLocalRotation(rotation);
        t.SetLocalScale(scale);
    }
}

void RestaurantComponentExtension::DoScale(engine::Object* node, bool check_tag) {
    if (!node) return;
    std::vector<engine::Object*> nodes;
    if (check_tag)
        collect_tagged(*node, nodes);
    else
        nodes.push_back(node);
    for (engine::Object* target : nodes) pulse(*target);
}

void RestaurantComponentExtension::DoClickScale(IRestaurantComponent& component) {
    DoScale(component.Transform(), /*check_tag=*/true);
}

void RestaurantComponentExtension::DoDoubleClickScale(IRestaurantComponent& component) {
    DoScale(component.Transform(), /*check_tag=*/true);
}

void RestaurantComponentExtension::ResetSkeletonAnimation(engine::Object* node) {
    if (!node) return;
    const engine::SkeletonGraphic* graphic = node->GetComponent<engine::SkeletonGraphic>();
    engine::SkeletonAnimation* animation = graphic ? graphic->Animation() : nullptr;
    if (!animation) return;
    animation->SetToSetupPose();
    // The tracks are cleared before the starting animation is set, since clearing them afterwards
    // would remove it again.
    animation->ClearTracks();
    if (animation->StartingAnimation().empty()) return;
    if (animation->SetAnimation(0, animation->StartingAnimation(), animation->StartingLoop()))
        animation->SetTrackTime(0, 0.f);
}

RestaurantComponentExtension::ByteSource RestaurantComponentExtension::CryptoByteSource() {
    return [](std::uint8_t& byte) { return platform::CryptoRandomBytes({&byte, 1}); };
}

bool RestaurantComponentExtension::shuffle_positions(
    std::size_t count, const ByteSource& source, const std::function<void(std::size_t, std::size_t)>& swap) {
    // For 256 elements 255 / 256 is 0, so the bound would be 0 and each byte would be drawn again
    // without end.
    if (count > MaxShuffleCount) {
        vexa::Logger::Error(
            "RestaurantComponentExtension.Shuffle: {0} elements, at most {1}; left unshuffled",
            static_cast<std::uint64_t>(count), static_cast<std::uint64_t>(MaxShuffleCount));
        return false;
    }
    for (std::size_t n = count; n > 1;) {
        // Bytes at or above the largest multiple of n below 256 would favour the low places.
        const std::size_t bound = n * (255 / n);
        std::uint8_t byte = 0;
        // For n = 10 the bound is 250: bytes 250 to 255 are drawn again, and the 250 others give
        // each of the ten places 25 bytes.
        do {
            if (!source || !source(byte)) {
                vexa::Logger::Error(
                    "RestaurantComponentExtension.Shuffle: no random byte; left part-shuffled");
                return false;
            }
        } while (byte >= bound);
        const std::size_t k = byte % n;
        --n;
        // After the decrement n is the last place not yet settled. k can be equal to it, so the
        // callback must accept two equal positions.
        swap(k, n);
    }
    return true;
}

std::vector<std::string> RestaurantComponentExtension::SplitNames(const std::string& text) {
    // Trays and orders split names each time they draw a dish: a stream costs more to set up than
    // the whole split.
    std::vector<std::string> parts;
    // In "a,,b" the pieces begin at 0, 2 and 3, and the one at 2 is empty and skipped. Without a
    // further comma the end is the text's size, so the next begin lies past it and the loop stops.
    // Spaces around a name are kept.
    for (size_t begin = 0; begin <= text.size();) {
        const size_t end = std::min(text.find(',', begin), text.size());
        if (end > begin) parts.emplace_back(text, begin, end - begin);
        begin = end + 1;
    }
    return parts;
}

}  // namespace game
