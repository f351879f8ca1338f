/*
 * Stores the sign-in values and reports each real change through dirty(false), then links the
 * record to the engine's JSON templates. Every field is set on its own, so replacing a token
 * leaves its expiry time untouched until that is set too.
 */
#include "framework/gamedata/api_auth_data_storage.h"

#include <utility>

namespace vexa {

// No value and an empty string compare as different, so going from one to the other counts as a
// change. The argument is taken by value and moved in after the comparison, which still needs it
// whole.
void APIAuthDataStorage::SetToken(std::optional<std::string> value) {
    if (_token == value) return;
    _token = std::move(value);
    dirty(false);
}

void APIAuthDataStorage::SetTokenExpireTime(std::uint64_t value) {
    if (_tokenexpiretime == value) return;
    _tokenexpiretime = value;
    dirty(false);
}

void APIAuthDataStorage::SetRefreshToken(std::optional<std::string> value) {
    if (_refreshtoken == value) return;
    _refreshtoken = std::move(value);
    dirty(false);
}

void APIAuthDataStorage::SetRefreshTokenExpireTime(std::uint64_t value) {
    if (_refreshtokenexpiretime == value) return;
    _refreshtokenexpiretime = value;
    dirty(false);
}

void APIAuthDataStorage::SetPlayerID(std::optional<std::string> value) {
    if (_playerid == value) return;
    _playerid = std::move(value);
    dirty(false);
}

void APIAuthDataStorage::SetPlayerSecret(std::optional<std::string> value) {
    if (_playersecret == value) return;
    _playersecret = std::move(value);
    dirty(false);
}

void APIAuthDataStorage::WriteJson(engine::JsonWriter& writer) const { engine::WriteJson(writer, *this); }

bool APIAuthDataStorage::ReadJson(engine::JsonValue json, engine::JsonReadContext& context) {
    return engine::ReadJson(json, *this, context);
}

}  // namespace vexa
