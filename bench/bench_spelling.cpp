// Spelling of a section: a 10 KB Russian section checked whole (with the speller's answers
// forgotten first, and kept from an earlier check), and the recheck after one keystroke,
// which touches only the paragraph typed in. The memo is the program's own, shown offscreen.
#include "platform/codepage.h"
#include "review/memo.h"
#include "spell/speller.h"
#include "spell/spellhighlighter.h"

#include <QApplication>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <benchmark/benchmark.h>

using namespace zenir;

namespace {

// Review prose with a few English terms and typos, as a supervisor types it.
const char16_t prose[] =
    u"Дипломная работа посвящена разработке программной системы для автоматизированной "
    u"обработки результатов экспериментальных исследований. Актуальность темы обусловлена "
    u"возрастающими требованиями к точности и скорости анализа данных в лабораториях "
    u"университета. Студент изучил научно-техническую литературу, сравнил существующие "
    u"решения и обосновал выбор архитектуры на основе модели client-server с базой данных "
    u"PostgreSQL. В первой главе рассмотрены методы статистической обработки, во второй "
    u"описаны алгоритмы фильтрации и сглаживания сигналов, в третьей приведена программная "
    u"реализация и результаты испытаний на контрольных примерах. Пояснительная записка "
    u"оформлена аккуратно, иллюстративный материал наглядно отражает основные результаты. "
    u"Вместе с тем следует отметить некоторые недостатки: в работе недостаточно подробно "
    u"описана методика тестирования, а экономическое обоснование выполнено в сокращенном "
    u"объеме. Отмеченные недостатки не снижают общей ценности работы, которая заслуживает "
    u"оценки отлично, а ее автор присвоения квалификации инженера. Разработаный модуль "
    u"визуализации позволяет строить графики в реальном времени, что особенно важно при "
    u"проведении длительных эксперементов. ";

// About 10 KB of the prose, in paragraphs of a few sentences each.
QString section()
{
    const QString text = QString::fromUtf16(prose);
    const QStringList sentences = text.split(QStringLiteral(". "), Qt::SkipEmptyParts);
    QString out;
    for (int i = 0; out.size() < 10 * 1000; ++i) {
        out += sentences[i % sentences.size()] + QStringLiteral(". ");
        if (i % 4 == 3)
            out += QLatin1Char('\n');
    }
    return out;
}

struct Fixture
{
    Speller speller;
    Memo memo;
    SpellHighlighter *highlighter = new SpellHighlighter(memo.document());
    Fixture()
    {
        memo.resize(609, 400);
        memo.show();
        memo.setPlainText(section());
        highlighter->setSpeller(&speller);
        QApplication::processEvents();
    }
};

Fixture *theFixture = nullptr;

// The whole section checked, every word asked of the dictionaries anew.
void CheckSectionCold(benchmark::State &bench)
{
    Fixture &f = *theFixture;
    for (auto _ : bench) {
        f.speller.forgetAnswers();
        f.highlighter->recheck();
    }
    const QString text = f.memo.toPlainText();
    QSet<QString> distinct;
    for (const WordSpan &w : checkedWords(text))
        distinct.insert(text.mid(w.start, w.length));
    bench.counters["bytes"] = double(cp::fromUnicode(text).size());
    bench.counters["words"] = double(checkedWords(text).size());
    bench.counters["distinct"] = double(distinct.size());
}

// The whole section checked again, the answers kept.
void CheckSectionWarm(benchmark::State &bench)
{
    Fixture &f = *theFixture;
    for (auto _ : bench)
        f.highlighter->recheck();
}

// One letter typed into the middle of a paragraph and taken out again: two edits, each
// rechecking its paragraph. range(0): 1 with spelling, 0 without, for the difference.
void Keystroke(benchmark::State &bench)
{
    Fixture &f = *theFixture;
    f.highlighter->setChecking(bench.range(0) != 0);
    const QTextBlock block = f.memo.document()->findBlockByNumber(3);
    QTextCursor cursor(f.memo.document());
    for (auto _ : bench) {
        cursor.setPosition(block.position() + 200);
        cursor.insertText(QStringLiteral("ы"));
        cursor.deletePreviousChar();
    }
    f.highlighter->setChecking(true);
}

} // namespace

BENCHMARK(CheckSectionCold)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckSectionWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(Keystroke)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    theFixture = new Fixture;
    if (!theFixture->speller.isAvailable()) {
        fprintf(stderr, "%s\n", qPrintable(theFixture->speller.unavailableReason()));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    delete theFixture;
    benchmark::Shutdown();
    return 0;
}
