#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace vexa {

// Typed slots keyed by interface type, through which one feature reaches another that is built
// elsewhere. A provider installs itself under an interface when it starts and keeps the returned
// Installation; the slot empties when the installation is removed (at the provider's clean-up) or
// destroyed (with the provider). A caller asks the registry each time it needs the service and never
// keeps the answer, so a provider that went is never called; one that asks every frame may keep it in
// a KeptService or KeptFind, which asks again after any install or removal.
//
// With nothing installed, Get hands out the interface's own do-nothing default (an instance of the
// interface class itself, made on first use and kept by the registry) and Find answers null. Either
// logs one warning per interface per registry, so a missing provider is seen once without flooding
// the log.
//
// The registry is not a static: the program's entry behaviour owns one (a test fixture owns a fresh
// one per test) and hosts it on its object, so everything under that object shares it (ServiceHost).
// Like the module tree, it is used from the main thread only.
//
// To add a service:
//   1. Declare its interface: a class whose virtual members answer the safe defaults. The game's
//      interfaces live in game/model/services/ (one header per group of related interfaces); one
//      that the framework provides lives beside its provider (framework/localize/translator.h).
//   2. The subsystem that provides it installs it in its start, keeping the installation as a
//      member, and removes it in its clean-up:
//          _membership_installation = Services().Install<MembershipService>(*this);
//   3. Callers ask: Services().Get<MembershipService>().IsSubscribed();
//      A concrete subsystem with no sensible do-nothing stand-in is installed under its own class
//      and looked up with Find<T>(), which may answer null.
class ServiceRegistry {
    struct State;

public:
    // Keeps a provider installed; removing or destroying it uninstalls that provider only. Moving
    // hands the duty over.
    class Installation {
    public:
        Installation() = default;
        Installation(Installation&& other) noexcept;
        Installation& operator=(Installation&& other) noexcept;
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;
        ~Installation();

        // Uninstalls the provider; nothing happens when it was removed already or the registry is gone.
        void Remove();
        // True while the provider is installed (whether or not a later install covers it).
        bool Active() const;

    private:
        friend class ServiceRegistry;
        Installation(std::weak_ptr<State> state, std::uint32_t slot, std::uint64_t id)
            : _state(std::move(state)), _slot(slot), _id(id) {}
        std::weak_ptr<State> _state;
        std::uint32_t _slot = 0;  // the interface's slot (slot_of)
        std::uint64_t _id = 0;
    };

    ServiceRegistry();
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    // Installs `service` (not owned) as the provider of I. The latest install answers; removing it
    // uncovers the one installed before it, if that is still installed.
    template <class I>
    [[nodiscard]] Installation Install(I& service) {
        return install(slot_of<I>(), static_cast<void*>(&service));
    }

    // The installed provider of I, or I's do-nothing default.
    template <class I>
    I& Get() {
        static_assert(std::is_polymorphic_v<I>, "a service interface has virtual members to override");
        static_assert(std::is_default_constructible_v<I>, "a service interface is its own default");
        const std::uint32_t slot = slot_of<I>();
        if (const Slot* known = find_slot(slot)) {
            if (known->answer) return *static_cast<I*>(known->answer);
            if (known->fallback) return *static_cast<I*>(known->fallback.get());
        }
        return *static_cast<I*>(
            missing_default(slot, typeid(I), [] { return std::shared_ptr<void>(std::make_shared<I>()); }));
    }

    // The installed provider of T, or null.
    template <class T>
    T* Find() {
        const std::uint32_t slot = slot_of<T>();
        if (const Slot* known = find_slot(slot); known && (known->answer || known->reported))
            return static_cast<T*>(known->answer);
        return static_cast<T*>(missing_none(slot, typeid(T)));
    }

    // Whether a provider of I is installed; never logs.
    template <class I>
    bool IsInstalled() const {
        const Slot* known = find_slot(slot_of<I>());
        return known && known->answer;
    }

    // A number that moves on whenever a provider of I is installed or removed here, unique among the
    // registries of the process (0 while none ever was): a caller that follows the provider from frame
    // to frame asks the registry again only when this has moved.
    template <class I>
    std::uint64_t ProviderStamp() const {
        const Slot* known = find_slot(slot_of<I>());
        return known ? known->stamp : 0;
    }

    // A number that moves on whenever any provider is installed or removed here, never the same in
    // two registries of the process: an answer kept together with this registry's address and this
    // number is the one a look-up would give while both stay as they were (KeptService, KeptFind).
    std::uint64_t Changes() const { return _state->changes; }

private:
    struct Provider {
        std::uint64_t id;
        void* service;
    };
    struct Slot {
        void* answer = nullptr;           // the last of the providers, kept beside them for the look-up
        std::shared_ptr<void> fallback;   // the default, made on first use
        std::vector<Provider> providers;  // in install order; the last one answers
        bool reported = false;            // the missing provider has been logged
        std::uint64_t stamp = 0;          // ProviderStamp
    };
    struct State {
        std::vector<Slot> slots;  // by slot_of; grown as interfaces are first installed or asked for
        std::uint64_t last_id = 0;
        std::uint64_t changes = next_stamp();  // Changes
    };

    // One number per interface for the whole program, given when the interface is first named: the
    // slot is then one index away, where a table keyed by the type would be searched at every look-up,
    // and the features look up several each frame. The type itself is kept for the log.
    template <class I>
    static std::uint32_t slot_of() {
        static const std::uint32_t slot = next_slot();
        return slot;
    }
    static std::uint32_t next_slot();
    static std::uint64_t next_stamp();
    const Slot* find_slot(std::uint32_t slot) const {
        return slot < _state->slots.size() ? &_state->slots[slot] : nullptr;
    }
    Installation install(std::uint32_t slot, void* service);
    void* missing_default(std::uint32_t slot, std::type_index type, std::shared_ptr<void> (*make)());
    void* missing_none(std::uint32_t slot, std::type_index type);
    Slot& slot_at(std::uint32_t slot);

    std::shared_ptr<State> _state;
};

// One service's answer kept by a caller that asks for it every frame. It is asked of the registry
// again only when the caller passes another registry or this one has seen an install or a remove
// since: a provider that went was removed first, so the kept answer is never one that is gone. Making
// a do-nothing default or logging a missing provider happens at the first ask, as a plain look-up
// would do it, and later plain look-ups would neither make nor log anything again.
template <class I, bool kMayBeNone>
class KeptServiceAnswer {
public:
    using Answer = std::conditional_t<kMayBeNone, I*, I&>;

    Answer From(ServiceRegistry& services) {
        if (&services != _registry || services.Changes() != _changes) ask(services);
        if constexpr (kMayBeNone)
            return _answer;
        else
            return *_answer;
    }

private:
    // Out of line: the kept answer's path then saves no registers around it.
    [[gnu::noinline]] void ask(ServiceRegistry& services) {
        if constexpr (kMayBeNone)
            _answer = services.Find<I>();
        else
            _answer = &services.Get<I>();
        _registry = &services;
        _changes = services.Changes();
    }

    ServiceRegistry* _registry = nullptr;
    std::uint64_t _changes = 0;  // never a registry's number: the first From asks
    I* _answer = nullptr;
};

// Kept ServiceRegistry::Get<I>() and ServiceRegistry::Find<T>().
template <class I>
using KeptService = KeptServiceAnswer<I, false>;
template <class T>
using KeptFind = KeptServiceAnswer<T, true>;

}  // namespace vexa
