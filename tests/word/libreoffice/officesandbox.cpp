#include "officesandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <iostream>

namespace zenir::lotest {

QList<qint64> processesMentioning(const QStringList &texts)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == QCoreApplication::applicationPid())
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray statText = stat.readAll();
        const int close = statText.lastIndexOf(')');
        if (close < 0 || statText.mid(close + 2, 1) == "Z")
            continue; // ended, waiting to be collected
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QString command = QString::fromLocal8Bit(cmdline.readAll().replace('\0', ' '));
        bool all = true;
        for (const QString &t : texts)
            all = all && command.contains(t);
        if (all)
            found << pid;
    }
    return found;
}

OfficeSandbox::OfficeSandbox()
{
    const auto seed = [this](const char *name, const QByteArray &content) {
        const QString file = m_dir.filePath(QStringLiteral("profile/user/") + QLatin1String(name));
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
    };
    // Without the version of the last start the office runs its first-start checks
    // (seconds: among them it draws its graphics tests).
    seed("registrymodifications.xcu",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                        "<item oor:path=\"/org.openoffice.Setup/Product\"><prop "
                        "oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>%1</value></prop>"
                        "</item>\n"
                        "</oor:items>\n")
             .arg(installedVersion())
             .toUtf8());
    // Without the build of the installation its extensions were registered for, the office
    // registers them anew, ends and starts itself again: two offices one after the other on
    // the profile, and a start a third longer.
    seed("extensions/buildid", installedBuildId());
}

OfficeSandbox::~OfficeSandbox()
{
    killAll();
}

QString OfficeSandbox::profileUrl() const
{
    return QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString();
}

LibreOfficeStart OfficeSandbox::start(const QString &pipeName) const
{
    LibreOfficeStart s;
    s.profileUrl = profileUrl();
    s.headless = true;
    s.pipeName = pipeName;
    s.timeoutMs = 60000;
    return s;
}

QList<qint64> OfficeSandbox::processes(const QString &pipeName) const
{
    QStringList texts{profileUrl()};
    if (!pipeName.isEmpty())
        texts << QStringLiteral("name=%1;").arg(pipeName);
    return processesMentioning(texts);
}

void OfficeSandbox::killAll() const
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QList<qint64> left = processes();
        if (left.isEmpty() || timer.elapsed() > 20000)
            return;
        for (qint64 pid : left)
            ::kill(pid_t(pid), SIGKILL);
        QThread::msleep(20);
    }
}

QString OfficeSandbox::freshPipeName()
{
    static int counter = 0;
    return QStringLiteral("zenir_test_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

QString OfficeSandbox::installedVersion()
{
    QFile registry(
        QStringLiteral(ZENIR_TEST_LIBREOFFICE_PROGRAM_DIR "/../share/registry/main.xcd"));
    if (!registry.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression version(
        QStringLiteral("<prop oor:name=\"ooSetupVersion\">\\s*<value>([^<]*)</value>"));
    return version.match(QString::fromUtf8(registry.readAll())).captured(1);
}

QByteArray OfficeSandbox::installedBuildId()
{
    QFile versions(QStringLiteral(ZENIR_TEST_LIBREOFFICE_PROGRAM_DIR "/versionrc"));
    if (!versions.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : versions.readAll().split('\n'))
        if (line.startsWith("buildid="))
            return line.mid(8).trimmed();
    return {};
}

WordBasicRef OfficeSandbox::startOffice(const QString &pipeName) const
{
    return startOffice(start(pipeName));
}

WordBasicRef OfficeSandbox::startOffice(const LibreOfficeStart &options) const
{
    try {
        return createLibreOfficeWordBasic(options);
    } catch (const Error &e) {
        // An office that does not start at all, on a busy machine, is no fault of the test;
        // a second one that does not start either is.
        std::cout << "[ RETRY    ] LibreOffice did not start on the test's profile ("
                  << e.text().toStdString() << "); starting it once more" << std::endl;
        killAll();
        return createLibreOfficeWordBasic(options);
    }
}

QString OfficeSandbox::whyUnavailable()
{
    QString reason;
    if (!libreOfficeEngineLoads(&reason))
        return reason;
    const QString soffice = QStringLiteral(ZENIR_TEST_LIBREOFFICE_PROGRAM_DIR "/soffice");
    if (!QFileInfo(soffice).isExecutable())
        return QStringLiteral("LibreOffice is not installed (no %1)").arg(soffice);
    return {};
}

} // namespace zenir::lotest
