#pragma once
#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>

#include "game/account/account_types.h"
#include "platform/social_sign_in.h"

namespace engine {
class Engine;
}

namespace game {

class Game;

// The account's part of one run: the desktop stand-in of the social network, the one social login
// the command line may ask for (the player's tap on "connect"), the wait for the server exchanges
// under way when the frames are done, and the summary lines.
class RunAccount {
public:
    // `facebook_token`: the token the stand-in's user holds (a test token of the local game server);
    // empty: no social login.
    explicit RunAccount(const std::string& facebook_token);
    RunAccount(const RunAccount&) = delete;
    RunAccount& operator=(const RunAccount&) = delete;

    // Starts the social login once the game has started and the guest is signed in.
    void OnFrame(Game& game);
    // Runs frames while the game server's exchanges are under way or the social login has not
    // answered, at most `limit` on the wall clock, so that the summary tells how they ended; answers
    // the frames it ran. A frame takes `frame_time` of game time only when no exchange is on its way,
    // so the game time the run ends at does not depend on how fast the server answers.
    int Settle(engine::Engine& engine, Game& game, float frame_time, std::chrono::milliseconds limit);
    void WriteSummary(Game& game, std::ostream& out) const;

private:
    static bool on_its_way(Game& game);
    bool busy(Game& game) const;

    platform::DesktopFacebookSdk _facebook;
    platform::ScopedFacebookSdk _facebook_scope{_facebook};
    std::string _token;
    bool _login_started = false;
    std::optional<AccountOperationResult> _login_result;
};

}  // namespace game
