// The program itself, run as its own process, as a player or a script runs it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/data_folder_lock.h"
#include "engine/file_system.h"
#include "engine/testing/temp_folder.h"

extern "C" char** environ;

namespace {

struct ProgramEnd {
    int exit_code = -1;  // -1: it could not run or did not exit
    std::string out;
    std::string log;  // its standard error
};

// Starts the program with `args`, its output and its log going to files of `folder`; 0 when it could
// not start.
pid_t StartProgram(const engine::testing::TempFolder& folder, std::vector<std::string> args) {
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
    return spawned == 0 ? child : 0;
}

// Waits for a program StartProgram started to end.
ProgramEnd WaitForProgram(const engine::testing::TempFolder& folder, pid_t child) {
    ProgramEnd end;
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child) return end;
    if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
    end.out = engine::files::ReadAllText(folder / "out.txt").value_or("");
    end.log = engine::files::ReadAllText(folder / "log.txt").value_or("");
    return end;
}

// Runs the program to its end with `args`, its output and its log kept in files of `folder`.
ProgramEnd RunProgram(const engine::testing::TempFolder& folder, std::vector<std::string> args) {
    return WaitForProgram(folder, StartProgram(folder, std::move(args)));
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

// The device store's version of the save at the run's end, from its summary; -1 when it says none.
long long ProfileVersion(const std::string& out) {
    const std::string mark = "  profile: version ";
    const size_t at = out.find(mark);
    return at == std::string::npos ? -1 : std::stoll(out.substr(at + mark.size()));
}

// A damaged device store is kept aside, said so in one line, and a new store takes its place that the
// run saves into: the next run goes on from it, without a word about damage.
TEST(ProgramProcess, ADamagedDeviceStoreIsKeptAsideAndANewOneSaved) {
    engine::testing::TempFolder folder;
    const std::string data = folder / "data";
    const std::vector<std::string> args = {"--data-dir", data,  "--package-dir", QB_TEST_PACKAGE_DIR,
                                           "--frames",   "120", "--seed",        "7"};
    ASSERT_EQ(RunProgram(folder, args).exit_code, 0);
    const std::string store = data + "/prefs.sqlite";
    const auto size = std::filesystem::file_size(store);
    ASSERT_TRUE(engine::files::WriteAllText(store, std::string(size, '\0')));

    const ProgramEnd damaged = RunProgram(folder, args);
    ASSERT_EQ(damaged.exit_code, 0) << damaged.out << damaged.log;
    EXPECT_EQ(CountLines(damaged.log, "was damaged"), 1) << damaged.log;
    EXPECT_NE(damaged.log.find("it is kept as '" + store + ".damaged' and a new store is used in its place"),
              std::string::npos)
        << damaged.log;
    EXPECT_EQ(engine::files::ReadAllText(store + ".damaged"), std::string(size, '\0'));
    const long long saved = ProfileVersion(damaged.out);
    EXPECT_GT(saved, 0) << damaged.out;

    const ProgramEnd next = RunProgram(folder, args);
    ASSERT_EQ(next.exit_code, 0) << next.out << next.log;
    EXPECT_EQ(CountLines(next.log, "was damaged"), 0) << next.log;
    EXPECT_GT(ProfileVersion(next.out), saved) << "the run before saved into the new store: " << next.out;
}

// A data folder where no store can be kept ends the start-up at once with a clear error, rather than
// letting a player play a run whose saves are lost at its end.
TEST(ProgramProcess, ADataFolderThatCannotBeWrittenEndsTheStartUp) {
    engine::testing::TempFolder folder;
    // The kernel's own folder: no file can be made there, whoever runs the test.
    const ProgramEnd end = RunProgram(folder, {"--data-dir", "/proc", "--package-dir", QB_TEST_PACKAGE_DIR,
                                               "--frames", "60", "--seed", "7"});
    EXPECT_EQ(end.exit_code, 1) << end.out << end.log;
    EXPECT_EQ(end.out.find("framework: started"), std::string::npos) << end.out;
    EXPECT_NE((end.out + end.log).find("quillbrook: cannot lock the data folder /proc: "), std::string::npos)
        << end.out << end.log;
}

// Another program on a data folder in use, a play among them, is refused with a clear message and its
// own exit code, and writes nothing there.
TEST(ProgramProcess, ASecondProgramOnADataFolderInUseIsRefused) {
    engine::testing::TempFolder folder;
    const std::string data = folder / "data";
    std::string error;
    const auto held = game::DataFolderLock::Take(data, error);
    ASSERT_NE(held, nullptr) << error;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--data-dir", data, "--package-dir", QB_TEST_PACKAGE_DIR, "--frames",
                                   "60"},
          std::vector<std::string>{"--data-dir", data, "--package-dir", QB_TEST_PACKAGE_DIR, "play"}}) {
        SCOPED_TRACE(args.back());
        const ProgramEnd end = RunProgram(folder, args);
        EXPECT_EQ(end.exit_code, 1) << end.out << end.log;
        EXPECT_NE((end.out + end.log)
                      .find("is in use by another quillbrook (process " + std::to_string(::getpid()) + ")"),
                  std::string::npos)
            << end.out << end.log;
        EXPECT_FALSE(std::filesystem::exists(data + "/prefs.sqlite"));
        EXPECT_FALSE(std::filesystem::exists(data + "/play"));
    }
}

// A run or a play from a packaged folder that cannot start the game ends before it makes or writes
// anything in the data folder, with what the folder lacks on its standard error.
TEST(ProgramProcess, APackageThatCannotStartTheGameEndsTheProgramBeforeItWrites) {
    engine::testing::TempFolder folder;
    const std::string data = folder / "data";
    ASSERT_TRUE(engine::files::CreateDirectories(folder / "empty"));
    for (const std::string& package : {folder / "empty", folder / "none"}) {
        for (const bool play : {false, true}) {
            SCOPED_TRACE(package + (play ? ", play" : ""));
            std::vector<std::string> args = {"--data-dir", data, "--package-dir", package};
            if (play) args.insert(args.end(), {"play", "--json"});
            const ProgramEnd end = RunProgram(folder, args);
            EXPECT_EQ(end.exit_code, 1) << end.out << end.log;
            EXPECT_EQ(end.out, "") << "nothing but JSON on its output, and no JSON without a play";
            EXPECT_EQ(CountLines(end.log, "quillbrook: "), 1) << end.log;
            EXPECT_NE(end.log.find(package), std::string::npos) << end.log;
            EXPECT_FALSE(std::filesystem::exists(data));
        }
    }
}

// The command line is checked whole before the program does anything: a value out of its range is
// refused on the standard error with the range in numbers, and no data folder is made.
TEST(ProgramProcess, OptionsOutOfTheirRangeAreRefusedWithTheirBounds) {
    engine::testing::TempFolder folder;
    const std::string data = folder / "data";
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--seed", "-1"}, "--seed: '-1' is not a seed: a whole number from 0 to 18446744073709551615"},
        {{"--seed", ""}, "--seed: an empty value is not a seed"},
        {{"--seed", "18446744073709551616"}, "--seed: '18446744073709551616' is not a seed"},
        {{"play", "--seed", "-1"}, "--seed: '-1' is not a seed"},
        {{"--frames", "-1"}, "--frames: '-1' is not a whole number from 0 to 2147483647"},
        {{"--frame-time", "nan"}, "--frame-time: 'nan' is not a finite number of seconds above 0"},
        {{"--server", "https://127.0.0.1:70000"}, "--server: not https://host[:port] (the port must be"},
        {{"--server", "https://[::1"}, "--server: not https://host[:port] (the IPv6 address has no closing"},
        {{"--server", "https://127.0.0.1?x=1"}, "--server: not https://host[:port] (nothing may follow"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--data-dir", data, "--package-dir", QB_TEST_PACKAGE_DIR};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.error);
        const ProgramEnd end = RunProgram(folder, args);
        EXPECT_NE(end.exit_code, 0);
        EXPECT_NE(end.exit_code, -1);
        EXPECT_EQ(end.out, "");
        EXPECT_NE(end.log.find(c.error), std::string::npos) << end.log;
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

// With --json, the standard output holds the JSON alone: what kept a play from its results is on the
// standard error.
TEST(ProgramProcess, APlaysFailureGoesToTheStandardError) {
    engine::testing::TempFolder folder;
    const ProgramEnd end =
        RunProgram(folder, {"--data-dir", folder / "data", "--package-dir", QB_TEST_PACKAGE_DIR, "play",
                            "--level", "9999", "--json", "--seed", "7"});
    EXPECT_EQ(end.exit_code, 1) << end.log;
    EXPECT_EQ(end.out, "");
    EXPECT_NE(end.log.find("quillbrook play: world 1 has no sublevel 9999\n"), std::string::npos) << end.log;
}

// A play asked to stop (SIGTERM, as a service manager asks; SIGINT, as Ctrl-C does) once it is under
// way writes the rows of what it played and its summary, and ends with 128 + the signal's number,
// however far it had got.
TEST(ProgramProcess, AnInterruptedPlayWritesItsResultsSoFar) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        engine::testing::TempFolder folder;
        const std::string data = folder / "data";
        const pid_t child = StartProgram(folder, {"--data-dir", data, "--package-dir", QB_TEST_PACKAGE_DIR,
                                                  "play", "--all", "--seed", "7"});
        ASSERT_GT(child, 0);
        // The play's store is made once the play has begun: its handlers are set by then.
        for (int i = 0; i < 6000 && !std::filesystem::exists(data + "/play/prefs.sqlite"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(::kill(child, signal), 0);
        const ProgramEnd end = WaitForProgram(folder, child);
        EXPECT_EQ(end.exit_code, 128 + signal) << end.out << end.log;
        EXPECT_TRUE(end.out.starts_with("quillbrook play: seed 7, ")) << end.out;
        EXPECT_NE(end.out.find(std::string("\ninterrupted by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                               " after "),
                  std::string::npos)
            << end.out;
        EXPECT_NE(end.out.find(" planned levels; the level under way is not counted\nsummary: "),
                  std::string::npos)
            << end.out;
        EXPECT_NE(end.out.find("\ncpu: "), std::string::npos) << end.out;
    }
}

}  // namespace
