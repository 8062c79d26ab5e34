// cpu_of COMMAND [ARG...]: runs the command to its end and prints the CPU
// time it took, user and system, in nanoseconds; its output is its own.
// The shell's `times` gives milliseconds only.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cpu_of COMMAND [ARG...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid)
        return 1;
    const long long us = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000000LL +
                         ru.ru_utime.tv_usec + ru.ru_stime.tv_usec;
    std::printf("%lld\n", us * 1000);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
