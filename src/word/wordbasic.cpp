/*
 * Calls commands on a WordBasic session and turns their loosely typed answers into text or
 * integers. A missing session throws an Error that names the command, instead of being
 * dereferenced.
 */
#include "word/wordbasic.h"

#include "platform/error.h"

namespace zenir {

bool operator==(const WordBasicArg &a, const WordBasicArg &b)
{
    // Text "1" and the integer 1 are different arguments.
    return a.name == b.name && a.value.metaType() == b.value.metaType() && a.value == b.value;
}

QVariant callWord(const WordBasicRef &session, const QByteArray &command,
                  const QList<WordBasicArg> &args)
{
    if (!session)
        throw Error(QStringLiteral("Нет связи с текстовым процессором: команда %1 не выполнена")
                        .arg(QString::fromLatin1(command)));
    return session->call(command, args);
}

QByteArray valueText(const QVariant &value)
{
    // Types other than these two, an invalid value among them, give empty text rather than an
    // error.
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::Int:
        return QByteArray::number(value.toInt());
    default:
        return {};
    }
}

int valueInt(const QVariant &value)
{
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    // Blanks around the number are allowed: " 12 " gives 12, while "12a", empty text or a number
    // too big for int ends in the throw below.
    if (value.typeId() == QMetaType::QByteArray) {
        bool ok = false;
        const int n = value.toByteArray().trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    throw Error(QStringLiteral("Текстовый процессор ответил не числом"));
}

} // namespace zenir
