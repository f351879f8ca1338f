#pragma once
#include <cstdint>

class SLogin;
class SRefreshToken;

namespace vexa {
class APIAuthDataStorage;
}

namespace game {

// What the client keeps of the game server's sign-in replies.

// The server's time plus a lifetime, held at the largest instant rather than wrapping round on a
// lifetime that runs past it.
std::uint64_t TokenExpiry(std::uint64_t timestamp, std::uint64_t lifetime);
// A login reply's sign-in into `record`: both tokens with their expiry, the player id in decimal and
// the secret.
void TakeSignIn(const SLogin& reply, vexa::APIAuthDataStorage& record);
// A refresh reply's tokens with their expiry into `record`, whose player id and secret stay.
void TakeRefreshedTokens(const SRefreshToken& reply, vexa::APIAuthDataStorage& record);

}  // namespace game
