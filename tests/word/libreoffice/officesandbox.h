#pragma once

#include "word/libreoffice/libreofficeengine.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace zenir::lotest {

// A private LibreOffice profile for one test: seeded so that a start takes well under a
// second, and every office process started on it is killed when the sandbox goes.
class OfficeSandbox
{
public:
    OfficeSandbox();
    ~OfficeSandbox();

    OfficeSandbox(const OfficeSandbox &) = delete;
    OfficeSandbox &operator=(const OfficeSandbox &) = delete;

    // Start options for a headless office on this profile, accepting on pipeName.
    LibreOfficeStart start(const QString &pipeName) const;
    // The engine on a new office started so (or with the options given), for tests that
    // need an office rather than test its start: one that fails to start is ended and
    // started once more, as the test's output says.
    WordBasicRef startOffice(const QString &pipeName) const;
    WordBasicRef startOffice(const LibreOfficeStart &options) const;
    QString profileUrl() const;

    // Living processes whose command line names this profile (and pipeName, when given).
    QList<qint64> processes(const QString &pipeName = {}) const;
    // Kills them all and waits until they are gone.
    void killAll() const;

    // A pipe name no other test uses.
    static QString freshPipeName();
    // The version the installed office reports ("7.4"), read from its own registry.
    static QString installedVersion();
    // The build the installed office reports ("40(Build:2)"), read from its versionrc.
    static QByteArray installedBuildId();
    // Why the engine cannot run here (LibreOffice not installed), or empty.
    static QString whyUnavailable();

private:
    QTemporaryDir m_dir;
};

// Living processes whose command line holds every one of the given texts.
QList<qint64> processesMentioning(const QStringList &texts);

} // namespace zenir::lotest
