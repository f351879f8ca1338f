#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/ui/base_ui.h"
#include "game/model/currency_types.h"

namespace engine {
class RectTransform;
}

namespace game {

class ZarnSublevel;

// The row of the four pre-level boost buttons that every level-start window shows, and its tip
// button. The player picks boosts here; picking costs nothing, the level charges what is on when it
// starts.
class BoostGroupUI : public vexa::BaseUI {
public:
    // The four buttons, in this order.
    static constexpr std::array<BoostType, 4> Boosts = {BoostType::SupperCook, BoostType::DoubleProfit,
                                                        BoostType::InstantCook, BoostType::AddComboTime};

    // One boost button.
    class BoostUI : public vexa::BaseUI {
    public:
        std::optional<vexa::BoostsConfig> Config;
        game::BoostState BoostState = game::BoostState::Locked;
        std::int32_t BoostCount = 0;
        std::int32_t UnlimitedBoostMillisecond = 0;
        // Given free by the free-boost tutorial.
        bool IsFree = false;
        // Whether a tap may take the selection back.
        bool EnableUnselect = true;
        bool Selected = false;

        // The tutorial's tap, as a player's.
        void TriggerClicked();
        bool IsUnlimited() const {
            return BoostState == game::BoostState::Unlimited ||
                   BoostState == game::BoostState::UnlimitedInTime;
        }

        static void VisitFields(engine::FieldVisitor<BoostUI> auto&) {}

    protected:
        void on_create() override;

    private:
        friend class BoostGroupUI;
        void bind(BoostGroupUI& group, const vexa::BoostsConfig& row);
        // Draws nothing when what it would show is what it showed last, unless afresh: the level window
        // asks its boosts at every tick of its own and they are nearly always as they were.
        void redraw(bool with_sublevel, bool any_unlimited, bool recommended, bool afresh);
        void pulse();
        void on_clicked();

        BoostGroupUI* _group = nullptr;  // the parent panel, which owns this button
        engine::Ref<engine::RectTransform> _recommend;
        float _recommend_width = 0.f;
        bool _recommend_shown = false;
        // Everything a drawing shows depends on; nothing before the first.
        struct Drawn {
            game::BoostState state = game::BoostState::Locked;
            std::int32_t count = 0;
            std::int32_t unlimited_ms = 0;
            bool selected = false;
            bool free = false;
            bool badge = false;
            bool operator==(const Drawn&) const = default;
        };
        std::optional<Drawn> _drawn;
    };

    // The selected buttons and those whose unlimited time runs, in button order.
    std::vector<BoostType> GetActivatedBoostList() const;
    // Reads each button's state, count and unlimited time from the wallet and redraws them, keeping
    // the selection; with no sublevel (the event windows) nothing is recommended.
    void RefreshBySublevel(ZarnSublevel* sublevel);
    // Selects the given boosts for good (they cannot be taken back), then refreshes.
    void Refresh(const std::vector<BoostType>& activated, ZarnSublevel* sublevel);
    BoostUI* FindBoostUI(BoostType boost) const;
    // The free-boost tutorial: that boost is given free, and nothing is recommended any more.
    void ActiveFreeGuide(BoostType boost);
    // Draws every button again whatever it showed last: for checks that the kept drawing is a plain one.
    void RedrawAfresh() { redraw(/*afresh=*/true); }

    static void VisitFields(engine::FieldVisitor<BoostGroupUI> auto&) {}

protected:
    void on_create() override;

private:
    void redraw(bool afresh = false);
    void open_tip();

    std::array<engine::Ref<BoostUI>, 4> _buttons;
    engine::Ref<engine::RectTransform> _tip_button;
    ZarnSublevel* _sublevel = nullptr;  // owned by the progression tree
    bool _recommend_off = false;
};

}  // namespace game
