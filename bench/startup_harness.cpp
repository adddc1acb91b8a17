// Times whole start-ups: from process creation to the first paint of the main window, in an
// empty start directory. The program's probe and the floor (a minimal Qt window) run in turn,
// pair by pair, and the medians of the per-pair ratios are reported, so that the machine's
// load moves both sides alike.
// Usage: startup_harness PROBE FLOOR [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run
{
    double wallMs = 0;
    double cpuMs = 0; // user + system of the whole process
    long peakKiB = 0;
};

double ms(const timeval &t)
{
    return t.tv_sec * 1000.0 + t.tv_usec / 1000.0;
}

// Exits with a message on failure: a benchmark that cannot run must not print figures.
Run startOnce(const char *probe)
{
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(4);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    char *args[] = {const_cast<char *>(probe), nullptr};
    if (posix_spawn(&pid, probe, &actions, nullptr, args, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", probe);
        std::exit(5);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    Run run;
    run.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    if (std::sscanf(line.c_str(), "painted %ld", &run.peakKiB) != 1) {
        std::fprintf(stderr, "%s: no paint reported\n", probe);
        std::exit(6);
    }
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void report(const char *what, const std::vector<Run> &runs)
{
    std::vector<double> wall, cpu, peak;
    for (const Run &r : runs) {
        wall.push_back(r.wallMs);
        cpu.push_back(r.cpuMs);
        peak.push_back(r.peakKiB / 1024.0);
    }
    std::printf("%-8s median wall %.1f ms (min %.1f, max %.1f), CPU %.1f ms, peak memory %.1f MiB\n",
                what, median(wall), *std::min_element(wall.begin(), wall.end()),
                *std::max_element(wall.begin(), wall.end()), median(cpu), median(peak));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROBE FLOOR [RUNS]\n", argv[0]);
        return 2;
    }
    const char *probe = argv[1];
    const char *floor = argv[2];
    const int runs = argc > 3 ? std::atoi(argv[3]) : 15;
    if (runs < 1) {
        std::fprintf(stderr, "RUNS must be at least 1\n");
        return 2;
    }
    char dirTemplate[] = "/tmp/zenir-startup-XXXXXX";
    const char *dir = mkdtemp(dirTemplate);
    if (!dir || chdir(dir) != 0)
        return 3;

    // The first start of each warms the file cache and is not counted.
    startOnce(probe);
    startOnce(floor);
    std::vector<Run> probeRuns, floorRuns;
    std::vector<double> wallRatio, cpuRatio, peakRatio;
    for (int i = 0; i < runs; ++i) {
        // Alternate which goes first, so that neither always finds the other's leftovers.
        const Run p = i % 2 ? Run{} : startOnce(probe);
        const Run f = startOnce(floor);
        const Run q = i % 2 ? startOnce(probe) : p;
        probeRuns.push_back(q);
        floorRuns.push_back(f);
        wallRatio.push_back(q.wallMs / f.wallMs);
        cpuRatio.push_back(q.cpuMs / std::max(f.cpuMs, 1.0));
        peakRatio.push_back(double(q.peakKiB) / f.peakKiB);
    }
    std::printf("start-up to first paint, %d runs each\n", runs);
    report("program", probeRuns);
    report("floor", floorRuns);
    std::printf("ratio program/floor, median of %d pairs: wall %.2fx, CPU %.2fx, "
                "peak memory %.2fx\n",
                runs, median(wallRatio), median(cpuRatio), median(peakRatio));
    rmdir(dir);
    return 0;
}
