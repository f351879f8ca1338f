#include "framework/core/service_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "framework/core/module.h"
#include "framework/core/service_host.h"
#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

// A service with a do-nothing default, as every game service is declared.
class Greeter {
public:
    virtual ~Greeter() = default;
    virtual std::string Greet() { return "nobody home"; }
};

class NamedGreeter : public Greeter {
public:
    explicit NamedGreeter(std::string name) : _name(std::move(name)) {}
    std::string Greet() override { return _name; }

private:
    std::string _name;
};

// A concrete provider without a stand-in, looked up with Find.
class Wallet {
public:
    int coins = 7;
};

// A subsystem-like module that provides Greeter while it runs.
class GreeterModule : public Module<VexaBehaviour>, public Greeter {
public:
    explicit GreeterModule(std::string name = "module") : _name(std::move(name)) {}
    std::string Greet() override { return _name; }

protected:
    engine::Task on_init(ParamList) override {
        _installation = Services().Install<Greeter>(*this);
        return {};
    }
    engine::Task on_cleanup() override {
        _installation.Remove();
        return {};
    }

private:
    std::string _name;
    ServiceRegistry::Installation _installation;
};

int lines_containing(const engine::MemoryLogSink& sink, const std::string& fragment) {
    int count = 0;
    for (const auto& line : sink.Lines())
        if (line.text.find(fragment) != std::string::npos) ++count;
    return count;
}

class ServiceRegistryTest : public HeadlessTest {};

TEST_F(ServiceRegistryTest, WithNothingInstalledTheDefaultAnswersAndOneWarningIsLogged) {
    ServiceRegistry registry;
    Greeter& first = registry.Get<Greeter>();
    EXPECT_EQ(first.Greet(), "nobody home");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(&registry.Get<Greeter>(), &first) << "one default, kept";
    EXPECT_FALSE(registry.IsInstalled<Greeter>());
    EXPECT_EQ(lines_containing(log, "no Greeter is installed; its do-nothing default answers"), 1);
    for (const auto& line : log.Lines()) {
        if (line.text.find("Greeter") != std::string::npos) {
            EXPECT_EQ(line.severity, engine::LogSeverity::Warning);
        }
    }

    EXPECT_EQ(registry.Find<Wallet>(), nullptr);
    EXPECT_EQ(registry.Find<Wallet>(), nullptr);
    EXPECT_EQ(lines_containing(log, "no Wallet is installed; callers get none"), 1);

    // IsInstalled only asks; once per registry means a second registry reports again.
    ServiceRegistry other;
    EXPECT_FALSE(other.IsInstalled<Greeter>());
    EXPECT_EQ(lines_containing(log, "no Greeter is installed"), 1);
    EXPECT_EQ(other.Get<Greeter>().Greet(), "nobody home");
    EXPECT_NE(&other.Get<Greeter>(), &first);
    EXPECT_EQ(lines_containing(log, "no Greeter is installed"), 2);
}

TEST_F(ServiceRegistryTest, AnInstalledProviderAnswersUntilItsInstallationEnds) {
    ServiceRegistry registry;
    NamedGreeter ann("ann");
    Wallet wallet;
    {
        ServiceRegistry::Installation greeter = registry.Install<Greeter>(ann);
        ServiceRegistry::Installation purse = registry.Install<Wallet>(wallet);
        EXPECT_TRUE(greeter.Active());
        EXPECT_TRUE(registry.IsInstalled<Greeter>());
        EXPECT_EQ(registry.Get<Greeter>().Greet(), "ann");
        EXPECT_EQ(registry.Find<Wallet>(), &wallet);
        EXPECT_FALSE(log.Contains("no Greeter is installed")) << "nothing is missing while installed";
        greeter.Remove();
        EXPECT_FALSE(greeter.Active());
        EXPECT_EQ(registry.Get<Greeter>().Greet(), "nobody home");
        greeter.Remove();  // a second removal is nothing
        EXPECT_EQ(registry.Find<Wallet>(), &wallet);
    }
    EXPECT_EQ(registry.Find<Wallet>(), nullptr) << "a destroyed installation uninstalls";
}

TEST_F(ServiceRegistryTest, TheLatestInstallAnswersAndRemovingItUncoversTheEarlierOne) {
    struct Case {
        const char* name;
        bool remove_first;  // which of the two leaves first
        const char* after_one_leaves;
    };
    const Case cases[] = {
        {"the later leaves: the earlier answers again", false, "ann"},
        {"the earlier leaves: the later still answers", true, "bob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceRegistry registry;
        NamedGreeter ann("ann"), bob("bob");
        ServiceRegistry::Installation first = registry.Install<Greeter>(ann);
        ServiceRegistry::Installation second = registry.Install<Greeter>(bob);
        EXPECT_EQ(registry.Get<Greeter>().Greet(), "bob");
        (c.remove_first ? first : second).Remove();
        EXPECT_EQ(registry.Get<Greeter>().Greet(), c.after_one_leaves);
        EXPECT_TRUE((c.remove_first ? second : first).Active());
        (c.remove_first ? second : first).Remove();
        EXPECT_FALSE(registry.IsInstalled<Greeter>());
    }
}

TEST_F(ServiceRegistryTest, AMovedInstallationKeepsTheProviderAndOneMayOutliveTheRegistry) {
    NamedGreeter ann("ann");
    std::optional<ServiceRegistry> registry(std::in_place);
    ServiceRegistry::Installation kept;
    {
        ServiceRegistry::Installation made = registry->Install<Greeter>(ann);
        kept = std::move(made);
        EXPECT_FALSE(made.Active());
    }
    EXPECT_TRUE(kept.Active());
    EXPECT_EQ(registry->Get<Greeter>().Greet(), "ann");
    // Assigning over a live installation uninstalls what it held.
    NamedGreeter bob("bob");
    kept = registry->Install<Greeter>(bob);
    EXPECT_EQ(registry->Get<Greeter>().Greet(), "bob");
    kept = registry->Install<Greeter>(ann);
    EXPECT_EQ(registry->Get<Greeter>().Greet(), "ann");
    EXPECT_EQ(registry->Get<Greeter>().Greet(), "ann");
    registry.reset();
    EXPECT_FALSE(kept.Active());
    kept.Remove();  // the registry is gone: nothing to leave, nothing touched
}

TEST_F(ServiceRegistryTest, AModuleInstallsItsServiceWhenItStartsAndRemovesItAtItsCleanUp) {
    EXPECT_FALSE(services.IsInstalled<Greeter>());
    auto& module = StartModule<GreeterModule>();
    EXPECT_TRUE(services.IsInstalled<Greeter>()) << "installed in the fixture's registry, hosted on the root";
    EXPECT_EQ(services.Get<Greeter>().Greet(), "module");
    EXPECT_EQ(&module.Services(), &services);
    // A component anywhere below the host reaches the same registry.
    engine::Object& deep = root.CreateChild("A").CreateChild("B");
    auto& asker = deep.AddComponent<VexaBehaviour>();
    EXPECT_EQ(asker.Services().Get<Greeter>().Greet(), "module");

    engine.StartTask(module, module.Cleanup());
    EXPECT_TRUE(RunUntil([&] { return !services.IsInstalled<Greeter>(); }));
    EXPECT_EQ(asker.Services().Get<Greeter>().Greet(), "nobody home");
}

TEST_F(ServiceRegistryTest, AProviderDestroyedWithoutItsCleanUpLeavesTheRegistry) {
    StartModule<GreeterModule>(ParamList{}, "on the root");
    engine::Object& node = root.CreateChild("Later");
    auto& later = node.AddComponent<GreeterModule>("later");
    engine.StartTask(later, later.Init(nullptr, {}));
    ASSERT_TRUE(RunUntil([&] { return later.IsEnabled(); }));
    EXPECT_EQ(services.Get<Greeter>().Greet(), "later");
    engine.Destroy(node);
    RunFrames(1);
    EXPECT_EQ(services.Get<Greeter>().Greet(), "on the root") << "never a call into the destroyed one";
}

TEST(ServiceRegistryFixture, EveryFixtureHostsAFreshRegistry) {
    // Two fixtures one after the other, as two tests run: what the first installs, the second never sees.
    struct Fixture : HeadlessTest {
        void TestBody() override {}
        using HeadlessTest::root;
        using HeadlessTest::services;
        using HeadlessTest::StartModule;
    };
    {
        Fixture first;
        first.StartModule<GreeterModule>();
        EXPECT_TRUE(first.services.IsInstalled<Greeter>());
    }
    Fixture second;
    EXPECT_FALSE(second.services.IsInstalled<Greeter>());
    auto& asker = second.root.CreateChild("Asker").AddComponent<VexaBehaviour>();
    EXPECT_EQ(&asker.Services(), &second.services);
    EXPECT_EQ(asker.Services().Get<Greeter>().Greet(), "nobody home");
}

TEST_F(ServiceRegistryTest, AComponentOutsideEveryHostedTreeGetsARegistryOfItsOwn) {
    engine::Object& loose = engine.CreateObject("Loose");
    auto& a = loose.AddComponent<VexaBehaviour>();
    auto& b = loose.AddComponent<VexaBehaviour>();
    EXPECT_EQ(FindServices(loose), nullptr);
    EXPECT_NE(&a.Services(), &services);
    EXPECT_EQ(&a.Services(), &a.Services());
    EXPECT_NE(&a.Services(), &b.Services());
    EXPECT_TRUE(log.Contains("is in no tree that hosts services"));
    // Hosted once it moves under the root.
    loose.SetParent(&root);
    EXPECT_EQ(&a.Services(), &services);
}

// Interfaces of their own class each, so each has its own slot, with providers that say who they are.
template <int N>
class Token {
public:
    virtual ~Token() = default;
    virtual int Id() { return -1; }
};
template <int N>
class TokenProvider : public Token<N> {
public:
    explicit TokenProvider(int id) : _id(id) {}
    int Id() override { return _id; }

private:
    int _id;
};

// One registry's answers against a plain list of what is installed under each interface, after every
// step of a seeded run of installs, removals, moves over live installations and registries replaced:
// the slot kept beside each interface's providers must follow every change, and an interface's
// provider stamp that has not moved since a step must mean the same answer as at that step.
TEST_F(ServiceRegistryTest, TheAnswersFollowEverySeededInstallAndRemoval) {
    constexpr int kInterfaces = 4;
    constexpr int kRegistries = 3;
    struct Held {
        int registry;
        int interface;
        int id;  // the provider's
        ServiceRegistry::Installation installation;
    };
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto draw = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        std::array<std::unique_ptr<ServiceRegistry>, kRegistries> registries;
        for (auto& registry : registries) registry = std::make_unique<ServiceRegistry>();
        // What each registry and interface should answer: the ids still installed, in install order.
        std::array<std::array<std::vector<int>, kInterfaces>, kRegistries> model;
        std::vector<std::unique_ptr<TokenProvider<0>>> p0;
        std::vector<std::unique_ptr<TokenProvider<1>>> p1;
        std::vector<std::unique_ptr<TokenProvider<2>>> p2;
        std::vector<std::unique_ptr<TokenProvider<3>>> p3;
        std::vector<Held> held;
        int next_id = 0;
        const auto install = [&](int r, int i) -> ServiceRegistry::Installation {
            const int id = next_id++;
            ServiceRegistry& registry = *registries[r];
            model[r][i].push_back(id);
            switch (i) {
                case 0:
                    return registry.Install<Token<0>>(
                        *p0.emplace_back(std::make_unique<TokenProvider<0>>(id)));
                case 1:
                    return registry.Install<Token<1>>(
                        *p1.emplace_back(std::make_unique<TokenProvider<1>>(id)));
                case 2:
                    return registry.Install<Token<2>>(
                        *p2.emplace_back(std::make_unique<TokenProvider<2>>(id)));
                default:
                    return registry.Install<Token<3>>(
                        *p3.emplace_back(std::make_unique<TokenProvider<3>>(id)));
            }
        };
        const auto forget = [&](const Held& h) { std::erase(model[h.registry][h.interface], h.id); };
        // The stamp and answer each registry's interface had at the last check.
        struct Seen {
            std::uint64_t stamp = ~std::uint64_t{0};
            int answer = -1;
        };
        std::array<std::array<Seen, kInterfaces>, kRegistries> seen{};
        int stamps_held = 0, stamps_moved = 0;
        const auto check = [&](int step) {
            SCOPED_TRACE(step);
            for (int r = 0; r < kRegistries; ++r) {
                ServiceRegistry& registry = *registries[r];
                const auto answer = [&](int i) { return model[r][i].empty() ? -1 : model[r][i].back(); };
                const std::array<std::uint64_t, kInterfaces> stamps = {
                    registry.ProviderStamp<Token<0>>(), registry.ProviderStamp<Token<1>>(),
                    registry.ProviderStamp<Token<2>>(), registry.ProviderStamp<Token<3>>()};
                for (int i = 0; i < kInterfaces; ++i) {
                    Seen& last = seen[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)];
                    const std::uint64_t stamp = stamps[static_cast<std::size_t>(i)];
                    if (stamp == last.stamp) {
                        EXPECT_EQ(answer(i), last.answer) << "interface " << i << ": the stamp held";
                        ++stamps_held;
                    } else {
                        ++stamps_moved;
                    }
                    last = {stamp, answer(i)};
                }
                EXPECT_EQ(registry.IsInstalled<Token<0>>(), !model[r][0].empty());
                EXPECT_EQ(registry.IsInstalled<Token<1>>(), !model[r][1].empty());
                EXPECT_EQ(registry.IsInstalled<Token<2>>(), !model[r][2].empty());
                EXPECT_EQ(registry.IsInstalled<Token<3>>(), !model[r][3].empty());
                EXPECT_EQ(registry.Get<Token<0>>().Id(), answer(0));
                EXPECT_EQ(registry.Get<Token<1>>().Id(), answer(1));
                Token<2>* found2 = registry.Find<Token<2>>();
                EXPECT_EQ(found2 ? found2->Id() : -1, answer(2));
                Token<3>* found3 = registry.Find<Token<3>>();
                EXPECT_EQ(found3 ? found3->Id() : -1, answer(3));
            }
            for (const Held& h : held) {
                const std::vector<int>& ids = model[h.registry][h.interface];
                EXPECT_EQ(h.installation.Active(), std::find(ids.begin(), ids.end(), h.id) != ids.end());
            }
        };
        for (int step = 0; step < 400; ++step) {
            const int op = draw(10);
            if (op < 5 || held.empty()) {
                const int r = draw(kRegistries), i = draw(kInterfaces);
                const int id = next_id;
                held.push_back({r, i, id, install(r, i)});
            } else if (op < 8) {
                const std::size_t at = static_cast<std::size_t>(draw(static_cast<int>(held.size())));
                forget(held[at]);
                held[at].installation.Remove();
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
            } else if (op < 9 && held.size() > 1) {
                // A live installation moved over another uninstalls what the other held.
                const std::size_t from = static_cast<std::size_t>(draw(static_cast<int>(held.size())));
                std::size_t to = static_cast<std::size_t>(draw(static_cast<int>(held.size()) - 1));
                if (to >= from) ++to;
                forget(held[to]);
                held[to].installation = std::move(held[from].installation);
                held[to].registry = held[from].registry;
                held[to].interface = held[from].interface;
                held[to].id = held[from].id;
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(from));
            } else {
                // A registry replaced: its installations end with it and the new one starts empty.
                const int r = draw(kRegistries);
                registries[r] = std::make_unique<ServiceRegistry>();
                for (auto& ids : model[r]) ids.clear();
            }
            check(step);
        }
        EXPECT_GT(stamps_held, 1000) << "most steps leave most slots alone";
        EXPECT_GT(stamps_moved, 200) << "installs and removals moved the stamps";
    }
}

// Kept answers against the plain look-ups, after every step of a seeded run of installs, removals
// and registries replaced in the same place (a new registry at the old one's address must not be
// taken for it). Each keeper asks a registry drawn at each step, so a keeper sometimes goes back to a
// registry it asked before and sometimes meets one it did not.
TEST_F(ServiceRegistryTest, KeptAnswersAreThePlainLookUpsThroughSeededChanges) {
    constexpr int kRegistries = 3;
    constexpr int kKeepers = 4;
    struct Keeper {
        KeptService<Token<0>> get0;
        KeptService<Token<1>> get1;
        KeptFind<Token<2>> find2;
        KeptFind<Token<3>> find3;
    };
    struct Held {
        int registry;
        ServiceRegistry::Installation installation;
    };
    for (const unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto draw = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        // In place: a registry replaced comes back at the same address.
        std::array<std::optional<ServiceRegistry>, kRegistries> registries;
        for (auto& registry : registries) registry.emplace();
        std::vector<std::unique_ptr<TokenProvider<0>>> p0;
        std::vector<std::unique_ptr<TokenProvider<1>>> p1;
        std::vector<std::unique_ptr<TokenProvider<2>>> p2;
        std::vector<std::unique_ptr<TokenProvider<3>>> p3;
        std::vector<Held> held;
        std::array<Keeper, kKeepers> keepers;
        // The registry each keeper asked last and what it answered then, to count the answers that
        // changed under a keeper that stayed: those are the steps a missed change would get wrong.
        std::array<std::pair<int, std::array<const void*, 4>>, kKeepers> last{};
        for (auto& each : last) each.first = -1;
        int changed_under_a_keeper = 0, replaced_under_a_keeper = 0;
        int next_id = 0;
        for (int step = 0; step < 500; ++step) {
            SCOPED_TRACE(step);
            const int op = draw(10);
            const int r = draw(kRegistries);
            ServiceRegistry& registry = *registries[static_cast<std::size_t>(r)];
            bool replaced = false;
            if (op < 5 || held.empty()) {
                const int id = next_id++;
                switch (draw(4)) {
                    case 0:
                        held.push_back({r, registry.Install<Token<0>>(
                                               *p0.emplace_back(std::make_unique<TokenProvider<0>>(id)))});
                        break;
                    case 1:
                        held.push_back({r, registry.Install<Token<1>>(
                                               *p1.emplace_back(std::make_unique<TokenProvider<1>>(id)))});
                        break;
                    case 2:
                        held.push_back({r, registry.Install<Token<2>>(
                                               *p2.emplace_back(std::make_unique<TokenProvider<2>>(id)))});
                        break;
                    default:
                        held.push_back({r, registry.Install<Token<3>>(
                                               *p3.emplace_back(std::make_unique<TokenProvider<3>>(id)))});
                        break;
                }
            } else if (op < 9) {
                const std::size_t at = static_cast<std::size_t>(draw(static_cast<int>(held.size())));
                held[at].installation.Remove();
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                // Its installations end with it; the providers installed in the new one differ.
                std::erase_if(held, [r](const Held& h) { return h.registry == r; });
                registries[static_cast<std::size_t>(r)].reset();
                registries[static_cast<std::size_t>(r)].emplace();
                replaced = true;
                const int id = next_id++;
                held.push_back({r, registries[static_cast<std::size_t>(r)]->Install<Token<0>>(
                                       *p0.emplace_back(std::make_unique<TokenProvider<0>>(id)))});
            }
            for (int k = 0; k < kKeepers; ++k) {
                Keeper& keeper = keepers[static_cast<std::size_t>(k)];
                // Half the time a keeper stays with the registry it asked last.
                const int asked = last[static_cast<std::size_t>(k)].first >= 0 && draw(2) == 0
                                      ? last[static_cast<std::size_t>(k)].first
                                      : draw(kRegistries);
                ServiceRegistry& services = *registries[static_cast<std::size_t>(asked)];
                const std::array<const void*, 4> plain = {
                    &services.Get<Token<0>>(), &services.Get<Token<1>>(), services.Find<Token<2>>(),
                    services.Find<Token<3>>()};
                // Asked twice: once after the change, once from what the first ask kept.
                for (int twice = 0; twice < 2; ++twice) {
                    EXPECT_EQ(&keeper.get0.From(services), plain[0]) << "keeper " << k;
                    EXPECT_EQ(&keeper.get1.From(services), plain[1]) << "keeper " << k;
                    EXPECT_EQ(keeper.find2.From(services), plain[2]) << "keeper " << k;
                    EXPECT_EQ(keeper.find3.From(services), plain[3]) << "keeper " << k;
                }
                auto& [was_asked, was] = last[static_cast<std::size_t>(k)];
                if (was_asked == asked && was != plain) {
                    ++changed_under_a_keeper;
                    if (replaced && asked == r) ++replaced_under_a_keeper;
                }
                last[static_cast<std::size_t>(k)] = {asked, plain};
            }
        }
        EXPECT_GT(changed_under_a_keeper, 100) << "answers changed under keepers that stayed";
        EXPECT_GT(replaced_under_a_keeper, 5) << "registries replaced in place under keepers";
    }
}

// A host of its own registry, which a test may put anywhere in the tree.
class TestHost : public engine::Component, public ServiceHost {
public:
    ServiceRegistry& HostedServices() override { return registry; }
    ServiceRegistry registry;
};

// Each component's registry against the plain search up its tree, after every step of a seeded run
// that moves objects between the hosted tree and a loose one, adds hosts (the fixture's is then no
// longer the only one), and marks hosts for destruction and sweeps them.
TEST_F(ServiceRegistryTest, AComponentsRegistryFollowsEverySeededMoveAndHost) {
    for (const unsigned seed : {4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto draw = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        engine::Object& top = root.CreateChild("Top");
        engine::Object& loose = engine.CreateObject("Loose");
        std::vector<engine::Object*> nodes{&top, &loose};
        for (int i = 0; i < 10; ++i)
            nodes.push_back(
                &nodes[static_cast<std::size_t>(draw(static_cast<int>(nodes.size())))]->CreateChild("N"));
        std::vector<VexaBehaviour*> askers;
        for (std::size_t i = 2; i < nodes.size(); ++i)
            askers.push_back(&nodes[i]->AddComponent<VexaBehaviour>());
        std::vector<TestHost*> hosts;
        // What a component outside every hosted tree answers, once it has one: always its own.
        std::vector<ServiceRegistry*> own(askers.size(), nullptr);
        for (int step = 0; step < 300; ++step) {
            SCOPED_TRACE(step);
            const int op = draw(12);
            if (op < 7) {
                engine::Object& moved =
                    *nodes[2 + static_cast<std::size_t>(draw(static_cast<int>(nodes.size()) - 2))];
                moved.SetParent(nodes[static_cast<std::size_t>(draw(static_cast<int>(nodes.size())))]);
            } else if (op < 9 && hosts.size() < 3) {
                hosts.push_back(&nodes[static_cast<std::size_t>(draw(static_cast<int>(nodes.size())))]
                                     ->AddComponent<TestHost>());
            } else if (op < 11 && !hosts.empty()) {
                const std::size_t at = static_cast<std::size_t>(draw(static_cast<int>(hosts.size())));
                engine.Destroy(*hosts[at]);  // marked now, freed at the end of the next frame
                hosts.erase(hosts.begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                RunFrames(1);
            }
            for (std::size_t i = 0; i < askers.size(); ++i) {
                // Asked twice: once to fill what it keeps, once to answer from it.
                for (int twice = 0; twice < 2; ++twice) {
                    ServiceRegistry& answered = askers[i]->Services();
                    if (ServiceRegistry* hosted = FindServices(askers[i]->GetObject())) {
                        EXPECT_EQ(&answered, hosted) << "asker " << i;
                    } else {
                        if (!own[i]) own[i] = &answered;
                        EXPECT_EQ(&answered, own[i]) << "asker " << i;
                        EXPECT_NE(&answered, &services);
                    }
                }
            }
        }
        for (TestHost* host : hosts) engine.Destroy(*host);
        engine.Destroy(top);
        engine.Destroy(loose);
        RunFrames(1);
    }
}

}  // namespace
}  // namespace vexa::testing
