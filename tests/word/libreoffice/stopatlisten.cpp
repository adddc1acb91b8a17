// Loaded (LD_PRELOAD) into the processes of an office a test starts: the process that begins
// to listen on a pipe whose name holds ZENIR_TEST_STOP_AT_PIPE stops, with every process of
// its session, before it can accept a connection: an office that hangs the moment its pipe
// appears, without a race against a watcher.
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

extern "C" int listen(int fd, int backlog)
{
    using Listen = int (*)(int, int);
    static const auto real = reinterpret_cast<Listen>(dlsym(RTLD_NEXT, "listen"));
    const int rc = real(fd, backlog);
    const char *pipe = std::getenv("ZENIR_TEST_STOP_AT_PIPE");
    sockaddr_un address{};
    socklen_t length = sizeof address;
    if (rc == 0 && pipe && *pipe &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0 &&
        address.sun_family == AF_UNIX && std::strstr(address.sun_path, pipe))
        kill(0, SIGSTOP); // the office's session is a process group of its own
    return rc;
}
