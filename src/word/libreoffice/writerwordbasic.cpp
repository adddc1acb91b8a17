#include "word/libreoffice/writerwordbasic.h"

#include "platform/codepage.h"
#include "platform/error.h"
#include "word/libreoffice/officeprocess.h"
#include "word/pagesetup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XDispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/LineSpacing.hpp>
#include <com/sun/star/style/LineSpacingMode.hpp>
#include <com/sun/star/style/ParagraphAdjust.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/theMacroExpander.hpp>
#include <com/sun/star/view/XLineCursor.hpp>
#include <com/sun/star/view/XViewCursor.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/exc_hlp.hxx>
#include <rtl/bootstrap.hxx>
#include <thread>

namespace zenir::lo {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

OUString toOUString(const QString &s)
{
    return OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), sal_Int32(s.size()));
}

QString toQString(const OUString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getStr()), s.getLength());
}

// Code-page bytes as the office's text.
OUString fromCodePage(const QByteArray &bytes)
{
    return toOUString(cp::toUnicode(bytes));
}

QByteArray toCodePage(const OUString &s)
{
    return cp::fromUnicode(toQString(s));
}

// A Reference to a base interface: the SDK's headers give no implicit upcast.
template <class Base, class Derived> Reference<Base> up(const Reference<Derived> &r)
{
    return Reference<Base>(static_cast<Base *>(r.get()));
}

// The office's own words for what it threw, or the exception's type when it gave none.
QString officeText()
{
    try {
        throw;
    } catch (const css::uno::Exception &e) {
        const QString text = toQString(e.Message);
        return !text.isEmpty() ? text : toQString(cppu::getCaughtException().getValueTypeName());
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return {};
    }
}

// "what", with the office's own text after it where there is one.
QString withOfficeText(const QString &what, const QString &office)
{
    return office.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, office);
}

// Waits a little while the program's windows repaint (user input waits), or sleeps
// where there is no event loop.
void waitABit(int ms)
{
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

constexpr int pointsToHundredthMm(double points)
{
    // 72 points to the inch, 2540 hundredths of a millimetre to the inch.
    return int(points * 2540.0 / 72.0 + (points < 0 ? -0.5 : 0.5));
}

// The arguments of one call, looked up by name (letter case does not count, as with
// late-bound automation) or by position.
class Args
{
public:
    Args(const QByteArray &command, const QList<WordBasicArg> &list)
        : m_command(command), m_list(list)
    {
    }

    // Fails on a name not in names or on more than maxPositional positional arguments.
    void accept(std::initializer_list<const char *> names, int maxPositional) const
    {
        int positional = 0;
        for (const WordBasicArg &a : m_list) {
            if (a.name.isEmpty()) {
                if (++positional > maxPositional)
                    throw Error(QStringLiteral("У команды %1 слишком много аргументов")
                                    .arg(QString::fromLatin1(m_command)));
                continue;
            }
            bool known = false;
            for (const char *n : names)
                known = known || a.name.compare(n, Qt::CaseInsensitive) == 0;
            if (!known)
                throw Error(QStringLiteral("У команды %1 нет аргумента %2")
                                .arg(QString::fromLatin1(m_command), QString::fromLatin1(a.name)));
        }
    }

    // The named argument, else the positional one at index (-1: none).
    const QVariant *find(const char *name, int index = -1) const
    {
        for (const WordBasicArg &a : m_list)
            if (!a.name.isEmpty() && a.name.compare(name, Qt::CaseInsensitive) == 0)
                return &a.value;
        int positional = 0;
        for (const WordBasicArg &a : m_list)
            if (a.name.isEmpty() && positional++ == index)
                return &a.value;
        return nullptr;
    }

    int integer(const QVariant &v) const
    {
        if (v.typeId() == QMetaType::QByteArray) {
            bool ok = false;
            const int n = v.toByteArray().trimmed().toInt(&ok);
            if (ok)
                return n;
        } else if (v.canConvert<int>()) {
            return v.toInt();
        }
        throw Error(QStringLiteral("Аргумент команды %1 неверного типа")
                        .arg(QString::fromLatin1(m_command)));
    }

    QByteArray text(const QVariant &v) const
    {
        if (v.typeId() == QMetaType::QByteArray)
            return v.toByteArray();
        return QByteArray::number(integer(v));
    }

    // A measure in points: an integer, or a text holding a number of points.
    double points(const QVariant &v) const
    {
        if (v.typeId() == QMetaType::QByteArray) {
            QByteArray t = v.toByteArray().trimmed();
            if (t.endsWith("pt"))
                t.chop(2);
            bool ok = false;
            const double d = t.trimmed().replace(',', '.').toDouble(&ok);
            if (ok)
                return d;
            throw Error(QStringLiteral("Аргумент команды %1 неверного типа")
                            .arg(QString::fromLatin1(m_command)));
        }
        return integer(v);
    }

private:
    const QByteArray &m_command;
    const QList<WordBasicArg> &m_list;
};

class WriterWordBasic final : public WordBasic
{
public:
    WriterWordBasic(Reference<css::uno::XComponentContext> office,
                    Reference<css::frame::XDesktop2> desktop)
        : m_office(std::move(office)), m_desktop(std::move(desktop))
    {
        // Asked again when the office may be gone: remembered while it answers.
        m_version = toCodePage(productSetting("ooSetupVersion"));
        m_environment = toCodePage(css::util::theMacroExpander::get(m_office)->expandMacros(
            OUString::createFromAscii("$_OS $_ARCH")));
        if (QCoreApplication::instance())
            m_timerContext = std::make_unique<QObject>();
    }

    // The process of the office's start, watched when the office quits.
    void adopt(std::unique_ptr<OfficeProcess> process) { m_process = std::move(process); }

    ~WriterWordBasic() override
    {
        try {
            flush();
        } catch (...) {
            // The office has gone; there is nothing left to type into.
        }
    }

    QVariant call(const QByteArray &command, const QList<WordBasicArg> &args) override
    {
        using Handler = QVariant (WriterWordBasic::*)(const Args &);
        static const struct
        {
            const char *name;
            Handler handler;
        } commands[] = {
            {"AppShow", &WriterWordBasic::appShow},
            {"AppHide", &WriterWordBasic::appHide},
            {"FileNew", &WriterWordBasic::fileNew},
            {"SpacePara1", &WriterWordBasic::spacePara1},
            {"SpacePara15", &WriterWordBasic::spacePara15},
            {"SpacePara2", &WriterWordBasic::spacePara2},
            {"ToolsHyphenation", &WriterWordBasic::toolsHyphenation},
            {"ToggleFull", &WriterWordBasic::toggleFull},
            {"FormatParagraph", &WriterWordBasic::formatParagraph},
            {"Bold", &WriterWordBasic::bold},
            {"Insert", &WriterWordBasic::insert},
            {"InsertPara", &WriterWordBasic::insertPara},
            {"EditGoTo", &WriterWordBasic::editGoTo},
            {"AppInfo", &WriterWordBasic::appInfo},
            {"FileExit", &WriterWordBasic::fileExit},
            {"AppIsRunning", &WriterWordBasic::appIsRunning},
        };
        for (const auto &c : commands) {
            if (command.compare(c.name, Qt::CaseInsensitive) != 0)
                continue;
            try {
                // Typed text reaches the document before anything that may look at it.
                if (c.handler != &WriterWordBasic::insert && c.handler != &WriterWordBasic::bold &&
                    c.handler != &WriterWordBasic::appInfo)
                    flushBefore();
                return (this->*c.handler)(Args(command, args));
            } catch (...) {
                rethrowAsError(command);
            }
        }
        throw Error(
            QStringLiteral("Неизвестная команда WordBasic: %1").arg(cp::toUnicode(command)));
    }

private:
    // Turns whatever a command ran into into an Error that names what happened, with the
    // office's own words after it.
    [[noreturn]] void rethrowAsError(const QByteArray &command)
    {
        try {
            throw;
        } catch (const Error &) {
            throw;
        } catch (...) {
            const QString office = officeText();
            const QString name = QString::fromLatin1(command);
            if (!answers())
                throw Error(withOfficeText(
                    QStringLiteral("LibreOffice Writer закрыт или аварийно завершился: "
                                   "команда %1 не выполнена")
                        .arg(name),
                    office));
            if (m_document.is() && !documentOpen())
                throw Error(QStringLiteral("Документ закрыт в LibreOffice Writer: команда %1 не "
                                           "выполнена")
                                .arg(name));
            throw Error(withOfficeText(
                QStringLiteral("LibreOffice Writer не выполнил команду %1").arg(name), office));
        }
    }

    // Commands that the office must carry out fail at once once it has gone.
    void requireOffice()
    {
        if (!answers())
            throw Error(QStringLiteral("LibreOffice Writer закрыт или аварийно завершился"));
    }

    // The window of the document typed into, or nothing when there is none (not made yet,
    // closed by the user, or the office has gone).
    Reference<css::awt::XWindow> documentWindow()
    {
        if (!m_frame.is() || !answers())
            return {};
        try {
            return m_frame->getContainerWindow();
        } catch (const css::uno::RuntimeException &) {
            return {};
        }
    }

    // Whether the document typed into is still open in the office.
    bool documentOpen()
    {
        if (!m_document.is())
            return false;
        try {
            const Reference<css::frame::XController> controller =
                Reference<css::frame::XModel>(m_document, UNO_QUERY_THROW)->getCurrentController();
            return controller.is() && controller->getFrame().is();
        } catch (const css::uno::Exception &) {
            return false;
        }
    }

    QVariant appShow(const Args &args)
    {
        args.accept({}, 0);
        requireOffice();
        m_visible = true;
        if (const Reference<css::awt::XWindow> window = documentWindow(); window.is()) {
            window->setVisible(true);
            Reference<css::awt::XTopWindow> top(window, UNO_QUERY);
            if (top.is())
                top->toFront();
        }
        return {};
    }

    // Nothing to hide once the user has closed the document or the office has gone.
    QVariant appHide(const Args &args)
    {
        args.accept({}, 0);
        m_visible = false;
        if (const Reference<css::awt::XWindow> window = documentWindow(); window.is())
            window->setVisible(false);
        return {};
    }

    QVariant fileNew(const Args &args)
    {
        args.accept({"Template", "NewTemplate"}, 2);
        requireOffice();
        const QVariant *t = args.find("Template", 0);
        const QString name = t ? cp::toUnicode(args.text(*t)).trimmed() : QString();
        OUString url = OUString::createFromAscii("private:factory/swriter");
        bool asTemplate = false;
        if (!name.isEmpty() && name.compare(QStringLiteral("Normal"), Qt::CaseInsensitive) != 0) {
            url = toOUString(QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath()).toString());
            asTemplate = true;
        }
        Sequence<css::beans::PropertyValue> props(2);
        props.getArray()[0].Name = OUString::createFromAscii("Hidden");
        props.getArray()[0].Value <<= !m_visible;
        props.getArray()[1].Name = OUString::createFromAscii("AsTemplate");
        props.getArray()[1].Value <<= asTemplate;

        Reference<css::frame::XComponentLoader> loader(m_desktop, UNO_QUERY_THROW);
        Reference<css::text::XTextDocument> doc(
            loader->loadComponentFromURL(url, OUString::createFromAscii("_blank"), 0, props),
            UNO_QUERY);
        if (!doc.is())
            throw Error(
                QStringLiteral("LibreOffice не смог создать текстовый документ по шаблону %1")
                    .arg(toQString(url)));
        Reference<css::frame::XModel> model(doc, UNO_QUERY_THROW);
        const Reference<css::frame::XController> controller = model->getCurrentController();
        if (!controller.is())
            throw Error(QStringLiteral("LibreOffice не открыл окно нового документа"));
        m_document = doc;
        m_documents.push_back(model);
        m_frame = controller->getFrame();
        m_text = doc->getText();
        m_cursor = m_text->createTextCursor();
        m_cursor->gotoEnd(false);
        m_bold = false;
        if (!asTemplate)
            applyNormalTemplate();
        return {};
    }

    // The default template is the same page in every engine: A4 with the margins of
    // Russian office papers, Times New Roman 12 pt, Russian text.
    void applyNormalTemplate()
    {
        const auto hundredthMm = [](double mm) { return Any(sal_Int32(std::lround(mm * 100))); };
        OUString pageStyleName;
        Reference<css::beans::XPropertySet>(m_cursor, UNO_QUERY_THROW)
            ->getPropertyValue(OUString::createFromAscii("PageStyleName")) >>= pageStyleName;
        const Reference<css::beans::XPropertySet> page(
            styleFamily("PageStyles")->getByName(pageStyleName), UNO_QUERY_THROW);
        const struct
        {
            const char *name;
            double mm;
        } pageValues[] = {
            {"Width", PageSetup::widthMm},     {"Height", PageSetup::heightMm},
            {"LeftMargin", PageSetup::leftMm}, {"RightMargin", PageSetup::rightMm},
            {"TopMargin", PageSetup::topMm},   {"BottomMargin", PageSetup::bottomMm},
        };
        page->setPropertyValue(OUString::createFromAscii("IsLandscape"), Any(false));
        for (const auto &v : pageValues)
            page->setPropertyValue(OUString::createFromAscii(v.name), hundredthMm(v.mm));

        // The review is Russian, hyphenated or not: the document's own language (its PDF
        // says so, new text and spelling take it) and that of the paragraphs.
        const Any russian(css::lang::Locale(OUString::createFromAscii("ru"),
                                            OUString::createFromAscii("RU"), OUString()));
        Reference<css::beans::XPropertySet>(
            Reference<css::lang::XMultiServiceFactory>(m_document, UNO_QUERY_THROW)
                ->createInstance(OUString::createFromAscii("com.sun.star.text.Defaults")),
            UNO_QUERY_THROW)
            ->setPropertyValue(OUString::createFromAscii("CharLocale"), russian);

        // Where the font is missing the office shows its metric twin (Liberation Serif);
        // the document keeps the name, as the built-in engine's files do.
        const Reference<css::beans::XPropertySet> style = defaultParagraphStyle();
        style->setPropertyValue(OUString::createFromAscii("CharFontName"),
                                Any(OUString::createFromAscii(PageSetup::fontFamily())));
        style->setPropertyValue(OUString::createFromAscii("CharHeight"),
                                Any(float(PageSetup::fontPointSize)));
        style->setPropertyValue(OUString::createFromAscii("CharLocale"), russian);
        // What decides where lines and pages break, as the built-in layout has it: kerned
        // text, two letters at least on either side of a hyphen and five in a word hyphenated,
        // no paragraph's first or last line alone on a page.
        style->setPropertyValue(OUString::createFromAscii("CharAutoKerning"), Any(true));
        style->setPropertyValue(OUString::createFromAscii("ParaHyphenationMaxLeadingChars"),
                                Any(sal_Int16(PageSetup::hyphenMinLeft)));
        style->setPropertyValue(OUString::createFromAscii("ParaHyphenationMaxTrailingChars"),
                                Any(sal_Int16(PageSetup::hyphenMinRight)));
        style->setPropertyValue(OUString::createFromAscii("ParaHyphenationMinWordLength"),
                                Any(sal_Int16(PageSetup::hyphenMinWord)));
        style->setPropertyValue(OUString::createFromAscii("ParaOrphans"),
                                Any(sal_Int8(PageSetup::orphanLines)));
        style->setPropertyValue(OUString::createFromAscii("ParaWidows"),
                                Any(sal_Int8(PageSetup::widowLines)));
    }

    QVariant spacePara1(const Args &args) { return spacePara(args, 100); }
    QVariant spacePara15(const Args &args) { return spacePara(args, 150); }
    QVariant spacePara2(const Args &args) { return spacePara(args, 200); }

    QVariant spacePara(const Args &args, sal_Int16 percent)
    {
        args.accept({}, 0);
        css::style::LineSpacing spacing;
        spacing.Mode = css::style::LineSpacingMode::PROP;
        spacing.Height = percent;
        defaultParagraphStyle()->setPropertyValue(OUString::createFromAscii("ParaLineSpacing"),
                                                  Any(spacing));
        return {};
    }

    QVariant toolsHyphenation(const Args &args)
    {
        args.accept({"AutoHyphenation"}, 0);
        const QVariant *on = args.find("AutoHyphenation");
        if (!on)
            return {};
        // The office hyphenates by the language of the text, which the template made Russian.
        defaultParagraphStyle()->setPropertyValue(OUString::createFromAscii("ParaIsHyphenation"),
                                                  Any(args.integer(*on) != 0));
        return {};
    }

    QVariant toggleFull(const Args &args)
    {
        args.accept({}, 0);
        requireDocument();
        if (!documentWindow().is())
            throw Error(QStringLiteral("Окно документа LibreOffice Writer закрыто"));
        Reference<css::frame::XDispatchProvider> provider(m_frame, UNO_QUERY_THROW);
        css::frame::DispatchHelper::create(m_office)->executeDispatch(
            provider, OUString::createFromAscii(".uno:FullScreen"), OUString(), 0, {});
        return {};
    }

    QVariant formatParagraph(const Args &args)
    {
        args.accept({"LeftIndent", "RightIndent", "Alignment", "FirstIndent"}, 0);
        requireDocument();
        Reference<css::beans::XPropertySet> paragraph(m_cursor, UNO_QUERY_THROW);
        if (const QVariant *v = args.find("LeftIndent"))
            paragraph->setPropertyValue(OUString::createFromAscii("ParaLeftMargin"),
                                        Any(sal_Int32(pointsToHundredthMm(args.points(*v)))));
        if (const QVariant *v = args.find("RightIndent"))
            paragraph->setPropertyValue(OUString::createFromAscii("ParaRightMargin"),
                                        Any(sal_Int32(pointsToHundredthMm(args.points(*v)))));
        if (const QVariant *v = args.find("Alignment")) {
            // WordBasic counts left, centre, right, justified; the office has its own order.
            static const css::style::ParagraphAdjust adjust[] = {
                css::style::ParagraphAdjust_LEFT, css::style::ParagraphAdjust_CENTER,
                css::style::ParagraphAdjust_RIGHT, css::style::ParagraphAdjust_BLOCK};
            const int code = args.integer(*v);
            if (code < 0 || code > 3)
                throw Error(
                    QStringLiteral("FormatParagraph: недопустимое выравнивание %1").arg(code));
            paragraph->setPropertyValue(OUString::createFromAscii("ParaAdjust"),
                                        Any(sal_Int16(adjust[code])));
        }
        if (const QVariant *v = args.find("FirstIndent"))
            paragraph->setPropertyValue(OUString::createFromAscii("ParaFirstLineIndent"),
                                        Any(sal_Int32(pointsToHundredthMm(args.points(*v)))));
        return {};
    }

    QVariant bold(const Args &args)
    {
        args.accept({"On"}, 1);
        requireDocument();
        const QVariant *on = args.find("On", 0);
        m_bold = on ? args.integer(*on) != 0 : !m_bold;
        return {};
    }

    // Consecutive Inserts of the same weight go to the office as one text: a section comes
    // as one Insert per display line, and each trip to the office costs far more than the
    // text. The text goes out before any other command and whenever
    // the program waits for input, so the document is the same as with one trip per Insert.
    QVariant insert(const Args &args)
    {
        args.accept({"Text"}, 1);
        requireDocument();
        const QVariant *t = args.find("Text", 0);
        if (!t)
            throw Error(QStringLiteral("У команды Insert не задан текст"));
        const QByteArray text = args.text(*t);
        if (text.isEmpty())
            return {};
        if (m_pending.isEmpty() && !documentOpen()) {
            requireOffice();
            throw Error(QStringLiteral("Документ закрыт в LibreOffice Writer: команда Insert не "
                                       "выполнена"));
        }
        if (!m_pending.isEmpty() && m_pendingBold != m_bold)
            flush();
        if (m_pending.isEmpty()) {
            m_pendingBold = m_bold;
            if (m_timerContext)
                QTimer::singleShot(0, m_timerContext.get(), [this] {
                    try {
                        flush();
                    } catch (...) {
                        // Reported by the next command, which finds the office gone.
                    }
                });
        }
        m_pending += text;
        return {};
    }

    // Text that can no longer reach its document (the office or the document has gone) is
    // dropped: the command that follows answers or fails as it would without it.
    void flushBefore()
    {
        try {
            flush();
        } catch (...) {
            if (answers() && documentOpen())
                throw;
        }
    }

    void flush()
    {
        if (m_pending.isEmpty())
            return;
        const QByteArray text = std::exchange(m_pending, {});
        // The office lays the text out once, after it is all in, not paragraph by paragraph.
        const Reference<css::frame::XModel> model(m_document, UNO_QUERY_THROW);
        model->lockControllers();
        const auto unlock = qScopeGuard([&] {
            try {
                model->unlockControllers();
            } catch (const css::uno::RuntimeException &) {
                // The office has gone; the failed insertion says so.
            }
        });
        // Written over the collapsed insertion point, the text comes out selected: the
        // weight goes on all of it, the paragraphs it starts included, and what follows a
        // bold run is not bold by inheritance. The office makes CR a paragraph end and LF a
        // line break, as WordBasic does.
        m_cursor->setString(fromCodePage(text));
        Reference<css::beans::XPropertySet>(m_cursor, UNO_QUERY_THROW)
            ->setPropertyValue(
                OUString::createFromAscii("CharWeight"),
                Any(m_pendingBold ? css::awt::FontWeight::BOLD : css::awt::FontWeight::NORMAL));
        m_cursor->collapseToEnd();
    }

    QVariant insertPara(const Args &args)
    {
        args.accept({}, 0);
        requireDocument();
        m_text->insertControlCharacter(up<css::text::XTextRange>(m_cursor),
                                       css::text::ControlCharacter::PARAGRAPH_BREAK, false);
        return {};
    }

    QVariant editGoTo(const Args &args)
    {
        args.accept({"Destination"}, 1);
        requireDocument();
        const QVariant *d = args.find("Destination", 0);
        const QByteArray where = d ? args.text(*d).trimmed() : QByteArray();
        bool ok = false;
        const int line =
            where.startsWith('l') || where.startsWith('L') ? where.mid(1).toInt(&ok) : 0;
        if (!ok || line < 1)
            throw Error(
                QStringLiteral("EditGoTo: невозможно перейти к \"%1\"").arg(cp::toUnicode(where)));
        Reference<css::text::XTextViewCursorSupplier> supplier(
            Reference<css::frame::XModel>(m_document, UNO_QUERY_THROW)->getCurrentController(),
            UNO_QUERY_THROW);
        const Reference<css::text::XTextViewCursor> view = supplier->getViewCursor();
        if (!view.is())
            throw Error(QStringLiteral("Окно документа LibreOffice Writer закрыто"));
        view->gotoStart(false);
        if (line > 1)
            Reference<css::view::XViewCursor>(view, UNO_QUERY_THROW)
                ->goDown(sal_Int16(line - 1), false);
        // Going down keeps the column of the first line, which may be centred.
        Reference<css::view::XLineCursor>(view, UNO_QUERY_THROW)->gotoStartOfLine(false);
        // Typing goes on where the view cursor now stands.
        m_cursor->gotoRange(view->getStart(), false);
        return {};
    }

    // Answered from what the office told at the start, so that it answers after the office
    // has gone, as the export and the exit sequence need.
    QVariant appInfo(const Args &args)
    {
        args.accept({}, 1);
        const QVariant *what = args.find("", 0);
        const int code = what ? args.integer(*what) : 0;
        if (code == 2)
            return m_version;
        if (code == 1)
            return m_environment;
        throw Error(QStringLiteral("AppInfo: нет сведений с номером %1").arg(code));
    }

    QVariant fileExit(const Args &args)
    {
        args.accept({"Save"}, 1);
        const QVariant *save = args.find("Save", 0);
        if (!save || args.integer(*save) != 2)
            throw Error(QStringLiteral("FileExit: поддерживается только 2 (выход без сохранения)"));
        const std::vector<Reference<css::frame::XModel>> documents = std::move(m_documents);
        m_documents.clear();
        m_document.clear();
        m_frame.clear();
        m_text.clear();
        m_cursor.clear();
        // An office that has gone has nothing left to close.
        if (!answers())
            return {};
        try {
            for (const Reference<css::frame::XModel> &model : documents) {
                try {
                    Reference<css::util::XModifiable>(model, UNO_QUERY_THROW)->setModified(false);
                    Reference<css::util::XCloseable>(model, UNO_QUERY_THROW)->close(true);
                } catch (const css::lang::DisposedException &) {
                    // The user has closed that document already.
                }
            }
            // An office that also holds the user's own documents keeps running for them.
            const Reference<css::container::XEnumeration> others =
                m_desktop->getComponents()->createEnumeration();
            if (others->hasMoreElements())
                return {};
            if (m_desktop->terminate())
                waitUntilGone();
        } catch (const css::uno::RuntimeException &) {
            if (answers())
                throw;
            // It went while quitting: what was asked has happened.
        }
        return {};
    }

    QVariant appIsRunning(const Args &args)
    {
        args.accept({}, 1);
        return answers() ? -1 : 0;
    }

    void requireDocument()
    {
        if (!m_document.is())
            throw Error(QStringLiteral("Команда недоступна: нет открытого документа"));
    }

    Reference<css::container::XNameAccess> styleFamily(const char *family)
    {
        requireDocument();
        Reference<css::style::XStyleFamiliesSupplier> families(m_document, UNO_QUERY_THROW);
        return Reference<css::container::XNameAccess>(
            families->getStyleFamilies()->getByName(OUString::createFromAscii(family)),
            UNO_QUERY_THROW);
    }

    Reference<css::beans::XPropertySet> defaultParagraphStyle()
    {
        return Reference<css::beans::XPropertySet>(
            styleFamily("ParagraphStyles")->getByName(OUString::createFromAscii("Standard")),
            UNO_QUERY_THROW);
    }

    OUString productSetting(const char *name) const
    {
        const Reference<css::lang::XMultiServiceFactory> provider =
            css::configuration::theDefaultProvider::get(m_office);
        css::beans::PropertyValue path;
        path.Name = OUString::createFromAscii("nodepath");
        path.Value <<= OUString::createFromAscii("/org.openoffice.Setup/Product");
        Sequence<Any> arguments(1);
        arguments.getArray()[0] <<= path;
        Reference<css::container::XNameAccess> product(
            provider->createInstanceWithArguments(
                OUString::createFromAscii("com.sun.star.configuration.ConfigurationAccess"),
                arguments),
            UNO_QUERY_THROW);
        OUString value;
        product->getByName(OUString::createFromAscii(name)) >>= value;
        return value;
    }

    // True while the office still takes calls. An office that has gone (quit, killed,
    // crashed: its bridge disposed) never comes back, so it is not asked again.
    bool answers()
    {
        if (m_gone)
            return false;
        try {
            m_desktop->getFrames()->getCount();
            return true;
        } catch (const css::uno::Exception &) {
            m_gone = true;
            return false;
        }
    }

    // After a successful terminate the office still answers for a moment; the next
    // command (an AppIsRunning, a new start on the same profile) must find it gone.
    void waitUntilGone()
    {
        QElapsedTimer timer;
        timer.start();
        constexpr int limitMs = 20000;
        while (m_process && !m_process->hasEnded() && timer.elapsed() < limitMs)
            waitABit(10);
        while (answers() && timer.elapsed() < limitMs)
            waitABit(10);
    }

    Reference<css::uno::XComponentContext> m_office;
    std::unique_ptr<OfficeProcess> m_process;
    Reference<css::frame::XDesktop2> m_desktop;
    std::vector<Reference<css::frame::XModel>> m_documents; // every document made here
    Reference<css::text::XTextDocument> m_document;         // the one typed into
    Reference<css::frame::XFrame> m_frame;
    Reference<css::text::XText> m_text;
    Reference<css::text::XTextCursor> m_cursor; // the insertion point
    QByteArray m_version, m_environment;        // AppInfo 2 and 1
    QByteArray m_pending;                       // Inserts not yet sent
    bool m_pendingBold = false;
    std::unique_ptr<QObject> m_timerContext; // ends the posted sending with the object
    bool m_visible = false;                  // an automation instance starts hidden until AppShow
    bool m_bold = false;
    bool m_gone = false;
};

Reference<css::uno::XComponentContext> localContext(const QString &programDir)
{
    // Bootstrapped once and kept to the end: tearing UNO down while the process exits
    // is not safe.
    static Reference<css::uno::XComponentContext> *context = [&] {
        rtl::Bootstrap::set(
            OUString::createFromAscii("URE_BOOTSTRAP"),
            toOUString(QStringLiteral("vnd.sun.star.pathname:%1/fundamentalrc").arg(programDir)));
        return new Reference<css::uno::XComponentContext>(
            cppu::defaultBootstrap_InitialComponentContext());
    }();
    return *context;
}

} // namespace

std::unique_ptr<WordBasic> startWriterWordBasic(const StartOptions &options)
{
    Reference<css::uno::XComponentContext> local;
    try {
        local = localContext(QStringLiteral(ZENIR_LIBREOFFICE_PROGRAM_DIR));
    } catch (...) {
        throw Error(withOfficeText(QStringLiteral("Не удалось подготовить связь с LibreOffice"),
                                   officeText()));
    }

    QStringList arguments{QStringLiteral("--nologo"), QStringLiteral("--nodefault"),
                          QStringLiteral("--accept=pipe,name=%1;urp;").arg(options.pipeName)};
    if (!options.profileUrl.isEmpty())
        arguments << QStringLiteral("-env:UserInstallation=%1").arg(options.profileUrl)
                  << QStringLiteral("--norestore") << QStringLiteral("--nolockcheck");
    if (options.headless)
        arguments << QStringLiteral("--headless") << QStringLiteral("--invisible");
    auto process =
        std::make_unique<OfficeProcess>(options.programDir + QStringLiteral("/soffice"), arguments);

    const OUString url = toOUString(
        QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(options.pipeName));
    QElapsedTimer timer;
    timer.start();
    try {
        const Reference<css::bridge::XUnoUrlResolver> resolver =
            css::bridge::UnoUrlResolver::create(local);
        for (;;) {
            try {
                Reference<css::uno::XComponentContext> office(resolver->resolve(url),
                                                              UNO_QUERY_THROW);
                Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(office);
                auto word = std::make_unique<WriterWordBasic>(office, desktop);
                word->adopt(std::move(process));
                return word;
            } catch (const css::connection::NoConnectException &) {
            }
            // A process that hands its request to an office already running ends with 0.
            if (process->hasEnded() && process->exitCode() != 0)
                throw Error(QStringLiteral("Не удалось запустить LibreOffice Writer: процесс "
                                           "завершился с кодом %1, не успев ответить")
                                .arg(process->exitCode()));
            if (timer.elapsed() > options.timeoutMs)
                throw Error(QStringLiteral("LibreOffice Writer не ответил за %1 с: запуск прерван")
                                .arg((options.timeoutMs + 999) / 1000));
            // The wait itself lets the program's windows repaint.
            if (options.pump) {
                if (!options.pump())
                    throw Error(QStringLiteral("Запуск LibreOffice Writer отменён"));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    } catch (...) {
        // An office that we started but cannot use would stay behind unseen, and so would
        // what its launcher started before it ended.
        const QString office = officeText();
        process->kill();
        try {
            throw;
        } catch (const Error &) {
            throw;
        } catch (...) {
            throw Error(withOfficeText(QStringLiteral("Не удалось связаться с LibreOffice Writer"),
                                       office));
        }
    }
}

} // namespace zenir::lo
