#include "child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

[[noreturn]] void Fail(const std::string &what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe MakePipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) Fail("pipe2");
    return {ends[0], ends[1]};
}

void CloseIfOpen(int &descriptor) {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
}

} // namespace

ChildResult RunChild(const std::string &program, const std::vector<std::string> &arguments,
                     const std::string &input, ChildInput inputKind, ChildOutput outputKind,
                     const std::string &scratchFolder, const std::function<void()> &betweenReads) {
    // A child that ends before reading its input must not end the test with SIGPIPE. The
    // child inherits the ignored signal, so a child that needs the default must restore it.
    std::signal(SIGPIPE, SIG_IGN);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    Pipe in, out, err = MakePipe();
    std::string inputFile;
    if (inputKind == ChildInput::Pipe || inputKind == ChildInput::Endless) {
        in = MakePipe();
        posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    } else {
        inputFile = scratchFolder + "/redirected-input";
        std::ofstream(inputFile, std::ios::binary) << input;
        if (inputKind == ChildInput::RedirectFile) {
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputFile.c_str(), O_RDONLY,
                                             0);
        } else {
            in.read = open(inputFile.c_str(), O_RDONLY | O_CLOEXEC);
            const std::size_t lineEnd = input.find('\n');
            lseek(in.read, static_cast<off_t>(lineEnd == input.npos ? input.size() : lineEnd + 1),
                  SEEK_SET);
            posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
        }
    }
    switch (outputKind) {
    case ChildOutput::Pipe:
    case ChildOutput::ReaderGone:
        out = MakePipe();
        posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
        break;
    case ChildOutput::FullDevice:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case ChildOutput::Closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);

    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    CloseIfOpen(in.read);
    CloseIfOpen(out.write);
    CloseIfOpen(err.write);
    if (spawned != 0) {
        errno = spawned;
        Fail("posix_spawn " + program);
    }
    // Closed before the input is fed: the child reads all of it before writing, so its first
    // write finds no reader.
    if (outputKind == ChildOutput::ReaderGone) CloseIfOpen(out.read);

    ChildResult result;
    const std::string letters(1 << 16, 'a');
    const bool endless = inputKind == ChildInput::Endless;
    std::string_view pending = inputKind == ChildInput::Pipe ? std::string_view(input)
                               : endless                     ? std::string_view(letters)
                                                             : "";
    if (pending.empty()) CloseIfOpen(in.write);
    bool betweenReadsDone = !betweenReads;
    while (in.write >= 0 || out.read >= 0 || err.read >= 0) {
        pollfd watched[3] = {{in.write, POLLOUT, 0}, {out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
        if (poll(watched, 3, -1) < 0) {
            if (errno == EINTR) continue;
            Fail("poll");
        }
        if (watched[0].revents != 0) {
            const ssize_t count =
                write(in.write, pending.data(), std::min<std::size_t>(pending.size(), 1 << 16));
            if (count > 0) pending.remove_prefix(static_cast<std::size_t>(count));
            if (endless && pending.empty()) pending = letters;
            // EPIPE: the child stopped reading, which some rows expect.
            if (count < 0 || pending.empty()) CloseIfOpen(in.write);
        }
        const std::pair<int *, std::string *> streams[] = {{&out.read, &result.out},
                                                           {&err.read, &result.err}};
        for (std::size_t i = 0; i < 2; ++i) {
            if (watched[i + 1].revents == 0) continue;
            char block[1 << 16];
            const ssize_t count = read(*streams[i].first, block, sizeof block);
            if (count < 0 && errno == EINTR) continue;
            if (count > 0)
                streams[i].second->append(block, static_cast<std::size_t>(count));
            else
                CloseIfOpen(*streams[i].first);
            if (i == 0 && count > 0 && !betweenReadsDone) {
                betweenReadsDone = true;
                betweenReads();
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) Fail("waitpid");
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (!inputFile.empty()) std::remove(inputFile.c_str());
    return result;
}
