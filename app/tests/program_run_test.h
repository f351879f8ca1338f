#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "app/runner.h"
#include "app/tests/program_log.h"
#include "engine/testing/temp_folder.h"

namespace game::testing {

// Whole runs of the program in a fresh temporary folder, with every log line captured and the
// process-wide log settings put back afterwards.
class ProgramRunTest : public ::testing::Test {
protected:
    ProgramRunTest() {
        options.data_dir = (dir.Path() / "data").string();
        options.package_dir = QB_TEST_PACKAGE_DIR;
    }
    ProgramLog sink;
    engine::testing::TempFolder dir;
    RunOptions options;
};

// How a child process ended: its exit code (-1 when it did not exit) and what it wrote to its output.
struct ChildEnd {
    int exit_code = -1;
    std::string out;
};

// Runs `job` in a forked child whose standard output is kept, as a program's own process that ends
// itself would run; a job that returns ends the child with 99.
inline ChildEnd RunInChild(const std::function<void()>& job) {
    ChildEnd end;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return end;
    std::cout.flush();
    std::fflush(nullptr);  // nothing buffered before the fork is written twice
    const pid_t child = ::fork();
    if (child < 0) return end;
    if (child == 0) {
        ::close(pipe_fds[0]);
        ::dup2(pipe_fds[1], STDOUT_FILENO);
        job();
        _exit(99);
    }
    ::close(pipe_fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        end.out.append(buffer, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
    return end;
}

}  // namespace game::testing
