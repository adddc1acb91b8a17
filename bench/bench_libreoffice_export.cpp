// The export of a typical review through LibreOffice, the office's start included,
// against the same command sequence sent to an in-memory stand-in engine.
#include "officesandbox.h"
#include "platform/error.h"
#include "reviewexport.h"
#include "word/libreoffice/libreofficeengine.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace zenir;
using namespace zenir::lotest;

namespace {

// Keeps paragraphs with their alignment and indent, as a document model would.
class StandInWordBasic : public WordBasic
{
public:
    QVariant call(const QByteArray &command, const QList<WordBasicArg> &args) override
    {
        m_log.append(command);
        if (command == "FileNew") {
            m_paragraphs = {Paragraph{}};
        } else if (command == "Bold") {
            m_bold = !m_bold;
        } else if (command == "InsertPara") {
            m_paragraphs.append(m_paragraphs.back());
            m_paragraphs.back().text.clear();
        } else if (command == "Insert") {
            for (char c : args.value(0).value.toByteArray()) {
                if (c == '\r') {
                    m_paragraphs.append(m_paragraphs.back());
                    m_paragraphs.back().text.clear();
                } else {
                    m_paragraphs.back().text.append(c);
                }
            }
        } else if (command == "FormatParagraph") {
            for (const WordBasicArg &a : args) {
                if (a.name == "Alignment")
                    m_paragraphs.back().alignment = a.value.toInt();
                else if (a.name == "FirstIndent")
                    m_paragraphs.back().firstIndent = a.value.toInt();
            }
        } else if (command == "AppInfo") {
            return QByteArray("7.4");
        } else if (command == "AppIsRunning") {
            return -1;
        }
        return {};
    }
    int paragraphCount() const { return int(m_paragraphs.size()); }

private:
    struct Paragraph
    {
        QByteArray text;
        int alignment = 0;
        int firstIndent = 0;
    };
    QList<Paragraph> m_paragraphs;
    QList<QByteArray> m_log;
    bool m_bold = false;
};

void BM_ExportThroughStandIn(benchmark::State &state)
{
    const ReviewTexts review = typicalReview();
    for (auto _ : state) {
        StandInWordBasic word;
        sendReview(word, review);
        benchmark::DoNotOptimize(word.paragraphCount());
    }
}

// visible: Writer shows its window (needs a display), as it does for the user.
void BM_ExportThroughLibreOffice(benchmark::State &state, bool visible)
{
    QString why = OfficeSandbox::whyUnavailable();
    if (why.isEmpty() && visible && qEnvironmentVariableIsEmpty("DISPLAY"))
        why = QStringLiteral("no display for a visible Writer");
    if (!why.isEmpty()) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    const ReviewTexts review = typicalReview();
    OfficeSandbox sandbox; // one profile, used again as a user's own would be
    for (auto _ : state) {
        LibreOfficeStart start = sandbox.start(OfficeSandbox::freshPipeName());
        start.headless = !visible;
        WordBasicRef word = createLibreOfficeWordBasic(start);
        sendReview(*word, review);
        state.PauseTiming();
        word->call("FileExit", {{{}, 2}});
        state.ResumeTiming();
    }
}

void BM_LibreOfficeStartOnly(benchmark::State &state)
{
    const QString why = OfficeSandbox::whyUnavailable();
    if (!why.isEmpty()) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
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

BENCHMARK(BM_ExportThroughStandIn)
    ->Unit(benchmark::kMicrosecond)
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
BENCHMARK(BM_LibreOfficeStartOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
