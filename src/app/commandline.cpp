#include "app/commandline.h"

#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/russian.h"
#include "review/reviewstate.h"
#include "review/sectiontable.h"
#include "review/tform1.h"
#include "settings/config.h"
#include "spell/speller.h"
#include "word/builtinwordbasic.h"
#include "word/documentfiles.h"
#include "word/export.h"
#include "word/wordbasicfactory.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace zenir {
namespace {

void writeLine(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().append('\n').constData(), stream);
}

const QStringList documentKinds{QStringLiteral("docx"), QStringLiteral("pdf"),
                                QStringLiteral("odt")};

// Stands in for the dialogs where nobody can answer: an error ends the export with its
// text, a question is not answered, a beep is not heard.
class UnattendedDialogs : public Dialogs
{
public:
    MessageAnswer message(MessageKind kind, const QString &text, const QString &) override
    {
        if (kind == MessageKind::Error)
            m_errors.append(text);
        else if (kind == MessageKind::Information)
            writeLine(stderr, QStringLiteral("zenir: ") + text);
        return kind == MessageKind::Question ? MessageAnswer::Cancel : MessageAnswer::Closed;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &, int) override
    {
        return std::nullopt;
    }
    std::optional<QString> openFile(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<FontChoice> chooseFont(const FontChoice &) override { return std::nullopt; }
    void openWithShell(const QUrl &) override {}
    void beep() override {}

    void throwIfFailed() const
    {
        if (!m_errors.isEmpty())
            throw Error(m_errors.join(QLatin1Char('\n')));
    }

private:
    QStringList m_errors;
};

// The dialogs of the export for its duration.
class DialogsInUse
{
public:
    explicit DialogsInUse(Dialogs &d) { setDialogs(&d); }
    ~DialogsInUse() { setDialogs(nullptr); }
    DialogsInUse(const DialogsInUse &) = delete;
    DialogsInUse &operator=(const DialogsInUse &) = delete;
};

} // namespace

CommandLine parseCommandLine(const QStringList &args)
{
    using Action = CommandLine::Action;
    const auto invalid = [](const QString &problem) {
        return CommandLine{Action::Invalid, {}, problem};
    };
    CommandLine out;
    bool others = false; // a folder or a Qt option
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return {Action::Help, {}, {}};
        if (arg == QLatin1String("--version"))
            return {Action::Version, {}, {}};
        if (arg == QLatin1String("--export") || arg.startsWith(QLatin1String("--export="))) {
            if (out.action == Action::Export)
                return invalid(QStringLiteral("Параметр --export указан дважды"));
            const QString file = arg.size() > 8        ? arg.mid(9)
                                 : i + 1 < args.size() ? args[++i]
                                                       : QString();
            if (file.isEmpty())
                return invalid(QStringLiteral("После --export нужно имя файла документа"));
            out = {Action::Export, file, {}};
        } else if (arg.startsWith(QLatin1String("--"))) {
            return invalid(QStringLiteral("Неизвестный параметр: %1").arg(arg));
        } else {
            others = true;
        }
    }
    // What the window would take would be ignored by the export.
    if (out.action == Action::Export && others)
        return invalid(QStringLiteral("С параметром --export других аргументов не бывает"));
    return out;
}

QString usageText()
{
    return QStringLiteral(
        "Использование:\n"
        "  zenir [ПАПКА]            открыть окно отзыва (в ПАПКЕ или в текущей папке)\n"
        "  zenir --export ФАЙЛ      без окна записать отзыв текущей папки в ФАЙЛ\n"
        "                           (.docx, .pdf или .odt)\n"
        "  zenir --help             эта справка\n"
        "  zenir --version          версия программы\n"
        "\n"
        "Экспорт читает Zenir.ini и файлы разделов текущей папки, раскрывает макросы\n"
        "и составляет отзыв так же, как окно по Ctrl+F5 и F5 во встроенном редакторе.\n"
        "Код завершения: 0 - файл записан, 1 - ошибка (причина в стандартном потоке ошибок).");
}

QString versionText()
{
    return QStringLiteral("zenir ") + QString::fromLatin1(BuiltinWordBasic::version().mid(6));
}

void exportReviewToFile(const QString &file)
{
    const QFileInfo target(file);
    const QString kind = target.suffix().toLower();
    if (!documentKinds.contains(kind))
        throw Error(QStringLiteral("Неизвестный тип документа %1: имя файла должно "
                                   "оканчиваться на .docx, .pdf или .odt")
                        .arg(QDir::toNativeSeparators(file)));
    const QString settings = QDir::current().filePath(QStringLiteral("Zenir.ini"));
    if (!QFileInfo(settings).isFile())
        throw Error(QStringLiteral("Нет файла настроек %1: экспорт делается в папке отзыва, "
                                   "где программа уже сохраняла настройки")
                        .arg(QDir::toNativeSeparators(settings)));
    if (!QFileInfo(settings).isReadable())
        throw Error(
            QStringLiteral("Файл настроек %1 не читается").arg(QDir::toNativeSeparators(settings)));

    // Nobody sees the underlines of an unseen window: no dictionaries are loaded for it.
    setDictionaryFolder(QString());
    UnattendedDialogs unattended;
    DialogsInUse inUse(unattended);
    ReviewState state;
    TForm1 form(state);
    // The sections go out as the memos wrap them, so the window is laid out, though unseen.
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    unattended.throwIfFailed();
    // The window falls back to a section's default file where the named one is gone, and
    // the user sees the text it shows; here nobody would.
    for (int row = 1; row <= sectionCount; ++row) {
        const std::optional<QString> stored = storedSectionPath(state, row);
        if (stored && *stored != state.parField(row))
            writeLine(stderr, QStringLiteral("zenir: файла раздела %1 нет, взят %2")
                                  .arg(QDir::toNativeSeparators(*stored),
                                       state.parField(row).isEmpty()
                                           ? QStringLiteral("пустой раздел")
                                           : QDir::toNativeSeparators(state.parField(row))));
    }

    form.ExtendAllMacros();
    selectWordEngine(builtinEngineName);
    exportReview(state, form);
    unattended.throwIfFailed();

    const auto engine = std::dynamic_pointer_cast<BuiltinWordBasic>(state.WordBasicSession);
    if (!engine || !engine->document())
        throw Error(QStringLiteral("Отзыв не составлен"));
    if (kind == QLatin1String("pdf"))
        engine->savePdf(target.absoluteFilePath());
    else
        engine->saveDocument(target.absoluteFilePath());
}

int runCommandLineExport(int &argc, char **argv, const QString &file)
{
#ifndef Q_OS_WIN
    // No display is needed, nor shown to: the window is made but never appears.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Qt's notes about the unseen window are no concern of the user's.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            writeLine(stderr, text);
    });
    QApplication app(argc, argv);
    nameApplication(app);
    try {
        exportReviewToFile(file);
    } catch (const Error &e) {
        writeLine(stderr, QStringLiteral("zenir: ") + e.text());
        return 1;
    } catch (const std::exception &e) {
        writeLine(stderr, QStringLiteral("zenir: ") + QString::fromLocal8Bit(e.what()));
        return 1;
    }
    return 0;
}

} // namespace zenir
