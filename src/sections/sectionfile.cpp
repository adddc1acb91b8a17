#include "sections/sectionfile.h"

#include "platform/error.h"
#include "platform/readfile.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zenir {

QByteArray normalizeLineBreaks(const QByteArray &text)
{
    const char *p = text.constData();
    const qsizetype n = text.size();
    QByteArray out;
    qsizetype copied = 0; // text[0, copied) is in out already
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\r' && c != '\n')
            continue;
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n') {
            ++i; // already CR LF
            continue;
        }
        if (out.isEmpty())
            out.reserve(n + n / 16);
        out.append(p + copied, i - copied);
        out.append("\r\n", 2);
        copied = i + 1;
    }
    if (copied == 0)
        return text; // nothing to change: no copy
    out.append(p + copied, n - copied);
    return out;
}

QByteArray readSectionFile(const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    QByteArray bytes;
    QString error;
    switch (readRegularFile(path, maxSectionFileSize, &bytes, &error)) {
    case ReadFailure::None:
        return normalizeLineBreaks(bytes);
    case ReadFailure::Open:
        throw Error(QStringLiteral("Cannot open file %1").arg(name));
    case ReadFailure::NotRegular:
        throw Error(QStringLiteral("Файл %1 не прочитан: это не обычный файл, а устройство, "
                                   "канал или сокет")
                        .arg(name));
    case ReadFailure::TooLarge:
        throw Error(QStringLiteral("Файл %1 не прочитан: он больше 16 МиБ (%2 байт), а раздел "
                                   "не может быть больше")
                        .arg(name)
                        .arg(maxSectionFileSize));
    case ReadFailure::Read:
        throw Error(error);
    }
    return {};
}

void writeSectionFile(const QString &path, const QByteArray &text)
{
    QString reason;
    if (saveWholeFile(path, normalizeLineBreaks(text), &reason) != SaveFailure::None)
        throw Error(QStringLiteral("Cannot create file %1\n%2")
                        .arg(QDir::toNativeSeparators(path), reason));
}

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace zenir
