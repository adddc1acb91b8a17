#pragma once

#include "word/export.h"

#include <QHash>
#include <QString>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zenir {

// One call as a readable line: Insert("ОТЗЫВ\r\r"), FormatParagraph(LeftIndent=0, Alignment=1),
// AppInfo(2). Text is shown decoded from the code page with \r, \n, \t, \" and \\ escaped,
// so equal lines mean byte-equal calls.
std::string describeCall(const QByteArray &command, const QList<WordBasicArg> &args);

// A WordBasic object for tests: it records every call and answers or fails as scripted.
// Commands are matched exactly, case included. A command without a script answers nothing.
class RecordingWordBasic : public WordBasic
{
public:
    struct Call
    {
        QByteArray command;
        QList<WordBasicArg> args;
    };

    // Its document counts as unchanged (IsDocumentDirty answers 0) until told otherwise.
    RecordingWordBasic() { answer("IsDocumentDirty", 0); }

    QVariant call(const QByteArray &command, const QList<WordBasicArg> &args = {}) override;
    bool isWord() const override { return m_word; }

    // Whether it stands in for Microsoft Word (it does not until told).
    void setWord(bool word) { m_word = word; }

    // Every later call of the command answers value.
    void answer(const QByteArray &command, const QVariant &value);
    // The next calls of the command answer these values in turn, before any standing answer.
    void answerOnce(const QByteArray &command, const QVariant &value);
    // Every later call of the command is recorded, then throws Error(text).
    void fail(const QByteArray &command, const QString &text);
    // The next calls of the command are recorded, then throw these in turn, before any
    // standing failure or answer.
    void failOnce(const QByteArray &command, std::exception_ptr error);

    // Called with each command before it is recorded and answered.
    std::function<void(const QByteArray &command)> prepareCall;

    const QList<Call> &calls() const { return m_calls; }
    QList<QByteArray> commands() const;
    // describeCall() of every call, in order.
    std::vector<std::string> transcript() const;

    // Its number among the instances of a RecordingWordEngine (1, 2, ...), else 0.
    int number() const { return m_number; }

private:
    friend class RecordingWordEngine;

    QList<Call> m_calls;
    QHash<QByteArray, QVariant> m_answers;
    QHash<QByteArray, std::deque<QVariant>> m_queued;
    QHash<QByteArray, QString> m_failures;
    QHash<QByteArray, std::deque<std::exception_ptr>> m_queuedFailures;
    int m_number = 0;
    bool m_word = false;
    std::shared_ptr<std::vector<std::string>> m_journal;
};

// An engine whose factory() makes RecordingWordBasic instances: each is kept in instances()
// and handed to prepare first. With failCreation set, creation throws Error(*failCreation)
// instead. The factory refers to the engine, which must outlive it.
class RecordingWordEngine
{
public:
    RecordingWordEngine() = default;
    RecordingWordEngine(const RecordingWordEngine &) = delete;
    RecordingWordEngine &operator=(const RecordingWordEngine &) = delete;

    WordEngineFactory factory();

    std::function<void(RecordingWordBasic &)> prepare;
    std::optional<QString> failCreation;

    const QList<std::shared_ptr<RecordingWordBasic>> &instances() const { return m_instances; }
    int creationAttempts() const { return m_attempts; }
    // Everything in order across instances: "#1 created", "#1 AppShow()", "creation failed".
    const std::vector<std::string> &journal() const { return *m_journal; }

private:
    WordBasicRef create();

    QList<std::shared_ptr<RecordingWordBasic>> m_instances;
    int m_attempts = 0;
    std::shared_ptr<std::vector<std::string>> m_journal =
        std::make_shared<std::vector<std::string>>();
};

} // namespace zenir
