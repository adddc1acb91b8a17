// The window sweep on X11: the X server's windows, their titles and owners through xcb; an
// owner's command line from /proc.
#include "platform/windowsweep.h"

#include <QFile>
#include <QList>
#include <QSysInfo>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace zenir {
namespace {

struct Free
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr));
    return r ? r->atom : XCB_ATOM_NONE;
}

class XDisplay
{
public:
    XDisplay() : m_c(xcb_connect(nullptr, &m_screen))
    {
        if (xcb_connection_has_error(m_c))
            return;
        m_wmState = internAtom(m_c, "WM_STATE");
        m_netWmName = internAtom(m_c, "_NET_WM_NAME");
        m_netWmPid = internAtom(m_c, "_NET_WM_PID");
        m_utf8 = internAtom(m_c, "UTF8_STRING");
    }
    ~XDisplay() { xcb_disconnect(m_c); }

    bool ok() const { return !xcb_connection_has_error(m_c); }

    QList<xcb_window_t> roots() const
    {
        QList<xcb_window_t> out;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_c)); it.rem; xcb_screen_next(&it))
            out.append(it.data->root);
        return out;
    }

    QList<xcb_window_t> children(xcb_window_t w) const
    {
        Reply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, w), nullptr));
        if (!r)
            return {};
        const xcb_window_t *kids = xcb_query_tree_children(r.get());
        return QList<xcb_window_t>(kids, kids + xcb_query_tree_children_length(r.get()));
    }

    Reply<xcb_get_property_reply_t> property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type,
                                             uint32_t length = 1024) const
    {
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, w, name, type, 0, length), nullptr));
    }

    bool isClient(xcb_window_t w) const
    {
        auto r = property(w, m_wmState, XCB_GET_PROPERTY_TYPE_ANY, 0);
        return r && r->type != XCB_ATOM_NONE;
    }

    // The client windows below a frame of the window manager.
    void findClients(xcb_window_t w, QList<xcb_window_t> &out) const
    {
        for (xcb_window_t child : children(w)) {
            if (isClient(child))
                out.append(child);
            else
                findClients(child, out);
        }
    }

    TopLevelWindow describe(xcb_window_t w) const
    {
        TopLevelWindow d;
        if (auto r = property(w, m_netWmName, m_utf8); r && r->type == m_utf8) {
            d.title = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r.get())),
                                        xcb_get_property_value_length(r.get()));
        } else if (auto n = property(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
                   n && n->type != XCB_ATOM_NONE) {
            d.title =
                QString::fromLatin1(static_cast<const char *>(xcb_get_property_value(n.get())),
                                    xcb_get_property_value_length(n.get()));
        }
        if (auto p = property(w, m_netWmPid, XCB_ATOM_CARDINAL, 1);
            p && p->type == XCB_ATOM_CARDINAL && xcb_get_property_value_length(p.get()) >= 4)
            d.pid = pid_t(*static_cast<const uint32_t *>(xcb_get_property_value(p.get())));
        // A process number means something only on this machine.
        if (auto m = property(w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING);
            m && m->type == XCB_ATOM_STRING) {
            const QByteArray machine(static_cast<const char *>(xcb_get_property_value(m.get())),
                                     xcb_get_property_value_length(m.get()));
            if (machine != QSysInfo::machineHostName().toLocal8Bit())
                d.pid.reset();
        }
        return d;
    }

private:
    int m_screen = 0;
    xcb_connection_t *m_c;
    xcb_atom_t m_wmState = XCB_ATOM_NONE, m_netWmName = XCB_ATOM_NONE, m_netWmPid = XCB_ATOM_NONE,
               m_utf8 = XCB_ATOM_NONE;
};

bool isWineLoader(const QByteArray &argument)
{
    const QByteArray name = argument.sliced(argument.lastIndexOf('/') + 1);
    return name == "wine" || name == "wine64" || name == "wine-preloader" ||
           name == "wine64-preloader";
}

bool isWordProcess(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false; // gone, or not ours to see
    QList<QByteArray> arguments = file.readAll().split('\0');
    if (!arguments.isEmpty() && arguments.constLast().isEmpty())
        arguments.removeLast(); // every argument ends with a NUL
    return isWordCommandLine(arguments);
}

} // namespace

bool isWordCommandLine(const QList<QByteArray> &arguments)
{
    for (const QByteArray &argument : arguments) {
        if (!isWineLoader(argument))
            return isWordProgram(QString::fromLocal8Bit(argument));
    }
    return false;
}

bool TerminateMSWWindowProc(const TopLevelWindow &window, long)
{
    if (window.pid && *window.pid > 0 && isWordWindowTitle(window.title) &&
        isWordProcess(*window.pid))
        ::kill(*window.pid, SIGKILL); // this platform cannot choose the exit code
    return true;
}

QList<TopLevelWindow> topLevelWindows()
{
    XDisplay display;
    if (!display.ok())
        return {};
    QList<TopLevelWindow> out;
    for (xcb_window_t root : display.roots()) {
        for (xcb_window_t top : display.children(root)) {
            QList<xcb_window_t> clients;
            if (display.isClient(top))
                clients.append(top);
            else
                display.findClients(top, clients);
            if (clients.isEmpty())
                clients.append(top); // no window manager: the child of the root is the window
            for (xcb_window_t w : clients)
                out.append(display.describe(w));
        }
    }
    return out;
}

void EnumAllWindowsAndTerminateMSW()
{
    for (const TopLevelWindow &w : topLevelWindows())
        TerminateMSWWindowProc(w, 0); // here it always goes on
}

} // namespace zenir
