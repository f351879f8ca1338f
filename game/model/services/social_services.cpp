/*
 * Gives the sharing requests bodies that only log a warning, so a caller may ask without first
 * checking for a share sheet.
 */
#include "game/model/services/social_services.h"

#include "framework/core/logger.h"

namespace game {

ShareService::~ShareService() = default;
void ShareService::SendSystemInvite() {
    vexa::Logger::Warning("ShareService: no share sheet to invite with");
}
void ShareService::ShareNewRestaurant(ZarnRestaurant&) {
    vexa::Logger::Warning("ShareService: no share sheet to share the new restaurant with");
}

}  // namespace game
