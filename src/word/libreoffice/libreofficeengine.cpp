/*
 * Chooses the word engine for an export and starts LibreOffice through a module loaded at run
 * time. createLibreOfficeWordBasic() takes the module's entry point from factory(), settles the
 * pipe name, shows the wait through BusyWhileStarting and leaves the start itself to
 * startOfficeSession(). The result of loading, entry point or failure text, is kept in statics for
 * the life of the process, so a failed load is not tried again. createWordBasicForEngine() sits on
 * top and decides whether a failed start is thrown on or answered with the built-in engine.
 */
#include "word/libreoffice/libreofficeengine.h"

#include "platform/codepage.h"
#include "platform/delay.h"
#include "platform/error.h"
#include "review/reviewstate.h"
#include "word/libreoffice/libreofficemodule.h"
#include "word/libreoffice/officesession.h"
#ifdef Q_OS_WIN
#include "word/comwordbasic.h"
#endif

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QRandomGenerator>
#include <csignal>

namespace zenir {
namespace {

// Loaded once and never unloaded: the objects it makes and the UNO runtime it starts
// live until the program ends.
ZenirCreateLibreOfficeWordBasic factory(QString *reason)
{
    // Kept beside create because the lambda runs once only: later callers still get the reason of
    // that first failure.
    static QString failure;
    static const ZenirCreateLibreOfficeWordBasic create = [] {
        QStringList candidates;
        // The program's folder is known only once an application object exists; without one, just
        // the path fixed at build time is tried.
        if (QCoreApplication::instance()) {
            // Beside the program as built, then where the installation puts modules.
            const QString dir = QCoreApplication::applicationDirPath();
            candidates << dir + QStringLiteral("/libzenir_libreoffice.so")
                       << dir + QStringLiteral("/" ZENIR_MODULE_DIR_FROM_BIN
                                               "/libzenir_libreoffice.so");
        }
        const QString built = QStringLiteral(ZENIR_LIBREOFFICE_MODULE_PATH);
        if (!built.isEmpty())
            candidates << built;
#ifdef SIGPIPE
        // A write to the connection of an office that has just quit must fail as an error,
        // not end the program.
        std::signal(SIGPIPE, SIG_IGN);
#endif
        // The first candidate that exists decides. If it does not load or lacks the entry point,
        // the later ones are not tried, and the reason names that failure.
        for (const QString &path : candidates) {
            if (!QFileInfo::exists(path))
                continue;
            // Loaded once for the life of the process: QLibrary never unloads on destruction.
            static QLibrary library;
            library.setFileName(path);
            if (!library.load()) {
                failure = QStringLiteral("Не удалось загрузить модуль LibreOffice (%1)")
                              .arg(library.errorString());
                return ZenirCreateLibreOfficeWordBasic(nullptr);
            }
            auto f = reinterpret_cast<ZenirCreateLibreOfficeWordBasic>(
                library.resolve(ZENIR_LIBREOFFICE_FACTORY));
            if (!f)
                failure = QStringLiteral("Не удалось загрузить модуль LibreOffice (%1)")
                              .arg(library.errorString());
            return f;
        }
        failure = QStringLiteral("Модуль LibreOffice не собран (нет LibreOffice SDK)");
        return ZenirCreateLibreOfficeWordBasic(nullptr);
    }();
    if (!create && reason)
        *reason = failure;
    return create;
}

// Ties the wait cursor and status text to a scope, so both are undone whether the start succeeds
// or throws. It keeps a reference to the status function, which must outlive the object.
class BusyWhileStarting
{
public:
    explicit BusyWhileStarting(const std::function<void(const QString &)> &status)
        : m_status(status)
    {
        // A program without a GUI has no cursor to override; m_cursor remembers whether one was
        // set, so that the destructor restores only what this object pushed.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_cursor = true;
        }
        if (m_status)
            m_status(QStringLiteral("Запускается LibreOffice Writer..."));
        waitInEvents(0); // the text and the cursor show before the wait begins
    }
    ~BusyWhileStarting()
    {
        if (m_status)
            m_status(QString());
        if (m_cursor)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    const std::function<void(const QString &)> &m_status;
    bool m_cursor = false;
};

} // namespace

bool libreOfficeEngineLoads(QString *reason)
{
    // Loads the module as a side effect and leaves it loaded, but starts no office.
    return factory(reason) != nullptr;
}

WordBasicRef createLibreOfficeWordBasic(const LibreOfficeStart &start)
{
    QString reason;
    const ZenirCreateLibreOfficeWordBasic create = factory(&reason);
    if (!create)
        throw Error(reason);

    // Process id, counter and random part together keep names apart between programs and between
    // starts. The first generated name in process 1234 with the random value 0xbeef is
    // zenir_1234_1_0000beef. The counter moves only when the caller gave no name.
    static quint32 counter = 0;
    const QString pipe =
        !start.pipeName.isEmpty()
            ? start.pipeName
            : QStringLiteral("zenir_%1_%2_%3")
                  .arg(QCoreApplication::applicationPid())
                  .arg(++counter)
                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // Lives until startOfficeSession() has returned or thrown, so the status text is cleared
    // before the caller sees the result.
    BusyWhileStarting busy(start.status);
    return startOfficeSession(create, start, pipe);
}

WordEngine wordEngineFromSetting(const QByteArray &value)
{
    // Blanks around the value are ignored, but the rest must match whole: " Word " gives Word,
    // while "word 6" gives Auto.
    const QByteArray v = value.trimmed();
    if (v.compare("libreoffice", Qt::CaseInsensitive) == 0)
        return WordEngine::LibreOffice;
    if (v.compare("builtin", Qt::CaseInsensitive) == 0)
        return WordEngine::Builtin;
    if (v.compare("word", Qt::CaseInsensitive) == 0)
        return WordEngine::Word;
    return WordEngine::Auto;
}

WordBasicRef createWordBasicForEngine(WordEngine engine,
                                      const std::function<WordBasicRef()> &createBuiltin,
                                      const LibreOfficeStart &start)
{
    if (engine == WordEngine::Builtin)
        return createBuiltin();
#ifdef Q_OS_WIN
    if (engine == WordEngine::Word || comClassRegistered("Word.Basic"))
        return createComWordBasic("Word.Basic");
    if (engine == WordEngine::Auto)
        return createBuiltin();
#endif
    try {
        return createLibreOfficeWordBasic(start);
    } catch (const LibreOfficeStartCancelled &) {
        // This type derives from Error, so it must be caught before it; otherwise a start the user
        // cancelled would be taken for a failure and open the built-in engine.
        throw;
    } catch (const Error &e) {
        // LibreOffice asked for by name is not replaced by another engine: the caller gets the
        // error. Otherwise the reason goes to fellBack, if set, before the built-in engine is
        // made.
        if (engine == WordEngine::LibreOffice)
            throw;
        if (start.fellBack)
            start.fellBack(e.text());
    }
    // Outside the try block, so an error from createBuiltin() goes straight to the caller and is
    // not reported as a LibreOffice failure.
    return createBuiltin();
}

} // namespace zenir
