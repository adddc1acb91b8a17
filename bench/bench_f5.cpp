// F5 through LibreOffice Writer as the main window runs it, until the review is complete in
// Writer: the first export of a session, which starts the office, and a second one, which
// makes its document in the office the first one kept.
#include "officesandbox.h"
#include "platform/codepage.h"
#include "review/reviewstate.h"
#include "support/scripteddialogs.h"
#include "word/export.h"
#include "word/fakepage.h"
#include "word/libreoffice/libreofficeengine.h"
#include "word/libreoffice/officesession.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace zenir;
using namespace zenir::lotest;

namespace {

// A supervisor's usual page: header, title, five sections of wrapped lines, footer.
struct Review
{
    Review()
    {
        state.Head_1 = cpText(u"ОТЗЫВ");
        state.Head_2 = cpText(u"руководителя на дипломную работу студента");
        state.Head_3 = cpText(u"Иванова Ивана Ивановича");
        state.Head_4 = cpText(u"на тему");
        state.Head_51 = cpText(u"Разработка подсистемы учёта");
        state.Head_52 = cpText(u"заявок предприятия");
        state.Foot_11 = cpText(u"Руководитель, доцент кафедры");
        state.Foot_12 = cpText(u"информационных систем");
        state.Foot_2 = cpText(u"А. Н. Смирнов");
        state.Str_Sp = 1;
        state.Str_Per = true;
        for (int row = 1; row <= 5; ++row)
            page.setSection(row, {{QStringLiteral("Дипломная работа посвящена актуальной задаче "),
                                   QStringLiteral("автоматизации учёта заявок и выполнена "),
                                   QStringLiteral("на высоком уровне.")},
                                  {QStringLiteral("Студент проявил самостоятельность.")}});
    }
    ReviewState state;
    FakePage page;
};

bool skipped(benchmark::State &state, bool visible)
{
    QString why = OfficeSandbox::whyUnavailable();
    if (why.isEmpty() && visible && qEnvironmentVariableIsEmpty("DISPLAY"))
        why = QStringLiteral("no display for a visible Writer");
    if (!why.isEmpty())
        state.SkipWithError(why.toStdString().c_str());
    return !why.isEmpty();
}

// Exports go to offices on the sandbox's profile, kept between exports as the window does.
WordEngineFactory offices(const OfficeSandbox &sandbox, bool visible)
{
    return [&sandbox, visible] {
        LibreOfficeStart start = sandbox.start(OfficeSandbox::freshPipeName());
        start.headless = !visible;
        start.keepOffice = true;
        return createLibreOfficeWordBasic(start);
    };
}

// The export's last command (EditGoTo) sends all typed text first: on return the review is
// complete in Writer.
void exportOnce(Review &review, const WordEngineFactory &engine)
{
    ScriptedDialogs dialogs; // an error box of the export is a failure of the benchmark
    exportReview(review.state, review.page, engine);
    if (!dialogs.errors().isEmpty())
        throw std::runtime_error(dialogs.errors().join(QLatin1Char('\n')).toStdString());
}

void endSession(Review &review)
{
    callWord(review.state.WordBasicSession, "FileExit", {wbInt(2)});
    review.state.WordBasicSession.reset();
    endOfficeWork();
}

void BM_FirstF5(benchmark::State &state, bool visible)
{
    if (skipped(state, visible))
        return;
    OfficeSandbox sandbox; // one profile, used again as a user's own would be
    const WordEngineFactory engine = offices(sandbox, visible);
    for (auto _ : state) {
        Review review;
        exportOnce(review, engine);
        state.PauseTiming();
        endSession(review);
        state.ResumeTiming();
    }
}

void BM_SecondF5(benchmark::State &state, bool visible)
{
    if (skipped(state, visible))
        return;
    OfficeSandbox sandbox;
    const WordEngineFactory engine = offices(sandbox, visible);
    Review review;
    exportOnce(review, engine);
    for (auto _ : state)
        exportOnce(review, engine);
    endSession(review);
}

} // namespace

BENCHMARK_CAPTURE(BM_FirstF5, headless, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_SecondF5, headless, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FirstF5, visible, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_SecondF5, visible, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
