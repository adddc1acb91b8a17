#pragma once

#include <QByteArrayView>
#include <QString>

namespace zenir {

// One row of the constant table of the five review sections.
struct SectionRow
{
    const char *memo;      // name of the memo on the page
    const char *folder;    // folder under the start directory
    const char *extension; // without the point
    QString title;         // the section's name in dialog titles and questions
};

constexpr int sectionCount = 5;

// Rows 1..5; the row number is the value of CurrentSection.
const SectionRow &sectionRow(int row);

// "ABT - files|*.abt|All files|*.*"
QString sectionFilter(int row);
// "Default.abt"
QString defaultFileName(int row);

// The row whose memo name equals name exactly (byte for byte); 0 when none does.
int memoRow(QByteArrayView name);

} // namespace zenir
