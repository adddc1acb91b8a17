// Pasting into a section on a real X server of the test's own: with nothing on the clipboard,
// as after every login, the memo must stay as it is, and the program must live on.
#include "support/privatexserver.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace zenir;

namespace {

const QStringList ways{QStringLiteral("ctrl+v"), QStringLiteral("shift+insert"),
                       QStringLiteral("command"), QStringLiteral("middle click"),
                       QStringLiteral("drop of no text")};

class PasteOnX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (server.display().isEmpty())
            GTEST_SKIP() << "Xvfb did not start";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment = env;
    }
    void TearDown() override
    {
        if (owner) {
            owner->kill();
            owner->waitForFinished();
        }
    }

    // Another program owns the clipboard and the selection: the probe with data of a kind
    // ("text", "picture", "empty"), or a bare X client that gives nothing ("refuse", "nothing").
    void ownClipboard(const QString &kind)
    {
        owner = std::make_unique<QProcess>();
        owner->setProcessEnvironment(environment);
        if (kind == u"refuse" || kind == u"nothing")
            owner->start(QStringLiteral(SELECTION_OWNER), {kind});
        else
            owner->start(QStringLiteral(PASTE_PROBE), {QStringLiteral("own"), kind});
        ASSERT_TRUE(owner->waitForReadyRead(20000))
            << "the owner did not start (exit status " << owner->exitCode()
            << "): " << owner->readAllStandardError().toStdString();
        ASSERT_EQ(owner->readAllStandardOutput(), QByteArray("owned\n"));
    }

    // What the memo held after each way of pasting; fails when the probe does not end well.
    std::map<QString, QString> pasted()
    {
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(PASTE_PROBE));
        EXPECT_TRUE(probe.waitForFinished(60000));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << "the memo crashed";
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        std::map<QString, QString> held;
        for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
            const qsizetype tab = line.indexOf('\t');
            if (tab > 0)
                held[QString::fromUtf8(line.left(tab))] = QString::fromUtf8(line.mid(tab + 1));
        }
        return held;
    }

    PrivateXServer server;
    QProcessEnvironment environment;
    std::unique_ptr<QProcess> owner;
};

} // namespace

// Nobody owns the clipboard (after a login, after the program that copied has quit), its owner
// refuses to give its data or lists none, or it holds no text or an empty one.
TEST_F(PasteOnX, NothingToPasteLeavesTheMemoAsItIs)
{
    for (const char *kind : {"", "refuse", "nothing", "picture", "empty"}) {
        const QString owned = QLatin1String(kind);
        SCOPED_TRACE(owned.isEmpty() ? "no owner" : kind);
        if (!owned.isEmpty())
            ownClipboard(owned);
        const std::map<QString, QString> held = pasted();
        for (const QString &way : ways)
            EXPECT_EQ(held.count(way) ? held.at(way) : QStringLiteral("(did not end)"),
                      QStringLiteral("Раздел"))
                << way.toStdString();
        TearDown();
        owner.reset();
    }
}

// The same ways do paste another program's text: the probe reaches the X clipboard.
TEST_F(PasteOnX, TextOnTheClipboardIsPastedByEveryWay)
{
    ownClipboard(QStringLiteral("text"));
    const std::map<QString, QString> held = pasted();
    for (const QString &way : ways) {
        ASSERT_TRUE(held.count(way)) << way.toStdString() << " did not end";
        if (way == u"drop of no text")
            EXPECT_EQ(held.at(way), QStringLiteral("Раздел"));
        else
            EXPECT_TRUE(held.at(way).contains(QStringLiteral("вставка"))) << way.toStdString();
    }
}
