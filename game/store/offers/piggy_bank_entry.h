#pragma once
#include "engine/ref.h"
#include "game/liveops/activity_entry_ui.h"

namespace engine {
class Animator;
class Image;
class RichTextLabel;
class SkeletonAnimation;
}  // namespace engine

namespace game {

// The piggy bank's button in the lobby's right-hand column: the content the lobby last showed against
// the bank's capacity, where the lobby's diamond flight after a won level lands, and its own count-up
// to the stored content.
class PiggyBankActivityEntry final : public ActivityEntryUI {
public:
    static constexpr float AnimationDelay = 1.25f;
    static constexpr float CountDelay = 0.25f;
    static constexpr float CountSeconds = 0.8f;

    ActivityEntryUI* Init(InnerActivity* activity) override;
    engine::Object* FlyTarget() const override { return _fly_rt.Get(); }
    // The fill after a level: from the number shown up to the bank's stored content, whatever the
    // argument says.
    void PlayAnimation(int diamond_count) override;
    // The number the count text shows.
    int ShownCount() const { return _shown; }

protected:
    void on_create() override;
    void on_clicked() override;
    void on_close(vexa::WindowUI& wd) override;

private:
    void show(int count);
    int stored_progress() const;

    engine::Ref<engine::Animator> _current_animator;
    engine::Ref<engine::Animator> _reward_animator;
    engine::Ref<engine::RichTextLabel> _count_text;
    engine::Ref<engine::Image> _fill;
    engine::Ref<engine::RichTextLabel> _progress_text;
    engine::Ref<engine::Object> _fly_rt;
    engine::Ref<engine::SkeletonAnimation> _piggy;
    float _max = 0.f;
    int _shown = 0;
};

}  // namespace game
