#include "KeptDescriptor.h"

#include <QFile>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <utility>

namespace KeptDescriptor {

namespace {

using Identity = std::pair<dev_t, ino_t>;

struct Kept {
    std::mutex mutex;
    std::map<Identity, int> byFile;
};

// Never destroyed: the descriptors outlive every connection, statics included.
Kept& kept() {
    static Kept* const files = new Kept;
    return *files;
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
            return found->second;
    }
    // Opening a descriptor drops no lock; only closing one would.
    const int opened = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (opened < 0)
        return -1;
    // Kept under the identity of the file it opened (another may have been renamed into
    // place since the look above); one that cannot be told apart is kept all the same.
    Identity identity{0, ino_t(opened)};
    if (::fstat(opened, &status) == 0)
        identity = {status.st_dev, status.st_ino};
    if (!files.byFile.emplace(identity, opened).second)
        files.byFile.emplace(Identity{0, ino_t(opened)}, opened);
    return opened;
}

} // namespace KeptDescriptor
