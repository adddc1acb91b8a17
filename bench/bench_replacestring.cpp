// Macro expansion of a large section: the cost must grow with the text, not with the
// number of macros times the text.
#include "platform/codepage.h"
#include "sections/macros.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>

using namespace zenir;

namespace {

// Cyrillic prose of the given size with `macros` copies of the macro spread evenly.
QByteArray section(qsizetype size, int macros, QByteArrayView macro)
{
    const QByteArray prose =
        cpText(u"Студент выполнил работу самостоятельно, показав умение применять знания. ");
    const qsizetype gap = size / macros - macro.size();
    QByteArray text;
    text.reserve(size + prose.size());
    for (int i = 0; i < macros; ++i) {
        for (qsizetype n = 0; n < gap; n += prose.size())
            text.append(prose.first(qMin(prose.size(), gap - n)));
        text.append(macro);
    }
    return text;
}

void run(benchmark::State &state, QByteArrayView value)
{
    // range(0): megabytes of text; range(1): number of macros in it.
    const QByteArray text = section(state.range(0) * 1000 * 1000, int(state.range(1)), "#FIR#");
    qsizetype resultSize = 0;
    for (auto _ : state) {
        const QByteArray result = ReplaceString(text, "#FIR#", value);
        resultSize = result.size();
        benchmark::DoNotOptimize(result.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["result_bytes"] = double(resultSize);
}

// The name in the genitive: the common case, the value scanned after each insertion.
void BM_ReplaceString_Name(benchmark::State &state)
{
    run(state, cpText(u"Иванова Ивана Ивановича"));
}

// A value ending in the macro's first byte: each copy is scanned into the following text.
void BM_ReplaceString_ValueEndingInHash(benchmark::State &state)
{
    run(state, cpText(u"Иванова Ивана Ивановича #"));
}

// A value holding its own macro: the scan resumes behind each copy.
void BM_ReplaceString_SelfContaining(benchmark::State &state)
{
    run(state, cpText(u"Иванова #FIR# Ивановича"));
}

// The yardstick: a plain find-and-append loop over std::string, without the rescans and
// the trimming that ReplaceString adds.
std::string plainReplace(const std::string &text, const std::string &macro,
                         const std::string &value)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    for (size_t at; (at = text.find(macro, i)) != std::string::npos; i = at + macro.size()) {
        out.append(text, i, at - i);
        out.append(value);
    }
    out.append(text, i, std::string::npos);
    return out;
}

// ReplaceString and the plain loop on the same text in each iteration, each first in every
// other iteration so that neither gains from the other's memory. The iteration's time is
// ReplaceString's, and "ratio" is ReplaceString's time over the loop's (at most 1: no slower).
void BM_ReplaceString_AgainstPlainLoop(benchmark::State &state)
{
    const QByteArray text = section(state.range(0) * 1000 * 1000, int(state.range(1)), "#FIR#");
    const QByteArray value = cpText(u"Иванова Ивана Ивановича");
    const std::string plainText = text.toStdString();
    const std::string plainValue = value.toStdString();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, plain{};
    bool oursFirst = true;
    for (auto _ : state) {
        QByteArray result;
        std::string expected;
        Clock::duration oursNow{};
        const auto runOurs = [&] {
            const auto t0 = Clock::now();
            result = ReplaceString(text, "#FIR#", value);
            benchmark::DoNotOptimize(result.constData());
            oursNow = Clock::now() - t0;
            ours += oursNow;
        };
        const auto runPlain = [&] {
            const auto t0 = Clock::now();
            expected = plainReplace(plainText, "#FIR#", plainValue);
            benchmark::DoNotOptimize(expected.data());
            plain += Clock::now() - t0;
        };
        if (oursFirst) {
            runOurs();
            runPlain();
        } else {
            runPlain();
            runOurs();
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(std::chrono::duration<double>(oursNow).count());
        if (result.size() != qsizetype(expected.size()))
            state.SkipWithError("the results differ");
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["plain_ms"] = ms(plain);
    state.counters["ratio"] = ms(ours) / ms(plain);
}

} // namespace

BENCHMARK(BM_ReplaceString_AgainstPlainLoop)
    ->Args({10, 100000})
    ->Args({10, 10000})
    ->Args({10, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 10 MB with 100,000 macros; twice the text and macros must take about twice as long.
BENCHMARK(BM_ReplaceString_Name)
    ->Args({10, 100000})
    ->Args({20, 200000})
    ->Args({10, 10000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceString_ValueEndingInHash)->Args({10, 100000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceString_SelfContaining)->Args({10, 100000})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
