#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vexa {
class APIAuthDataStorage;
}

namespace game {

// The save JSON as a cloud profile carries it. The sign-in record's tokens and secret belong to this
// device's session and are never part of a profile: they are left out of what goes up, and what
// comes down takes this device's record in place of whatever it carried. Empty text reads as the empty
// save; none when the text is not a JSON object.
std::optional<std::string> ProfileSaveWithoutSignIn(const std::string& save_json);
// ProfileSaveWithoutSignIn's text found without reading the save into a document and writing it again:
// where the text is already in the exact form that writing gives (compact, numbers and escapes as it
// writes them, no name twice in an object, well-formed UTF-8) the member is cut out of it. None where
// it is not; ProfileSaveWithoutSignIn then takes the long way.
std::optional<std::string> CompactProfileSaveWithoutSignIn(std::string_view save_json);
std::optional<std::string> ProfileSaveWithSignIn(const std::string& profile_json,
                                                 const vexa::APIAuthDataStorage& sign_in);

}  // namespace game
