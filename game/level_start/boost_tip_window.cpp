/*
 * Builds the boost tip bubble and fills one item for each entry of BoostGroupUI::Boosts. Creation
 * sets up the window's animation and outside-tap closing, then hands each boost id to an item,
 * which looks up its own config row and the player's unlock state. Init only moves the bubble, so
 * the texts do not depend on it. Items are filled once, at creation, and do not follow later
 * changes of the wallet.
 */
#include "game/level_start/boost_tip_window.h"

#include <string>

#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/localize/translator.h"
#include "game/level_start/boost_group_ui.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"

namespace game {

void BoostTipWindow::on_create() {
    Property().PlayOpenCloseSound = false;
    if (engine::Object* bubble = GetObject().Find("Image")) {
        Property().UseCommonAnimation = true;
        Property().CommonAnimationTransform = bubble;
        Property().CloseWhenClickOutsideWindowRect = bubble->GetComponent<engine::RectTransform>();
    }
    // Node names count from 1 and the array from 0, so Boosts[0], SupperCook, fills
    // "**IconImageGroup1". A place whose item cannot be created is skipped.
    for (size_t i = 0; i < BoostGroupUI::Boosts.size(); ++i) {
        const std::string path = "Image/RewardIconGroup/**IconImageGroup" + std::to_string(i + 1);
        if (TipItemUI* item = create_ui<TipItemUI>(path))
            item->Refresh(static_cast<int>(BoostGroupUI::Boosts[i]));
    }
}

void BoostTipWindow::Init(engine::Vector3 position) {
    if (engine::Object* bubble = GetObject().Find("Image")) bubble->GetTransform().SetPosition(position);
}

void BoostTipWindow::TipItemUI::Refresh(int boost_id) {
    ZarnManager* zarn = Services().Find<ZarnManager>();
    ZarnCurrencyManager* wallet = Services().Find<ZarnCurrencyManager>();
    // Stays null when the manager, its tables or the boost list is missing, which ends in the same
    // hidden item as an unknown id. The loop does not stop at a match, so of two rows with one id
    // the last wins.
    const vexa::BoostsConfig* row = nullptr;
    if (const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr)
        if (tables->BoostsConfigList)
            for (const vexa::BoostsConfig& r : *tables->BoostsConfigList)
                if (r.Id == boost_id) row = &r;
    if (!row) {
        error("no Boosts row {0} to explain", boost_id);
        Hide();
        return;
    }
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    if (auto* name = find_component<engine::RichTextLabel>("__TtileText", nullptr, false))
        name->SetText(translator.Translate(row->Name, {}));
    if (auto* icon = find_component<engine::Image>("__IconImage", nullptr, false))
        if (auto sprite = find_sprite("StoreAtlas", row->Image, false)) icon->SetSprite(sprite);
    // Without a wallet the boost counts as locked.
    const bool unlocked = wallet && wallet->IsBoostUnlocked(boost_id);
    auto* desc = find_component<engine::RichTextLabel>("__QuantityText", nullptr, false);
    // A locked boost gets an empty text, which clears whatever the label held before.
    if (desc) desc->SetText(unlocked ? translator.Translate(row->Desc, {}) : std::string());
    if (engine::Object* lock = GetObject().Find("__LockTextGroup")) {
        lock->SetActive(!unlocked);
        if (!unlocked)
            if (auto* level =
                    find_component<engine::RichTextLabel>("__LockTextGroup/__LockLevelText", nullptr, false))
                level->SetText(zarn ? zarn->GetDisplayID(row->UnlockLevel)
                                    : std::to_string(row->UnlockLevel));
    }
}

}  // namespace game
