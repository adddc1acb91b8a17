#include "platform/profilefile.h"

#include "platform/error.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zenir {
namespace profile {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

QByteArrayView trimmed(QByteArrayView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

enum class LineKind { Other, Section, Key };

// One line of the file: its text lies in [begin, end), its line end in [end, next).
struct Line
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    LineKind kind = LineKind::Other;
    QByteArrayView name;      // of the section or key
    qsizetype valueBegin = 0; // key lines: the byte after '='
};

Line lineAt(QByteArrayView content, qsizetype begin)
{
    Line line;
    line.begin = begin;
    const qsizetype nl = content.indexOf('\n', begin);
    line.next = nl < 0 ? content.size() : nl + 1;
    line.end = nl < 0 ? content.size() : nl;
    if (line.end > begin && content[line.end - 1] == '\r')
        --line.end;

    const QByteArrayView text = content.sliced(begin, line.end - begin);
    const QByteArrayView body = trimmed(text);
    if (body.isEmpty() || body.front() == ';')
        return line;
    if (body.front() == '[') {
        const qsizetype close = body.indexOf(']');
        if (close > 0) {
            line.kind = LineKind::Section;
            line.name = trimmed(body.sliced(1, close - 1));
            return line;
        }
    }
    const qsizetype eq = text.indexOf('=');
    if (eq < 0)
        return line; // no value: read as missing, as the Windows functions do
    line.name = trimmed(text.first(eq));
    if (line.name.isEmpty())
        return line;
    line.kind = LineKind::Key;
    line.valueBegin = begin + eq + 1;
    return line;
}

// Where a key stands or would stand in the file.
struct Location
{
    std::optional<Line> section; // the first section of that name
    std::optional<Line> key;     // the first line of that key in it
    std::optional<Line> lastKey; // the last key line of that section, whatever its name
};

Location locate(QByteArrayView content, QByteArrayView section, QByteArrayView key)
{
    Location at;
    bool inside = false;
    for (qsizetype pos = 0; pos < content.size();) {
        const Line line = lineAt(content, pos);
        pos = line.next;
        if (line.kind == LineKind::Section) {
            if (inside)
                break; // only the first section of the name counts
            if (sameName(line.name, section)) {
                inside = true;
                at.section = line;
            }
        } else if (inside && line.kind == LineKind::Key) {
            at.lastKey = line;
            if (!at.key && sameName(line.name, key))
                at.key = line;
        }
    }
    return at;
}

QByteArrayView unquoted(QByteArrayView value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.sliced(1, value.size() - 2);
    return value;
}

// The bytes that make a value read back as written: a line break would start a line of
// its own, and a value in double quotes would lose them when read.
QByteArray encodedValue(QByteArrayView value)
{
    QByteArray out = value.toByteArray();
    out.replace('\r', ' ').replace('\n', ' ');
    const QByteArrayView body = trimmed(out);
    if (body.size() >= 2 && body.front() == '"' && body.back() == '"')
        return '"' + body.toByteArray() + '"';
    return out;
}

// The file's own line end; a file without one gets the Windows line end.
QByteArray lineEnd(QByteArrayView content)
{
    const qsizetype nl = content.indexOf('\n');
    if (nl < 0 || (nl > 0 && content[nl - 1] == '\r'))
        return QByteArrayLiteral("\r\n");
    return QByteArrayLiteral("\n");
}

bool lastLineIsBlank(QByteArrayView content)
{
    // content ends with '\n'
    if (content.size() < 2)
        return true;
    const qsizetype start = content.lastIndexOf('\n', content.size() - 2) + 1;
    return trimmed(content.sliced(start, content.size() - 1 - start)).isEmpty();
}

} // namespace

std::optional<QByteArray> findValue(QByteArrayView content, QByteArrayView section,
                                    QByteArrayView key)
{
    const Location at = locate(content, section, key);
    if (!at.key)
        return std::nullopt;
    const Line &line = *at.key;
    return unquoted(trimmed(content.sliced(line.valueBegin, line.end - line.valueBegin)))
        .toByteArray();
}

QByteArray withValue(QByteArrayView content, QByteArrayView section, QByteArrayView key,
                     QByteArrayView value)
{
    const QByteArray written = encodedValue(value);
    const QByteArray eol = lineEnd(content);
    const Location at = locate(content, section, key);
    QByteArray out;
    out.reserve(content.size() + key.size() + written.size() + section.size() + 8);

    if (at.key) {
        // Keep the key as it is spelt and the blanks after '=' before a value.
        const Line &line = *at.key;
        qsizetype from = line.valueBegin;
        while (from < line.end && isBlank(content[from]))
            ++from;
        if (from == line.end)
            from = line.valueBegin;
        out.append(content.first(from));
        out.append(written);
        out.append(content.sliced(line.end));
        return out;
    }

    const QByteArray keyLine = key.toByteArray() + '=' + written;
    if (at.section) {
        // After the section's last key, so that comments and blank lines before the
        // next section stay where they are.
        const Line &anchor = at.lastKey ? *at.lastKey : *at.section;
        out.append(content.first(anchor.next));
        if (content[anchor.next - 1] != '\n') {
            out.append(eol); // the anchor is the last line and has no line end
            out.append(keyLine);
        } else {
            out.append(keyLine);
            out.append(eol);
        }
        out.append(content.sliced(anchor.next));
        return out;
    }

    out.append(content);
    if (!out.isEmpty()) {
        if (!out.endsWith('\n'))
            out.append(eol);
        if (!lastLineIsBlank(out))
            out.append(eol);
    }
    out.append('[');
    out.append(section);
    out.append(']');
    out.append(eol);
    out.append(keyLine);
    out.append(eol);
    return out;
}

std::optional<qint32> parseInteger(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    if (i == n)
        return std::nullopt;

    int base = 10;
    bool negative = false;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        base = 16;
        ++i;
    } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == n)
        return std::nullopt;

    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 number = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        number = number * base + quint64(digit);
        if (number > limit)
            return std::nullopt;
    }
    if (base == 16)
        return qint32(quint32(number));
    return negative ? qint32(-qint64(number)) : qint32(number);
}

} // namespace profile

QByteArray ProfileFile::content() const
{
    if (!QFileInfo(m_path).isFile())
        return {};
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return file.error() == QFileDevice::NoError ? bytes : QByteArray();
}

QByteArray ProfileFile::readText(QByteArrayView section, QByteArrayView key,
                                 QByteArrayView defaultValue) const
{
    if (std::optional<QByteArray> value = profile::findValue(content(), section, key))
        return *value;
    qsizetype end = defaultValue.size();
    while (end > 0 && (defaultValue[end - 1] == ' ' || defaultValue[end - 1] == '\t'))
        --end;
    return defaultValue.first(end).toByteArray();
}

qint32 ProfileFile::readInteger(QByteArrayView section, QByteArrayView key,
                                qint32 defaultValue) const
{
    return profile::parseInteger(readText(section, key, {})).value_or(defaultValue);
}

bool ProfileFile::readBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void ProfileFile::writeText(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    const auto failure = [this] {
        return Error(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(m_path)));
    };
    const QFileInfo info(m_path);
    const bool exists = info.exists();
    QByteArray old;
    if (exists ? !mayReplace(info) : !folderTakesWrites(info))
        throw failure();
    if (exists) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            throw failure(); // replacing what cannot be read would lose it
        old = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw failure();
    }
    const QByteArray updated = profile::withValue(old, section, key, value);
    if (exists && updated == old)
        return;
    // A new file beside the old one, renamed over it: never half a file.
    if (saveWholeFile(m_path, updated, nullptr) != SaveFailure::None)
        throw failure();
}

void ProfileFile::writeInteger(QByteArrayView section, QByteArrayView key, qint32 value)
{
    writeText(section, key, QByteArray::number(value));
}

void ProfileFile::writeBool(QByteArrayView section, QByteArrayView key, bool value)
{
    writeText(section, key, value ? "1" : "0");
}

} // namespace zenir
