#pragma once

#include <QString>
#include <stdexcept>

namespace zenir {

// The one kind of failure: it carries the text the user is shown.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace zenir
