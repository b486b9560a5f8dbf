#include "base/filelock.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int FileLock::createLocked(const QString& path, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("Cannot create %1: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    if (!lock(fd)) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("Cannot lock %1.").arg(path);
        return -1;
    }
    return fd;
}

bool FileLock::lock(int fd)
{
    // flock, unlike fcntl locks, belongs to the open file and is left alone
    // when SQLite opens and closes the same file in this process.
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool FileLock::isLocked(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

void FileLock::release(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}
