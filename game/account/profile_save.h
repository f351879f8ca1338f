#pragma once
#include <optional>
#include <string>

namespace vexa {
class APIAuthDataStorage;
}

namespace game {

// The save JSON as a cloud profile carries it. The sign-in record's tokens and secret belong to this
// device's session and are never part of a profile: they are left out of what goes up, and what
// comes down takes this device's record in place of whatever it carried. Empty text reads as the empty
// save; none when the text is not a JSON object.
std::optional<std::string> ProfileSaveWithoutSignIn(const std::string& save_json);
std::optional<std::string> ProfileSaveWithSignIn(const std::string& profile_json,
                                                 const vexa::APIAuthDataStorage& sign_in);

}  // namespace game
