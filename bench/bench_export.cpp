// The export of a review with five 10 KB sections through the built-in engine, down to a
// saved .docx. Goal: at most 20 ms median on the development machine.
//
//   bench_export [benchmark options]
//   bench_export --write-sample=DIR   writes the same review as review.txt (UTF-8) and
//                                     review.docx, for timing other converters on it
#include "platform/codepage.h"
#include "review/reviewstate.h"
#include "support/nullpage.h"
#include "word/builtinwordbasic.h"
#include "word/documentfiles.h"
#include "word/export.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <cstring>

using namespace zenir;

namespace {

constexpr int sectionBytes = 10 * 1024;
constexpr int wrapColumn = 75; // about what a memo of the page shows on one line

// A page whose memos hold typed paragraphs, wrapped at word boundaries as a memo does.
class SamplePage : public NullPage
{
public:
    SamplePage()
    {
        static const char16_t *const words[] = {u"разработанная",
                                                u"программа",
                                                u"обеспечивает",
                                                u"обработку",
                                                u"данных",
                                                u"статистической",
                                                u"выборки",
                                                u"в",
                                                u"соответствии",
                                                u"с",
                                                u"требованиями",
                                                u"задания,",
                                                u"а",
                                                u"также",
                                                u"позволяет",
                                                u"получить",
                                                u"результаты",
                                                u"высокой",
                                                u"точности.",
                                                u"Студент",
                                                u"самостоятельно",
                                                u"выполнил",
                                                u"анализ",
                                                u"предметной",
                                                u"области",
                                                u"и",
                                                u"обосновал",
                                                u"выбор",
                                                u"методов."};
        for (int row = 0; row < 5; ++row) {
            QByteArray text;
            QList<QByteArray> lines;
            int w = row;
            while (text.size() < sectionBytes) {
                // One typed paragraph of about 700 characters.
                QByteArray paragraph;
                while (paragraph.size() < 700) {
                    if (!paragraph.isEmpty())
                        paragraph += ' ';
                    paragraph += cp::fromUnicode(QStringView(words[w++ % std::size(words)]));
                }
                if (!text.isEmpty())
                    text += "\r\n";
                text += paragraph;
                for (qsizetype at = 0; at < paragraph.size();) {
                    qsizetype end = qMin(paragraph.size(), at + wrapColumn);
                    if (end < paragraph.size()) {
                        const qsizetype blank = paragraph.lastIndexOf(' ', end - 1);
                        end = blank > at ? blank + 1 : end; // the blank stays on its line
                    }
                    lines.append(paragraph.mid(at, end - at));
                    at = end;
                }
            }
            m_text[row] = text;
            m_lines[row] = lines;
        }
    }

    QByteArray memoText(int row) const override { return m_text[row - 1]; }
    void setMemoText(int, const QByteArray &) override {}
    QList<QByteArray> memoLines(int row) const override { return m_lines[row - 1]; }

private:
    std::array<QByteArray, 5> m_text;
    std::array<QList<QByteArray>, 5> m_lines;
};

const SamplePage &samplePage()
{
    static const SamplePage page;
    return page;
}

// The built-in engine without a window: what is measured is the engine, not the screen.
std::shared_ptr<BuiltinWordBasic> exportSample()
{
    std::shared_ptr<BuiltinWordBasic> engine;
    ReviewState state;
    state.Str_Per = true;
    exportReview(state, samplePage(), [&engine] {
        engine = std::make_shared<BuiltinWordBasic>(DocumentViewFactory());
        return engine;
    });
    return engine;
}

void BM_ExportToSavedDocx(benchmark::State &s)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("review.docx"));
    for (auto _ : s) {
        const auto engine = exportSample();
        engine->saveDocument(path);
    }
    s.SetBytesProcessed(s.iterations() * 5 * sectionBytes);
}
BENCHMARK(BM_ExportToSavedDocx)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly();

// The parts of it, for finding where the time goes.
void BM_ExportOnly(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(exportSample());
}
BENCHMARK(BM_ExportOnly)->Unit(benchmark::kMillisecond);

void BM_DocxPackage(benchmark::State &s)
{
    const auto engine = exportSample();
    for (auto _ : s)
        benchmark::DoNotOptimize(docxPackage(*engine->document()));
}
BENCHMARK(BM_DocxPackage)->Unit(benchmark::kMillisecond);

int writeSample(const QString &folder)
{
    QDir().mkpath(folder);
    const auto engine = exportSample();
    engine->saveDocument(QDir(folder).filePath(QStringLiteral("review.docx")));
    QString text = engine->document()->plainText();
    text.replace(QLatin1Char('\v'), QLatin1Char('\n'));
    QFile txt(QDir(folder).filePath(QStringLiteral("review.txt")));
    if (!txt.open(QIODevice::WriteOnly))
        return 1;
    txt.write(text.toUtf8());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts, for placing the insertion point on its line
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--write-sample=", 15) == 0)
            return writeSample(QString::fromLocal8Bit(argv[i] + 15));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
