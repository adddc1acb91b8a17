#pragma once

#include <QByteArray>
#include <QProcess>

namespace zenir {

// Xvfb on a free display number, which it reports once it accepts clients: a test's own X
// server, on which no window, clipboard or selection of the developer's desktop lives.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                        // Without it the server resets when its last client leaves, and a
                        // client that connects just then is refused.
                        QStringLiteral("-noreset")});
        QByteArray number;
        while (!number.endsWith('\n') && m_server.waitForReadyRead(20000))
            number += m_server.readAllStandardOutput();
        if (number.endsWith('\n'))
            m_display = QByteArray(':' + number.trimmed());
    }
    ~PrivateXServer()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(10000))
            m_server.kill();
        m_server.waitForFinished();
    }
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    // ":N", or empty when the server did not start.
    QByteArray display() const { return m_display; }

private:
    QProcess m_server;
    QByteArray m_display;
};

} // namespace zenir
