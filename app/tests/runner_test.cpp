#include "app/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/data_folder_lock.h"
#include "app/play_command.h"
#include "app/program_host.h"
#include "app/tests/program_run_test.h"
#include "engine/key_value_store.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

class RunnerTest : public game::testing::ProgramRunTest {
protected:
    RunnerTest() { options.log_level = vexa::Logger::LogLevel::Log; }
};

// The summary's wallet line, and its energy.
std::string WalletLine(const std::string& summary) {
    const size_t at = summary.find("wallet: ");
    return at == std::string::npos ? std::string() : summary.substr(at, summary.find('\n', at) - at);
}
int Energy(const std::string& wallet_line) {
    const size_t slash = wallet_line.find('/');
    const size_t start = wallet_line.rfind(' ', slash);
    return slash == std::string::npos ? -1 : std::stoi(wallet_line.substr(start + 1, slash - start - 1));
}

// A second run reads the save the first one left: nothing is granted twice, and entering the level
// again charges one more energy.
void ExpectTheWalletOfAReturningPlayer(const std::string& first, const std::string& second) {
    auto without_energy = [](const std::string& line) { return line.substr(0, line.find(" diamonds")); };
    EXPECT_EQ(without_energy(WalletLine(second)), without_energy(WalletLine(first)));
    EXPECT_EQ(Energy(WalletLine(second)), Energy(WalletLine(first)) - 1) << second;
}

TEST_F(RunnerTest, StartsTheFrameworkAndSummarisesTheRun) {
    options.frames = 60;  // one second: each framework manager takes at least a frame to start
    std::ostringstream out;
    EXPECT_EQ(game::Run(options, out), 0);
    EXPECT_TRUE(fs::is_directory(options.data_dir));
    EXPECT_TRUE(fs::exists(fs::path(options.data_dir) / "prefs.sqlite"));  // the device store lives there
    EXPECT_NE(out.str().find("ran 60 frames"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("framework: started"), std::string::npos) << out.str();
    EXPECT_TRUE(sink.Contains("framework on_init_finished"));
}

TEST_F(RunnerTest, TheSummaryNamesTheFirstSceneAndTheWallet) {
    options.frames = 300;
    options.package_dir = QB_TEST_PACKAGE_DIR;
    std::ostringstream first;
    ASSERT_EQ(game::Run(options, first), 0);
    // A new player starts in the first level with the new-player amounts.
    EXPECT_NE(first.str().find("scene: the level scene, level 1011"), std::string::npos) << first.str();
    EXPECT_NE(first.str().find("wallet: "), std::string::npos) << first.str();
    EXPECT_EQ(first.str().find("wallet: 0 coins"), std::string::npos) << first.str();
    std::ostringstream second;
    ASSERT_EQ(game::Run(options, second), 0);
    ExpectTheWalletOfAReturningPlayer(first.str(), second.str());
}

// The device id the start-up draws for an install whose device gives none, as the run left it.
std::string KeptDeviceId(const std::string& data_dir) {
    engine::KeyValueStore store((fs::path(data_dir) / "prefs.sqlite").string());
    return store.GetString("Quillbrook1_DeviceID");
}

// The seed the summary names.
std::string SeedLine(const std::string& summary) {
    const size_t at = summary.find("seed: ");
    return at == std::string::npos ? std::string() : summary.substr(at, summary.find('\n', at) - at);
}

TEST_F(RunnerTest, AGivenSeedIsNamedAndAChosenOneIsNamedForTheReplay) {
    options.frames = 60;
    auto run = [&](const std::string& folder, std::optional<std::uint64_t> seed) {
        options.data_dir = (dir.Path() / folder).string();
        options.seed = seed;
        std::ostringstream out;
        EXPECT_EQ(game::Run(options, out), 0) << out.str();
        return std::make_pair(out.str(), KeptDeviceId(options.data_dir));
    };
    const auto [first, first_id] = run("first", 12345);
    EXPECT_EQ(SeedLine(first), "seed: 12345");
    EXPECT_EQ(first_id.size(), 32u);
    // The device id signs the install in: two installs replaying one seed are still two players.
    EXPECT_NE(run("again", 12345).second, first_id);

    const auto [chosen, chosen_id] = run("chosen", std::nullopt);
    const std::string line = SeedLine(chosen);
    ASSERT_NE(line.find("(chosen; --seed "), std::string::npos) << chosen;
    const std::uint64_t named = std::stoull(line.substr(std::string("seed: ").size()));
    EXPECT_EQ(line, "seed: " + std::to_string(named) + " (chosen; --seed " + std::to_string(named) +
                        " replays the run)");
    EXPECT_EQ(SeedLine(run("replayed", named).first), "seed: " + std::to_string(named));
}

// The program's own run ends its process once the summary is out, without the teardown: the summary
// is whole, the exit code is the run's, the store's log is left as it was, and the next run finds the
// save and the device id the first one left, as after a whole teardown.
TEST_F(RunnerTest, AProcessEndedAfterTheSummaryKeepsItsSave) {
    options.frames = 300;
    options.package_dir = QB_TEST_PACKAGE_DIR;
    options.seed = 7;
    const game::testing::ChildEnd ended = game::testing::RunInChild([&] {
        game::RunOptions ending = options;
        ending.end_process_after_summary = true;
        game::Run(ending, std::cout);  // a return ends the child with 99: the process was not ended
    });
    const std::string& first = ended.out;
    EXPECT_EQ(ended.exit_code, 0) << first;
    EXPECT_NE(first.find("scene: the level scene, level 1011"), std::string::npos) << first;
    EXPECT_NE(first.find("  analytics: "), std::string::npos) << "the summary's last line:\n" << first;
    EXPECT_TRUE(fs::exists(fs::path(options.data_dir) / "prefs.sqlite-wal")) << "left for the next open";
    const std::string device_id = KeptDeviceId(options.data_dir);
    EXPECT_EQ(device_id.size(), 32u);

    std::ostringstream second;
    ASSERT_EQ(game::Run(options, second), 0);
    ExpectTheWalletOfAReturningPlayer(first, second.str());
    EXPECT_EQ(KeptDeviceId(options.data_dir), device_id);
}

// The summary goes to the output, what ended the run to the errors.
TEST_F(RunnerTest, TooFewFramesToStartIsAFailure) {
    options.frames = 1;
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(game::Run(options, out, errors), 1);
    EXPECT_EQ(errors.str(), "quillbrook: the framework did not finish starting within 1 frames\n");
    EXPECT_NE(out.str().find("quillbrook: ran 1 frames"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("did not finish starting"), std::string::npos) << out.str();
}

TEST_F(RunnerTest, AnUnusableDataFolderIsReported) {
    const fs::path file = dir.Path() / "plain-file";
    std::ofstream(file) << "x";
    options.data_dir = (file / "data").string();
    std::ostringstream out;
    EXPECT_EQ(game::Run(options, out), 1);
    EXPECT_NE(out.str().find("cannot make the data folder"), std::string::npos) << out.str();
}

// One program per data folder: a run on a folder another program holds is refused before it opens or
// writes anything there, whether its store was begun early or not; once the folder is let go, it runs.
TEST_F(RunnerTest, ADataFolderInUseIsRefusedUntilItIsLetGo) {
    std::string error;
    auto held = game::DataFolderLock::Take(options.data_dir, error);
    ASSERT_NE(held, nullptr) << error;
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "its store begun early" : "its store opened by the host");
        std::optional<game::ProgramHost::StoreOpening> opening;
        if (early) opening.emplace(options.data_dir);
        std::ostringstream out;
        EXPECT_EQ(game::Run(options, out), 1);
        EXPECT_NE(out.str().find("quillbrook: the data folder " + fs::absolute(options.data_dir).string() +
                                 " is in use by another quillbrook (process " + std::to_string(::getpid()) +
                                 "); one program at a time may use a data folder"),
                  std::string::npos)
            << out.str();
        EXPECT_FALSE(fs::exists(fs::path(options.data_dir) / "prefs.sqlite"));
    }
    held.reset();
    std::ostringstream out;
    EXPECT_EQ(game::Run(options, out), 0) << out.str();
    EXPECT_NE(game::DataFolderLock::Take(options.data_dir, error), nullptr) << "let go by the run's end";
}

// A data folder where no device store can be made (its path longer than the store's file layer takes,
// though the system takes it) ends the start-up with the reason, before the game starts: its saves
// would be lost.
TEST_F(RunnerTest, ADeviceStoreThatCannotBeKeptEndsTheStartUp) {
    options.data_dir =
        (dir.Path() / std::string(200, 'a') / std::string(200, 'b') / std::string(200, 'c')).string();
    std::ostringstream out;
    EXPECT_EQ(game::Run(options, out), 1);
    EXPECT_NE(out.str().find("quillbrook: cannot keep the save in the data folder " +
                             fs::absolute(options.data_dir).string() + ": "),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("framework: started"), std::string::npos) << out.str();
    EXPECT_FALSE(sink.Contains("values are kept in memory for this run only"));
}

// A packaged folder that cannot start the game (none, an empty one, one without the tables or without
// the templates) ends a run or a play at once with what it lacks, before anything is written: no data
// folder is made, and a play's folder is not emptied.
TEST_F(RunnerTest, APackageThatCannotStartTheGameIsRefusedBeforeAnythingIsWritten) {
    const fs::path package = dir.Path() / "package";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string error;
    };
    auto copy_without = [&](const char* bundle) {
        fs::copy(QB_TEST_PACKAGE_DIR, package, fs::copy_options::recursive);
        fs::remove(package / "Android" / bundle);
    };
    const Case cases[] = {
        {"no folder", [] {}, "the packaged folder " + package.string() + " does not exist"},
        {"an empty folder", [&] { fs::create_directories(package); }, "no asset-version settings"},
        {"no tables", [&] { copy_without("config/common.ab"); }, "no bundle config/common.ab"},
        {"no templates", [&] { copy_without("prefab/scene.ab"); }, "no bundle prefab/scene.ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(package);
        fs::remove_all(options.data_dir);
        c.make();
        options.package_dir = package.string();
        std::ostringstream out;
        EXPECT_EQ(game::Run(options, out), 1);
        EXPECT_NE(out.str().find("quillbrook: " + c.error), std::string::npos) << out.str();
        EXPECT_FALSE(fs::exists(options.data_dir)) << "nothing written";

        fs::create_directories(fs::path(options.data_dir) / "play");
        std::ofstream(fs::path(options.data_dir) / "play" / "prefs.sqlite") << "an earlier play's save";
        game::PlayOptions play;
        play.data_dir = options.data_dir;
        play.package_dir = options.package_dir;
        std::ostringstream played;
        EXPECT_EQ(game::Play(play, played), 1);
        EXPECT_NE(played.str().find("quillbrook play: " + c.error), std::string::npos) << played.str();
        EXPECT_TRUE(fs::exists(fs::path(options.data_dir) / "play" / "prefs.sqlite"));
        EXPECT_FALSE(fs::exists(fs::path(options.data_dir) / game::DataFolderLock::FileName));
    }
}

// A log line without the time the logger stamps it with ("[I]> 12:00:00.000 text" becomes "[I]> text").
std::string WithoutTime(const std::string& line) {
    const size_t stamp = line.starts_with("[") ? line.find("]> ") : std::string::npos;
    if (stamp == std::string::npos) return line;
    const size_t text = line.find(' ', stamp + 3);
    return text == std::string::npos ? line : line.substr(0, stamp + 3) + line.substr(text + 1);
}

// The program begins opening the device store before its start-up (ProgramHost::StoreOpening) and the
// host takes it over where it would open the store itself, so a run goes as without it: the same exit,
// the same log lines in the same order up to the host's (a failure to open the store among them), the same
// files in the data folder and a device id kept in its store. An opening that the run did not take (another
// folder's, or one whose folder cannot be made) reports nothing.
TEST_F(RunnerTest, AStoreBegunEarlyRunsAsOneTheHostOpens) {
    const fs::path data = options.data_dir;
    const fs::path plain_file = dir.Path() / "plain-file";
    struct Case {
        const char* name;
        fs::path data_dir;
        fs::path early_dir;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"a new data folder", data, data, nullptr},
        {"a store that cannot be opened", data, data, [&] { fs::create_directories(data / "prefs.sqlite"); }},
        {"a data folder that cannot be made", plain_file / "data", plain_file / "data",
         [&] { std::ofstream(plain_file) << "x"; }},
        {"another folder's opening", data, dir.Path() / "other", nullptr},
        {"another folder's opening that fails", data, dir.Path() / "other",
         [&] { fs::create_directories(dir.Path() / "other" / "prefs.sqlite"); }},
    };
    struct Outcome {
        int code = -1;
        std::vector<std::string> log;
        std::vector<std::string> store_lines;  // the store's, wherever they come
        std::vector<std::string> files;
        size_t device_id_size = 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = [&](bool early) {
            fs::remove_all(data);
            fs::remove_all(plain_file);
            fs::remove_all(dir.Path() / "other");
            if (c.prepare) c.prepare();
            sink.Clear();
            game::RunOptions run_options = options;
            run_options.data_dir = c.data_dir.string();
            run_options.frames = 2;
            run_options.seed = 7;
            Outcome outcome;
            {
                std::optional<game::ProgramHost::StoreOpening> opening;
                if (early) opening.emplace(c.early_dir.string());
                std::ostringstream out;
                outcome.code = game::Run(run_options, out);
            }
            // Up to the host's first line after the store's place: later lines follow the frames' timing.
            for (const auto& line : sink.Lines()) {
                outcome.log.push_back(WithoutTime(line.text));
                if (line.text.ends_with("NativeManager.on_runtime_loaded")) break;
            }
            for (const auto& line : sink.Lines())
                if (line.text.find("KeyValueStore") != std::string::npos)
                    outcome.store_lines.push_back(WithoutTime(line.text));
            if (fs::is_directory(c.data_dir))
                for (const auto& entry : fs::directory_iterator(c.data_dir))
                    outcome.files.push_back(entry.path().filename().string());
            std::sort(outcome.files.begin(), outcome.files.end());
            if (fs::is_regular_file(c.data_dir / "prefs.sqlite"))
                outcome.device_id_size = KeptDeviceId(c.data_dir.string()).size();
            return outcome;
        };
        const Outcome by_host = run(false);
        const Outcome begun_early = run(true);
        EXPECT_EQ(begun_early.code, by_host.code);
        EXPECT_EQ(begun_early.log, by_host.log);
        EXPECT_EQ(begun_early.store_lines, by_host.store_lines);
        EXPECT_EQ(begun_early.files, by_host.files);
        EXPECT_EQ(begun_early.device_id_size, by_host.device_id_size);
    }
}

}  // namespace
