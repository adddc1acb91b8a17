#pragma once

#include "platform/codepage.h"
#include "review/memo.h"
#include "review/tform1.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace zenir {

// A main window started in an empty start directory of its own, answering from a script.
struct SectionFixture : ::testing::Test
{
    QTemporaryDir dir;
    QString oldCwd = QDir::currentPath();
    ScriptedDialogs dialogs;
    ReviewState state;
    std::unique_ptr<TForm1> form;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        form = std::make_unique<TForm1>(state);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        form.reset();
        QDir::setCurrent(oldCwd);
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    static void writeBytes(const QString &file, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray fileBytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

} // namespace zenir
