#include "engine/object.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>

#include "engine/engine.h"
#include "engine/rect_transform.h"

namespace engine {

namespace {
// Above every new node's stamp, so the first change of a node stamps it.
thread_local std::uint64_t t_layout_round = 1;
thread_local std::uint64_t t_parent_moves = 0;
}  // namespace

thread_local constinit std::uint64_t detail::t_tree_edits = 0;

std::uint64_t LayoutRound() { return t_layout_round; }
void CloseLayoutRound() { ++t_layout_round; }

std::uint64_t ParentMoves() { return t_parent_moves; }

void Object::LayoutInputsChanged() {
    // A node stamped in this round has every node above it stamped too, so the climb stops there:
    // a run of changes in one subtree climbs to the root once.
    const std::uint64_t round = t_layout_round;
    if (_layout_round == round) return;
    _engine._layout_stamped = round;
    for (Object* node = this; node && node->_layout_round != round; node = node->_parent)
        node->_layout_round = round;
}

Object& Object::Create(std::string name) { return Engine::Current().CreateObject(std::move(name)); }

Object::Object(Engine& engine, std::string name) : _engine(engine), _name(std::move(name)) {}

int Object::InstanceID() const {
    static std::atomic<int> next{0};
    if (_instance_id == 0) _instance_id = ++next;
    return _instance_id;
}

Object::~Object() {
    // Freed by a parent or by the engine: the behaviours leave the update list with their object.
    for (auto& c : _components)
        if (Behaviour* b = c->as_behaviour()) _engine.unregister_behaviour(*b);
}

void Object::update_active_in_hierarchy() {
    const bool active = _active_self && (!_parent || _parent->_active_in_hierarchy);
    if (active == _active_in_hierarchy) return;  // then no flag below changes either
    _active_in_hierarchy = active;
    for (const auto& child : _children) child->update_active_in_hierarchy();
}

void Object::switch_active(bool active) {
    _active_self = active;
    LayoutInputsChanged();
    // Every flag is right before the first notice: a behaviour told it is enabled may look anywhere.
    update_active_in_hierarchy();
    // Below an inactive parent nothing in the subtree was enabled nor becomes so (a copy is built
    // under an inactive holder, its root switched on last): there is nothing to tell.
    if (_parent && !_parent->ActiveInHierarchy()) return;
    _engine.refresh_enabled_tree(*this);
}

void Object::SetParent(Object* parent) {
    if (parent == _parent) return;
    for (const Object* p = parent; p; p = p->_parent)
        if (p == this) return;  // never under its own subtree
    std::unique_ptr<Object> self = _parent ? _parent->detach_child(*this) : _engine.take_root(*this);
    if (!self) return;
    ++t_parent_moves;
    ++detail::t_tree_edits;
    _parent = parent;
    if (parent) {
        parent->_children.push_back(std::move(self));
        // From the new parent, not from here: this node may carry this round's stamp from where it was.
        parent->LayoutInputsChanged();
    } else {
        _engine.add_root(std::move(self));
    }
    RectSizesChanged();  // a rect's size follows its parent's
    update_active_in_hierarchy();
    // An inactive object's subtree is disabled wherever it stands.
    if (_active_self) _engine.refresh_enabled_tree(*this);
}

Object* Object::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<size_t>(index)].get();
}

int Object::SiblingIndex() const {
    if (!_parent) return 0;
    const auto& siblings = _parent->_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Object::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    const auto at =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (at == siblings.end()) return;
    std::unique_ptr<Object> self = std::move(*at);
    const size_t was = static_cast<size_t>(at - siblings.begin());
    siblings.erase(at);
    const size_t place = index < 0 ? 0 : std::min(static_cast<size_t>(index), siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(place), std::move(self));
    if (place != was) _parent->LayoutInputsChanged();
}

void Object::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(_parent->ChildCount());
}

Object* Object::FindChild(std::string_view name) const {
    // Siblings are mostly named alike and told apart at the end ("Food1", "Food2"), so a name of the
    // same length is checked at its last character before it is compared whole.
    const std::size_t size = name.size();
    for (const auto& child : _children) {
        const std::string& own = child->_name;
        if (own.size() != size) continue;
        if (size == 0 || (own[size - 1] == name[size - 1] &&
                          std::char_traits<char>::compare(own.data(), name.data(), size) == 0))
            return child.get();
    }
    return nullptr;
}

Object* Object::Find(std::string_view path) const {
    const Object* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        at = at->FindChild(name);
    }
    return const_cast<Object*>(at == this ? nullptr : at);
}

Object& Object::CreateChild(std::string name) { return _engine.CreateObject(std::move(name), this); }

void Object::Reserve(int children, int components) {
    // A copy has counted these lists in its block.
    const node_memory::ListsInBlock in_block;
    if (children > 0) _children.reserve(static_cast<size_t>(children));
    if (components > 0) _components.reserve(static_cast<size_t>(components));
}

int Object::CountDestroyVisits() const {
    int due = 0;
    for (const auto& c : _components) due += c->destroy_visits();
    return due;
}

void Object::remember(std::atomic<std::uint16_t>& type, std::size_t at, const void* hit,
                      std::ptrdiff_t delta) const {
    // With no components a look-up costs nothing, and most objects are asked first while they have
    // none (a copy asks for its rect before adding one): remembering would only be cleared again.
    if (_components.empty()) return;
    std::uint16_t id = type.load(std::memory_order_relaxed);
    if (id == 0) {
        // Numbers are given once per type for the whole program, whichever thread asks first; past
        // the last number a type is simply never remembered.
        static std::atomic<std::uint32_t> given{0};
        const std::uint32_t next = given.fetch_add(1, std::memory_order_relaxed) + 1;
        if (next > UINT16_MAX) return;
        std::uint16_t none = 0;
        id = type.compare_exchange_strong(none, static_cast<std::uint16_t>(next), std::memory_order_relaxed)
                 ? static_cast<std::uint16_t>(next)
                 : none;  // another thread gave it first
    }
    const bool fits = at == LookupMemo::kNone ||
                      (at < LookupMemo::kNone && delta % LookupMemo::kUnit == 0 &&
                       delta / LookupMemo::kUnit >= INT8_MIN && delta / LookupMemo::kUnit <= INT8_MAX);
    if (fits)
        for (unsigned i = 0; i < LookupMemo::kSlots; ++i)
            if (_lookup.type[i] == 0) {
                _lookup.type[i] = id;
                _lookup.at[i] = static_cast<std::uint8_t>(at);
                _lookup.delta[i] = static_cast<std::int8_t>(delta / LookupMemo::kUnit);
                return;
            }
    if (!_lookup.more) _lookup.more = std::make_unique<std::vector<LookupEntry>>();
    _lookup.more->push_back({id, hit});
}

bool Object::recall_more(std::uint16_t type, const void*& hit) const {
    for (const LookupEntry& entry : *_lookup.more)
        if (entry.type == type) {
            hit = entry.hit;
            return true;
        }
    return false;
}

void Object::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._object = this;
    _components.push_back(std::move(component));
    // A new component has been told nothing yet, and its type's hook is counted by AddComponent; its
    // token may have been asked for before it was added.
    if (c._life) note_destroy_visits(1);
    ++detail::t_tree_edits;
    _lookup.Clear();
    LayoutInputsChanged();
    if (IsRect(c)) RectSizesChanged();  // a rect below may now have a parent rect
    Behaviour* behaviour = c.as_behaviour();
    // The engine is called only where it has something to do: a copy adds thousands of behaviours
    // below its inactive root, none of them in need of a notice yet, most of them without frame hooks.
    if (behaviour && behaviour->in_frame()) _engine.register_behaviour(*behaviour);
    c.Awake();
    if (behaviour && !c._destroyed && behaviour->enable_notice_due()) _engine.refresh_enabled(*behaviour);
}

std::unique_ptr<Object> Object::detach_child(Object& child) {
    auto it =
        std::find_if(_children.begin(), _children.end(), [&](const auto& p) { return p.get() == &child; });
    if (it == _children.end()) return nullptr;
    std::unique_ptr<Object> out = std::move(*it);
    _children.erase(it);
    out->_parent = nullptr;
    ++detail::t_tree_edits;
    LayoutInputsChanged();
    return out;
}

std::unique_ptr<Component> Object::detach_component(Component& component) {
    auto it = std::find_if(_components.begin(), _components.end(),
                           [&](const auto& p) { return p.get() == &component; });
    if (it == _components.end()) return nullptr;
    std::unique_ptr<Component> out = std::move(*it);
    _components.erase(it);
    note_destroy_visits(-out->destroy_visits());
    _lookup.Clear();
    ++detail::t_tree_edits;
    LayoutInputsChanged();
    if (IsRect(*out)) RectSizesChanged();
    return out;
}

}  // namespace engine
