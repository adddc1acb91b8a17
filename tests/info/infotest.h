#pragma once

#include "platform/error.h"
#include "support/modal.h"
#include "word/wordbasic.h"

#include <QApplication>
#include <QMap>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace zenir {

// A word processor that answers AppInfo from a table and remembers what it was asked.
class FakeWordBasic : public WordBasic
{
public:
    QMap<int, QVariant> appInfo; // argument -> answer
    int failingArgument = 0;     // AppInfo with this argument fails
    QList<int> asked;

    QVariant call(const QByteArray &command, const QList<WordBasicArg> &args) override
    {
        if (command != "AppInfo" || args.size() != 1 || !args[0].name.isEmpty() ||
            args[0].value.typeId() != QMetaType::Int)
            throw Error(QStringLiteral("Unexpected call ") + QString::fromLatin1(command));
        const int what = args[0].value.toInt();
        asked.append(what);
        if (what == failingArgument)
            throw Error(QStringLiteral("The word processor has gone"));
        return appInfo.value(what);
    }
};

} // namespace zenir
