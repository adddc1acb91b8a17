/*
 * Runs the commands of a form with five memo sections against scripted dialogs and real files in a
 * temporary folder, and checks the texts, files and messages that come out. A test puts answers
 * into dialogs, sets state, calls the form, then reads back the recorded requests, the memos and
 * the disk. state.CurrentSection ties the commands together: 1 to 5 picks the memo to act on and 0
 * means none. Focusing a memo sets it and expanding all sections resets it to 0, so a test assigns
 * it after those steps. Saving is tested through saveFromMemo with a counting callback, or through
 * the form where the settings file itself matters.
 */
#include "platform/guard.h"
#include "sectionfixture.h"
#include "sections/sectioncommands.h"
#include "support/filesizelimit.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QTextCursor>
#include <sys/stat.h>

using namespace zenir;

namespace {

// Holds one macro followed by a space and two that touch, so an expansion that loses its place
// after a replacement shows up in the result.
const QByteArray macroText = "#FIR# #FIM##TIT#";

// What macroText gives with the state's values (none of them starts or ends with a
// line break, so trimmed() strips what the expansion strips).
QByteArray expandedMacroText(const ReviewState &s)
{
    // TitleLine as composed ends with an apostrophe and a space. That last space is at the end of
    // the whole text, so the trim removes it here as the expansion does.
    return (s.Head_3.bytes() + " " + s.Head_3_im.bytes() + s.TitleLine.bytes()).trimmed();
}

// Gives the five memos the same text, so a test can tell a command that touched one section from
// one that touched them all. Rows count from 1, as CurrentSection does.
void fillMemos(TForm1 &form, const QByteArray &text)
{
    for (int row = 1; row <= 5; ++row)
        form.setMemoText(row, text);
}

// Selects length characters starting at from, counted from 0. textCursor() returns a copy, so the
// selection takes effect only once the cursor is set back on the memo.
void selectWord(Memo *memo, int from, int length)
{
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

} // namespace

// ---- Load and save ------------------------------------------------------------------

TEST_F(SectionFixture, WithNoSectionLoadOnlyExpandsAndSaveOnlyWritesSettings)
{
    fillMemos(*form, macroText);
    // Zero means that no section is current. The load then has no file to ask for, and just the
    // macro option decides whether the memos change.
    state.CurrentSection = 0;
    state.FlagExtMacrosOnLoad = false;
    form->LoadToMemo();
    EXPECT_EQ(form->memoText(2), macroText);

    // The memos still hold the raw macros from the load above, so switching the option on is the
    // one difference between the two results.
    state.FlagExtMacrosOnLoad = true;
    form->LoadToMemo();
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(form->memoText(row), expandedMacroText(state)) << row;

    int writes = 0;
    // The callback stands in for writing the settings file. Counting its calls shows whether and
    // how often the save got that far, without a file on disk.
    saveFromMemo(state, *form, [&] { ++writes; });
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(dialogs.openRequests.isEmpty());
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SectionFixture, MissingFolderAnsweredYesCreatesFolderAndEmptyDefaultFile)
{
    // Neither a nor b exists yet, so answering Yes has to create the whole chain down to the
    // section's own folder, not just its last part.
    state.StartDir = QDir::toNativeSeparators(path(QStringLiteral("a/b")));
    state.CurrentSection = 4;
    dialogs.messageAnswers = {MessageAnswer::Yes};
    form->LoadToMemo();

    const QString folder = path(QStringLiteral("a/b/Useful/"));
    // An ASSERT is used before indexing: it ends the test when the list is too short, where an
    // EXPECT would go on and read past its end.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Confirmation);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(fileBytes(folder + QStringLiteral("Default.use")), QByteArray());

    ASSERT_EQ(dialogs.openRequests.size(), 1);
    const FileDialogRequest &r = dialogs.openRequests[0];
    EXPECT_EQ(r.title, QStringLiteral(" Прочитать файл 'Практическая ценность разработки'"));
    EXPECT_EQ(r.fileName, QStringLiteral("Default.use"));
    EXPECT_EQ(r.filter, QStringLiteral("USE - files|*.use|All files|*.*"));
    EXPECT_EQ(r.defaultExt, QStringLiteral("use"));
    EXPECT_EQ(r.folder, QDir::toNativeSeparators(folder));

    // The next load finds the file: no question.
    form->LoadToMemo();
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// No is a refusal of the whole load: neither the open dialog nor the macro expansion follows, even
// though the option is on.
TEST_F(SectionFixture, MissingFolderAnsweredNoEndsTheCommand)
{
    fillMemos(*form, macroText);
    state.FlagExtMacrosOnLoad = true;
    state.CurrentSection = 2;
    dialogs.messageAnswers = {MessageAnswer::No};
    form->LoadToMemo();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.openRequests.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("How"))));
    EXPECT_EQ(form->memoText(1), macroText) << "no macros are expanded";
    // An expansion of all sections would have set this to 0, so the kept 2 is a second sign that
    // it did not run.
    EXPECT_EQ(state.CurrentSection, 2);
}

// Closing the question differs from answering No: the folder is not created, but the load goes on
// to the open dialog and, after its cancel, to the macro expansion.
TEST_F(SectionFixture, MissingFolderQuestionClosedGoesOnWithoutCreating)
{
    fillMemos(*form, macroText);
    state.FlagExtMacrosOnLoad = true;
    state.CurrentSection = 2;
    dialogs.messageAnswers = {MessageAnswer::Closed};
    form->LoadToMemo(); // the open dialog is cancelled
    EXPECT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("How"))));
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(form->memoText(row), expandedMacroText(state)) << row;
    // The reset comes from the expansion of all sections, which runs here although no file was
    // loaded.
    EXPECT_EQ(state.CurrentSection, 0);
}

TEST_F(SectionFixture, DefaultFileThatCannotBeCreatedEndsTheCommand)
{
    // A plain file takes the place of the start folder, so the About folder cannot be created
    // below it and the default file fails in turn.
    putFile(path(QStringLiteral("plain")), "a file, not a folder");
    state.StartDir = QDir::toNativeSeparators(path(QStringLiteral("plain")));
    state.FlagExtMacrosOnLoad = true;
    fillMemos(*form, macroText);
    state.CurrentSection = 1;
    dialogs.messageAnswers = {MessageAnswer::Yes};
    // guarded runs the command and turns its failure into an error message in dialogs. The return
    // value, false for a failed command, is checked in other tests.
    guarded([&] { form->LoadToMemo(); });
    // errors() gives one entry although the confirmation question was shown as well, so the
    // comparison covers just the failure's own text.
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral("Cannot create file %1\nНет такой папки.")
                              .arg(QDir::toNativeSeparators(
                                  path(QStringLiteral("plain/About/Default.abt"))))});
    EXPECT_TRUE(dialogs.openRequests.isEmpty());
    EXPECT_EQ(form->memoText(3), macroText);
}

// Checks which directory entries make a folder count as holding a section file. The rule looks at
// the end of the name, whatever its case and whether the entry is a file or a folder.
TEST_F(SectionFixture, EveryEntryEndingInTheExtensionCounts)
{
    struct Entry
    {
        const char *name;
        bool folder;
        bool counts;
    };
    // The limits of the rule: a bare ".abt" counts and so does a folder, while "abt" and "x_abt"
    // lack the dot, "x.ab" is too short and "x.abtx" goes on after the extension.
    const Entry entries[] = {
        {"only.abt", true, true},   {".abt", false, true},  {"UPPER.ABT", false, true},
        {"plain.abt", false, true}, {"abt", false, false},  {"x.abtx", false, false},
        {"x.ab", false, false},     {"x_abt", true, false},
    };
    for (const Entry &e : entries) {
        // Each entry gets a fresh start folder. In a shared one, the first entry that counts would
        // make the later ones look as if they counted too.
        QTemporaryDir start;
        state.StartDir = QDir::toNativeSeparators(start.path());
        const QString entry = start.filePath(QStringLiteral("About/")) + QLatin1String(e.name);
        if (e.folder)
            QDir().mkpath(entry);
        else
            putFile(entry, "x");
        EXPECT_EQ(folderHoldsSectionFile(state, 1), e.counts) << e.name;
    }
}

TEST_F(SectionFixture, QuestionText)
{
    // Only the letters a to z are raised; the folder is named as the file system names it,
    // letters the code page lacks included.
    const struct
    {
        const char16_t *folder;
        const char16_t *shown;
    } cases[] = {
        {u"Отзывы zenir", u"Отзывы ZENIR"},
        {u"Müller 日本", u"MüLLER 日本"},
    };
    // For the second folder, "Müller 日本" becomes "MüLLER 日本": l, e and r are raised, while ü and
    // the Japanese letters stay as they are.
    for (const auto &c : cases) {
        const QString start = path(QString::fromUtf16(c.folder));
        state.StartDir = QDir::toNativeSeparators(start);
        const QString expected =
            QStringLiteral("В каталоге ") +
            QDir::toNativeSeparators(dir.path().toUpper() + // the temporary folder is ASCII
                                     QLatin1Char('/') + QString::fromUtf16(c.shown) +
                                     QStringLiteral("/INFER/")) +
            QStringLiteral(" не найдено ни одного файла с содержимым раздела "
                           "'Выводы и оценка работы' (файлы с расширением INF).\n\r\n\r"
                           "Создать пустой файл с именем DEFAULT.INF ?");
        // The text is checked twice, first straight from the function and then as the load shows
        // it, so a load that built its own wording would fail below.
        EXPECT_EQ(missingSectionFileQuestion(state, 5), expected);

        // Messages pile up across calls. Without the clear, the second pass would find two and the
        // size check would fail.
        dialogs.messages.clear();
        state.CurrentSection = 5;
        dialogs.messageAnswers = {MessageAnswer::No};
        form->LoadToMemo();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, expected);
    }
}

TEST_F(SectionFixture, LineBreaksLoadAsLinesAndSaveAsCrLf)
{
    const QString source = path(QStringLiteral("How/mixed.how"));
    // One of each kind of line break plus a final one: "\n", "\r", "\r\n", "\n". Four breaks make
    // five blocks, the last of them empty, which is the 5 checked below.
    putFile(source, QByteArray("one\ntwo\rthree\r\nfour\n"));
    state.FlagExtMacrosOnLoad = false; // the expansion would trim the last line break
    // Focusing a memo is what makes its section current. The ASSERT after it makes sure the load
    // goes to section 2 before its results are judged.
    form->memo(2)->setFocus();
    ASSERT_EQ(state.CurrentSection, 2);
    dialogs.fileAnswers = {source};
    form->LoadToMemo();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(form->memoText(2), QByteArray("one\r\ntwo\r\nthree\r\nfour\r\n"));
    EXPECT_EQ(form->memo(2)->blockCount(), 5);
    EXPECT_EQ(state.Par_How, QDir::toNativeSeparators(source));

    const QString target = path(QStringLiteral("How/back.how"));
    dialogs.fileAnswers = {target};
    form->SaveFromMemo();
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    const FileDialogRequest &r = dialogs.saveRequests[0];
    EXPECT_EQ(r.title, QStringLiteral(" Сохранить файл 'Каким образом достигнута цель'"));
    // The load has just stored mixed.how in Par_How, so this would show that name if the save
    // dialog proposed the last file used.
    EXPECT_EQ(r.fileName, QStringLiteral("Default.how")) << "never the remembered file";
    EXPECT_EQ(r.filter, QStringLiteral("HOW - files|*.how|All files|*.*"));
    EXPECT_EQ(r.defaultExt, QStringLiteral("how"));
    EXPECT_EQ(r.folder, QDir::toNativeSeparators(path(QStringLiteral("How/"))));
    EXPECT_EQ(fileBytes(target), QByteArray("one\r\ntwo\r\nthree\r\nfour\r\n"));
    EXPECT_EQ(state.Par_How, QDir::toNativeSeparators(target));
}

TEST_F(SectionFixture, EmptySectionSavesAsZeroBytesAndLoadsBackEmpty)
{
    state.CurrentSection = 3;
    form->setMemoText(3, QByteArray());
    const QString file = path(QStringLiteral("Person/empty.prs"));
    QDir().mkpath(path(QStringLiteral("Person")));
    int writes = 0;
    dialogs.fileAnswers = {file};
    saveFromMemo(state, *form, [&] { ++writes; });
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file).size(), 0);

    // The memo gets some text first. Otherwise it would be empty already, and a load that did
    // nothing would pass.
    form->setMemoText(3, "text");
    dialogs.fileAnswers = {file};
    form->LoadToMemo();
    EXPECT_EQ(form->memoText(3), QByteArray());
}

// Cancelling the dialog skips the section file and leaves the remembered path alone, but the
// settings callback still runs once. A save that fails, in contrast, does not reach it.
TEST_F(SectionFixture, CancelledSaveStillWritesSettings)
{
    state.CurrentSection = 1;
    const QString before = state.Par_About;
    int writes = 0;
    saveFromMemo(state, *form, [&] { ++writes; });
    EXPECT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(state.Par_About, before);
}

// The folder is made before the dialog opens, since the dialog starts in it. It therefore exists
// even though the save is cancelled.
TEST_F(SectionFixture, SaveOpensInTheSectionsFolderMadeWhenMissing)
{
    state.CurrentSection = 3;
    form->SaveFromMemo(); // cancelled
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].folder,
              QDir::toNativeSeparators(path(QStringLiteral("Person/"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Person"))).isDir());
}

TEST_F(SectionFixture, PathPast255BytesIsRememberedWhole)
{
    // Each round adds 37 characters, so the loop ends with a folder of at least 300. The length is
    // spread over many short names because file systems limit a single name as well.
    QString folder = dir.path();
    while (folder.size() < 300)
        folder += QStringLiteral("/abcdefghijklmnopqrstuvwxyz0123456789");
    const QString file = folder + QStringLiteral("/long.abt");
    putFile(file, "long");
    state.CurrentSection = 1;
    dialogs.fileAnswers = {file};
    form->LoadToMemo();
    EXPECT_EQ(form->memoText(1), QByteArray("long"));
    EXPECT_EQ(state.Par_About, QDir::toNativeSeparators(file));

    // Replaced by a short value so that the long path found afterwards must come from the save and
    // not from the load before it.
    state.Par_About = QStringLiteral("old");
    const QString saved = folder + QStringLiteral("/saved.abt");
    dialogs.fileAnswers = {saved};
    state.CurrentSection = 1; // the expansion after the load left no section current
    form->SaveFromMemo();
    EXPECT_EQ(fileBytes(saved), QByteArray("long"));
    EXPECT_EQ(state.Par_About, QDir::toNativeSeparators(saved));
}

// A failed load must change nothing: not the memo, the remembered path or the current section. The
// text is replaced only after the file has been read.
TEST_F(SectionFixture, FailedLoadKeepsTextAndPath)
{
    fillMemos(*form, macroText);
    state.FlagExtMacrosOnLoad = true;
    state.CurrentSection = 1;
    // With a default file in place the folder counts as holding a section file, so no question
    // comes before the open dialog.
    putFile(path(QStringLiteral("About/Default.abt")), "");
    const QString before = state.Par_About;
    const QString missing = path(QStringLiteral("About/gone.abt"));
    const QString folder = path(QStringLiteral("About/folder.abt"));
    QDir().mkpath(folder);
    // Two answers for two passes: each load takes the next one, in the same order as the cases
    // below.
    dialogs.fileAnswers = {missing, folder};
    const std::pair<QString, QString> cases[] = {
        {missing, QStringLiteral("\nНет такого файла.")},
        {folder, QStringLiteral("\nЭто папка, а не файл раздела.")}, // the reason told
    };
    for (const auto &[chosen, end] : cases) {
        EXPECT_FALSE(guarded([&] { form->LoadToMemo(); }));
        // Errors are not cleared between the passes, so the newest one belongs to the load just
        // made.
        EXPECT_EQ(dialogs.errors().last(),
                  QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(chosen) + end);
        EXPECT_EQ(form->memoText(1), macroText) << "the unsaved text stays";
        EXPECT_EQ(form->memoText(4), macroText) << "no macros are expanded";
        EXPECT_EQ(state.Par_About, before);
        // Besides showing that no expansion ran, the kept 1 lets the second pass load into the
        // same section without setting it again.
        EXPECT_EQ(state.CurrentSection, 1);
    }
}

TEST_F(SectionFixture, SaveIntoMissingFolderFails)
{
    state.CurrentSection = 1;
    const QString before = state.Par_About;
    // The section's own folder is made when missing, but a different folder chosen in the dialog
    // is not: the save fails instead.
    const QString file = path(QStringLiteral("nowhere/x.abt"));
    dialogs.fileAnswers = {file};
    int writes = 0;
    EXPECT_FALSE(guarded([&] { saveFromMemo(state, *form, [&] { ++writes; }); }));
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral("Cannot create file %1\nНет такой папки.")
                              .arg(QDir::toNativeSeparators(file))});
    // The callback comes after the section file is written, so a failure there leaves the settings
    // as they were.
    EXPECT_EQ(writes, 0) << "the settings file is not written";
    EXPECT_EQ(state.Par_About, before);
}

// An overwrite that breaks off midway must leave the old content whole and no partial file in the
// folder.
TEST_F(SectionFixture, FailedSaveKeepsTheOldFile)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows cannot limit the size of a process's files";
#endif
    const QString file = path(QStringLiteral("About/kept.abt"));
    putFile(file, "old text");
    state.CurrentSection = 1;
    // 4096 bytes go well past the limit of 100 set below, while the 8 bytes of the old text were
    // written before any limit applied.
    form->setMemoText(1, QByteArray(4096, 'n'));
    const QString before = state.Par_About;
    int writes = 0;
    dialogs.fileAnswers = {file};

    // Files may grow no larger than 100 bytes: the write of the new text fails midway.
    bool done = true;
    {
        // The braces end the life of the limit before the checks, so it covers the save and little
        // else.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        done = guarded([&] { saveFromMemo(state, *form, [&] { ++writes; }); });
    }

    EXPECT_FALSE(done);
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(fileBytes(file), QByteArray("old text"));
    // Listing the folder, rather than looking for one known name, finds a leftover file whatever
    // it is called.
    EXPECT_EQ(QDir(path(QStringLiteral("About"))).entryList(QDir::Files),
              QStringList{QStringLiteral("kept.abt")})
        << "no half-written file is left beside it";
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(state.Par_About, before);
}

#ifndef Q_OS_WIN // a socket, FIFO or device file
// A device or FIFO picked in a dialog is refused at once: nothing waits for it, and a
// save leaves it what it was.
TEST_F(SectionFixture, PickedDeviceOrFifoIsRefused)
{
    const QString fifo = path(QStringLiteral("About/fifo.abt"));
    QDir().mkpath(path(QStringLiteral("About")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    fillMemos(*form, "kept");
    state.FlagExtMacrosOnLoad = false;
    const QString before = state.Par_About;
    // Each would hang a plain read in its own way: /dev/zero has no end, and opening a FIFO for
    // reading waits until a writer comes.
    for (const QString &picked : {QStringLiteral("/dev/zero"), fifo}) {
        SCOPED_TRACE(picked.toStdString());
        dialogs.messages.clear();
        state.CurrentSection = 1;
        dialogs.fileAnswers = {picked};
        EXPECT_FALSE(guarded([&] { form->LoadToMemo(); }));
        EXPECT_EQ(dialogs.errors(),
                  QStringList{QStringLiteral("Файл %1 не прочитан: это не обычный файл, а "
                                             "устройство, канал или сокет.")
                                  .arg(picked)});

        dialogs.messages.clear();
        // The load has used up the first answer, so the save dialog needs its own.
        dialogs.fileAnswers = {picked};
        int writes = 0;
        EXPECT_FALSE(guarded([&] { saveFromMemo(state, *form, [&] { ++writes; }); }));
        EXPECT_EQ(dialogs.errors(),
                  QStringList{QStringLiteral("Cannot create file %1\nЭто не обычный файл, а "
                                             "устройство, канал или сокет.")
                                  .arg(picked)});
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(form->memoText(1), "kept");
        EXPECT_EQ(state.Par_About, before);
    }
    // A save that wrote a new file and renamed it over the target would turn the FIFO into a
    // regular file, which isFile() would then report.
    EXPECT_FALSE(QFileInfo(fifo).isFile()) << "the FIFO was not replaced";
}
#endif

// A section file or folder without any write bit is read-only for everyone, root included,
// as the settings file is: the save is refused and the old file kept as it was.
TEST_F(SectionFixture, SectionFileWithoutWriteBitsIsKept)
{
    // This file lies in a writable folder, where replacing it by a rename would succeed despite
    // its mode. The refusal therefore has to come from looking at the file's own write bits.
    const QString locked = path(QStringLiteral("About/locked.abt"));
    putFile(locked, "old text");
    const QString lockedFolder = path(QStringLiteral("Locked"));
    QDir().mkpath(lockedFolder);
    const struct
    {
        QString target;
        QString chmod; // the file or folder whose write bits go
        QString reason;
    } cases[] = {
        {locked, locked, QStringLiteral("Файл только для чтения.")},
        {lockedFolder + QStringLiteral("/new.abt"), lockedFolder,
         QStringLiteral("Папка только для чтения.")},
    };
    // Read and execute bits stay set, because a folder without them could not be entered or listed
    // and would fail for another reason than the one tested.
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner |
                          QFile::ExeGroup | QFile::ExeOther;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        ASSERT_TRUE(QFile::setPermissions(c.chmod, readOnly));
        // The mode is read back instead of being compared with readOnly, since permissions() also
        // reports the current user's rights in flags of their own.
        const QFile::Permissions mode = QFileInfo(c.chmod).permissions();
        dialogs.messages.clear();
        state.CurrentSection = 1;
        form->setMemoText(1, "new text");
        const QString before = state.Par_About;
        dialogs.fileAnswers = {c.target};
        int writes = 0;
        EXPECT_FALSE(guarded([&] { saveFromMemo(state, *form, [&] { ++writes; }); }));
        EXPECT_EQ(dialogs.errors(),
                  QStringList{QStringLiteral("Cannot create file %1\n%2")
                                  .arg(QDir::toNativeSeparators(c.target), c.reason)});
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(state.Par_About, before);
        // The refused save must not have added write bits to get its way.
        EXPECT_EQ(QFileInfo(c.chmod).permissions(), mode);
    }
    EXPECT_EQ(fileBytes(locked), "old text");
    EXPECT_FALSE(QFileInfo::exists(cases[1].target));
}

TEST_F(SectionFixture, LoadWithTheOptionExpandsAllSections)
{
    fillMemos(*form, macroText);
    const QString file = path(QStringLiteral("How/Default.how"));
    // The loaded text differs from the other memos, so row 2 shows that the file arrived and was
    // expanded, and the other rows that the option reaches sections that were not loaded.
    putFile(file, "#FIM# loaded");
    state.FlagExtMacrosOnLoad = true;
    state.CurrentSection = 2;
    dialogs.fileAnswers = {file};
    form->LoadToMemo();
    EXPECT_EQ(form->memoText(2), state.Head_3_im.bytes() + " loaded");
    for (int row : {1, 3, 4, 5})
        EXPECT_EQ(form->memoText(row), expandedMacroText(state)) << row;
    EXPECT_EQ(state.CurrentSection, 0);
    EXPECT_FALSE(form->memoCanUndo(2)) << "a loaded text leaves nothing to undo";
}

// Loading with the option on must give the same text as loading plain and then expanding. The
// first result serves as the expected value for the second, so the two routes cannot drift apart.
TEST_F(SectionFixture, LoadWithTheOptionGivesWhatLoadThenExpandGives)
{
    // Every byte a section file may hold, the three kinds of line break, a paragraph long
    // enough to be shown in pieces, a value holding a later macro and one holding an earlier
    // macro, which must stay.
    QByteArray text;
    // Zero is left out. The counter is an int because one of type char could not count up to 256
    // to end the loop.
    for (int b = 1; b < 256; ++b)
        text += char(b);
    text += "\r\n#FIR#\n#TIT#\r#FIM#\r\n" + QByteArray(40000, 'a') + " #FIR# " +
            QByteArray(30000, 'b') + "\r\n\r\n";
    const QString file = path(QStringLiteral("How/Default.how"));
    putFile(file, text);
    // Macros are replaced in the order #FIR#, #FIM#, #TIT#. The two in this value are later ones
    // and get expanded in turn, while the #FIR# that the title brings in comes too late for its
    // pass and stays.
    state.Head_3 = "#FIM#, #TIT#";
    state.Head_51 = "#FIR#";
    // TitleLine is derived from Head_51 and Head_52, so it must be composed again after either is
    // assigned directly.
    composeTitleLine(state);
    dialogs.fileAnswers = {file, file};

    state.FlagExtMacrosOnLoad = false;
    state.CurrentSection = 2;
    form->LoadToMemo();
    form->ExtendAllMacros();
    const QByteArray twoSteps = form->memoText(2);
    // Makes sure the case is really present: if the title were not in the text, comparing the two
    // routes would prove little.
    ASSERT_TRUE(twoSteps.contains(state.TitleLine.bytes().trimmed())); // "#FIR#" in it

    // Emptied so that the text compared below can only come from the second load.
    form->setMemoText(2, {});
    state.FlagExtMacrosOnLoad = true;
    // Has to be set again, because ExtendAllMacros left no section current and the load would
    // otherwise ask for no file.
    state.CurrentSection = 2;
    form->LoadToMemo();
    EXPECT_EQ(form->memoText(2), twoSteps);
    EXPECT_EQ(state.CurrentSection, 0);
    EXPECT_FALSE(form->memoCanUndo(2));
}

// ---- Macros on the page -------------------------------------------------------------

TEST_F(SectionFixture, ExpandingOneSection)
{
    fillMemos(*form, macroText);
    state.CurrentSection = 0;
    form->ExtendMacrosForCurrentMemo();
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(form->memoText(row), macroText);

    state.CurrentSection = 3;
    // With this value "#FIR# #FIM##TIT#" first becomes "#TIT# #FIM##TIT#". The pass for #TIT# then
    // replaces both places, giving title, space, Head_3_im, title.
    state.Head_3 = "#TIT#"; // a later macro in a value is expanded by its own pass
    state.Head_51 = "#FIR#";
    composeTitleLine(state); // an earlier one stays
    form->ExtendMacrosForCurrentMemo();
    const QByteArray title = state.TitleLine.bytes();
    ASSERT_TRUE(title.startsWith(" '#FIR# "));
    EXPECT_EQ(form->memoText(3), (title + " " + state.Head_3_im.bytes() + title).trimmed());
    EXPECT_EQ(form->memoText(2), macroText);
    // Expanding one section keeps it current, unlike expanding them all.
    EXPECT_EQ(state.CurrentSection, 3);
}

TEST_F(SectionFixture, ExpandingAllSectionsLeavesNoneCurrent)
{
    // Rows 1 and 2 have nothing left after trimming. Row 3 loses its outer line breaks but keeps
    // the blank line inside, and row 5 puts the title at the end of a text.
    const QByteArray texts[] = {"", " \r\n\t", "\r\n#FIR#\r\n\r\nend\r\n", "#FIR#FIR#",
                                "a\r\n#TIT#"};
    for (int row = 1; row <= 5; ++row)
        form->setMemoText(row, texts[row - 1]);
    state.CurrentSection = 4;
    form->ExtendAllMacros();
    EXPECT_EQ(state.CurrentSection, 0);
    EXPECT_EQ(form->memoText(1), QByteArray());
    EXPECT_EQ(form->memoText(2), QByteArray());
    EXPECT_EQ(form->memoText(3), state.Head_3.bytes() + "\r\n\r\nend");
    // In "#FIR#FIR#" the first macro uses up the middle #, so the remaining "FIR#" has no opening
    // mark and stays as text.
    EXPECT_EQ(form->memoText(4), state.Head_3.bytes() + "FIR#");
    // The title's last character is a space at the end of the text and is stripped. Its leading
    // space follows a line break inside the text and stays.
    EXPECT_EQ(form->memoText(5), "a\r\n" + state.TitleLine.bytes().chopped(1));
}

TEST_F(SectionFixture, UnchangedTextKeepsTheMemosUndo)
{
    Memo *memo = form->memo(2);
    memo->setFocus();
    // Typed with key events, because a text put in by setMemoText would leave nothing to undo and
    // the check would have no history to lose.
    QTest::keyClicks(memo, QStringLiteral("plain text"));
    ASSERT_TRUE(form->memoCanUndo(2));
    form->ExtendMacrosForCurrentMemo();
    EXPECT_TRUE(form->memoCanUndo(2)) << "nothing changed, so the memo was left alone";

    QTest::keyClicks(memo, QStringLiteral(" #FIR#"));
    form->ExtendMacrosForCurrentMemo();
    EXPECT_EQ(form->memoText(2), "plain text " + state.Head_3.bytes());
    EXPECT_FALSE(form->memoCanUndo(2)) << "an expanded text leaves nothing to undo";
    // With the history gone this must do nothing, and above all not bring the unexpanded macro
    // back.
    form->UndoCurrentMemo();
    EXPECT_EQ(form->memoText(2), "plain text " + state.Head_3.bytes());
}

// ---- Header and footer lines --------------------------------------------------------

TEST_F(SectionFixture, EveryLineHasItsBox)
{
    // Each label edits the field of its own name. The captions count the header's six lines
    // and the footer's three from the top; the third header line says its case.
    const std::pair<PageLabel, Text255 ReviewState::*> lines[] = {
        {PageLabel::Head_1, &ReviewState::Head_1},   {PageLabel::Head_2, &ReviewState::Head_2},
        {PageLabel::Head_3, &ReviewState::Head_3},   {PageLabel::Head_4, &ReviewState::Head_4},
        {PageLabel::Head_51, &ReviewState::Head_51}, {PageLabel::Head_52, &ReviewState::Head_52},
        {PageLabel::Foot_11, &ReviewState::Foot_11}, {PageLabel::Foot_12, &ReviewState::Foot_12},
        {PageLabel::Foot_2, &ReviewState::Foot_2},
    };
    QStringList captions;
    for (int i = 0; i < int(std::size(lines)); ++i) {
        // The pointer to member lets one loop read and check a different field of state for each
        // label.
        const auto [label, field] = lines[i];
        dialogs.inputs.clear();
        const QByteArray old = (state.*field).bytes();
        // The label's name makes every entered value different, so an edit that lands in the wrong
        // field or label is noticed.
        const QString entered =
            QStringLiteral("Новое значение ") + QLatin1String(pageLabelName(label));
        dialogs.inputAnswers = {entered};
        // A wrong value on purpose: the title found afterwards must have been composed by this
        // edit, even for lines that are not part of it.
        state.TitleLine = "stale";
        form->Edit_Head_Foot(form->label(label));

        ASSERT_GE(dialogs.inputs.size(), 1) << pageLabelName(label);
        const ScriptedDialogs::Input &box = dialogs.inputs[0];
        // The index runs through both groups: 2 gives the third header line, and 8 gives 8 - 5,
        // the third footer line.
        const QString counted = i < 6 ? QStringLiteral("%1-я строка заголовка").arg(i + 1)
                                      : QStringLiteral("%1-я строка низа страницы").arg(i - 5);
        EXPECT_EQ(box.caption, label == PageLabel::Head_3
                                   ? counted + QStringLiteral(" (родит. падеж)")
                                   : counted);
        captions.append(box.caption);
        EXPECT_EQ(box.prompt, QStringLiteral("> ") + cp::toUnicode(old));
        EXPECT_EQ(box.value, cp::toUnicode(old));
        EXPECT_EQ(box.maxLength, 255);
        EXPECT_EQ(state.*field, cp::fromUnicode(entered));
        EXPECT_EQ(form->label(label)->text(), entered);
        EXPECT_EQ(state.TitleLine,
                  " '" + state.Head_51.bytes() + ' ' + state.Head_52.bytes() + "' ")
            << "composed again after every edit";
        // The third header line opens a second box for Head_3_im. The others must ask once.
        EXPECT_EQ(dialogs.inputs.size(), label == PageLabel::Head_3 ? 2 : 1);
    }
    // A few of them as they read.
    EXPECT_EQ(captions[0], QStringLiteral("1-я строка заголовка"));
    EXPECT_EQ(captions[2], QStringLiteral("3-я строка заголовка (родит. падеж)"));
    EXPECT_EQ(captions[5], QStringLiteral("6-я строка заголовка"));
    EXPECT_EQ(captions[8], QStringLiteral("3-я строка низа страницы"));
}

TEST_F(SectionFixture, ThirdLineAsksForTheNominativeEvenAfterCancel)
{
    const Text255 genitive = state.Head_3;
    const QByteArray nominative = state.Head_3_im.bytes();
    // The label now differs from the stored value, so the check after the cancel shows that the
    // label is set from state and not merely left alone.
    form->setLabelText(PageLabel::Head_3, "shown otherwise");
    // nullopt is a cancelled box. The second answer belongs to the box for Head_3_im, which opens
    // whether or not the first was accepted.
    dialogs.inputAnswers = {std::nullopt, QStringLiteral("Петров Пётр")};
    form->Edit_Head_Foot(form->label(PageLabel::Head_3));
    ASSERT_EQ(dialogs.inputs.size(), 2);
    EXPECT_EQ(dialogs.inputs[1].caption, QStringLiteral("ФИО дипломанта в именит. падеже"));
    EXPECT_EQ(dialogs.inputs[1].prompt, QStringLiteral("> ") + cp::toUnicode(nominative));
    EXPECT_EQ(dialogs.inputs[1].value, cp::toUnicode(nominative));
    EXPECT_EQ(state.Head_3, genitive);
    EXPECT_EQ(form->labelText(PageLabel::Head_3), genitive.bytes());
    EXPECT_EQ(state.Head_3_im, cpText(u"Петров Пётр"));
}

TEST_F(SectionFixture, CancelShowsTheBareStoredValue)
{
    state.Head_51 = "Title ";
    // The label starts with an apostrophe that the stored value lacks. After a cancel it must show
    // the stored value exactly, trailing space included.
    form->setLabelText(PageLabel::Head_51, "'Title ");
    form->Edit_Head_Foot(form->label(PageLabel::Head_51));
    EXPECT_EQ(form->labelText(PageLabel::Head_51), QByteArray("Title "));
    EXPECT_EQ(state.Head_51, "Title ");
}

TEST_F(SectionFixture, LongValuesAreCut)
{
    // A full field of 255 bytes pushes the prompt over its limit: "> " takes 2, so 253 of the old
    // value fit, while the edit value itself is offered whole.
    state.Head_52 = QByteArray(255, 'b');
    state.Head_51 = QByteArray(10, 'a');
    dialogs.inputAnswers = {QString(300, QLatin1Char('c'))};
    form->Edit_Head_Foot(form->label(PageLabel::Head_52));
    ASSERT_EQ(dialogs.inputs.size(), 1);
    EXPECT_EQ(dialogs.inputs[0].prompt, QStringLiteral("> ") + QString(253, QLatin1Char('b')));
    EXPECT_EQ(dialogs.inputs[0].value, QString(255, QLatin1Char('b')));
    EXPECT_EQ(state.Head_52, QByteArray(255, 'c'));
    EXPECT_EQ(form->labelText(PageLabel::Head_52), QByteArray(255, 'c'));
    // The space and apostrophe take 2, the ten letters 10 and the space between 1, which makes 13.
    // That leaves 255 - 13 = 242 for the second part.
    EXPECT_EQ(state.TitleLine, " '" + QByteArray(10, 'a') + " " + QByteArray(242, 'c'))
        << "cut at 255: no closing apostrophe";

    // An empty string is an accepted answer and clears the field, unlike nullopt, which cancels
    // and keeps it.
    dialogs.inputAnswers = {QString()};
    form->Edit_Head_Foot(form->label(PageLabel::Foot_12));
    EXPECT_EQ(state.Foot_12, "");
    EXPECT_EQ(form->labelText(PageLabel::Foot_12), QByteArray());
}

TEST_F(SectionFixture, AnyOtherSenderOnlyComposesTheTitle)
{
    state.TitleLine = "stale";
    form->Edit_Head_Foot(form->memo(1));
    // A null sender counts as any other object that is not a label: no box opens.
    form->Edit_Head_Foot(nullptr);
    EXPECT_TRUE(dialogs.inputs.isEmpty());
    EXPECT_EQ(state.TitleLine, " '" + state.Head_51.bytes() + ' ' + state.Head_52.bytes() + "' ");
}

TEST_F(SectionFixture, DoubleClickOnALabelEditsIt)
{
    dialogs.inputAnswers = {QStringLiteral("Сидоров С. С.")};
    // Sends a real mouse event instead of calling the handler, so it also checks that the label is
    // connected to it.
    QTest::mouseDClick(form->label(PageLabel::Foot_2), Qt::LeftButton);
    EXPECT_EQ(state.Foot_2, cpText(u"Сидоров С. С."));
    EXPECT_EQ(form->label(PageLabel::Foot_2)->text(), QStringLiteral("Сидоров С. С."));
}

// ---- Clipboard and undo -------------------------------------------------------------

TEST_F(SectionFixture, ClipboardCommandsActOnTheCurrentSection)
{
    QClipboard *clipboard = QApplication::clipboard();
    form->setMemoText(2, "hello world");
    form->setMemoText(3, "abc");
    // This makes section 1 current, so CurrentSection has to be assigned after it and not before.
    form->memo(1)->setFocus(); // the focus elsewhere: the commands follow CurrentSection
    state.CurrentSection = 2;

    selectWord(form->memo(2), 6, 5);
    form->CopyToClipboard();
    EXPECT_EQ(clipboard->text(), QStringLiteral("world"));
    EXPECT_EQ(form->memoText(2), QByteArray("hello world"));

    selectWord(form->memo(2), 0, 6);
    form->CutToClipboard();
    EXPECT_EQ(clipboard->text(), QStringLiteral("hello "));
    EXPECT_EQ(form->memoText(2), QByteArray("world"));

    state.CurrentSection = 3;
    // Selects the "b" of "abc". Pasting "hello " in its place gives "ahello c".
    selectWord(form->memo(3), 1, 1);
    form->PasteFromClipboard();
    EXPECT_EQ(form->memoText(3), QByteArray("ahello c"));
    // One undo takes back the whole paste, both the removed "b" and the inserted text.
    form->UndoCurrentMemo();
    EXPECT_EQ(form->memoText(3), QByteArray("abc"));

    // The cut in memo 2 can still be undone after the work in memo 3, since each memo keeps its
    // own history.
    state.CurrentSection = 2;
    form->UndoCurrentMemo();
    EXPECT_EQ(form->memoText(2), QByteArray("hello world"));
}

TEST_F(SectionFixture, NoSectionNoClipboardChange)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    form->memo(1)->setFocus();
    // Typed and then fully selected, so every command has something to act on: a cut would empty
    // the memo, a copy would change the clipboard and an undo would take the typing back.
    QTest::keyClicks(form->memo(1), QStringLiteral("typed"));
    form->memo(1)->selectAll();
    // Must follow setFocus, which has made section 1 current.
    state.CurrentSection = 0;
    form->CutToClipboard();
    form->CopyToClipboard();
    form->PasteFromClipboard();
    form->UndoCurrentMemo();
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    EXPECT_EQ(form->memoText(1), QByteArray("typed"));
}

TEST_F(SectionFixture, PasteWithoutTextChangesNothing)
{
    // Allocated without a delete because setMimeData hands the object over to the clipboard. It
    // offers raw bytes and no text format, so a paste finds nothing to insert.
    auto *data = new QMimeData;
    data->setData(QStringLiteral("application/octet-stream"), "raw");
    QApplication::clipboard()->setMimeData(data);
    form->setMemoText(4, "kept");
    state.CurrentSection = 4;
    form->PasteFromClipboard();
    EXPECT_EQ(form->memoText(4), QByteArray("kept"));
    EXPECT_FALSE(form->memoCanUndo(4));
    form->UndoCurrentMemo();
    EXPECT_EQ(form->memoText(4), QByteArray("kept"));
}

// Goes through the form's own command, so the settings file on disk is checked here in place of a
// counted callback.
TEST_F(SectionFixture, SaveCommandWritesTheSettingsFileInEveryCase)
{
    const QString ini = path(QStringLiteral("Zenir.ini"));
    state.CurrentSection = 0;
    form->SaveFromMemo();
    EXPECT_TRUE(QFile::exists(ini)) << "no section current";
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());

    // Removed so that finding it again proves the second save wrote it.
    QFile::remove(ini);
    state.CurrentSection = 3;
    form->SaveFromMemo(); // the dialog is cancelled
    EXPECT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_TRUE(QFile::exists(ini)) << "after a cancel";
}
