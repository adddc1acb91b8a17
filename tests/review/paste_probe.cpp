// A section memo pasted into on a real X server, by every way a user pastes: it prints what
// the memo holds after each, one line per way ("way<TAB>text"), and exits with 0. Started as
// "own KIND", it owns the clipboard and the selection instead, with data of that kind, and
// prints "owned" once it does; it runs until it is ended.
#include "review/memo.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <cstdio>
#include <functional>

using namespace zenir;

namespace {

constexpr auto typed = u"Раздел";

void own(const QString &kind)
{
    for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        auto *data = new QMimeData;
        if (kind == u"text")
            data->setText(QStringLiteral("вставка"));
        else if (kind == u"empty")
            data->setText(QString());
        else // data of a kind that holds no text, as an image editor copies a picture
            data->setData(QStringLiteral("application/x-zenir-picture"), "\x89PNG");
        QGuiApplication::clipboard()->setMimeData(data, mode);
    }
    std::puts("owned");
    std::fflush(stdout);
}

// A drag of data into the memo, dropped at its start, as a file manager or another program
// drops.
void drop(Memo &memo, const QMimeData *data)
{
    QWidget *target = memo.viewport();
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "own") {
        own(QString::fromLatin1(argv[2]));
        return app.exec();
    }

    Memo memo;
    memo.resize(300, 200);
    memo.show();
    memo.activateWindow();
    if (!QTest::qWaitForWindowExposed(&memo))
        return 2;
    memo.setFocus();

    QMimeData noText;
    noText.setData(QStringLiteral("application/x-zenir-picture"), "\x89PNG");
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"ctrl+v", [&] { QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier); }},
        {"shift+insert", [&] { QTest::keyClick(&memo, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"command", [&] { memo.paste(); }}, // what the pop-up item and Ctrl+P call
        {"middle click",
         [&] { QTest::mouseClick(memo.viewport(), Qt::MiddleButton, {}, QPoint(5, 5)); }},
        {"drop of no text", [&] { drop(memo, &noText); }},
    };
    for (const auto &[way, paste] : ways) {
        memo.setPlainText(QString::fromUtf16(typed));
        memo.moveCursor(QTextCursor::End);
        paste();
        QApplication::processEvents();
        std::printf("%s\t%s\n", way, memo.toPlainText().toUtf8().constData());
        std::fflush(stdout);
    }
    return 0;
}
