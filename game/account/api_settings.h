#pragma once
#include <string>

namespace platform {
class HttpClient;
}

namespace game {

// How the API client reaches the game server, handed to APIManager as a start parameter. Left empty,
// every member takes the build's own setting.
struct APISettings {
    // The server's base address ("https://host[:port]", no trailing slash); empty: the build's.
    std::string Host;
    // A PEM file of certificate authorities trusted besides the system's (a local server's own);
    // certificates are verified either way.
    std::string CaFile;
    // Above 0: every exchange's time-out in milliseconds instead of its route's (short ones in tests).
    int TimeoutMs = 0;
    // The HTTP client to send through; null: one of its own when CaFile is set, else the program's.
    // Not owned; it outlives the manager.
    platform::HttpClient* Client = nullptr;
};

}  // namespace game
