// peak_memory FILE PROGRAM [ARGUMENT...]: runs PROGRAM with its arguments and the same standard
// streams, writes the most memory it held at once (its peak resident set, in bytes) to FILE and
// ends as it ended. The program is started by fork, not by the vfork that posix_spawn uses, so
// that its peak is its own and not that of a large parent whose memory it shared until exec.

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char *argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: peak_memory FILE PROGRAM [ARGUMENT...]\n");
        return 64;
    }
    const pid_t child = fork();
    if (child < 0) return 70;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
    }
    if (FILE *const file = std::fopen(argv[1], "w")) {
        // Linux counts it in KiB.
        std::fprintf(file, "%lld\n", static_cast<long long>(usage.ru_maxrss) * 1024);
        std::fclose(file);
    }
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 70;
}
