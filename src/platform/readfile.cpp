#include "platform/readfile.h"

#include "platform/fileerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zenir {

namespace {

// Reads to the end of a file whose size was sizeHint when it was opened. The size is a hint:
// a file that grows meanwhile is read on up to one byte past the limit, which tells that it
// is too large. readSome(to, room) reads at most room bytes and returns how many, 0 at the
// end, or -1 on failure (having told why).
template <typename ReadSome>
ReadFailure readToEnd(qsizetype sizeHint, qint64 maxSize, QByteArray *bytes, ReadSome readSome)
{
    QByteArray out(sizeHint + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == out.size()) {
            if (done > maxSize)
                return ReadFailure::TooLarge;
            out.resize(qMin<qsizetype>(qsizetype(maxSize) + 1, qMax<qsizetype>(done * 2, 4096)));
        }
        const qsizetype got = readSome(out.data() + done, out.size() - done);
        if (got < 0)
            return ReadFailure::Read;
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

} // namespace

#ifdef Q_OS_WIN

ReadFailure readRegularFile(const QString &path, qint64 maxSize, QByteArray *bytes, QString *error)
{
    if (path.isEmpty())
        return ReadFailure::Open;
    // A folder cannot be opened this way; a device or pipe opens and is told apart by its
    // type before anything is read from it.
    const std::wstring name =
        QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ReadFailure::Open;
    struct Closer
    {
        HANDLE h;
        ~Closer() { CloseHandle(h); }
    } closer{file};
    if (GetFileType(file) != FILE_TYPE_DISK)
        return ReadFailure::NotRegular;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return ReadFailure::Open;
    if (size.QuadPart > maxSize)
        return ReadFailure::TooLarge;

    return readToEnd(qsizetype(size.QuadPart), maxSize, bytes, [&](char *to, qsizetype room) {
        DWORD got = 0;
        if (ReadFile(file, to, DWORD(qMin<qsizetype>(room, 1 << 30)), &got, nullptr))
            return qsizetype(got);
        if (error)
            *error = systemErrorText(GetLastError());
        return qsizetype(-1);
    });
}

#else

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

    return readToEnd(qsizetype(st.st_size), maxSize, bytes, [&](char *to, qsizetype room) {
        ssize_t got;
        do
            got = ::read(fd.get(), to, size_t(room));
        while (got < 0 && errno == EINTR);
        if (got < 0 && error)
            *error = systemErrorReason(errno);
        return qsizetype(got);
    });
}

#endif

} // namespace zenir
