#pragma once

#include "sections/outsidefiles.h"
#include "support/files.h"
#include "support/nullpage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace zenir {

// The user has trusted these files outside the start folder (as a Yes to the question at
// start does), so that a test of what reading them does is not asked about them.
inline void trustFiles(const QString &startFolder, const QStringList &paths)
{
    QStringList reals;
    for (const QString &path : paths)
        reals.append(QFileInfo(path).canonicalFilePath());
    trustOutsideFiles(startFolder, reals);
}

// A page without windows that remembers what it was given.
class FakePage : public NullPage
{
public:
    struct Font
    {
        QByteArray family;
        int pointSize = 0;
        quint8 style = 0;
        int calls = 0;
    };

    std::array<QByteArray, 6> memos{}; // rows 1..5
    std::array<QByteArray, pageLabelCount> labels{};
    std::array<Font, textControlCount> fonts{};
    std::array<bool, checkItemCount> checks{};

    QByteArray memoText(int row) const override { return memos.at(row); }
    void setMemoText(int row, const QByteArray &text) override { memos.at(row) = text; }
    QList<QByteArray> memoLines(int row) const override { return memos.at(row).split('\n'); }
    QByteArray labelText(PageLabel label) const override { return labels.at(int(label)); }
    void setLabelText(PageLabel label, const QByteArray &text) override
    {
        labels.at(int(label)) = text;
    }
    void setControlFont(TextControl control, const QByteArray &family, int pointSize,
                        quint8 style) override
    {
        Font &f = fonts.at(int(control));
        f = {family, pointSize, style, f.calls + 1};
    }
    quint8 controlFontStyle(TextControl control) const override
    {
        return fonts.at(int(control)).style;
    }
    bool isChecked(CheckItem item) const override { return checks.at(int(item)); }
    void setChecked(CheckItem item, bool checked) override { checks.at(int(item)) = checked; }
};

#ifndef Q_OS_WIN
// A file that exists and is no folder, yet cannot be read by anyone, root included:
// a local socket. Answers the socket's descriptor, to be closed by the caller.
inline int putUnopenableFile(const QString &path)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    return fd;
}
#endif

// The error box's text for a section file that is a device, FIFO or socket.
inline QString notRegularFileError(const QString &path)
{
    return QStringLiteral("Файл %1 не прочитан: это не обычный файл, а устройство, канал или "
                          "сокет.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace zenir
