#pragma once
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/ui/base_ui.h"
#include "game/model/reward_data.h"
#include "game/store/offers/offer_window.h"

namespace vexa {
struct GiftCarActivityConfig;
}

namespace game {

class GiftCarActivity;

// The gift car's train: up to five nodes not yet received, each a paid or a free gift; a claimed
// node shrinks away, the nodes after it slide on and the next node joins at the end.
class GiftCarWindow : public OfferWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/GIftCar/GIftCarWindow";
    static constexpr std::string_view PaidNodePath = "Activity/GIftCar/GIftRedUI";
    static constexpr std::string_view FreeNodePath = "Activity/GIftCar/GIftBlueUI";
    // In the car's own folder: bundles are named by their folder in lower case, so a second folder
    // spelled "GiftCar" would give the same bundle.
    static constexpr std::string_view RewardPrefabPath = "Activity/GIftCar/GiftCarReward";
    static constexpr std::string_view DisappearState = "car_disappear";
    static constexpr int showCount = 5;
    static constexpr float kNodeStep = 274.f;
    static void VisitFields(engine::FieldVisitor<GiftCarWindow> auto&) {}

    // One gift of the train.
    class RewardNodeUI : public vexa::BaseUI {
    public:
        static void VisitFields(engine::FieldVisitor<RewardNodeUI> auto&) {}
        void Init(GiftCarWindow& window, const vexa::GiftCarActivityConfig& row, int id);
        void RefreshLock();
        int Id() const { return _id; }
        const vexa::GiftCarActivityConfig* Row() const { return _row; }
        bool Locked() const;
        void on_buy_clicked();

    private:
        engine::Ref<GiftCarWindow> _window;
        const vexa::GiftCarActivityConfig* _row = nullptr;
        int _id = 0;
    };

    GiftCarActivity* Activity() const;
    const std::vector<engine::Ref<RewardNodeUI>>& Nodes() const { return _nodes; }
    int CurShowId() const { return curShowId; }
    void OnPointerClick(const engine::PointerEventData& click) override;

protected:
    void on_create() override;
    void on_destroy() override;
    void on_tick(float dt) override;

private:
    void add_node(int id);
    void claim(RewardNodeUI& node);
    // Takes a node off the train (a claim, or a purchase the store reported) and moves the train on.
    void remove_node(int id, std::vector<RewardData> rewards);
    void car_close();

    std::vector<engine::Ref<RewardNodeUI>> _nodes;
    int curShowId = 0;
    bool _closing = false;
    engine::Signal<int, const std::vector<RewardData>&>::Id _purchase_id = 0;
};

}  // namespace game
