/*
 * Known codes yield their schema name, and codes without one yield their decimal number.
 */
#include "game/store/error_code_names.h"

#include "framework/api/proto/error_code.pb.h"

namespace game {

std::string ErrorCodeName(ErrorCode code) {
    const std::string& name = ErrorCode_Name(code);
    return name.empty() ? std::to_string(static_cast<int>(code)) : name;
}

}  // namespace game
