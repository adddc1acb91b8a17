// Macro expansion of a large section: the cost must grow with the text, not with the
// number of macros times the text.
#include "platform/codepage.h"
#include "sections/macros.h"

#include <benchmark/benchmark.h>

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

} // namespace

// 10 MB with 100,000 macros; twice the text and macros must take about twice as long.
BENCHMARK(BM_ReplaceString_Name)
    ->Args({10, 100000})
    ->Args({20, 200000})
    ->Args({10, 10000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceString_ValueEndingInHash)->Args({10, 100000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceString_SelfContaining)->Args({10, 100000})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
