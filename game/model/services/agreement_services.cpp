/*
 * Answers each pop-up check with false, and the request for the settings window with a logged
 * warning and null, keeping no state.
 */
#include "game/model/services/agreement_services.h"

#include "framework/core/logger.h"

namespace game {

AgreementService::~AgreementService() = default;
bool AgreementService::TryPopupPrivacy() { return false; }
// Null is written along with the false answer, so a pointer left over from an earlier check cannot
// be taken for a window opened by this one.
bool AgreementService::TryPopupRateUs(vexa::WindowUI*& window) {
    window = nullptr;
    return false;
}
bool AgreementService::TryPopupBindFacebook(vexa::WindowUI*& window) {
    window = nullptr;
    return false;
}
bool AgreementService::TryPopupLikeUs(vexa::WindowUI*& window) {
    window = nullptr;
    return false;
}

SettingsWindowService::~SettingsWindowService() = default;
vexa::WindowUI* SettingsWindowService::Open() {
    vexa::Logger::Warning("SettingsWindowService: no settings window to open");
    return nullptr;
}

}  // namespace game
