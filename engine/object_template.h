#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/component_cast.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {

class ObjectTemplate;

namespace detail {
struct ComponentSpec;
struct TemplateInstance;
class TemplateJson;
Object& BuildFromTemplate(const ObjectTemplate& source, Object* parent, const Vector3* local_position);
// For tests, which see that both ways of reading a template's text give one answer: true when the
// fast JSON reader takes the text whole (the general parser reads the others), and true when both
// readers take it and read the same values.
bool IsReadFast(std::string_view json);
bool ReadersAgree(std::string_view json);
// True when the first of the fast readers, the document parser, takes the text.
bool IsReadByDocument(std::string_view json);
// A component's properties keep one bit per member name, set when the template is read, so that a
// copy settles most missing keys without a search.
constexpr std::uint64_t PropertyNameBit(std::string_view name) {
    if (name.empty()) return 1;
    const std::size_t mix = name.size() * 7 + static_cast<unsigned char>(name.front()) +
                            static_cast<unsigned char>(name.back()) * 3u;
    return std::uint64_t{1} << (mix & 63u);
}
}  // namespace detail

// The pairs of source and copy made by one copy of a live subtree. Pairs are gathered while the copy
// is built and looked up once it stands, so they are kept in two flat lists, sorted when first looked
// up; a source added again maps to its last copy.
class CopyMap {
public:
    void Add(const Object& source, Object& copy) {
        if (_fill) fill();
        _objects.Add(&source, &copy, _filling);
    }
    void Add(const Component& source, Component& copy) {
        if (_fill) fill();
        _components.Add(&source, &copy, _filling);
    }
    // Room for that many pairs of each kind, for a copy that knows its size.
    void Reserve(std::size_t objects, std::size_t components) {
        _objects.pairs.reserve(objects);
        _components.pairs.reserve(components);
    }
    // Pairs that a copy already holds in lists of its own are added by `fill` (each source once, so
    // that their order need not be kept) when a reference is first turned, before any pair added
    // since: most copies turn none, and would only have filled the map for nothing.
    using Fill = void (*)(const void* lists, CopyMap& map);
    void FillWhenFirstLookedUp(Fill fill, const void* lists) {
        _fill = fill;
        _fill_lists = lists;
    }
    // No pairs, the room kept, for a map used again.
    void Clear() {
        _objects.pairs.clear();
        _objects.sorted = true;
        _objects.distinct = true;
        _components.pairs.clear();
        _components.sorted = true;
        _components.distinct = true;
        _fill = nullptr;
        _fill_lists = nullptr;
        _filling = false;
    }

    // The copy of `source` when it lies in the copied subtree; otherwise `source` itself, so a
    // reference to something outside keeps pointing there.
    Object* Map(Object* source) const;
    Component* Map(Component* source) const;
    template <class T>
    requires std::is_base_of_v<Component, T> T* Map(T* source) const {
        if (!source) return nullptr;
        return detail::component_cast<T>(Map(static_cast<Component*>(source)));
    }
    template <class T>
    Ref<T> Map(const Ref<T>& source) const {
        return Ref<T>(Map(source.Get()));
    }

private:
    template <class T>
    struct Pairs {
        mutable std::vector<std::pair<const T*, T*>> pairs;
        mutable bool sorted = true;
        // No source is in the list twice, so any sort keeps each source's one copy.
        mutable bool distinct = true;
        void Add(const T* source, T* copy, bool known_distinct) {
            if (!pairs.empty() && !std::less<const T*>{}(pairs.back().first, source)) {
                sorted = false;
                distinct = distinct && known_distinct;
            }
            pairs.emplace_back(source, copy);
        }
        T* Find(const T* source) const;  // null when it is not a source
    };
    // Runs the fill that is due, if one is.
    void fill() const;
    Pairs<Object> _objects;
    Pairs<Component> _components;
    mutable Fill _fill = nullptr;
    mutable const void* _fill_lists = nullptr;
    // The pairs being added come from a fill into an empty map, so none is there twice.
    bool _filling = false;
};

// The properties one template component is built with. A reference names a node of the same
// template ({"$ref": "Panel/Close"}, "" for the root) or a component on it ({"$ref": "Panel/Close",
// "component": "Button"}) and reads as the matching part of the copy being built. A value of the
// wrong kind reads as the fallback and is reported; a missing one reads as the fallback.
class TemplateProperties {
public:
    TemplateProperties(const ObjectTemplate& owner, const detail::ComponentSpec& spec,
                       const detail::TemplateInstance& instance);

    bool Has(std::string_view key) const { return may_have(key) && has(key); }
    // The value at `key`: nothing when it is missing, and nothing (reported) when it is of another
    // kind. For bool, int, float, std::string, std::string_view (a view of the template's own text,
    // valid while the template lives), Vector2, Vector3, std::vector<std::string>, Object* (a node
    // reference) and std::vector<Object*>.
    template <class V>
    std::optional<V> Find(std::string_view key) const {
        if (!may_have(key)) return std::nullopt;
        return find<V>(key);
    }
    // A component reference: the component when it is a C, null when it is another type.
    template <class C>
    std::optional<C*> FindComponent(std::string_view key) const {
        if (!may_have(key)) return std::nullopt;
        if (auto found = find_component(key)) return detail::component_cast<C>(*found);
        return std::nullopt;
    }

    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.f) const;
    Vector2 GetVector2(std::string_view key, Vector2 fallback = {}) const;
    Vector3 GetVector3(std::string_view key, Vector3 fallback = {}) const;
    std::vector<std::string> GetStringList(std::string_view key) const;
    // The value as JSON text, for component types with structured data of their own; empty when absent.
    std::string GetJson(std::string_view key) const;
    // The same value as the general parser's document (null when absent), for a type that reads it
    // as a document: no text is written to be parsed again.
    nlohmann::json GetJsonValue(std::string_view key) const;

    Object* GetObject(std::string_view key) const;
    std::vector<Object*> GetObjects(std::string_view key) const;

    // A shared resource named in the properties (an image's atlas), asked of `load` once per copy
    // being built and name: a non-null answer is kept until the copy stands and given again, since a
    // big template names the same few resources on hundreds of nodes. `kind` tells lists of names apart.
    template <class T>
    std::shared_ptr<const T> LoadOncePerCopy(const void* kind, std::string_view name,
                                             std::shared_ptr<const T> (*load)(const std::string&)) const {
        if (auto kept = find_kept(kind, name)) return std::static_pointer_cast<const T>(std::move(kept));
        std::shared_ptr<const T> loaded = load(std::string(name));
        if (loaded) keep(kind, name, loaded);
        return loaded;
    }
    template <class T>
    T* GetComponent(std::string_view key) const {
        return FindComponent<T>(key).value_or(nullptr);
    }

private:
    // A key whose bit is clear among the component's member names is missing, which settles most keys
    // a component's field list asks for without a search (a type lists every key it may read, a
    // template sets a few). A bit set by another name only costs the search.
    bool may_have(std::string_view key) const { return (_names & detail::PropertyNameBit(key)) != 0; }
    bool has(std::string_view key) const;
    template <class V>
    std::optional<V> find(std::string_view key) const;
    std::optional<Component*> find_component(std::string_view key) const;
    std::shared_ptr<const void> find_kept(const void* kind, std::string_view name) const;
    void keep(const void* kind, std::string_view name, std::shared_ptr<const void> resource) const;
    void report(std::string_view key, std::string_view expected) const;

    const ObjectTemplate& _owner;
    const detail::ComponentSpec& _spec;
    const detail::TemplateInstance& _instance;
    std::uint64_t _names;  // the component's own, made when the template was read
    // Where the properties' members lie in the template's JSON, found once for all the keys a
    // component's field list asks for.
    const detail::TemplateJson& _json;
    std::uint32_t _first_member = 0;
    std::uint32_t _member_count = 0;
};

// The component types that templates may name: a fixed table filled in code (each layer registers
// its own types at start-up). Nothing outside it can be made from a template's text. A type's
// template properties are its field list's keys (see component_fields.h), the same list its copies
// are made from.
class ComponentFactory {
public:
    // Registers T under `type_name`. Registering a name again for the same type changes nothing; false
    // (with an error line) when the name belongs to another type.
    template <class T>
    static bool Register(std::string type_name) {
        static_assert(std::is_base_of_v<Component, T>, "a template type must be a component");
        static_assert(HasFieldList<T>, "a template type lists its fields (see component_fields.h)");
        return add(
            std::move(type_name), typeid(T), std::is_base_of_v<Behaviour, T>,
            [](Object& object) -> Component& { return object.AddComponent<T>(); },
            fields_detail::type_of<T>()->read, sizeof(T));
    }
    static bool IsRegistered(std::string_view type_name);

private:
    using Read = void (*)(Component&, const TemplateProperties&);
    static bool add(std::string type_name, std::type_index type, bool is_behaviour,
                    Component& (*create)(Object&), Read read, std::size_t size);
};

// A parsed object template: a node tree with names, active flags, transforms, and components with
// their properties. Everything is checked when it is parsed (JSON form, component types, references),
// so building copies from it cannot fail on the template's account.
//
// Form: {"name": "Window", "active": true, "transform": {"position": [x, y, z],
// "rotation": [x, y, z, w], "scale": [x, y, z]}, "components": [{"type": "Button", "enabled": true,
// "properties": {...}}], "children": [ ...nodes... ]}; only "name" is required.
class ObjectTemplate {
    struct Private {};

public:
    // The template, or null with the reason in `error` (or, without `error`, in the engine's log)
    // when the text is not well-formed JSON, breaks the form or names an unknown component type.
    static std::shared_ptr<const ObjectTemplate> Parse(std::string_view json, std::string name,
                                                       std::string* error = nullptr);
    // The same for a text followed by at least kReadPadding readable bytes, which is then read where
    // it lies instead of being copied first.
    static constexpr std::size_t kReadPadding = 64;
    static std::shared_ptr<const ObjectTemplate> ParsePadded(std::string_view json, std::string name,
                                                             std::string* error = nullptr);

    explicit ObjectTemplate(Private);
    ObjectTemplate(const ObjectTemplate&) = delete;
    ObjectTemplate& operator=(const ObjectTemplate&) = delete;
    ~ObjectTemplate();

    // The name it was loaded by (its resource path).
    const std::string& Name() const { return _name; }
    const std::string& RootName() const;
    int NodeCount() const;
    // True when the template has a node at the path below its root ("Panel/Close"); "" is the root.
    // Code that looks nodes up by name can check a template for them when it loads.
    bool HasNode(std::string_view path) const;

private:
    static std::shared_ptr<const ObjectTemplate> parse(std::string_view json, std::string name,
                                                       std::string* error, bool padded);
    friend class TemplateProperties;
    friend Object& detail::BuildFromTemplate(const ObjectTemplate& source, Object* parent,
                                             const Vector3* local_position);
    struct Data;
    std::string _name;
    std::unique_ptr<Data> _data;
};

// A copy of the template's tree under `parent` (a new root object when null). The copy's name is the
// template root's name followed by "(Clone)". Components get their properties once every node and
// component of the copy exists; they are enabled after that, so OnEnable sees the properties (Awake
// runs as each is attached, before).
Object& Instantiate(const ObjectTemplate& source, Object* parent);
Object& Instantiate(const ObjectTemplate& source, Object* parent, Vector3 local_position);
// A copy of a live subtree with its components under `parent`; its name gets "(Clone)". Each component
// is copied by its type's field list; components of types that list none are left out of the copy
// and reported.
Object& Instantiate(const Object& source, Object* parent);
// What a copy of a live subtree reads of its source before it makes anything: the nodes in the
// copy's order with their parents and counts of children, and the components to copy. A caller that
// copies one source over and over (a pool's kept copy) keeps it, and a copy then reads the source's
// shape from it instead of walking the source again, for as long as nothing below the source has
// changed (a change stamps the source: Object::LayoutChangedIn).
class CopyPlan {
public:
    struct Node {
        const Object* source;
        int parent;
        int children = 0;  // those copied
    };

private:
    friend Object& Instantiate(const Object& source, Object* parent, CopyPlan& plan);
    friend struct CopyPlanAccess;
    std::vector<Node> _order;
    std::vector<std::pair<std::size_t, Component*>> _from_list;
    std::size_t _bytes = 0;
    Ref<const Object> _source;
    std::uint64_t _stamp = 0;  // the source's stamp when the shape was taken
    bool _lent = false;        // its lists are with a copy being made, which gives them back
};
// The same copy as Instantiate(source, parent), the shape taken from `plan` while it still holds for
// `source`, and kept in it otherwise.
Object& Instantiate(const Object& source, Object* parent, CopyPlan& plan);
// A copy of one component's listed fields on `target`, references left as they are; null (and a
// warning) for a type that lists no fields.
Component* CopyComponent(const Component& source, Object& target);

// The value kinds TemplateProperties::Find reads.
template <>
std::optional<bool> TemplateProperties::find<bool>(std::string_view key) const;
template <>
std::optional<int> TemplateProperties::find<int>(std::string_view key) const;
template <>
std::optional<float> TemplateProperties::find<float>(std::string_view key) const;
template <>
std::optional<std::string> TemplateProperties::find<std::string>(std::string_view key) const;
template <>
std::optional<std::string_view> TemplateProperties::find<std::string_view>(std::string_view key) const;
template <>
std::optional<Vector2> TemplateProperties::find<Vector2>(std::string_view key) const;
template <>
std::optional<Vector3> TemplateProperties::find<Vector3>(std::string_view key) const;
template <>
std::optional<std::vector<std::string>> TemplateProperties::find<std::vector<std::string>>(
    std::string_view key) const;
template <>
std::optional<Object*> TemplateProperties::find<Object*>(std::string_view key) const;
template <>
std::optional<std::vector<Object*>> TemplateProperties::find<std::vector<Object*>>(
    std::string_view key) const;

}  // namespace engine
