#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <memory>

namespace zenir {

// One argument of a WordBasic command: positional when name is empty.
// The value is code-page text (QByteArray) or a signed 32-bit integer (int).
struct WordBasicArg
{
    QByteArray name;
    QVariant value;
};

// A WordBasic automation object: commands are called by name and answer with
// text (QByteArray), an integer (int) or nothing. Every failure throws zenir::Error.
class WordBasic
{
public:
    virtual ~WordBasic() = default;
    virtual QVariant call(const QByteArray &command, const QList<WordBasicArg> &args = {}) = 0;
};

using WordBasicRef = std::shared_ptr<WordBasic>;

} // namespace zenir
