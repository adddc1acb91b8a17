#include "app/commandline.h"
#include "platform/codepage.h"
#include "support/files.h"
#include "support/printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zenir;

namespace {

QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out.append(QString::fromUtf8(i));
    return out;
}

} // namespace

TEST(CommandLine, OptionsAndTheirMistakes)
{
    using A = CommandLine::Action;
    const struct
    {
        QStringList args;
        A action;
        QString file;
    } cases[] = {
        {list({}), A::Window, QString()},
        {list({"/home/u/Отзывы"}), A::Window, QString()},
        {list({"-style", "fusion"}), A::Window, QString()}, // Qt's own options stay the window's
        {list({"--help"}), A::Help, QString()},
        {list({"-h"}), A::Help, QString()},
        {list({"--version"}), A::Version, QString()},
        {list({"--export", "отзыв.docx"}), A::Export, QStringLiteral("отзыв.docx")},
        {list({"--export=a b.odt"}), A::Export, QStringLiteral("a b.odt")},
        {list({"--export", "--x.pdf"}), A::Export,
         QStringLiteral("--x.pdf")}, // the name after --export is a name
        {list({"--export"}), A::Invalid, QString()},
        {list({"--export="}), A::Invalid, QString()},
        {list({"--export", "a.pdf", "--export", "b.pdf"}), A::Invalid, QString()},
        {list({"--export", "a.pdf", "folder"}), A::Invalid, QString()},
        {list({"--exports", "a.pdf"}), A::Invalid, QString()},
        {list({"--verbose"}), A::Invalid, QString()},
    };
    for (const auto &c : cases) {
        const CommandLine got = parseCommandLine(c.args);
        const std::string which = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(got.action, c.action) << which;
        EXPECT_EQ(got.file, c.file) << which;
        EXPECT_EQ(got.problem.isEmpty(), c.action != A::Invalid) << which;
    }
}

namespace {

struct Outcome
{
    int status = -1;
    QString out, err;
};

// The program itself, as a user runs it where there is no display.
Outcome runZenir(const QString &folder, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(QString::fromUtf8(ZENIR_BINARY), args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "zenir did not end: " << args.join(QLatin1Char(' ')).toStdString();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The paragraphs' texts as independent readers see them, line breaks as "\n".
QStringList paragraphs(const QString &file)
{
    const QString script = file.endsWith(QLatin1String(".odt"))
                               ? QStringLiteral("import sys, json\n"
                                                "from odf.opendocument import load\n"
                                                "from odf import text, teletype\n"
                                                "d = load(sys.argv[1])\n"
                                                "print(json.dumps([teletype.extractText(p) for p "
                                                "in d.getElementsByType(text.P)]))\n")
                               : QStringLiteral("import sys, json, docx\n"
                                                "d = docx.Document(sys.argv[1])\n"
                                                "print(json.dumps([p.text for p in "
                                                "d.paragraphs]))\n");
    QStringList out;
    const QJsonArray texts =
        QJsonDocument::fromJson(
            run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file}).toUtf8())
            .array();
    for (const QJsonValue &t : texts)
        out.append(t.toString());
    return out;
}

QString collapsed(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// A start directory as the window leaves it: settings and five section files with macros.
struct ReviewFolder : ::testing::Test
{
    QTemporaryDir dir;
    const QStringList sections{
        QStringLiteral("Работа #FIR# посвящена теме#TIT#и выполнена в срок, полностью и "
                       "в соответствии с заданием на дипломное проектирование."),
        QStringLiteral("#FIM# работал самостоятельно."),
        QStringLiteral("Вклад личный.\r\nВторой абзац."), QStringLiteral("Польза есть."),
        QStringLiteral("Оценка: отлично.")};
    const QStringList expected{
        QStringLiteral("ОТЗЫВ"),
        {},
        QStringLiteral("на дипломную работу студента"),
        {},
        QStringLiteral("Сидорова Сидора Сидоровича"),
        {},
        QStringLiteral("по теме"),
        {},
        QStringLiteral("'Модель отзыва "),
        QStringLiteral("и её проверка'"),
        {},
        QStringLiteral("Работа Сидорова Сидора Сидоровича посвящена теме 'Модель отзыва и её "
                       "проверка' и выполнена в срок, полностью и в соответствии с заданием "
                       "на дипломное проектирование."),
        QStringLiteral("Сидоров Сидор Сидорович работал самостоятельно."),
        QStringLiteral("Вклад личный."),
        QStringLiteral("Второй абзац."),
        QStringLiteral("Польза есть."),
        QStringLiteral("Оценка: отлично."),
        {},
        QStringLiteral("Руководитель \nдоцент"),
        QStringLiteral("Петров П. П.")};
    const char *keys[5] = {"Par_About", "Par_How", "Par_Person", "Par_Useful", "Par_Infer"};

    QString path(const QString &name) const { return dir.filePath(name); }

    void SetUp() override
    {
        QString ini = QStringLiteral(
            "[Comm_Set]\r\nHead_1=ОТЗЫВ\r\nHead_2=на дипломную работу студента\r\n"
            "Head_3=Сидорова Сидора Сидоровича\r\nHead_3_im=Сидоров Сидор Сидорович\r\n"
            "Head_4=по теме\r\nHead_51=Модель отзыва\r\nHead_52=и её проверка\r\n"
            "Foot_11=Руководитель\r\nFoot_12=доцент\r\nFoot_2=Петров П. П.\r\n"
            "FlagExtMacrosOnLoad=0\r\n[MSW_Set]\r\nStr_Sp=0\r\nStr_Per=0\r\nMSW_FS=0\r\n"
            "[ParagraphFileName]\r\n");
        for (int i = 0; i < 5; ++i) {
            const QString file = path(QStringLiteral("s%1.txt").arg(i + 1));
            ini += QString::fromLatin1(keys[i]) + QLatin1Char('=') + file + QStringLiteral("\r\n");
            putFile(file, cp::fromUnicode(sections[i]));
        }
        putFile(path(QStringLiteral("Zenir.ini")), cp::fromUnicode(ini));
    }
};

} // namespace

TEST_F(ReviewFolder, ExportsEveryKindWithoutADisplay)
{
    for (const char *name : {"отзыв.docx", "отзыв.odt", "отзыв.pdf"}) {
        const QString file = path(QString::fromUtf8(name));
        const Outcome r =
            runZenir(dir.path(), {QStringLiteral("--export"), QString::fromUtf8(name)});
        ASSERT_EQ(r.status, 0) << name << ": " << r.err.toStdString();
        EXPECT_EQ(r.err, QString()) << name;
        if (file.endsWith(QLatin1String(".pdf"))) {
            // Lines wrap on the page: the words, in order, are what counts.
            EXPECT_EQ(collapsed(run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")})),
                      collapsed(expected.join(QLatin1Char(' '))));
        } else {
            EXPECT_EQ(paragraphs(file), expected) << name;
        }
    }
    // The export changes nothing of the start directory.
    EXPECT_FALSE(fileBytes(path(QStringLiteral("Zenir.ini"))).contains("SpellCheck"));
    EXPECT_EQ(cp::toUnicode(fileBytes(path(QStringLiteral("s1.txt")))), sections[0]);
}

TEST_F(ReviewFolder, FailuresSayWhyAndLeaveTheOldFile)
{
    const QByteArray old = "the previous review";
    putFile(path(QStringLiteral("old.docx")), old);
    QDir(dir.path()).mkpath(QStringLiteral("folder.docx"));
    const struct
    {
        const char *what;
        std::function<void()> prepare;
        QStringList args;
        const char *says; // a part of the message
    } cases[] = {
        {"unknown extension", [] {}, list({"--export", "отзыв.txt"}), ".docx, .pdf или .odt"},
        {"no extension", [] {}, list({"--export", "отзыв"}), ".docx, .pdf или .odt"},
        {"unwritable file", [] {}, list({"--export", "нет/отзыв.docx"}), "нет/отзыв.docx"},
        {"a folder in the way", [] {}, list({"--export", "folder.docx"}), "folder.docx"},
        {"unreadable section",
         [this] {
             // Longer than a section file may be.
             QFile big(path(QStringLiteral("s3.txt")));
             ASSERT_TRUE(big.open(QIODevice::ReadWrite) && big.resize(17 << 20));
         },
         list({"--export", "old.docx"}), "s3.txt"},
        {"no settings", [this] { QFile::remove(path(QStringLiteral("Zenir.ini"))); },
         list({"--export", "old.docx"}), "Zenir.ini"},
        {"bad option", [] {}, list({"--export", "old.docx", "--what"}), "--what"},
    };
    for (const auto &c : cases) {
        c.prepare();
        const Outcome r = runZenir(dir.path(), c.args);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_TRUE(r.err.startsWith(QLatin1String("zenir: "))) << c.what;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says)))
            << c.what << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, QString()) << c.what;
        EXPECT_EQ(fileBytes(path(QStringLiteral("old.docx"))), old) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("отзыв.txt"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.docx"))).isDir());
}

// A document that cannot be written says why on a second line. A file without any write
// bit is read-only for root too, as the settings and section files are: it keeps its
// content and its mode.
TEST_F(ReviewFolder, AnUnwritableDocumentSaysWhy)
{
    const QByteArray old = "the previous review";
    putFile(path(QStringLiteral("old.docx")), old);
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("old.docx")), readOnly));
    QDir(dir.path()).mkpath(QStringLiteral("folder.docx"));
    const struct
    {
        const char *file;
        const char *reason;
    } cases[] = {
        {"old.docx", "Файл только для чтения."},
        {"folder.docx", "Это папка, а не файл."},
        {"нет/отзыв.docx", "Нет такой папки."},
    };
    for (const auto &c : cases) {
        const QString file = QString::fromUtf8(c.file);
        const Outcome r = runZenir(dir.path(), {QStringLiteral("--export"), file});
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_EQ(r.err,
                  QStringLiteral("zenir: Не удалось записать файл %1\n%2\n")
                      .arg(QDir::toNativeSeparators(path(file)), QString::fromUtf8(c.reason)));
    }
    EXPECT_EQ(fileBytes(path(QStringLiteral("old.docx"))), old);
    EXPECT_EQ(QFile::permissions(path(QStringLiteral("old.docx"))) &
                  ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              readOnly);
}

TEST_F(ReviewFolder, AMissingSectionFileIsToldAndTheWindowsRuleKept)
{
    QFile::remove(path(QStringLiteral("s2.txt")));
    const Outcome r = runZenir(dir.path(), {QStringLiteral("--export"), QStringLiteral("a.odt")});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.contains(path(QStringLiteral("s2.txt")))) << r.err.toStdString();
    // No default file either: the section keeps its paragraph, empty.
    QStringList without = expected;
    without[12].clear();
    EXPECT_EQ(paragraphs(path(QStringLiteral("a.odt"))), without);
}

TEST(CommandLineRun, HelpAndVersionGoToStandardOutput)
{
    const Outcome help = runZenir(QDir::tempPath(), {QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QLatin1String("zenir --export"))) << help.out.toStdString();
    const Outcome version = runZenir(QDir::tempPath(), {QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(QLatin1String("zenir 1."))) << version.out.toStdString();
}
