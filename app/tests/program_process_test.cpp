// The program itself, run as its own process, as a player or a script runs it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/file_system.h"
#include "engine/testing/temp_folder.h"

extern "C" char** environ;

namespace {

struct ProgramEnd {
    int exit_code = -1;  // -1: it could not run or did not exit
    std::string out;
    std::string log;  // its standard error
};

// Runs the program to its end with `args`, its output and its log kept in files of `folder`.
ProgramEnd RunProgram(const engine::testing::TempFolder& folder, std::vector<std::string> args) {
    const std::string out_file = folder / "out.txt";
    const std::string log_file = folder / "log.txt";
    std::string program = QB_PROGRAM;
    std::vector<char*> argv{program.data()};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ProgramEnd end;
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child) return end;
    if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
    end.out = engine::files::ReadAllText(out_file).value_or("");
    end.log = engine::files::ReadAllText(log_file).value_or("");
    return end;
}

// The lines of `text` that hold `fragment`.
int CountLines(const std::string& text, const std::string& fragment) {
    int count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
    return count;
}

// Every line the program writes obeys its log level: the engine's and the managers' own lines (the
// bundles it loads, the tables it reads) as much as the levelled logger's.
TEST(ProgramProcess, ItsLogObeysTheLogLevel) {
    struct Case {
        const char* level;  // empty: the default
        bool infos;
        bool warnings;
    };
    for (const Case& c : {Case{"", false, false}, Case{"none", false, false}, Case{"error", false, false},
                          Case{"warning", false, true}, Case{"log", true, true}}) {
        SCOPED_TRACE(*c.level ? c.level : "the default");
        engine::testing::TempFolder folder;
        std::vector<std::string> args = {
            "--data-dir", folder / "data", "--package-dir", QB_TEST_PACKAGE_DIR, "--frames", "60", "--seed",
            "7"};
        if (*c.level) args.insert(args.end(), {"--log-level", c.level});
        const ProgramEnd end = RunProgram(folder, args);
        ASSERT_EQ(end.exit_code, 0) << end.out << end.log;
        EXPECT_NE(end.out.find("framework: started"), std::string::npos) << end.out;
        // Written to the log directly, once per bundle loaded, and by the logger at its lowest level.
        EXPECT_EQ(CountLines(end.log, "try to load assets bundle: ") > 0, c.infos) << end.log;
        EXPECT_EQ(CountLines(end.log, "[I]> ") > 0, c.infos) << end.log;
        if (!c.warnings) {
            EXPECT_EQ(CountLines(end.log, "[W]> "), 0) << end.log;
        }
        if (std::string(c.level) == "none") {
            EXPECT_EQ(end.log, "");
        }
    }
}

// The desktop store's purchase dialogue answers as the command line says, and only in its forms.
TEST(ProgramProcess, ThePurchaseAnswerIsCheckedOnTheCommandLine) {
    for (const char* answer : {"buy", "cancel", "pending", "fail", "fail:ProductUnavailable"}) {
        SCOPED_TRACE(answer);
        engine::testing::TempFolder folder;
        const ProgramEnd end =
            RunProgram(folder, {"--data-dir", folder / "data", "--package-dir", QB_TEST_PACKAGE_DIR,
                                "--frames", "60", "--seed", "7", "--purchase-answer", answer});
        EXPECT_EQ(end.exit_code, 0) << end.out << end.log;
    }
    engine::testing::TempFolder folder;
    const ProgramEnd end =
        RunProgram(folder, {"--data-dir", folder / "data", "--purchase-answer", "fail:Nope"});
    EXPECT_NE(end.exit_code, 0);
    EXPECT_NE((end.out + end.log).find("not an answer of the purchase dialogue"), std::string::npos)
        << end.out << end.log;
}

// The desktop ads SDK answers as the option says: with no fill no unit ever loads an ad.
TEST(ProgramProcess, TheAdsAnswerIsCheckedOnTheCommandLineAndHeldBy) {
    for (const char* answer : {"watch", "close-early", "display-fail", "no-fill", "load-fail"}) {
        SCOPED_TRACE(answer);
        engine::testing::TempFolder folder;
        const ProgramEnd end = RunProgram(
            folder, {"--data-dir", folder / "data", "--package-dir", QB_TEST_PACKAGE_DIR, "--frames", "60",
                     "--seed", "7", "--log-level", "log", "--ads-answer", answer});
        EXPECT_EQ(end.exit_code, 0) << end.out << end.log;
        const bool no_fill = std::string(answer) == "no-fill";
        EXPECT_EQ(CountLines(end.log, "RewardedAdLoadFailed: android-rewarded-main, code NoFill") > 0,
                  no_fill)
            << end.log;
        EXPECT_EQ(CountLines(end.log, "AdsManager RewardedAdLoaded: android-rewarded-main") > 0,
                  answer != std::string("no-fill") && answer != std::string("load-fail"))
            << end.log;
    }
    engine::testing::TempFolder folder;
    const ProgramEnd end = RunProgram(folder, {"--data-dir", folder / "data", "--ads-answer", "fill"});
    EXPECT_NE(end.exit_code, 0);
    EXPECT_NE((end.out + end.log).find("not an answer of the ads SDK"), std::string::npos)
        << end.out << end.log;
}

}  // namespace
