/*
 * Offers the store rating and keeps the player's answer: both answers log a funnel step and mark
 * the question finished before closing, while the close button and a tap outside the panel only
 * close, so the record stays unfinished.
 */
#include "game/agreement/rate_us_window.h"

#include <string>

#include "build_settings/app_links.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "framework/analytics/analytics_events.h"
#include "game/agreement/agreement_manager.h"
#include "game/model/zarn_manager.h"

namespace game {

void RateUsWindow::on_create() {
    if (engine::Object* node = GetObject().Find("RateUs")) Property().CommonAnimationTransform = node;
    Property().CloseWhenClickOutsideWindowRect = find_component<engine::RectTransform>("RateUs");
    register_button("RateUs/FirstButton", [this] { on_first_clicked(); });
    register_button("RateUs/LaterButton", [this] { on_later_clicked(); });
    register_button("RateUs/close", [this] { Close(); });
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_RATE_US_POP, max_level_text());
}

// The level sent with the funnel steps; "0" when no ZarnManager is registered.
std::string RateUsWindow::max_level_text() const {
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    return std::to_string(zarn ? zarn->MaxLevel() : 0);
}

void RateUsWindow::on_first_clicked() {
    // A tap during the closing animation would otherwise log the step and open the store page a
    // second time.
    if (closing()) return;
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_RATE_US_TAP_5_STAR);
    GetEngine().GetApplication().OpenURL(std::string(build_settings::StorePageUrl));
    if (AgreementManager* manager = Services().Find<AgreementManager>()) manager->SetRateUsFinished();
    Close();
}

void RateUsWindow::on_later_clicked() {
    if (closing()) return;
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_RATE_US_TAP_CLOSE, max_level_text());
    if (AgreementManager* manager = Services().Find<AgreementManager>()) manager->SetRateUsFinished();
    Close();
}

}  // namespace game
