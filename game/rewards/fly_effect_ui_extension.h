#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/resource.h"
#include "engine/task.h"
#include "framework/gamedata/game_config_group.h"

namespace engine {
class RectTransform;
}
namespace vexa {
class UIManager;
}

namespace game {

class GameRandom;

// The counters a reward can fly to; each lives in a window of another feature.
enum class FlyTarget {
    CoinSpinCoin,      // the coin icon of the coin-spin window
    StoreDiamond,      // the diamond icon of the store window
    LobbyCoin,         // the lobby top bar's coin counter
    LobbyDiamond,      // the lobby top bar's diamond counter
    LobbyEnergy,       // the lobby top bar's energy counter
    LobbyStoreButton,  // the lobby's store button
    SmallFood,         // the lobby's candy counter
};

// Shows rewards flying from where they were earned to the counters that hold them. The amounts are
// granted by the callers before a flight starts; coin and diamond flights first warn the wallet so
// the counters count up as the icons land. Each callback given is called exactly once, also when
// nothing can fly. The counters, the wallet and the event hub are found through the window manager's
// service registry: a target whose feature is not installed counts as absent.
class FlyEffectUIExtension {
public:
    static constexpr float SpriteStagger = 0.03f;  // seconds between two sprites' callbacks

    static float FlyCoin(vexa::UIManager& ui, engine::Vector3 start, int coin_count,
                         engine::Vector3 label_offset, float duration, std::function<void()> callback);
    static float FlyDiamonds(vexa::UIManager& ui, engine::Vector3 start, int diamond_count,
                             engine::Vector3 label_offset, float duration, std::function<void()> callback);
    // To a target of the caller's; with `draws`, the flight draws from them, beside the game's
    // sequence (a flight after a level that the next level's draws must not feel).
    static float FlyDiamonds(vexa::UIManager& ui, engine::Vector3 start, engine::RectTransform* target,
                             int diamond_count, engine::Vector3 label_offset, float duration,
                             std::function<void()> callback, std::shared_ptr<GameRandom> draws = nullptr);
    static void FlyReward(vexa::UIManager& ui, engine::Vector3 start, const vexa::RewardsConfig* row,
                          int count, engine::Vector3 label_offset, float duration,
                          std::function<void()> callback);
    static void FlyActivation(vexa::UIManager& ui, engine::Vector3 start, engine::Vector3 target_position,
                              engine::Vector3 label_offset, int count, float duration,
                              std::function<void()> callback);
    // Any icon; `on_arrive` hears every arrival with whether all have arrived. The scale is unused.
    static float CreateFlySprite(vexa::UIManager& ui, std::shared_ptr<const engine::Sprite> sprite,
                                 engine::Vector2 sprite_size, int sprite_count, engine::Vector3 start,
                                 engine::Vector3 target_position, engine::Vector3 label_offset,
                                 float duration, std::function<void(bool)> on_arrive, float scale);

    // Step-wise: run or await them; they end when the effect has removed itself.
    static engine::Task FlyKeyCollected(vexa::UIManager* ui, engine::Vector3 start,
                                        engine::Ref<engine::Object> target,
                                        std::function<void()> scroll_start, std::function<void()> collected);
    static engine::Task FlyActivityCollect(vexa::UIManager* ui, std::string template_path,
                                           engine::Vector3 start, engine::Ref<engine::Object> target,
                                           std::function<void()> scroll_start,
                                           std::function<void()> collected);

    // The sprites a coin flight asks for: 4 x (coins / 12), kept within 2..12.
    static int CoinSpriteCount(int coin_count);
    static constexpr int MaxDiamondSprites = 50;
    static constexpr int MaxRewardSprites = 10;
};

}  // namespace game
