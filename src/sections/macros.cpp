#include "sections/macros.h"

#include "review/page.h"
#include "review/reviewstate.h"
#include "review/sectiontable.h"

namespace zenir {
namespace {

bool isTrimmed(char c)
{
    return uchar(c) <= 0x20;
}

QByteArray trimmed(QByteArray text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.sliced(begin, end - begin);
}

} // namespace

QByteArray ReplaceString(QByteArrayView text, QByteArrayView macro, QByteArrayView value)
{
    if (text.isEmpty())
        return {};
    const qsizetype m = macro.size();
    QByteArray out;
    if (m == 0)
        return trimmed(text.toByteArray());
    out.reserve(text.size());

    // A value holding its macro behind its first byte: every inserted copy is skipped.
    if (value.indexOf(macro, 1) >= 0) {
        qsizetype i = 0;
        for (qsizetype at; (at = text.indexOf(macro, i)) >= 0; i = at + m) {
            out.append(text.sliced(i, at - i));
            out.append(value);
        }
        out.append(text.sliced(i));
        return trimmed(std::move(out));
    }

    // The scan position stands at the bytes value[j..] (what is left of the copy last
    // inserted) followed by text[i..]. Such a value holds no macro at any of its
    // positions past the first, so inside a copy only the occurrences that run on into
    // the following text can start.
    qsizetype i = 0;
    qsizetype j = value.size(); // no copy pending
    auto matchesHere = [&] {
        const qsizetype fromValue = value.size() - j;
        if (fromValue + (text.size() - i) < m)
            return false;
        for (qsizetype k = 0; k < m; ++k) {
            const char c = k < fromValue ? value[j + k] : text[i + k - fromValue];
            if (c != macro[k])
                return false;
        }
        return true;
    };
    // The byte at the scan position goes out unchecked: the scan moves on by one.
    auto emitOne = [&] {
        if (j < value.size())
            out.append(value[j++]);
        else if (i < text.size())
            out.append(text[i++]);
    };
    while (j < value.size() || i < text.size()) {
        if (j >= value.size()) {
            const qsizetype at = text.indexOf(macro, i);
            if (at < 0) {
                out.append(text.sliced(i));
                break;
            }
            out.append(text.sliced(i, at - i));
            i = at + m;
            j = 0;
            emitOne();
            continue;
        }
        // Positions that lie wholly inside the copy cannot match.
        const qsizetype wholly = value.size() - m + 1;
        if (j < wholly) {
            out.append(value.sliced(j, wholly - j));
            j = wholly;
            continue;
        }
        if (matchesHere()) {
            i += m - (value.size() - j);
            j = 0;
        }
        emitOne();
    }
    return trimmed(std::move(out));
}

void extendMacros(const ReviewState &state, Page &page, int row)
{
    if (row == 0)
        return;
    const std::pair<const char *, QByteArrayView> passes[] = {
        {macroFIR, state.Head_3}, {macroFIM, state.Head_3_im}, {macroTIT, state.TitleLine}};
    for (const auto &[macro, value] : passes) {
        const QByteArray before = page.memoText(row);
        const QByteArray after = ReplaceString(before, macro, value);
        if (after != before)
            page.setMemoText(row, after);
    }
}

void extendAllMacros(ReviewState &state, Page &page)
{
    for (int row = 1; row <= sectionCount; ++row) {
        state.CurrentSection = quint8(row);
        extendMacros(state, page, state.CurrentSection);
    }
    state.CurrentSection = 0;
}

} // namespace zenir
