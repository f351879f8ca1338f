#pragma once
#include <string_view>

namespace vexa {
class ServiceRegistry;
}

namespace game {

class BattlePassCore;

// What differs between the four passes' windows: the pass they show, their templates and tip texts,
// and whether they are an event pass's copies (one product, no final box, the last row a tier).
struct BattlePassSet {
    std::string_view ActivityName;
    std::string_view Item;          // a tier node
    std::string_view Reward;        // a tier's reward icon
    std::string_view FinalItem;     // the final box (regular only)
    std::string_view Notice;        // the buy notice
    std::string_view NoticeReward;  // an icon of the buy notice
    std::string_view NormalTip;
    std::string_view BetterTip;
    bool Event = false;
};

const BattlePassSet& RegularPassSet();
const BattlePassSet& FestivalPassSet();
const BattlePassSet& ChristmasPassSet();
const BattlePassSet& SpecialPassSet();

// The set's pass under the activity manager of the registry, or null.
BattlePassCore* FindPass(vexa::ServiceRegistry& services, const BattlePassSet& set);

}  // namespace game
