// Every JSON file the game ships (tables, templates, atlases, settings) reads into the same tree through the
// fast parser as through the general one, so the rows and texts built from them are the same whichever parsed
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/json_fields.h"
#include "engine/testing/json_tree_compare.h"

namespace {

TEST(ShippedJson, EveryFileReadsTheSameThroughBothParsers) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QB_CONFIG_DATA_DIR)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || extension == ".audioclip" || extension == ".txt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string name = entry.path().lexically_relative(QB_CONFIG_DATA_DIR).string();
        engine::JsonDocument fast, general;
        std::string fast_error, general_error;
        const bool fast_ok = fast.Parse(text.str(), &fast_error);
        ASSERT_EQ(fast_ok, general.ParseWithGeneralParser(text.str(), &general_error)) << name;
        EXPECT_EQ(fast_error, general_error) << name;
        if (fast_ok) engine::testing::ExpectSameTree(fast.Root(), general.Root(), name);
        ++files;
    }
    EXPECT_GT(files, 40);
}

}  // namespace
