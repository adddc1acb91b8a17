// zenir-officewatch PIPE: started with an office that has windows, waits until ZENIR lets go of
// it (the end of its input: ZENIR is done with that office, or has ended in whatever way), then
// ends the office as soon as it shows no window.
//
// An office that has a UNO connection when the user closes its last window only closes that
// window and runs on, for the connection's sake; whether it has one is decided when the close
// is asked, before Writer's save question. So a window closed while ZENIR ran, its question
// answered after ZENIR had gone, left the office running for good without a window. This
// connection stands in for ZENIR's, and decides as the office would without any: the last
// window gone, the office quits. A hidden document is never discarded unasked: it is shown.
#include <cerrno>
#include <chrono>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>
#include <thread>
#include <unistd.h>
#include <vector>

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// Whether the office shows a window; if it shows none but has windows hidden, they are shown.
bool showsWindow(const Reference<css::frame::XDesktop2> &desktop)
{
    const Reference<css::frame::XFrames> frames = desktop->getFrames();
    std::vector<Reference<css::awt::XWindow2>> hidden;
    for (sal_Int32 i = 0, n = frames->getCount(); i < n; ++i) {
        const Reference<css::frame::XFrame> frame(frames->getByIndex(i), UNO_QUERY);
        const Reference<css::awt::XWindow2> window(
            frame.is() ? frame->getContainerWindow() : Reference<css::awt::XWindow>(), UNO_QUERY);
        if (!window.is())
            continue;
        if (window->isVisible())
            return true;
        hidden.push_back(window);
    }
    for (const Reference<css::awt::XWindow2> &window : hidden)
        window->setVisible(true);
    return !hidden.empty();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    char byte = 0; // nothing is ever written: only the end counts
    for (ssize_t r; (r = ::read(0, &byte, 1)) != 0;)
        if (r < 0 && errno != EINTR)
            break;
    try {
        rtl::Bootstrap::set(
            OUString::createFromAscii("URE_BOOTSTRAP"),
            OUString::createFromAscii("vnd.sun.star.pathname:" ZENIR_LIBREOFFICE_PROGRAM_DIR
                                      "/fundamentalrc"));
        const Reference<css::uno::XComponentContext> local =
            cppu::defaultBootstrap_InitialComponentContext();
        const OUString url = OUString::createFromAscii("uno:pipe,name=") +
                             OUString::createFromAscii(argv[1]) +
                             OUString::createFromAscii(";urp;StarOffice.ComponentContext");
        const Reference<css::uno::XComponentContext> office(
            css::bridge::UnoUrlResolver::create(local)->resolve(url), UNO_QUERY_THROW);
        const Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(office);
        for (int failures = 0; failures < 40;) {
            try {
                // A terminate that is refused (a document on its way in from a new start of
                // the office) is tried again while no window shows.
                if (!showsWindow(desktop) && desktop->terminate())
                    return 0;
                failures = 0;
            } catch (const css::lang::DisposedException &) {
                return 0; // the office has gone
            } catch (const css::uno::RuntimeException &) {
                // A window that went meanwhile: asked again, but not for ever.
                ++failures;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    } catch (const css::uno::Exception &) {
        // The office has gone, or cannot be reached: nothing is left to watch.
    }
    return 0;
}
