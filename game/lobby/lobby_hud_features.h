#pragma once
#include <cstdint>
#include <memory>

#include "game/model/services/lobby_services.h"

namespace vexa {
class WindowUI;
}

namespace game {

// The HUD's answers for the windows of other features, gathered feature by feature: each feature adds
// its own entry when it starts and takes it out when it goes, so a feature built later adds itself
// without touching the others or the HUD. A feature without an entry answers as the interface's
// default does: locked, no reminder, no window. The program installs it both as `LobbyHudFeatures`,
// which the HUD asks, and under its own class, which the features find to add their entries.
class LobbyHudFeatureRegistry : public LobbyHudFeatures {
public:
    // One feature's part of the HUD: the window its button opens and what the button shows.
    class Entry {
    public:
        virtual ~Entry();
        // Opens the feature's window on the Common layer; null when it could not open.
        virtual vexa::WindowUI* OpenWindow() = 0;
        // Default: unlocked.
        virtual bool IsUnlocked();
        // Default: no reminder.
        virtual bool HasReminder();
    };

    // Keeps an entry added; removing or destroying it takes that entry out (and nothing else). Moving
    // hands the duty over.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();
        void Remove();
        bool Active() const;

    private:
        friend class LobbyHudFeatureRegistry;
        struct State;
        Registration(std::weak_ptr<State> state, std::uint64_t id) : _state(std::move(state)), _id(id) {}
        std::weak_ptr<State> _state;
        std::uint64_t _id = 0;
    };

    LobbyHudFeatureRegistry();
    ~LobbyHudFeatureRegistry() override;
    LobbyHudFeatureRegistry(const LobbyHudFeatureRegistry&) = delete;
    LobbyHudFeatureRegistry& operator=(const LobbyHudFeatureRegistry&) = delete;

    // Adds `entry` (not owned) as the answers of `feature`. The latest entry of a feature answers;
    // removing it uncovers the one added before it, if that is still added.
    [[nodiscard]] Registration Add(LobbyFeature feature, Entry& entry);

    vexa::WindowUI* OpenWindow(LobbyFeature feature) override;
    bool IsUnlocked(LobbyFeature feature) override;
    bool HasReminder(LobbyFeature feature) override;

private:
    Entry* entry_of(LobbyFeature feature) const;

    std::shared_ptr<Registration::State> _state;
};

}  // namespace game
