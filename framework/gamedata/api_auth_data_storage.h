/*
 * Keeps the sign-in values as optional texts and plain expiry numbers, with one field list used
 * for JSON in both directions. Changes go through the setters, since the getters give const access
 * only.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "framework/save/storage.h"

namespace vexa {

// The saved server sign-in: access and refresh tokens with their expiry times, player id and player secret.
class APIAuthDataStorage : public Storage {
public:
    // Returns a reference to the stored member, not a copy: after SetToken the same reference
    // shows the new value, and it must not outlive the record.
    const std::optional<std::string>& Token() const { return _token; }
    void SetToken(std::optional<std::string> value);
    std::uint64_t TokenExpireTime() const { return _tokenexpiretime; }
    void SetTokenExpireTime(std::uint64_t value);
    const std::optional<std::string>& RefreshToken() const { return _refreshtoken; }
    void SetRefreshToken(std::optional<std::string> value);
    std::uint64_t RefreshTokenExpireTime() const { return _refreshtokenexpiretime; }
    void SetRefreshTokenExpireTime(std::uint64_t value);
    const std::optional<std::string>& PlayerID() const { return _playerid; }
    void SetPlayerID(std::optional<std::string> value);
    const std::optional<std::string>& PlayerSecret() const { return _playersecret; }
    void SetPlayerSecret(std::optional<std::string> value);

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        // The tokens, the player id and the player secret are visited like any other field, so
        // they are part of the record's JSON.
        visit("_token", self._token);
        visit("_tokenexpiretime", self._tokenexpiretime);
        visit("_refreshtoken", self._refreshtoken);
        visit("_refreshtokenexpiretime", self._refreshtokenexpiretime);
        visit("_playerid", self._playerid);
        visit("_playersecret", self._playersecret);
    }

    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    // Starts without a value, which means no token has been set; the expiry numbers start at 0
    // instead and have no separate unset state.
    std::optional<std::string> _token;
    std::uint64_t _tokenexpiretime = 0;
    std::optional<std::string> _refreshtoken;
    std::uint64_t _refreshtokenexpiretime = 0;
    std::optional<std::string> _playerid;
    std::optional<std::string> _playersecret;
};

}  // namespace vexa
