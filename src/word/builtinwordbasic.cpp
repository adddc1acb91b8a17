#include "word/builtinwordbasic.h"

#include "platform/codepage.h"
#include "platform/error.h"
#include "word/documentfiles.h"

#include <QFileInfo>
#include <QSysInfo>
#include <algorithm>

namespace zenir {
namespace {

DocumentViewFactory &viewFactory()
{
    static DocumentViewFactory f;
    return f;
}

QString latin(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// Word's own indents stop at 22 inches either way.
constexpr int maxIndent = 22 * 72;

int nextDocumentNumber()
{
    static int n = 0;
    return ++n;
}

} // namespace

void setDocumentViewFactory(DocumentViewFactory factory)
{
    viewFactory() = std::move(factory);
}

// A command: its arguments in Word's positional order. A name starting with '!' is one of
// Word's arguments that this engine refuses rather than ignores.
struct BuiltinWordBasic::Command
{
    const char *name;
    QList<const char *> params;
    bool needsDocument;
    std::function<QVariant(BuiltinWordBasic &, const Command &, const Args &)> run;

    QString paramName(qsizetype i) const
    {
        const char *p = params[i];
        return QString::fromLatin1(p[0] == '!' ? p + 1 : p);
    }

    int number(const Args &args, qsizetype i, int fallback) const
    {
        const QVariant &v = args[i];
        if (!v.isValid())
            return fallback;
        try {
            return valueInt(v);
        } catch (const Error &) {
            throw Error(QStringLiteral("Аргумент %1 команды %2 должен быть числом")
                            .arg(paramName(i), QString::fromLatin1(name)));
        }
    }

    QByteArray text(const Args &args, qsizetype i) const
    {
        if (!args[i].isValid())
            throw Error(QStringLiteral("У команды %1 не задан аргумент %2")
                            .arg(QString::fromLatin1(name), paramName(i)));
        return valueText(args[i]);
    }
};

BuiltinWordBasic::BuiltinWordBasic() : BuiltinWordBasic(viewFactory()) {}

BuiltinWordBasic::BuiltinWordBasic(const DocumentViewFactory &factory)
{
    if (factory)
        m_view = factory(*this);
}

BuiltinWordBasic::~BuiltinWordBasic() = default;

QByteArray BuiltinWordBasic::version()
{
    return QByteArrayLiteral("ZENIR " ZENIR_VERSION);
}

bool BuiltinWordBasic::isRunning() const
{
    return !m_quit && (!m_view || m_view->isOpen());
}

WordDocument &BuiltinWordBasic::needDocument(const QByteArray &command)
{
    if (!m_document)
        throw Error(
            QStringLiteral("Команда %1 недоступна: нет открытого документа").arg(latin(command)));
    return *m_document;
}

void BuiltinWordBasic::changed()
{
    m_modified = true;
    if (m_view)
        m_view->documentChanged();
}

QVariant BuiltinWordBasic::call(const QByteArray &command, const QList<WordBasicArg> &args)
{
    using B = BuiltinWordBasic;
    static const QList<Command> table = {
        {"AppShow",
         {},
         false,
         [](B &b, const Command &, const Args &) {
             b.m_shown = true;
             if (b.m_view)
                 b.m_view->setShown(true);
             return QVariant();
         }},
        {"AppHide",
         {},
         false,
         [](B &b, const Command &, const Args &) {
             b.m_shown = false;
             if (b.m_view)
                 b.m_view->setShown(false);
             return QVariant();
         }},
        {"FileNew", {"Template", "!NewTemplate"}, false, &B::fileNew},
        {"SpacePara1",
         {},
         true,
         [](B &b, const Command &, const Args &) {
             b.m_document->currentFormat().spacing = LineSpacing::Single;
             b.changed();
             return QVariant();
         }},
        {"SpacePara15",
         {},
         true,
         [](B &b, const Command &, const Args &) {
             b.m_document->currentFormat().spacing = LineSpacing::OneAndHalf;
             b.changed();
             return QVariant();
         }},
        {"SpacePara2",
         {},
         true,
         [](B &b, const Command &, const Args &) {
             b.m_document->currentFormat().spacing = LineSpacing::Double;
             b.changed();
             return QVariant();
         }},
        {"ToolsHyphenation",
         {"AutoHyphenation", "!HyphenateCaps", "!HyphenationZone", "!LimitConsecutive"},
         true,
         [](B &b, const Command &s, const Args &a) {
             b.m_document->setAutoHyphenation(s.number(a, 0, 1) != 0);
             b.changed();
             return QVariant();
         }},
        {"ToggleFull",
         {},
         false,
         [](B &b, const Command &, const Args &) {
             b.m_fullScreen = !b.m_fullScreen;
             if (b.m_view)
                 b.m_view->toggleFullScreen();
             return QVariant();
         }},
        {"FormatParagraph",
         {"LeftIndent", "RightIndent", "!Before", "!After", "LineSpacingRule", "!LineSpacing",
          "Alignment", "!WidowControl", "!KeepWithNext", "!KeepTogether", "!PageBreak",
          "!NoLineNum", "!DontHyphen", "!Tab", "FirstIndent"},
         true,
         &B::formatParagraph},
        {"Bold",
         {"On"},
         true,
         [](B &b, const Command &s, const Args &a) {
             b.m_bold = a[0].isValid() ? s.number(a, 0, 0) != 0 : !b.m_bold;
             return QVariant();
         }},
        {"Insert",
         {"Text"},
         true,
         [](B &b, const Command &s, const Args &a) {
             b.m_document->insert(cp::toUnicode(s.text(a, 0)), b.m_bold);
             b.changed();
             return QVariant();
         }},
        {"InsertPara",
         {},
         true,
         [](B &b, const Command &, const Args &) {
             b.m_document->insert(u"\r", b.m_bold);
             b.changed();
             return QVariant();
         }},
        {"EditGoTo", {"Destination"}, true, &B::editGoTo},
        {"AppInfo", {"Type"}, false, &B::appInfo},
        {"FileExit", {"Save"}, false, &B::fileExit},
        {"AppIsRunning", {"WindowName"}, false, &B::appIsRunning},
    };

    const Command *cmd = nullptr;
    for (const Command &s : table)
        if (command.compare(s.name, Qt::CaseInsensitive) == 0)
            cmd = &s;
    if (!cmd)
        throw Error(QStringLiteral("Неизвестная команда WordBasic: %1").arg(latin(command)));
    const QString name = QString::fromLatin1(cmd->name);

    // A closed editor still answers for itself, as a word processor does while it is referenced:
    // it tells whether it runs and what it is, and hiding or quitting it again changes nothing.
    // So an export after the user has closed the window starts anew instead of failing.
    static const char *const afterQuit[] = {"AppIsRunning", "AppInfo", "AppHide", "FileExit"};
    if (!isRunning() && std::none_of(std::begin(afterQuit), std::end(afterQuit),
                                     [&](const char *n) { return qstrcmp(cmd->name, n) == 0; }))
        throw Error(
            QStringLiteral("Встроенный редактор ZENIR закрыт: команда %1 не выполнена").arg(name));

    // Bind the arguments: positional ones in order, named ones by name.
    Args bound(cmd->params.size());
    qsizetype next = 0;
    for (const WordBasicArg &arg : args) {
        qsizetype i = -1;
        if (arg.name.isEmpty()) {
            if (next >= cmd->params.size())
                throw Error(QStringLiteral("Слишком много аргументов у команды %1").arg(name));
            i = next++;
        } else {
            for (qsizetype k = 0; k < cmd->params.size(); ++k)
                if (arg.name.compare(cmd->paramName(k).toLatin1(), Qt::CaseInsensitive) == 0)
                    i = k;
            if (i < 0)
                throw Error(
                    QStringLiteral("У команды %1 нет аргумента %2").arg(name, latin(arg.name)));
        }
        if (bound[i].isValid())
            throw Error(
                QStringLiteral("Аргумент %1 команды %2 задан дважды").arg(cmd->paramName(i), name));
        if (cmd->params[i][0] == '!')
            throw Error(
                QStringLiteral("Аргумент %1 команды %2 не поддерживается встроенным редактором")
                    .arg(cmd->paramName(i), name));
        const int type = arg.value.typeId();
        if (type != QMetaType::Int && type != QMetaType::QByteArray)
            throw Error(QStringLiteral("Аргумент %1 команды %2 должен быть текстом или числом")
                            .arg(cmd->paramName(i), name));
        bound[i] = arg.value;
    }
    if (cmd->needsDocument)
        needDocument(cmd->name);
    return cmd->run(*this, *cmd, bound);
}

QVariant BuiltinWordBasic::fileNew(const Command &cmd, const Args &args)
{
    const QByteArray templ = args[0].isValid() ? cmd.text(args, 0).trimmed() : QByteArray("Normal");
    static const char *const normal[] = {"Normal", "Normal.dot", "Normal.dotm", "Normal.dotx"};
    bool known = templ.isEmpty();
    for (const char *n : normal)
        known = known || templ.compare(n, Qt::CaseInsensitive) == 0;
    if (!known)
        throw Error(QStringLiteral("Шаблон \"%1\" не найден").arg(cp::toUnicode(templ)));
    if (m_document)
        throw Error(QStringLiteral("Встроенный редактор ведет один документ: \"%1\" уже открыт")
                        .arg(m_name));
    m_document = std::make_unique<WordDocument>();
    m_name = QStringLiteral("Документ%1").arg(nextDocumentNumber());
    m_bold = false;
    m_modified = false;
    if (m_view)
        m_view->documentChanged();
    return {};
}

QVariant BuiltinWordBasic::formatParagraph(const Command &cmd, const Args &args)
{
    enum { Left = 0, Right = 1, Rule = 4, Align = 6, First = 14 };
    ParagraphFormat f = m_document->currentFormat();
    const auto indent = [&](int i, int current) {
        const int v = cmd.number(args, i, current);
        if (v < -maxIndent || v > maxIndent)
            throw Error(QStringLiteral("Значение %1 команды FormatParagraph вне пределов: %2")
                            .arg(cmd.paramName(i))
                            .arg(v));
        return v;
    };
    f.leftIndent = indent(Left, f.leftIndent);
    f.rightIndent = indent(Right, f.rightIndent);
    f.firstIndent = indent(First, f.firstIndent);
    if (args[Rule].isValid()) {
        const int rule = cmd.number(args, Rule, 0);
        static const LineSpacing rules[] = {LineSpacing::Single, LineSpacing::OneAndHalf,
                                            LineSpacing::Double};
        if (rule < 0 || rule > 2)
            throw Error(
                QStringLiteral("Межстрочный интервал %1 не поддерживается встроенным редактором")
                    .arg(rule));
        f.spacing = rules[rule];
    }
    if (args[Align].isValid()) {
        const int a = cmd.number(args, Align, 0);
        if (a < 0 || a > 3)
            throw Error(QStringLiteral("Недопустимое выравнивание абзаца: %1").arg(a));
        f.alignment = Alignment(a);
    }
    m_document->currentFormat() = f;
    changed();
    return {};
}

QVariant BuiltinWordBasic::editGoTo(const Command &cmd, const Args &args)
{
    const QByteArray destination = cmd.text(args, 0);
    const QByteArray d = destination.trimmed();
    bool ok = false;
    const int line = d.size() > 1 && (d[0] == 'l' || d[0] == 'L') && d[1] >= '0' && d[1] <= '9'
                         ? d.mid(1).trimmed().toInt(&ok)
                         : 0;
    if (!ok || line < 1)
        throw Error(QStringLiteral("Переход \"%1\" не поддерживается встроенным редактором")
                        .arg(cp::toUnicode(destination)));
    m_document->setInsertionPoint(m_document->lineStart(line));
    if (m_view)
        m_view->documentChanged();
    return {};
}

QVariant BuiltinWordBasic::appInfo(const Command &cmd, const Args &args)
{
    switch (cmd.number(args, 0, 0)) {
    case 1:
        return cp::fromUnicode(QSysInfo::prettyProductName());
    case 2:
        return version();
    default:
        throw Error(QStringLiteral("Сведения AppInfo(%1) встроенный редактор не дает")
                        .arg(cmd.number(args, 0, 0)));
    }
}

QVariant BuiltinWordBasic::fileExit(const Command &cmd, const Args &args)
{
    const int save = cmd.number(args, 0, 0);
    if (save < 0 || save > 2)
        throw Error(QStringLiteral("Недопустимый режим FileExit: %1").arg(save));
    if (save == 1 && m_modified && !m_filePath.isEmpty())
        saveDocument(m_filePath);
    if (!isRunning())
        return {};
    const bool asking = save != 2 && m_modified;
    if (asking && !m_view)
        throw Error(
            QStringLiteral("Документ \"%1\" не сохранен, и спросить о нем некого").arg(m_name));
    if (m_view && !m_view->close(asking))
        throw Error(QStringLiteral("Выход из редактора отменен"));
    m_quit = true;
    return {};
}

QVariant BuiltinWordBasic::appIsRunning(const Command &cmd, const Args &args)
{
    // The word processor this object stands for answers to Word's name.
    const QByteArray name = cmd.text(args, 0).trimmed();
    const bool self = name.compare("Microsoft Word", Qt::CaseInsensitive) == 0;
    return self && isRunning() ? -1 : 0;
}

void BuiltinWordBasic::saveDocument(const QString &path)
{
    if (!m_document)
        throw Error(QStringLiteral("Нет документа для сохранения"));
    if (QFileInfo(path).suffix().compare(QLatin1String("odt"), Qt::CaseInsensitive) == 0)
        zenir::saveOdt(*m_document, path);
    else
        zenir::saveDocx(*m_document, path);
    m_filePath = path;
    m_name = QFileInfo(path).fileName();
    m_modified = false;
    if (m_view)
        m_view->documentChanged();
}

void BuiltinWordBasic::savePdf(const QString &path) const
{
    if (!m_document)
        throw Error(QStringLiteral("Нет документа для сохранения"));
    zenir::savePdf(*m_document, path);
}

} // namespace zenir
