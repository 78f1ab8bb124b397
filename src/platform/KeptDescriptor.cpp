#include "KeptDescriptor.h"

#include "GuardedVfs.h"

#include <QFile>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace KeptDescriptor {

namespace {

using Identity = std::pair<dev_t, ino_t>;

struct Descriptor {
    int descriptor;
    QByteArray path; // where the file was when it was opened
};

struct Kept {
    std::mutex mutex;
    std::map<Identity, Descriptor> byFile;
};

// Never destroyed: the descriptors outlive every connection, statics included.
Kept& kept() {
    static Kept* const files = new Kept;
    return *files;
}

bool stillAtItsPath(const Identity& identity, const QByteArray& path) {
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && status.st_dev == identity.first &&
           status.st_ino == identity.second;
}

} // namespace

int of(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    Kept& files = kept();
    const std::lock_guard<std::mutex> lock(files.mutex);
    struct stat status {};
    if (::stat(name.constData(), &status) == 0) {
        const auto found = files.byFile.find({status.st_dev, status.st_ino});
        if (found != files.byFile.end())
            return found->second.descriptor;
    }
    // Opening a descriptor drops no lock; only closing one would.
    const int opened = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (opened < 0)
        return -1;
    // Kept under the identity of the file it opened (another may have been renamed into
    // place since the look above); one that cannot be told apart is kept for good.
    Identity identity{0, ino_t(opened)};
    if (::fstat(opened, &status) == 0)
        identity = {status.st_dev, status.st_ino};
    if (!files.byFile.emplace(identity, Descriptor{opened, name}).second)
        files.byFile.emplace(Identity{0, ino_t(opened)}, Descriptor{opened, name});
    return opened;
}

void closeReplaced() {
    Kept& files = kept();
    const std::lock_guard<std::mutex> lock(files.mutex);
    for (auto file = files.byFile.begin(); file != files.byFile.end();) {
        const Identity& identity = file->first;
        const bool closed = identity.first != 0 && !stillAtItsPath(identity, file->second.path) &&
                            GuardedVfs::whileNotOpen(identity.first, identity.second,
                                                     [&] { ::close(file->second.descriptor); });
        file = closed ? files.byFile.erase(file) : std::next(file);
    }
}

} // namespace KeptDescriptor
