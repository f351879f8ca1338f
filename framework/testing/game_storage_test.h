#pragma once
#include "framework/gamedata/game_data_layout.h"
#include "framework/testing/storage_test_fixture.h"

namespace vexa::testing {

// The save store fixture on the game's own data layout (its records, tables and language record);
// a test binary that uses it links framework_gamedata.
class GameStorageTest : public StorageTest {
protected:
    GameStorageTest() { install_data_layout = &InstallGameDataLayout; }
};

}  // namespace vexa::testing
