// The settings file is read one key at a time; a save writes its 25 keys in one safe
// replacement of the file. What a save costs, on a fresh file and on a 10 MB one, and
// what a read costs. Each runs nine times; the median is the figure to read.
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

    // A settings file grown by hand to about 10 MB: a large section of other keys before
    // the program's own.
    void growTo10MB()
    {
        QByteArray bytes = "[Other]\r\n";
        for (int i = 0; bytes.size() < 10 * 1024 * 1024; ++i)
            bytes += "Key" + QByteArray::number(i) +
                     "=a value of some length, as other programs keep them\r\n";
        QFile file(ini());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(ini()));
        file.close();
        writeConfig(state);
    }
};

constexpr int repetitions = 9;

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
BENCHMARK(WriteConfig_NewFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);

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
BENCHMARK(WriteConfig_OneKeyChanged)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);

// F2 on a 10 MB settings file after one option changed: the whole file is replaced.
void WriteConfig_10MB_OneKeyChanged(benchmark::State &bench)
{
    Place place;
    place.growTo10MB();
    for (auto _ : bench) {
        place.state.Str_Per = !place.state.Str_Per;
        writeConfig(place.state);
    }
}
BENCHMARK(WriteConfig_10MB_OneKeyChanged)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);

// F2 on a 10 MB settings file with nothing changed: read and compared, not replaced.
void WriteConfig_10MB_Unchanged(benchmark::State &bench)
{
    Place place;
    place.growTo10MB();
    for (auto _ : bench)
        writeConfig(place.state);
}
BENCHMARK(WriteConfig_10MB_Unchanged)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);

// A save with nothing changed, as at most exits.
void WriteConfig_Unchanged(benchmark::State &bench)
{
    Place place;
    writeConfig(place.state);
    for (auto _ : bench)
        writeConfig(place.state);
}
BENCHMARK(WriteConfig_Unchanged)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);

// Start-up's reading of a full settings file (no section files).
void ReadConfig_FullFile(benchmark::State &bench)
{
    Place place;
    writeConfig(place.state);
    NullPage page;
    for (auto _ : bench)
        readConfig(place.state, page);
}
BENCHMARK(ReadConfig_FullFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);

// Start-up's reading of a 10 MB settings file: each key reads the file anew.
void ReadConfig_10MB(benchmark::State &bench)
{
    Place place;
    place.growTo10MB();
    NullPage page;
    for (auto _ : bench)
        readConfig(place.state, page);
}
BENCHMARK(ReadConfig_10MB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
