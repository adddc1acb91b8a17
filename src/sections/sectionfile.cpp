#include "sections/sectionfile.h"

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/readfile.h"
#include "platform/savefile.h"
#include "platform/startfolder.h"
#include "platform/textencoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstring>
#include <optional>

namespace zenir {

namespace {

// Whether every CR of the text is followed by an LF and every LF follows a CR. A search from
// break to break: a large text's lines are long beside the search's own cost.
bool breaksAreCrLf(const char *p, qsizetype n)
{
    const char *const end = p + n;
    const auto next = [end](const char *from, char c) {
        return static_cast<const char *>(std::memchr(from, c, size_t(end - from)));
    };
    for (const char *cr = next(p, '\r'); cr; cr = next(cr + 2, '\r'))
        if (cr + 1 == end || cr[1] != '\n')
            return false;
    for (const char *lf = next(p, '\n'); lf; lf = next(lf + 1, '\n'))
        if (lf == p || lf[-1] != '\r')
            return false;
    return true;
}

} // namespace

QByteArray normalizeLineBreaks(const QByteArray &text)
{
    const char *p = text.constData();
    const qsizetype n = text.size();
    if (breaksAreCrLf(p, n))
        return text;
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

namespace {

// The text of a file that starts with a byte-order mark, in the code page; nothing for a
// file without one, which holds the code page's bytes.
std::optional<QString> unicodeText(const QByteArray &bytes)
{
    const struct
    {
        QByteArrayView mark;
        QStringConverter::Encoding encoding;
    } marks[] = {
        {"\xEF\xBB\xBF", QStringConverter::Utf8},
        {"\xFF\xFE", QStringConverter::Utf16LE},
        {"\xFE\xFF", QStringConverter::Utf16BE},
    };
    // The marks differ in their first byte, so at most one can match and their order does not
    // matter.
    for (const auto &m : marks)
        if (bytes.startsWith(m.mark)) {
            // The whole text is decoded in one call, so no state has to be carried over; the mark
            // is cut off first to keep it out of the text.
            QStringDecoder decode(m.encoding, QStringConverter::Flag::Stateless);
            return QString(decode(QByteArrayView(bytes).sliced(m.mark.size())));
        }
    return std::nullopt;
}

} // namespace

QByteArray readSectionFile(const QString &path, QString *loss)
{
    const QString name = shownPath(path);
    if (loss)
        loss->clear();
    QByteArray bytes;
    QString error;
    switch (const ReadFailure failure = readRegularFile(path, maxSectionFileSize, &bytes, &error)) {
    case ReadFailure::None:
        break;
    case ReadFailure::Open:
    case ReadFailure::Read:
        throw Error(fileFailureText(QStringLiteral("Cannot open file %1"), path,
                                    QFileInfo(path).isDir()
                                        ? QStringLiteral("Это папка, а не файл раздела.")
                                        : readFailureReason(failure, path, error, {})));
    case ReadFailure::NotRegular:
        throw Error(QStringLiteral("Файл %1 не прочитан: это не обычный файл, а устройство, "
                                   "канал или сокет")
                        .arg(name));
    case ReadFailure::TooLarge:
        throw Error(QStringLiteral("Файл %1 не прочитан: он больше 16 МиБ (%2 байт), а раздел "
                                   "не может быть больше")
                        .arg(name)
                        .arg(maxSectionFileSize));
    }
    // A memo would lose a NUL and what follows it without a word.
    const auto holdingNul = [&name] {
        return Error(QStringLiteral("Файл %1 не прочитан: в нём есть нулевые знаки, а в тексте "
                                    "раздела их не бывает")
                         .arg(name));
    };
    const QString lost = QStringLiteral("Знаки, которых нет в кодировке Windows-1251, заменены в "
                                        "разделе похожими или знаком «?».");
    if (const std::optional<QString> text = unicodeText(bytes)) {
        if (text->contains(QChar(0)))
            throw holdingNul();
        if (loss && cp::representable(*text) != *text)
            *loss = QStringLiteral("Файл %1 записан в Юникоде.\n").arg(name) + lost;
        bytes = cp::fromUnicode(*text);
    } else if (bytes.contains('\0')) {
        throw holdingNul();
    } else if (const TextEncoding encoding = detectEncoding(bytes);
               encoding != TextEncoding::Windows1251) {
        // Without a mark the encoding is a judgement, so the conversion is always told.
        const QString text = decodeText(bytes, encoding);
        if (loss) {
            *loss = QStringLiteral("Файл %1 записан в кодировке %2 и прочитан в Windows-1251.")
                        .arg(name, encodingName(encoding));
            if (cp::representable(text) != text)
                *loss += QLatin1Char('\n') + lost;
        }
        bytes = cp::fromUnicode(text);
    }
    return normalizeLineBreaks(bytes);
}

void writeSectionFile(const QString &path, const QByteArray &text)
{
    saveWholeFileOrThrow(path, normalizeLineBreaks(text), QStringLiteral("Cannot create file %1"));
}

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // exists() follows symbolic links, so a link whose target is gone counts as no file.
    return info.exists() && !info.isDir();
}

} // namespace zenir
