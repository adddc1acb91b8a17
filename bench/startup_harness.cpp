// Times whole start-ups of the program: from process creation to the first paint of its
// main window, in an empty start directory, and reports the median and the peak memory.
// Usage: startup_harness PROBE [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROBE [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
    char dirTemplate[] = "/tmp/zenir-startup-XXXXXX";
    const char *dir = mkdtemp(dirTemplate);
    if (!dir || chdir(dir) != 0)
        return 3;

    std::vector<double> ms;
    long peakKiB = 0;
    for (int i = 0; i < runs + 1; ++i) {
        int out[2];
        if (pipe(out) != 0)
            return 4;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        char *args[] = {argv[1], nullptr};
        if (posix_spawn(&pid, argv[1], &actions, nullptr, args, environ) != 0)
            return 5;
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        const auto painted = std::chrono::steady_clock::now();
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        long kib = 0;
        if (std::sscanf(line.c_str(), "painted %ld", &kib) != 1) {
            std::fprintf(stderr, "run %d: no paint reported\n", i);
            return 6;
        }
        if (i == 0)
            continue; // the first run warms the file cache
        ms.push_back(std::chrono::duration<double, std::milli>(painted - start).count());
        peakKiB = std::max(peakKiB, kib);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("start-up to first paint over %d runs: median %.1f ms, min %.1f ms, max %.1f ms; "
                "peak memory %.1f MB\n",
                runs, ms[ms.size() / 2], ms.front(), ms.back(), peakKiB / 1024.0);
    rmdir(dir);
    return 0;
}
