#pragma once

#include "platform/codepage.h"
#include "support/nullpage.h"

#include <QStringList>
#include <array>
#include <initializer_list>

namespace zenir {

// A review page without widgets: each memo is given as its typed lines, each typed line as
// the display lines the memo wraps it into.
class FakePage : public NullPage
{
public:
    using TypedLine = QStringList; // its display lines

    void setSection(int row, std::initializer_list<TypedLine> typed)
    {
        setSection(row, QList<TypedLine>(typed));
    }
    void setSection(int row, const QList<TypedLine> &typed)
    {
        QByteArray text;
        QList<QByteArray> lines;
        bool first = true;
        for (const TypedLine &t : typed) {
            if (!first)
                text += "\r\n";
            first = false;
            if (t.isEmpty())
                lines.append(QByteArray()); // an empty typed line is one empty display line
            for (const QString &display : t) {
                text += cp::fromUnicode(display);
                lines.append(cp::fromUnicode(display));
            }
        }
        m_text[row - 1] = text;
        m_lines[row - 1] = lines;
    }

    QByteArray memoText(int row) const override { return m_text[row - 1]; }
    void setMemoText(int row, const QByteArray &text) override { m_text[row - 1] = text; }
    QList<QByteArray> memoLines(int row) const override { return m_lines[row - 1]; }

private:
    std::array<QByteArray, 5> m_text;
    std::array<QList<QByteArray>, 5> m_lines;
};

} // namespace zenir
