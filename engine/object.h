#pragma once
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/component_cast.h"
#include "engine/node_block.h"
#include "engine/transform.h"

namespace engine {

namespace detail {
class CopyBuilder;  // object_template.cpp
}

// A node of the scene graph: a name, an active flag, a transform, ordered children and components.
// An object owns its children and its components; Destroy marks it and the engine frees it at the
// end of the frame.
class Object {
public:
    // A new root object in the current engine.
    static Object& Create(std::string name);
    Object(Engine& engine, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();
    // Objects are placed in the block of the copy that makes them, when there is one (node_block.h).
    static void* operator new(std::size_t size) { return node_memory::Allocate(size); }
    static void operator delete(void* place, std::size_t size) noexcept { node_memory::Free(place, size); }

    Engine& GetEngine() const { return _engine; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // Writes the name over the one it has, in its room when it fits: no new string for a caller that
    // names many objects alike.
    void AssignName(std::string_view name) { _name.assign(name); }
    // Made when first asked for: most objects are never watched, and the token is an allocation each.
    const LifeToken& Life() const {
        if (!_life) _life = MakeLifeToken();
        return _life;
    }
    bool IsDestroyed() const { return _destroyed; }
    // A number no other object of the run has, given when first asked for.
    int InstanceID() const;

    bool ActiveSelf() const { return _active_self; }
    // Kept up to date by SetActive and SetParent, so asking costs nothing however deep the object is.
    bool ActiveInHierarchy() const { return _active_in_hierarchy; }
    // Most calls find the flag as asked already: they end here, without the call that switches it.
    void SetActive(bool active) {
        if (_active_self != active) switch_active(active);
    }

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    Object* Parent() const { return _parent; }
    // Moves the object under `parent`, or to the engine's roots when null. Keeps local values.
    void SetParent(Object* parent);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Object* Child(int index) const;
    int SiblingIndex() const;
    // Moves the object to that place among its siblings (clamped to their range; a negative index is
    // the first place), so it is drawn before the ones after it. Nothing for a root object.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // The descendant at a relative path of names ("A/B/C"); names may hold blanks and brackets.
    Object* Find(std::string_view path) const;
    Object* FindChild(std::string_view name) const;
    // A new child object, last among the children.
    Object& CreateChild(std::string name);
    // Room for that many children and components in all, for a caller that knows how many it adds
    // (a copy of a template or of a subtree): the lists are then made once instead of grown.
    void Reserve(int children, int components);

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(HasFieldList<T> || !InheritsFieldList<T>,
                      "a component deriving from one that lists its fields lists its own "
                      "(InheritFields<Base> and its own fields; see component_fields.h)");
        static_assert(alignof(T) <= alignof(std::max_align_t),
                      "components are placed at the heap's alignment");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        if constexpr (HasFieldList<T>) static_cast<Component&>(ref)._type = fields_detail::type_of<T>();
        if constexpr (detail::defines_on_destroy<T>()) {
            static_cast<Component&>(ref)._destroy_hook = true;
            note_destroy_visits(1);
        }
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            static_cast<Behaviour&>(ref)._frame_hooks = Behaviour::FrameHooksOf<T>();
            static_cast<Component&>(ref)._is_behaviour = true;
        }
        attach(std::move(component));
        return ref;
    }
    // The first component, in the order they were added, that is a T (a class or an interface) and
    // is not marked for destruction. Answers are remembered per type until the component list changes
    // or one of its components is marked.
    template <class T>
    T* GetComponent() const {
        if (const std::uint16_t type = lookup_type<T>.load(std::memory_order_relaxed)) {
            for (unsigned i = 0; i < LookupMemo::kSlots; ++i)
                if (_lookup.type[i] == type) {
                    if (_lookup.at[i] == LookupMemo::kNone) return nullptr;
                    char* const at = reinterpret_cast<char*>(_components[_lookup.at[i]].get());
                    return reinterpret_cast<T*>(at + std::ptrdiff_t{_lookup.delta[i]} * LookupMemo::kUnit);
                }
            if (_lookup.more)
                if (const void* hit = nullptr; recall_more(type, hit))
                    return static_cast<T*>(const_cast<void*>(hit));
        }
        for (std::size_t i = 0; i < _components.size(); ++i) {
            Component* const c = _components[i].get();
            if (auto* hit = detail::component_cast<T>(c); hit && !c->_destroyed) {
                remember(lookup_type<T>, i, hit, reinterpret_cast<char*>(hit) - reinterpret_cast<char*>(c));
                return hit;
            }
        }
        remember(lookup_type<T>, std::size_t{LookupMemo::kNone}, nullptr, 0);
        return nullptr;
    }
    template <class T>
    T& GetOrAddComponent() {
        if (T* found = GetComponent<T>()) return *found;
        return AddComponent<T>();
    }
    // Depth first, this object included, skipping inactive objects unless asked.
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) const {
        if (!include_inactive && !ActiveInHierarchy()) return nullptr;
        if (T* found = GetComponent<T>()) return found;
        for (const auto& child : _children)
            if (T* found = child->GetComponentInChildren<T>(include_inactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children(include_inactive, out);
        return out;
    }
    // GetComponentsInChildren for several types in one walk: each list gets, appended, what that call
    // would answer for its type, in the same order.
    template <class... Ts>
    void CollectComponentsInChildren(bool include_inactive, std::vector<Ts*>&... outs) const {
        collect_in_children(include_inactive, outs...);
    }
    int ComponentCount() const { return static_cast<int>(_components.size()); }
    // In the order they were added; one marked for destruction stays until the end of the frame.
    Component& ComponentAt(int index) const { return *_components[static_cast<size_t>(index)]; }

    // A layout reads a subtree's rects, texts, sprites, active flags, children, components and its
    // controllers' settings. Whatever changes one of those tells the node it changed, which stamps it
    // and every node above it with the current layout round (see LayoutRound), so a controller whose
    // node carries no later stamp than its last run has had nothing below it change since.
    void LayoutInputsChanged();
    std::uint64_t LayoutChangedIn() const { return _layout_round; }

    // What the hit test found in this subtree when it last walked it (ui_raycast.cpp), with the
    // layout round of that walk. Whatever changes what it counts (a component added or marked, a
    // child made, moved or marked, a node switched on or off, a behaviour enabled) stamps the node
    // as above, so the note holds while the node's stamp is earlier than the note's round. While it
    // holds, so does what it says of the node's own components, which a walk then need not ask.
    struct HitTestNote {
        std::uint64_t round = 0;  // never walked: no stamp is earlier
        std::int32_t graphics = 0;
        std::uint8_t holds = 0;
        std::uint8_t own = 0;      // the walk's bits for the node itself (ui_raycast.cpp)
        std::uint8_t rect_at = 0;  // the places of its rect and its graphic among its components
        std::uint8_t graphic_at = 0;
    };
    HitTestNote& HitNote() const { return _hit_note; }
    // Which of the kinds a window's walks look for (framework/ui/kind_walk.cpp) this subtree holds,
    // inactive and marked nodes included, with the layout round of the walk that wrote it: it holds
    // as the hit note does. The round is kept in 32 bits so that the note fits beside the others; a
    // walk in a later round writes no note, and one written before never holds past a later stamp.
    struct KindsNote {
        std::uint32_t round = 0;  // never walked
        std::uint8_t holds = 0;
    };
    KindsNote& KindNote() const { return _kinds_note; }

    // For checks: what the destroy walk has to do for its components, as kept (see _destroy_visits)
    // and as counted afresh from the components.
    int KeptDestroyVisits() const { return _destroy_visits; }
    int CountDestroyVisits() const;

private:
    void switch_active(bool active);
    friend class Engine;
    friend class Component;  // a component's first life token is counted (note_destroy_visits)
    // Copies of templates and subtrees make their nodes whole, in place, as the engine would one by one.
    friend class detail::CopyBuilder;
    // A small number per type asked for, given when first asked (0 until then), so that an answer
    // fits in a few bytes beside the object (LookupMemo).
    template <class T>
    static inline std::atomic<std::uint16_t> lookup_type{0};
    struct LookupEntry {
        std::uint16_t type;
        const void* hit;  // the component as a T; null when no component is a T
    };
    // Most objects asked are asked about a few types: their answers sit in the slots, in the room a
    // list took before, as the place of the component in _components and the distance from that
    // Component to its T in pointer-sized units (both begin with a table pointer) (kNone: no T). Only
    // answers past the slots, and those that do not fit them (a late place, a T far inside its
    // component), go to a list on the heap, so most objects asked never allocate for it.
    struct LookupMemo {
        static constexpr unsigned kSlots = 4;
        static constexpr std::uint8_t kNone = 255;
        static constexpr std::ptrdiff_t kUnit = alignof(void*);
        std::unique_ptr<std::vector<LookupEntry>> more;
        std::uint16_t type[kSlots] = {};  // 0: an empty slot; the slots fill in order
        std::uint8_t at[kSlots] = {};
        std::int8_t delta[kSlots] = {};
        void Clear() {
            std::fill(std::begin(type), std::end(type), std::uint16_t{0});
            if (more) more->clear();
        }
    };
    void remember(std::atomic<std::uint16_t>& type, std::size_t at, const void* hit,
                  std::ptrdiff_t delta) const;
    bool recall_more(std::uint16_t type, const void*& hit) const;
    // One type's share of a walk: its casts remembered for the walk, and where its hits go.
    template <class T>
    struct ChildrenCollector {
        std::vector<T*>& out;
        detail::ComponentCastCache<T> cast{};
        void take(Component* component) {
            if (T* hit = cast(component)) out.push_back(hit);
        }
    };
    template <class... Ts>
    void collect_in_children(bool include_inactive, std::vector<Ts*>&... outs) const {
        // Asked once here: below an object active in the hierarchy, a child is so exactly when it is
        // active itself, so the walk never climbs back to the root for each node.
        if (!include_inactive && !ActiveInHierarchy()) return;
        collect_with(include_inactive, ChildrenCollector<Ts>{outs}...);
    }
    template <class... Collectors>
    void collect_with(bool include_inactive, Collectors... collectors) const {
        collect_tree(*this, include_inactive, collectors...);
    }
    template <class... Collectors>
    static void collect_tree(const Object& node, bool include_inactive, Collectors&... collectors) {
        for (const auto& c : node._components)
            if (!c->_destroyed) (collectors.take(c.get()), ...);
        for (const auto& child : node._children)
            if (include_inactive || child->_active_self)
                collect_tree(*child, include_inactive, collectors...);
    }
    // A node of a copy, named as its source, under `parent` (already in the copy, inactive while the
    // copy is built). The name is copied straight into place: a copy makes thousands of nodes.
    Object(Engine& engine, const std::string& name, Object& parent, bool active)
        : _engine(engine),
          _name(name),
          _active_self(active),
          _active_in_hierarchy(active && parent._active_in_hierarchy),
          _parent(&parent) {
        parent.LayoutInputsChanged();
    }
    // Sets the flag from the object's own and its parent's, and its subtree's below it where it changed.
    void update_active_in_hierarchy();
    void attach(std::unique_ptr<Component> component);
    void notify_active_changed(bool was_active);
    // A component gained or lost reasons for the destroy walk's visit (see _destroy_visits).
    void note_destroy_visits(int change) {
        if (_destroy_visits == kManyDestroyVisits) return;
        const int count = _destroy_visits + change;
        assert(count >= 0);
        _destroy_visits = static_cast<std::uint8_t>(count < kManyDestroyVisits ? count : kManyDestroyVisits);
    }
    std::unique_ptr<Object> detach_child(Object& child);
    std::unique_ptr<Component> detach_component(Component& component);

    Engine& _engine;
    std::string _name;
    mutable LifeToken _life;       // see Life()
    mutable int _instance_id = 0;  // see InstanceID()
    bool _active_self = true;
    bool _active_in_hierarchy = true;  // _active_self and the parent's flag: see ActiveInHierarchy
    bool _destroyed = false;
    // What the destroy walk has to do for its components, summed over them: their types' OnDestroy,
    // task owners' tokens, enabled notices to take back. Most nodes have nothing, and the walk then
    // leaves their components' memory alone until they are freed. At its top the count stays there
    // and the walk visits every component, as it would with the count unknown.
    static constexpr std::uint8_t kManyDestroyVisits = 255;
    std::uint8_t _destroy_visits = 0;
    Object* _parent = nullptr;
    std::uint64_t _layout_round = 0;  // see LayoutInputsChanged
    mutable HitTestNote _hit_note;    // see HitNote
    mutable KindsNote _kinds_note;    // see KindNote
    Transform _transform{*this};
    std::vector<std::unique_ptr<Object>, node_memory::ListAllocator<std::unique_ptr<Object>>> _children;
    std::vector<std::unique_ptr<Component>, node_memory::ListAllocator<std::unique_ptr<Component>>>
        _components;
    // Cleared whenever _components changes and when one of them is marked (Engine::Destroy).
    mutable LookupMemo _lookup;
};

// The round a layout change is stamped with now. The layout runner closes a round each time the
// inputs it keeps are those of the tree as it stands, so a stamp no later than a controller's last
// kept round means nothing below it changed since. Per thread, as every engine is used from the one
// thread that made it; rounds only grow, whichever engine closes one.
std::uint64_t LayoutRound();
void CloseLayoutRound();

// A count of the moves of objects to another parent on this thread. An object is otherwise given its
// parent once, when it is made, and freed with it, so while the count stays, every living object has
// the ancestors it had: what rests on them (the service host above a component) need not be looked
// for again.
std::uint64_t ParentMoves();

// A count of the changes on this thread to which components objects hold and which children: a
// component added, marked or taken off, an object moved or taken out of its parent. A copy that sees
// as many changes while it is built as it added components knows its nodes hold exactly what it made.
namespace detail {
extern thread_local constinit std::uint64_t t_tree_edits;
}
inline std::uint64_t TreeEdits() { return detail::t_tree_edits; }

}  // namespace engine
