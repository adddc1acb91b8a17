// The settings file is read and written one key at a time, each write replacing the
// whole file safely. What that costs for the 25 keys of a save, and for a read.
#include "platform/codepage.h"
#include "review/reviewstate.h"
#include "review/sectiontable.h"
#include "settings/config.h"
#include "support/nullpage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zenir;

namespace {

// A start directory (beside the build, on the disk the program would use) and its state.
struct Place
{
    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/bench-XXXXXX")};
    ReviewState state;
    Place()
    {
        state.StartDir = QDir::toNativeSeparators(dir.path());
        for (int row = 1; row <= sectionCount; ++row)
            state.parField(row) = defaultPath(state, row);
    }
    QString ini() const { return settingsPath(state); }
};

// A save that creates the file: all 25 keys reach the disk.
void WriteConfig_NewFile(benchmark::State &bench)
{
    Place place;
    for (auto _ : bench) {
        bench.PauseTiming();
        QFile::remove(place.ini());
        bench.ResumeTiming();
        writeConfig(place.state);
    }
}
BENCHMARK(WriteConfig_NewFile)->Unit(benchmark::kMillisecond);

// A save after one option changed: one key reaches the disk.
void WriteConfig_OneKeyChanged(benchmark::State &bench)
{
    Place place;
    writeConfig(place.state);
    for (auto _ : bench) {
        place.state.Str_Per = !place.state.Str_Per;
        writeConfig(place.state);
    }
}
BENCHMARK(WriteConfig_OneKeyChanged)->Unit(benchmark::kMillisecond);

// A save with nothing changed, as at most exits.
void WriteConfig_Unchanged(benchmark::State &bench)
{
    Place place;
    writeConfig(place.state);
    for (auto _ : bench)
        writeConfig(place.state);
}
BENCHMARK(WriteConfig_Unchanged)->Unit(benchmark::kMillisecond);

// Start-up's reading of a full settings file (no section files).
void ReadConfig_FullFile(benchmark::State &bench)
{
    Place place;
    writeConfig(place.state);
    NullPage page;
    for (auto _ : bench)
        readConfig(place.state, page);
}
BENCHMARK(ReadConfig_FullFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
