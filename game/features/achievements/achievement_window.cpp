/*
 * Draws the achievement list window, its rows and the notice window. The list window hands its
 * recycling list two callbacks, one that makes a row and one that binds a row to an index of the
 * manager's display list, so a single row object shows different achievements over time. A row
 * keeps a pointer to its achievement and reads everything afresh on each draw. A claim goes
 * through the achievement first, and the redraw and the flying diamonds follow only if it paid.
 */
#include "game/features/achievements/achievement_window.h"

#include <algorithm>
#include <string>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/features/achievements/achievement_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/rewards/fly_effect_ui_extension.h"
#include "platform/format.h"

namespace game {

namespace {

// The prefab's marks are star/star1/star to star/star3/star, looked up whatever the number of
// targets an achievement has.
constexpr int kStarMarks = 3;
// A bar is never drawn emptier than this, so a row just begun still shows its bar.
constexpr float kLeastBar = 0.07f;

// A node the prefab lacks is skipped, so a missing path costs that one element and not the whole
// row.
void set_active(const engine::Ref<engine::Object>& node, bool active) {
    if (engine::Object* n = node.Get()) n->SetActive(active);
}

void set_text(const engine::Ref<engine::RichTextLabel>& label, std::string text) {
    if (engine::RichTextLabel* l = label.Get()) l->SetText(std::move(text));
}

}  // namespace

// ---- one row ----

void AchievementWindow::AchievementItemUI::on_create() {
    _name = find_component<engine::RichTextLabel>("Name");
    _desc = find_component<engine::RichTextLabel>("Desc");
    _slider = find_component<engine::Slider>("Slider");
    _slider_text = find_component<engine::RichTextLabel>("Slider/Fill Area/Number");
    _stars = GetObject().Find("star");
    // Emptied first so that the vector holds exactly kStarMarks entries, which draw() indexes
    // without a check.
    _star_marks.clear();
    for (int i = 1; i <= kStarMarks; ++i)
        _star_marks.emplace_back(GetObject().Find("star/star" + std::to_string(i) + "/star"));
    _button_group = GetObject().Find("ButtonGroup");
    _diamond = GetObject().Find("Diamond");
    _number = find_component<engine::RichTextLabel>("Number");
    _image = GetObject().Find("Image");
    _image_gray = GetObject().Find("ImageGray");
    // Which buttons a row has is settled when it is made.
    const bool video =
        Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::DoubleAchievement);
    // Exactly one of the two groups is on. Both sit under ButtonGroup, which draw() switches as a
    // whole, so a row keeps this choice when it is bound to another achievement.
    set_active(engine::Ref<engine::Object>(GetObject().Find("ButtonGroup/RewardedVideo")), video);
    set_active(engine::Ref<engine::Object>(GetObject().Find("ButtonGroup/NoRewardedVideo")), !video);
    register_button("ButtonGroup/RewardedVideo/Claim", [this] { claim(false); });
    register_button("ButtonGroup/NoRewardedVideo/Claim", [this] { claim(false); });
    register_button("ButtonGroup/RewardedVideo/DoubleClaim", [this] {
        // The video can end after the row is gone, so the callback holds a Ref and asks it for the
        // row instead of capturing this.
        const engine::Ref<AchievementItemUI> self(this);
        Services().Get<AdsService>().QuickShowRewardedVideo(LogicRewardedVideoPlacement::DoubleAchievement,
                                                            [self] {
                                                                if (AchievementItemUI* row = self.Get())
                                                                    row->claim(true);
                                                            });
    });
}

// Runs again each time the list reuses the row, so draw() has to set nodes both on and off;
// whatever it left alone would remain from the previous achievement.
void AchievementWindow::AchievementItemUI::Show(Achievement& achievement) {
    _achievement = &achievement;
    draw();
}

void AchievementWindow::AchievementItemUI::draw() {
    if (!_achievement) return;
    const Achievement& a = *_achievement;
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    set_text(_name, translator.Translate(a.Config().Title, {}));
    // The current target fills the description: with targets 10, 50 and 100 it names 50 once the
    // first star is claimed.
    set_text(_desc, translator.Translate(a.Config().Desc, {std::to_string(a.Target())}));
    set_active(_image, a.Star() >= 1);
    set_active(_image_gray, a.Star() < 1);
    const bool stars_left = a.Star() < a.MaxStar();
    // Once all stars are claimed, Progress() and Target() both give the last target, so the
    // comparison alone would bring the claim buttons back.
    const bool reached = stars_left && a.Progress() >= a.Target();
    if (stars_left) {
        const auto star = static_cast<size_t>(a.Star());
        // Star() counts the claimed stars and so is also the index of the next one. A reward list
        // shorter than the targets shows 0 instead of reading past its end.
        const auto& rewards = a.Config().DiamondRewards;
        set_text(_number, std::to_string(star < rewards.size() ? rewards[star] : 0));
    }
    set_active(_diamond, stars_left);
    // With no star left the label keeps its old text, which does not show because its object is
    // switched off here.
    if (engine::RichTextLabel* number = _number.Get()) number->GetObject().SetActive(stars_left);
    set_active(_button_group, reached);
    // The stars and the claim buttons take turns: a row ready to claim shows the buttons in place
    // of its stars.
    set_active(_stars, !reached);
    for (int i = 0; i < kStarMarks; ++i) set_active(_star_marks[static_cast<size_t>(i)], i < a.Star());
    // A target of 0 gives a full bar and avoids the division. Progress 3 of 50 is 0.06, which is
    // drawn as kLeastBar.
    const float bar =
        a.Target() > 0 ? static_cast<float>(a.Progress()) / static_cast<float>(a.Target()) : 1.f;
    if (engine::Slider* slider = _slider.Get()) slider->SetValueWithoutNotify(std::max(bar, kLeastBar));
    set_text(_slider_text, platform::Format("{0}/{1}", a.Progress(), a.Target()));
}

// A refused claim changes nothing on screen. After a paid one the row is redrawn for the next
// star, and the diamonds fly from the icon in the amount actually paid, doubling included.
void AchievementWindow::AchievementItemUI::claim(bool will_double) {
    int diamonds = 0;
    if (!_achievement || !_achievement->TryClaimReward(diamonds, will_double)) return;
    draw();
    vexa::UIManager* ui = GetUIManager();
    auto* from = _diamond.Get() ? _diamond.Get()->GetComponent<engine::RectTransform>() : nullptr;
    if (ui && from)
        FlyEffectUIExtension::FlyDiamonds(*ui, from->WorldPosition(), diamonds, {}, 0.8f, nullptr);
}

// ---- the window ----

void AchievementWindow::on_create() {
    // Root is both the node that the opening and closing animation moves and the area outside
    // which a click closes the window.
    if (engine::Object* root = GetObject().Find("Root")) {
        Property().CommonAnimationTransform = root;
        Property().CloseWhenClickOutsideWindowRect =
            engine::Ref<engine::RectTransform>(root->GetComponent<engine::RectTransform>());
    }
    register_button("Root/TopGroup/CloseButton", [this] { Close(); });
    // Without a manager or a scroll view the window stays an empty list, but the close button
    // registered above still works.
    AchievementManager* manager = Services().Find<AchievementManager>();
    auto* scroll = find_component<engine::ScrollRect>("Root/ScrollView1");
    if (!manager || !scroll) return;
    _list.Init(
        *scroll, RowHeight, RowSpacing,
        [this](engine::RectTransform& content) -> engine::Object* {
            auto* row =
                create_ui<AchievementItemUI>("Common/Achievement/AchievementsItem", &content.GetObject());
            if (!row) return nullptr;
            // Each row made is remembered here so that RowOf() can search them.
            _rows.emplace_back(row);
            return &row->GetObject();
        },
        [this, manager](engine::Object& row, int index) {
            auto* item = row.GetComponent<AchievementItemUI>();
            // The display list is read at each binding, and an index outside it leaves the row as
            // it was.
            const auto& list = manager->DisplayAchievementList();
            if (item && index >= 0 && static_cast<size_t>(index) < list.size())
                item->Show(*list[static_cast<size_t>(index)]);
        });
    const auto& list = manager->DisplayAchievementList();
    _list.SetItemCount(static_cast<int>(list.size()));
    // Opens at the first claimable achievement: if the third is the first such one, the index is
    // 2. With none it is -1.
    const auto first =
        std::find_if(list.begin(), list.end(), [](const Achievement* a) { return a->EnableClaimReward(); });
    _list.ScrollTo(first == list.end() ? -1 : static_cast<int>(first - list.begin()));
}

// A row that is switched off still points at the last achievement it showed, so only active rows
// count as a match.
AchievementWindow::AchievementItemUI* AchievementWindow::RowOf(int achievement_id) const {
    for (const auto& row : _rows)
        if (AchievementItemUI* item = row.Get();
            item && item->GetObject().ActiveSelf() && item->Shown() && item->Shown()->ID() == achievement_id)
            return item;
    return nullptr;
}

// ---- the notice ----

void AchievementCompleteWindow::on_create() {
    // Unlike the list window, no rect is set here for closing by a click outside.
    if (engine::Object* root = GetObject().Find("Root")) Property().CommonAnimationTransform = root;
    register_button("Root/ButtonConfirm", [this] { Close(); });
    // Sharing an achievement is not offered: the button is there and does nothing.
    register_button("Root/ButtonShare", [] {});
}

// Needs the window's object to exist, since the labels are looked up here and not kept. The target
// is the one current at this call.
void AchievementCompleteWindow::Init(const Achievement& achievement) {
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    if (auto* title = find_component<engine::RichTextLabel>("Root/Title"))
        title->SetText(translator.Translate(achievement.Config().Title, {}));
    if (auto* desc = find_component<engine::RichTextLabel>("Root/Desc"))
        desc->SetText(
            translator.Translate(achievement.Config().Desc, {std::to_string(achievement.Target())}));
}

}  // namespace game
