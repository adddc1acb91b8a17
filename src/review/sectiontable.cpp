/*
 * Keeps the constant section table and finds rows by number or by memo name. The file name helpers
 * reach it through sectionRow(), so its range check covers them as well.
 */
#include "review/sectiontable.h"

#include "platform/error.h"

#include <array>

namespace zenir {

const SectionRow &sectionRow(int row)
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::array<SectionRow, sectionCount> rows = {{
        {"Memo_About", "About", "abt", QStringLiteral("О чем дипломная работа")},
        {"Memo_How", "How", "how", QStringLiteral("Каким образом достигнута цель")},
        {"Memo_Person", "Person", "prs", QStringLiteral("Личный вклад разработчика")},
        {"Memo_Useful", "Useful", "use", QStringLiteral("Практическая ценность разработки")},
        {"Memo_Infer", "Infer", "inf", QStringLiteral("Выводы и оценка работы")},
    }};
    // Rows count from 1 and the array from 0; unchecked, row 0 would read before its start.
    if (row < 1 || row > sectionCount)
        throw Error(QStringLiteral("No section %1").arg(row));
    return rows[row - 1];
}

QString sectionFilter(int row)
{
    const QString ext = QLatin1String(sectionRow(row).extension);
    return ext.toUpper() + QStringLiteral(" - files|*.") + ext + QStringLiteral("|All files|*.*");
}

QString defaultFileName(int row)
{
    return QStringLiteral("Default.") + QLatin1String(sectionRow(row).extension);
}

int memoRow(QByteArrayView name)
{
    for (int row = 1; row <= sectionCount; ++row)
        if (name == QByteArrayView(sectionRow(row).memo))
            return row;
    // 0 is no valid row: sectionRow() throws on it.
    return 0;
}

} // namespace zenir
