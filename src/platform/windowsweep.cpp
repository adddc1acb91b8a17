#include "platform/windowsweep.h"

namespace zenir {

bool isWordWindowTitle(const QString &title)
{
    static const QString word = QStringLiteral("Microsoft Word");
    if (title.size() < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        QChar c = title.at(i);
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
        if (c != word.at(i).toUpper())
            return false;
    }
    return true;
}

bool isWordProgram(QStringView path)
{
    const qsizetype slash = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.sliced(slash + 1).compare(u"WINWORD.EXE", Qt::CaseInsensitive) == 0;
}

} // namespace zenir
