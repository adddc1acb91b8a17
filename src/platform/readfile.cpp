#include "platform/readfile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zenir {
namespace {

ReadFailure kindOf(const struct stat &st)
{
    if (S_ISREG(st.st_mode))
        return ReadFailure::None;
    return S_ISDIR(st.st_mode) ? ReadFailure::Open : ReadFailure::NotRegular;
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

ReadFailure readRegularFile(const QString &path, qint64 maxSize, QByteArray *bytes, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty())
        return ReadFailure::Open;
    // Look before opening: opening some devices does something by itself.
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0)
        return ReadFailure::Open;
    if (const ReadFailure kind = kindOf(st); kind != ReadFailure::None)
        return kind;

    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return ReadFailure::Open;
    if (::fstat(fd.get(), &st) != 0)
        return ReadFailure::Open;
    if (const ReadFailure kind = kindOf(st); kind != ReadFailure::None)
        return kind;
    if (st.st_size > maxSize)
        return ReadFailure::TooLarge;

    // The size is a hint: a file that grows meanwhile is read on up to one byte past the
    // limit, which tells that it is too large.
    QByteArray out(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == out.size()) {
            if (done > maxSize)
                return ReadFailure::TooLarge;
            out.resize(qMin<qsizetype>(qsizetype(maxSize) + 1, qMax<qsizetype>(done * 2, 4096)));
        }
        const ssize_t got = ::read(fd.get(), out.data() + done, size_t(out.size() - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            return ReadFailure::Read;
        }
        if (got == 0)
            break;
        done += got;
    }
    if (done > maxSize)
        return ReadFailure::TooLarge;
    out.truncate(done);
    *bytes = std::move(out);
    return ReadFailure::None;
}

} // namespace zenir
