// The export of a review through LibreOffice, the office's start included, against the same
// command sequence through the built-in engine; and a review with a section of 1 MB.
#include "officesandbox.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "reviewexport.h"
#include "word/builtinwordbasic.h"
#include "word/libreoffice/libreofficeengine.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace zenir;
using namespace zenir::lotest;

namespace {

bool skipped(benchmark::State &state, bool visible)
{
    QString why = OfficeSandbox::whyUnavailable();
    if (why.isEmpty() && visible && qEnvironmentVariableIsEmpty("DISPLAY"))
        why = QStringLiteral("no display for a visible Writer");
    if (!why.isEmpty())
        state.SkipWithError(why.toStdString().c_str());
    return !why.isEmpty();
}

// A typical review whose first section holds about 1 MB: paragraphs of a few display lines
// each, as a memo shows them.
ReviewTexts reviewWithLargeSection()
{
    ReviewTexts review = typicalReview();
    QList<QByteArray> lines;
    qsizetype size = 0;
    for (int i = 0; size < 1024 * 1024; ++i) {
        QByteArray line = cpText(u"Студент самостоятельно выполнил проектирование модулей ") +
                          QByteArray::number(i) + ' ';
        if (i % 6 == 5)
            line += '\r';
        size += line.size();
        lines << line;
    }
    review.sections[1] = lines;
    return review;
}

void exportThroughLibreOffice(benchmark::State &state, const ReviewTexts &review, bool visible)
{
    if (skipped(state, visible))
        return;
    OfficeSandbox sandbox; // one profile, used again as a user's own would be
    for (auto _ : state) {
        LibreOfficeStart start = sandbox.start(OfficeSandbox::freshPipeName());
        start.headless = !visible;
        WordBasicRef word = createLibreOfficeWordBasic(start);
        sendReview(*word, review);
        word->call("AppIsRunning", {{{}, QByteArray("Microsoft Word")}}); // all typed text sent
        state.PauseTiming();
        word->call("FileExit", {{{}, 2}});
        state.ResumeTiming();
    }
}

void BM_ExportThroughBuiltin(benchmark::State &state)
{
    const ReviewTexts review = typicalReview();
    for (auto _ : state) {
        BuiltinWordBasic word{DocumentViewFactory()};
        sendReview(word, review);
        benchmark::DoNotOptimize(word.document());
    }
}

// visible: Writer shows its window (needs a display), as it does for the user: F5 until the
// document is shown, on a warm profile.
void BM_ExportThroughLibreOffice(benchmark::State &state, bool visible)
{
    exportThroughLibreOffice(state, typicalReview(), visible);
}

void BM_LargeSectionThroughLibreOffice(benchmark::State &state)
{
    exportThroughLibreOffice(state, reviewWithLargeSection(), false);
}

void BM_LargeSectionThroughBuiltin(benchmark::State &state)
{
    const ReviewTexts review = reviewWithLargeSection();
    for (auto _ : state) {
        BuiltinWordBasic word{DocumentViewFactory()};
        sendReview(word, review);
        benchmark::DoNotOptimize(word.document());
    }
}

void BM_LibreOfficeStartOnly(benchmark::State &state)
{
    if (skipped(state, false))
        return;
    OfficeSandbox sandbox;
    for (auto _ : state) {
        WordBasicRef word =
            createLibreOfficeWordBasic(sandbox.start(OfficeSandbox::freshPipeName()));
        state.PauseTiming();
        word->call("FileExit", {{{}, 2}});
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ExportThroughBuiltin)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ExportThroughLibreOffice, headless, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ExportThroughLibreOffice, visible, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LargeSectionThroughLibreOffice)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LargeSectionThroughBuiltin)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LibreOfficeStartOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the built-in engine lays its text out with fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
