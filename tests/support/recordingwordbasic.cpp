#include "support/recordingwordbasic.h"

#include "platform/codepage.h"
#include "platform/error.h"

namespace zenir {
namespace {

std::string describeValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
        return std::to_string(value.toInt());
    case QMetaType::QByteArray: {
        const QString text = cp::toUnicode(value.toByteArray());
        QString out = QStringLiteral("\"");
        for (const QChar c : text) {
            switch (c.unicode()) {
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            case '"':
                out += QStringLiteral("\\\"");
                break;
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            default:
                out += c;
            }
        }
        out += QLatin1Char('"');
        return out.toStdString();
    }
    default:
        return "<" + std::string(value.typeName() ? value.typeName() : "nothing") + ">";
    }
}

} // namespace

std::string describeCall(const QByteArray &command, const QList<WordBasicArg> &args)
{
    std::string out = command.toStdString() + "(";
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (i)
            out += ", ";
        if (!args[i].name.isEmpty())
            out += args[i].name.toStdString() + "=";
        out += describeValue(args[i].value);
    }
    return out + ")";
}

QVariant RecordingWordBasic::call(const QByteArray &command, const QList<WordBasicArg> &args)
{
    if (prepareCall)
        prepareCall(command);
    m_calls.append({command, args});
    if (m_journal)
        m_journal->push_back("#" + std::to_string(m_number) + " " + describeCall(command, args));
    if (auto queued = m_queuedFailures.find(command);
        queued != m_queuedFailures.end() && !queued->empty()) {
        const std::exception_ptr error = queued->front();
        queued->pop_front();
        std::rethrow_exception(error);
    }
    if (const auto failure = m_failures.constFind(command); failure != m_failures.constEnd())
        throw Error(*failure);
    if (auto queued = m_queued.find(command); queued != m_queued.end() && !queued->empty()) {
        const QVariant value = queued->front();
        queued->pop_front();
        return value;
    }
    return m_answers.value(command);
}

void RecordingWordBasic::answer(const QByteArray &command, const QVariant &value)
{
    m_answers.insert(command, value);
}

void RecordingWordBasic::answerOnce(const QByteArray &command, const QVariant &value)
{
    m_queued[command].push_back(value);
}

void RecordingWordBasic::fail(const QByteArray &command, const QString &text)
{
    m_failures.insert(command, text);
}

void RecordingWordBasic::failOnce(const QByteArray &command, std::exception_ptr error)
{
    m_queuedFailures[command].push_back(std::move(error));
}

QList<QByteArray> RecordingWordBasic::commands() const
{
    QList<QByteArray> out;
    for (const Call &c : m_calls)
        out.append(c.command);
    return out;
}

std::vector<std::string> RecordingWordBasic::transcript() const
{
    std::vector<std::string> out;
    for (const Call &c : m_calls)
        out.push_back(describeCall(c.command, c.args));
    return out;
}

WordEngineFactory RecordingWordEngine::factory()
{
    return [this] { return create(); };
}

WordBasicRef RecordingWordEngine::create()
{
    ++m_attempts;
    if (failCreation) {
        m_journal->push_back("creation failed");
        throw Error(*failCreation);
    }
    auto word = std::make_shared<RecordingWordBasic>();
    m_instances.append(word);
    word->m_number = int(m_instances.size());
    word->m_journal = m_journal;
    m_journal->push_back("#" + std::to_string(word->m_number) + " created");
    if (prepare)
        prepare(*word);
    return word;
}

} // namespace zenir
