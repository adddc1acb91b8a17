#include "review/keptreview.h"

#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/readfile.h"
#include "platform/savefile.h"
#include "review/reviewstate.h"

#include <QFileInfo>

namespace zenir {
namespace {

// Five sections of a megabyte paragraph each are nothing; a file of more is nobody's review.
constexpr qint64 largestKeptFile = 256 * 1024 * 1024;

QByteArray headerLine(int row)
{
    return '[' + QByteArray(sectionRow(row).folder) + ']';
}

// The row a line names as a section's header, or 0.
int headerRow(const QByteArray &line)
{
    for (int row = 1; row <= sectionCount; ++row)
        if (line == headerLine(row))
            return row;
    return 0;
}

} // namespace

QByteArray keptFileBytes(const SectionTexts &texts)
{
    QByteArray out;
    for (int row = 1; row <= sectionCount; ++row) {
        out += headerLine(row) + "\r\n";
        for (const QByteArray &line : texts[row - 1].split('\n')) {
            const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
            if (text.startsWith('['))
                out += '[';
            out += text + "\r\n";
        }
    }
    return out;
}

KeptTexts keptTextsFromBytes(const QByteArray &bytes)
{
    std::array<std::optional<QList<QByteArray>>, sectionCount> lines;
    QList<QByteArray> all = bytes.split('\n');
    if (bytes.endsWith('\n'))
        all.removeLast(); // the end of the last line, not a line of its own
    int row = 0;
    for (QByteArray line : all) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (const int named = headerRow(line)) {
            row = named;
            lines[row - 1].emplace();
        } else if (row) {
            if (line.startsWith("[["))
                line.remove(0, 1);
            lines[row - 1]->append(line);
        }
    }
    KeptTexts texts;
    for (int i = 0; i < sectionCount; ++i)
        if (lines[i])
            texts[i] = lines[i]->join("\r\n");
    return texts;
}

QString keptFilePath(const ReviewState &state)
{
    return startDirFile(state, QLatin1String(keptFileName));
}

std::optional<KeptTexts> readKeptFile(ReviewState &state)
{
    followStartFolder(state);
    const QString path = keptFilePath(state);
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return std::nullopt;
    QByteArray bytes;
    QString reason;
    if (readRegularFile(path, largestKeptFile, &bytes, &reason) != ReadFailure::None)
        throw Error(fileFailureText(QStringLiteral("Не удалось прочитать тексты разделов из %1"),
                                    path, reason));
    return keptTextsFromBytes(bytes);
}

void writeKeptFile(ReviewState &state, const SectionTexts &texts)
{
    followStartFolder(state);
    saveWholeFileOrThrow(keptFilePath(state), keptFileBytes(texts),
                         QStringLiteral("Не удалось сохранить тексты разделов в %1"));
}

} // namespace zenir
