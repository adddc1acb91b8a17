#include "platform/qtdialogs.h"
#include "support/modal.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zenir;

TEST(QtDialogs, ConfirmationTellsTheCloseBoxFromTheButtons)
{
    QtDialogs qt;
    const struct
    {
        const char *what;
        std::function<void(QMessageBox *)> act;
        MessageAnswer answer;
    } cases[] = {
        {"Yes", [](QMessageBox *b) { b->button(QMessageBox::Yes)->click(); }, MessageAnswer::Yes},
        {"No", [](QMessageBox *b) { b->button(QMessageBox::No)->click(); }, MessageAnswer::No},
        {"Escape", [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); }, MessageAnswer::No},
        {"Enter", [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Return); }, MessageAnswer::Yes},
        {"close box", [](QMessageBox *b) { b->close(); }, MessageAnswer::Closed},
    };
    for (const auto &c : cases) {
        QString caption;
        whenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            caption = box->windowTitle();
            c.act(box);
        });
        Dialogs &seam = qt;
        EXPECT_EQ(seam.message(MessageKind::Confirmation, QStringLiteral("?")), c.answer) << c.what;
        EXPECT_EQ(caption, QStringLiteral("Confirm"));
    }
}
