/*
 * Checks the engine::files functions against a real disk, apart from SafeJoin, which is checked on
 * strings alone. The disk tests work in a temporary folder: each sets up its files with ASSERT,
 * since nothing after a failed setup would mean much, then acts and reads the result back through
 * the same functions. Together they fix how failure is told: false from actions, nullopt from
 * reads, -1 from Length and an empty list from listings, with a reason in the optional error
 * string where one is passed.
 */
#include "engine/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/testing/temp_folder.h"

namespace {

namespace files = engine::files;
using namespace std::string_literals;

TEST(SafeJoinTest, JoinsOnlyNamesThatStayInsideTheFolder) {
    struct Case {
        const char* name;
        std::string base;
        std::string relative;
        // nullopt means the name is refused, which is not the same as an empty path.
        std::optional<std::string> expected;
    };
    // An accepted name is joined as it stands, without being tidied: "a/./b" keeps its dot. A ".."
    // component is refused even where the path would still end up inside, as "a/b/.." would, and
    // both slashes count as separators. A colon is refused only as the second character after a
    // letter, so "c:x" fails and "ab:c" passes. The empty base must add no separator, or "a.txt"
    // would turn into the absolute "/a.txt". The s suffix on the last name keeps the text after
    // the NUL; a plain literal would be cut to "name" and accepted.
    const Case cases[] = {
        {"plain name", "data", "a.txt", "data/a.txt"},
        {"nested", "data", "a/b/c.txt", "data/a/b/c.txt"},
        {"base ends with a separator", "data/", "a.txt", "data/a.txt"},
        {"dot component", "data", "a/./b", "data/a/./b"},
        {"dots inside names", "data", "..a/b..c/...", "data/..a/b..c/..."},
        {"colon after the first letter", "data", "ab:c", "data/ab:c"},
        {"empty base", "", "a.txt", "a.txt"},
        {"empty", "data", "", std::nullopt},
        {"absolute", "data", "/etc/passwd", std::nullopt},
        {"leading backslash", "data", "\\\\server\\share", std::nullopt},
        {"drive", "data", "C:\\Windows", std::nullopt},
        {"drive-relative", "data", "c:x", std::nullopt},
        {"parent", "data", "..", std::nullopt},
        {"leading parent", "data", "../x", std::nullopt},
        {"inner parent", "data", "a/../../b", std::nullopt},
        {"trailing parent", "data", "a/b/..", std::nullopt},
        {"parent between backslashes", "data", "a\\..\\b", std::nullopt},
        {"leading parent with backslash", "data", "..\\x", std::nullopt},
        {"parent after a doubled separator", "data", "a//../b", std::nullopt},
        {"embedded NUL", "data", "name\0.txt"s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files::SafeJoin(c.base, c.relative), c.expected);
    }
}

// GoogleTest builds a new fixture for each test, so each one gets its own TempFolder object.
class FileSystemTest : public ::testing::Test {
protected:
    engine::testing::TempFolder folder;
};

TEST_F(FileSystemTest, WritesReplaceAndReadsReturnTheWholeFile) {
    const std::string text = folder / "note.txt";
    EXPECT_TRUE(files::WriteAllText(text, "a much longer first version"));
    // The second text is shorter, so a write that failed to cut the file would leave the tail of
    // the first behind.
    EXPECT_TRUE(files::WriteAllText(text, "short"));
    EXPECT_EQ(files::ReadAllText(text), "short");
    EXPECT_EQ(files::Length(text), 5);
    EXPECT_TRUE(files::Exists(text));

    // Bytes the C library treats specially (NUL, CR LF, 0xFF) come back untouched, across buffer sizes.
    std::vector<std::uint8_t> bytes = {0, 13, 10, 255, 26, 0};
    // 31 is odd, so the low byte of i * 31 runs through all 256 values before it repeats.
    for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 31));
    const std::string binary = folder / "blob.bin";
    EXPECT_TRUE(files::WriteAllBytes(binary, bytes));
    EXPECT_EQ(files::ReadAllBytes(binary), bytes);
    EXPECT_EQ(files::Length(binary), static_cast<std::int64_t>(bytes.size()));

    // On a file that already has content, CreateEmpty cuts it to nothing.
    EXPECT_TRUE(files::CreateEmpty(binary));
    EXPECT_EQ(files::Length(binary), 0);
    // An empty file reads as an empty vector, not as nullopt, which is kept for failure.
    EXPECT_EQ(files::ReadAllBytes(binary), std::vector<std::uint8_t>{});
}

TEST_F(FileSystemTest, AppendCreatesThenExtends) {
    const std::string log = folder / "log.bin";
    const std::uint8_t first[] = {1, 2, 3};
    const std::uint8_t second[] = {4, 5};
    EXPECT_TRUE(files::AppendBytes(log, first, sizeof first));
    EXPECT_TRUE(files::AppendBytes(log, second, sizeof second));
    // Appending no bytes succeeds even with a null pointer, and adds nothing.
    EXPECT_TRUE(files::AppendBytes(log, nullptr, 0));
    EXPECT_EQ(files::ReadAllBytes(log), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

TEST_F(FileSystemTest, MoveAndCopyReplaceTheTarget) {
    const std::string source = folder / "source.txt";
    const std::string target = folder / "target.txt";
    ASSERT_TRUE(files::WriteAllText(source, "new"));
    // Longer than the source, so leftovers of the old target would show in the copy.
    ASSERT_TRUE(files::WriteAllText(target, "old and longer"));

    EXPECT_TRUE(files::Copy(source, target));
    EXPECT_EQ(files::ReadAllText(target), "new");
    EXPECT_EQ(files::ReadAllText(source), "new") << "a copy keeps its source";

    // Different text from the copy above, so the target can't pass with what it already held.
    ASSERT_TRUE(files::WriteAllText(source, "moved"));
    EXPECT_TRUE(files::Move(source, target));
    EXPECT_EQ(files::ReadAllText(target), "moved");
    EXPECT_FALSE(files::Exists(source));
}

TEST_F(FileSystemTest, DeleteRemovesFilesButNotFolders) {
    const std::string file = folder / "file.txt";
    const std::string sub = folder / "sub";
    ASSERT_TRUE(files::WriteAllText(file, "x"));
    ASSERT_TRUE(files::CreateDirectories(sub));

    EXPECT_TRUE(files::Delete(file));
    EXPECT_FALSE(files::Exists(file));
    EXPECT_FALSE(files::Delete(file)) << "nothing left to delete";
    // The folder is empty, the very case in which std::filesystem::remove would delete it.
    EXPECT_FALSE(files::Delete(sub));
    EXPECT_TRUE(files::DirectoryExists(sub));
}

TEST_F(FileSystemTest, FoldersAreCreatedListedAndRemovedWhole) {
    const std::string root = folder / "root";
    EXPECT_TRUE(files::CreateDirectories(root + "/b/deep/er"));
    EXPECT_TRUE(files::CreateDirectories(root + "/b")) << "an existing folder is fine";
    ASSERT_TRUE(files::CreateDirectories(root + "/a"));
    // Files and folders are both made out of alphabetical order, so the sorted lists below can't
    // come from creation order.
    ASSERT_TRUE(files::WriteAllText(root + "/z.txt", "z"));
    ASSERT_TRUE(files::WriteAllText(root + "/m.txt", "m"));
    ASSERT_TRUE(files::WriteAllText(root + "/b/deep/inner.txt", "i"));

    // Listings hold bare names of one kind from one level: inner.txt, deeper down, is in neither.
    EXPECT_EQ(files::ListFiles(root), (std::vector<std::string>{"m.txt", "z.txt"}));
    EXPECT_EQ(files::ListDirectories(root), (std::vector<std::string>{"a", "b"}));

    // std::filesystem::remove_all would take a single file too; this call must refuse it and leave
    // it there.
    EXPECT_FALSE(files::DeleteDirectoryRecursive(root + "/z.txt")) << "not a folder";
    EXPECT_TRUE(files::Exists(root + "/z.txt"));
    EXPECT_TRUE(files::DeleteDirectoryRecursive(root));
    EXPECT_FALSE(files::DirectoryExists(root));
    EXPECT_FALSE(files::DeleteDirectoryRecursive(root));
}

TEST_F(FileSystemTest, MissingOrWrongKindsOfPathsAnswerFailure) {
    const std::string missing = folder / "missing.txt";
    const std::string sub = folder / "sub";
    const std::string file = folder / "file.txt";
    ASSERT_TRUE(files::CreateDirectories(sub));
    ASSERT_TRUE(files::WriteAllText(file, "x"));

    struct Case {
        const char* name;
        std::string path;
    };
    // Reading these must fail with a reason that names the path.
    const Case unreadable[] = {{"missing file", missing}, {"a folder", sub}};
    for (const Case& c : unreadable) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(files::ReadAllBytes(c.path, &error), std::nullopt);
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        // Cleared so the second read has to give its own reason.
        error.clear();
        EXPECT_EQ(files::ReadAllText(c.path, &error), std::nullopt);
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_EQ(files::Length(c.path), -1);
        // Exists answers for files only, so a folder that is there still gives false.
        EXPECT_FALSE(files::Exists(c.path));
    }
    EXPECT_FALSE(files::DirectoryExists(missing));
    EXPECT_FALSE(files::DirectoryExists(file));
    // A listing has no way to report failure: a missing folder looks the same as an empty one.
    EXPECT_TRUE(files::ListFiles(missing).empty());
    EXPECT_TRUE(files::ListDirectories(file).empty());
    EXPECT_FALSE(files::Delete(missing));

    // Writes and moves that cannot happen leave a reason and change nothing.
    const std::string in_missing_folder = folder / "no/such/folder/out.txt";
    struct Failure {
        const char* name;
        std::function<bool(std::string* error)> run;
    };
    const std::uint8_t byte = 1;
    // Move and copy aim at a file that exists, so one that emptied its target before finding the
    // source missing would be caught by the read of "x" below.
    const Failure failures[] = {
        {"write into a missing folder",
         [&](std::string* e) { return files::WriteAllText(in_missing_folder, "x", e); }},
        {"append into a missing folder",
         [&](std::string* e) { return files::AppendBytes(in_missing_folder, &byte, 1, e); }},
        {"move a missing file", [&](std::string* e) { return files::Move(missing, file, e); }},
        {"copy a missing file", [&](std::string* e) { return files::Copy(missing, file, e); }},
        {"folder where a file is", [&](std::string* e) { return files::CreateDirectories(file, e); }},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        std::string error;
        EXPECT_FALSE(f.run(&error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(files::Exists(missing));
        EXPECT_FALSE(files::Exists(in_missing_folder));
        EXPECT_EQ(files::ReadAllText(file), "x");
    }
}

// A full disk often shows only when buffered bytes are flushed at close.
TEST_F(FileSystemTest, AFullDiskFailsTheWrite) {
    // On Linux this device fails writes with "no space left", which stands in for a full disk.
    const std::string full = "/dev/full";
    if (!std::filesystem::exists(full)) GTEST_SKIP() << "no " << full << " on this system";
    std::string error;
    EXPECT_FALSE(files::WriteAllText(full, "a few bytes", &error));
    EXPECT_NE(error.find(full), std::string::npos) << error;
}

}  // namespace
