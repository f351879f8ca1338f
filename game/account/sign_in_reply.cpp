/*
 * Copies the token fields of the server's replies into the sign-in record, for a full login or a
 * refresh. Both expiries count from the reply's own timestamp, so the device clock plays no part.
 */
#include "game/account/sign_in_reply.h"

#include <limits>
#include <string>

#include "framework/api/proto/api/account.pb.h"
#include "framework/gamedata/api_auth_data_storage.h"

namespace game {

std::uint64_t TokenExpiry(std::uint64_t timestamp, std::uint64_t lifetime) {
    // Comparing with the room left, before adding, avoids a wrapped sum: 10 below the maximum, a
    // lifetime of 10 still adds, while 11 gives the maximum.
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - timestamp;
    return lifetime > room ? std::numeric_limits<std::uint64_t>::max() : timestamp + lifetime;
}

void TakeSignIn(const SLogin& reply, vexa::APIAuthDataStorage& record) {
    record.SetToken(reply.token());
    record.SetTokenExpireTime(TokenExpiry(reply.timestamp(), reply.expire()));
    record.SetRefreshToken(reply.refresh_token());
    record.SetRefreshTokenExpireTime(TokenExpiry(reply.timestamp(), reply.refresh_expire()));
    record.SetPlayerID(std::to_string(reply.player_id()));
    record.SetPlayerSecret(reply.secret());
}

void TakeRefreshedTokens(const SRefreshToken& reply, vexa::APIAuthDataStorage& record) {
    record.SetToken(reply.token());
    record.SetTokenExpireTime(TokenExpiry(reply.timestamp(), reply.expire()));
    record.SetRefreshToken(reply.refresh_token());
    record.SetRefreshTokenExpireTime(TokenExpiry(reply.timestamp(), reply.refresh_expire()));
}

}  // namespace game
