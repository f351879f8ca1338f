#pragma once
#include <string>
#include <string_view>

namespace vexa {
class CommonStorage;
class ServiceRegistry;
}  // namespace vexa

namespace game {

class ZarnCurrencyManager;

// The portraits and frames a player may show ("portrait_1" to "portrait_13", "portrait_frame_1" to
// "portrait_frame_7", each also its sprite's name in "PortraitAtlas"), and which of them need an
// unlock: the battle pass's portrait while its shown run was bought, the member frame while
// subscribed, the event passes' pictures while the player owns their items.
struct PlayerPictures {
    static constexpr int Portraits = 13;
    static constexpr int Frames = 7;
    static constexpr std::string_view DefaultPortrait = "portrait_1";
    static constexpr std::string_view DefaultFrame = "portrait_frame_1";

    static std::string PortraitId(int number) { return "portrait_" + std::to_string(number); }
    static std::string FrameId(int number) { return "portrait_frame_" + std::to_string(number); }

    // Whether the player may choose `id` now; any id without an unlock rule is free.
    static bool IsUnlocked(std::string_view id, vexa::ServiceRegistry& services,
                           const ZarnCurrencyManager* wallet);
    // The notice's text key of a locked `id`; empty for one that needs no unlock.
    static std::string_view LockedMessageKey(std::string_view id);
    // Takes back the two pictures that can be lost again (the battle pass's portrait, the member
    // frame) once their reason is gone, giving the first portrait or frame instead.
    static void RevertLost(vexa::CommonStorage& common, vexa::ServiceRegistry& services);
};

}  // namespace game
