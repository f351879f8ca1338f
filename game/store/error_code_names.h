#pragma once
#include <string>

#include "framework/api/fwd.h"

namespace game {

// An error code as the store's and the membership's logs write it: its name, or its number when the
// schema names none.
std::string ErrorCodeName(ErrorCode code);

}  // namespace game
