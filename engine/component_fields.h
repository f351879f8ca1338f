#pragma once
// A component type's template properties and its copy, from one list of its fields.
//
// A component type lists its fields once, in a static member function:
//
//     class Canvas : public Behaviour {
//     public:
//         static void VisitFields(FieldVisitor<Canvas> auto& v) {
//             v.Field("sorting_order", &Canvas::_sorting_order);
//             v.Field("override_sorting", &Canvas::_override_sorting);
//         }
//     ...
//
// From that one list the engine makes both the template reader (ComponentFactory::Register<T>) and
// the copy that Instantiate makes of a live subtree; fields that refer to nodes or components
// (Ref<X>, X*, lists of them) are then turned to their copies once the whole subtree is copied. The
// entries, in the order templates are read:
//
//     v.Field(key, &T::m)            a template property read into the member; the member is copied
//     v.Field(key, &T::m, &T::SetM)  the same, the template's value passing through the setter (which
//                                    checks or clamps it)
//     v.Field(key, &T::m, &M::x)     one member of a record member: the key fills m.x, m.x is copied
//     v.Field(&T::m, read)           the member is copied; read(T&, const TemplateProperties&) fills it
//                                    from templates in a form of its own (several keys, parsed text)
//     v.State(&T::m)                 copied, but set by no template key of its own
//     v.Property(key, &T::SetX)      a template property through a setter, with nothing of its own to
//                                    copy (a part of a listed field, or state the object itself keeps)
//     v.Property(read)               read(T&, const TemplateProperties&) at that point of the template
//     InheritFields<Base>(v)         the base class's list, where it stands
//
// A key's value reads as the member's type (TemplateValue<V>): flags, whole numbers, numbers, texts,
// lists of texts, 2 and 3 number vectors, node and component references, and the enumerations whose
// headers give a TemplateValue. A missing key leaves the field as it is; a value of the wrong kind is
// reported and leaves it too. Whatever is not listed is neither read nor copied: listeners, running
// state, counters. A type deriving from one with a list declares its own list (InheritFields<Base>
// and its own fields), which the engine checks when the type is added to an object.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/ref.h"

namespace engine {

// Visitors of the field list of T (and, for the engine's checks, probes of any list).
template <class V, class T>
concept FieldVisitor = std::same_as<typename V::Component, T> || V::kProbe;

// How a template value of type V is read: Read answers the value, or nothing when the key is missing
// or (reported) of another kind. Enumerations specialise it with their names.
template <class V>
struct TemplateValue {
    static_assert(std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, float> ||
                      std::is_same_v<V, std::string> || std::is_same_v<V, Vector2> ||
                      std::is_same_v<V, Vector3> || std::is_same_v<V, std::vector<std::string>> ||
                      std::is_same_v<V, std::vector<Object*>>,
                  "no template form for this field's type: give it a TemplateValue or a reader");
    static std::optional<V> Read(const TemplateProperties& p, std::string_view key) { return p.Find<V>(key); }
};
template <class C>
struct TemplateValue<C*> {
    static std::optional<C*> Read(const TemplateProperties& p, std::string_view key) {
        if constexpr (std::is_same_v<C, Object>)
            return p.Find<Object*>(key);
        else
            return p.FindComponent<C>(key);
    }
};
template <class C>
struct TemplateValue<Ref<C>> {
    static std::optional<Ref<C>> Read(const TemplateProperties& p, std::string_view key) {
        if (auto found = TemplateValue<C*>::Read(p, key)) return Ref<C>(*found);
        return std::nullopt;
    }
};

namespace fields_detail {

template <class T>
struct IsUniqueVector : std::false_type {};
template <class X>
struct IsUniqueVector<std::vector<std::unique_ptr<X>>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class X>
struct IsRef<Ref<X>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class X, class A>
struct IsVector<std::vector<X, A>> : std::true_type {};

// A field's value into a new component: a list of owned records is copied record by record. An empty
// text, list or map into an empty one is passed over: most copied images name no material and set no
// parameter, and the assignments, a call for the text and two for the maps, would change nothing.
template <class V>
void copy_value(const V& from, V& to) {
    if constexpr (requires { from.empty(); })
        if (from.empty() && to.empty()) return;
    if constexpr (IsUniqueVector<V>::value) {
        to.clear();
        for (const auto& item : from)
            to.push_back(item ? std::make_unique<typename V::value_type::element_type>(*item) : nullptr);
    } else {
        to = from;
    }
}

// Set by a copy of a component's fields that copied a field that can hold a reference (what the
// Remapper turns), and left as it was by any other: a copy of a subtree clears it before each
// component and remaps only those that set it. Whether a type sets it is known when it is compiled,
// so the copy of a type without such fields stores nothing, and its signature stays that of every
// other copy_fields.
extern thread_local constinit bool t_copied_reference;

// Whether a value of type V can hold a reference that remap_value turns: the one list of those kinds.
template <class V>
constexpr bool holds_references() {
    if constexpr (IsRef<V>::value) {
        return true;
    } else if constexpr (std::is_pointer_v<V>) {
        using C = std::remove_cv_t<std::remove_pointer_t<V>>;
        return std::is_same_v<C, Object> || std::is_base_of_v<Component, C>;
    } else if constexpr (IsVector<V>::value) {
        return holds_references<typename V::value_type>();
    } else {
        return false;
    }
}

// A copied reference into the copied subtree turned to its copy (see CopyMap::Map).
template <class V>
void remap_value(V& value, const CopyMap& map) {
    if constexpr (!holds_references<V>()) {
        return;
    } else if constexpr (IsVector<V>::value) {
        for (auto& item : value) remap_value(item, map);
    } else {
        value = map.Map(value);
    }
}

template <class S, class T>
inline constexpr bool kMemberOf = std::is_base_of_v<S, T> || std::is_same_v<S, T>;

// Reads a template's properties into a new component.
template <class T>
class Reader {
public:
    using Component = T;
    static constexpr bool kProbe = false;
    Reader(T& target, const TemplateProperties& p) : _target(target), _p(p) {}
    template <class B>
    Reader<B> As() const {
        return Reader<B>(_target, _p);
    }

    template <class V, class S>
    void Field(std::string_view key, V S::*member) {
        static_assert(kMemberOf<S, T>);
        if (auto value = TemplateValue<V>::Read(_p, key)) _target.*member = std::move(*value);
    }
    template <class V, class S, class R, class U, class A>
    void Field(std::string_view key, V S::*, R (U::*set)(A)) {
        static_assert(kMemberOf<S, T> && kMemberOf<U, T>);
        if (auto value = TemplateValue<V>::Read(_p, key)) (_target.*set)(std::move(*value));
    }
    template <class V, class S, class X>
    void Field(std::string_view key, V S::*member, X V::*inner) {
        static_assert(kMemberOf<S, T>);
        if (auto value = TemplateValue<X>::Read(_p, key)) (_target.*member).*inner = std::move(*value);
    }
    template <class V, class S, class U>
    void Field(V S::*, void (*read)(U&, const TemplateProperties&)) {
        static_assert(kMemberOf<S, T> && kMemberOf<U, T>);
        read(_target, _p);
    }
    template <class V, class S>
    void State(V S::*) {}
    template <class R, class U, class A>
    void Property(std::string_view key, R (U::*set)(A)) {
        static_assert(kMemberOf<U, T>);
        if (auto value = TemplateValue<std::remove_cvref_t<A>>::Read(_p, key))
            (_target.*set)(std::move(*value));
    }
    template <class U>
    void Property(void (*read)(U&, const TemplateProperties&)) {
        static_assert(kMemberOf<U, T>);
        read(_target, _p);
    }

private:
    T& _target;
    const TemplateProperties& _p;
};

// Copies the listed fields from a component to its new copy.
template <class T>
class Copier {
public:
    using Component = T;
    static constexpr bool kProbe = false;
    Copier(const T& source, T& copy) : _source(source), _copy(copy) {}
    template <class B>
    Copier<B> As() const {
        return Copier<B>(_source, _copy);
    }

    template <class V, class S, class... Rest>
    void Field(std::string_view, V S::*member, Rest...) {
        copy_value(_source.*member, _copy.*member);
        note<V>();
    }
    template <class V, class S, class X>
    void Field(std::string_view, V S::*member, X V::*inner) {
        copy_value((_source.*member).*inner, (_copy.*member).*inner);
        note<X>();
    }
    template <class V, class S, class Read>
    void Field(V S::*member, Read) {
        copy_value(_source.*member, _copy.*member);
        note<V>();
    }
    template <class V, class S>
    void State(V S::*member) {
        copy_value(_source.*member, _copy.*member);
        note<V>();
    }
    template <class... A>
    void Property(A...) {}

private:
    template <class V>
    static void note() {
        if constexpr (holds_references<V>()) t_copied_reference = true;
    }

    const T& _source;
    T& _copy;
};

// Turns the copied references of a copy to the copies of what they pointed at.
template <class T>
class Remapper {
public:
    using Component = T;
    static constexpr bool kProbe = false;
    Remapper(T& copy, const CopyMap& map) : _copy(copy), _map(map) {}
    template <class B>
    Remapper<B> As() const {
        return Remapper<B>(_copy, _map);
    }

    template <class V, class S, class... Rest>
    void Field(std::string_view, V S::*member, Rest...) {
        remap_value(_copy.*member, _map);
    }
    template <class V, class S, class X>
    void Field(std::string_view, V S::*member, X V::*inner) {
        remap_value((_copy.*member).*inner, _map);
    }
    template <class V, class S, class Read>
    void Field(V S::*member, Read) {
        remap_value(_copy.*member, _map);
    }
    template <class V, class S>
    void State(V S::*member) {
        remap_value(_copy.*member, _map);
    }
    template <class... A>
    void Property(A...) {}

private:
    T& _copy;
    const CopyMap& _map;
};

template <class T>
void read_fields(engine::Component& component, const TemplateProperties& p) {
    Reader<T> reader(static_cast<T&>(component), p);
    T::VisitFields(reader);
}

template <class T>
Component& add_copy(Object& target) {
    // A type that an object has at most one of (its rect) is filled in where one is there already. A
    // copy's node is made bare and its rect comes first, so the look-up, which would find nothing and
    // note that answer only for the add to drop it, is left out while the node holds no component.
    if constexpr (requires { T::kOnePerObject; })
        if (target.ComponentCount() != 0) return target.GetOrAddComponent<T>();
    return target.AddComponent<T>();
}

template <class T>
void copy_fields(const engine::Component& source, engine::Component& copy) {
    Copier<T> copier(static_cast<const T&>(source), static_cast<T&>(copy));
    T::VisitFields(copier);
}

template <class T>
void remap_fields(engine::Component& copy, const CopyMap& map) {
    Remapper<T> remapper(static_cast<T&>(copy), map);
    T::VisitFields(remapper);
}

// A type made only with arguments cannot be copied: it has no add_copy.
template <class T>
constexpr auto add_copy_of() -> Component& (*)(Object&) {
    if constexpr (std::is_default_constructible_v<T>)
        return &add_copy<T>;
    else
        return nullptr;
}

template <class T>
inline constexpr ComponentType kTypeOf{add_copy_of<T>(), &read_fields<T>, &copy_fields<T>, &remap_fields<T>,
                                       sizeof(T)};

template <class T>
const ComponentType* type_of() {
    return &kTypeOf<T>;
}

}  // namespace fields_detail

// Visits the list of the base class B where it stands in the list of a class derived from it.
template <class B, class Visitor>
void InheritFields(Visitor& v) {
    static_assert(std::is_base_of_v<B, typename Visitor::Component>);
    auto base = v.template As<B>();
    B::VisitFields(base);
}

}  // namespace engine
