/*
 * Holds a byte string that cannot outgrow a capacity fixed at compile time. Construction from
 * bytes and assignment go through assign(), appending through operator+=, and both cut without any
 * signal. The stored bytes are handed out read-only, so no caller can get round the limit, which
 * counts bytes.
 */
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace zenir {

// Code-page text in a field of fixed capacity: whatever is stored or appended
// keeps its first bytes up to the capacity, so a cut can never be forgotten.
template <qsizetype Capacity> class FixedText
{
public:
    static constexpr qsizetype capacity = Capacity;

    FixedText() = default;
    FixedText(QByteArrayView bytes) { assign(bytes); } // NOLINT: implicit on purpose
    FixedText(const QByteArray &bytes) { assign(bytes); }
    FixedText(const char *bytes) { assign(QByteArrayView(bytes)); }

    FixedText &operator=(QByteArrayView bytes)
    {
        assign(bytes);
        return *this;
    }
    FixedText &operator=(const QByteArray &bytes)
    {
        assign(bytes);
        return *this;
    }
    FixedText &operator=(const char *bytes)
    {
        assign(QByteArrayView(bytes));
        return *this;
    }

    FixedText &operator+=(QByteArrayView bytes)
    {
        // With 250 bytes in a Text255, appending 10 leaves room for 5, so the first 5 are kept; a
        // full field takes nothing.
        const qsizetype room = Capacity - m_bytes.size();
        if (room > 0)
            m_bytes.append(bytes.first(qMin(room, bytes.size())));
        return *this;
    }

    const QByteArray &bytes() const { return m_bytes; }
    operator QByteArrayView() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    // back() must not be called on an empty array, so empty text answers NUL.
    char last() const { return m_bytes.isEmpty() ? '\0' : m_bytes.back(); }

    friend bool operator==(const FixedText &a, const FixedText &b)
    {
        return a.m_bytes == b.m_bytes;
    }
    // The other side is not cut first: a FixedText<3> made from "abcd" holds "abc" and does not
    // equal "abcd".
    friend bool operator==(const FixedText &a, QByteArrayView b) { return a.m_bytes == b; }
    friend bool operator==(const FixedText &a, const QByteArray &b) { return a.m_bytes == b; }
    friend bool operator==(const FixedText &a, const char *b) { return a.m_bytes == b; }

private:
    void assign(QByteArrayView bytes)
    {
        m_bytes = bytes.first(qMin(bytes.size(), Capacity)).toByteArray();
    }

    QByteArray m_bytes;
};

using Text255 = FixedText<255>;
using Text128 = FixedText<128>;

} // namespace zenir
