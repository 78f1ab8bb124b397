#include "FileListTexts.h"

#include <QFileSystemModel>

namespace {

// The file dialog's columns.
constexpr int kSizeColumn = 1;
constexpr int kKindColumn = 2;

} // namespace

QString FileListTexts::sizeText(qint64 bytes) {
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    double amount = double(bytes) / 1024.0;
    int unit = 0;
    while (amount >= 1024.0 && unit < 3) {
        amount /= 1024.0;
        ++unit;
    }
    // Whole numbers from 100 up, one decimal below, as a file list shows them.
    return QStringLiteral("%1 %2").arg(QString::number(amount, 'f', amount >= 100.0 ? 0 : 1),
                                       QLatin1String(kUnits[unit]));
}

QString FileListTexts::kindText(const QString& suffix) {
    return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
}

QVariant FileListTexts::data(const QModelIndex& index, int role) const {
    const int column = index.column();
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (column != kSizeColumn && column != kKindColumn))
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (files->isDir(source))
        return column == kKindColumn ? QVariant(QStringLiteral("文件夹"))
                                     : QIdentityProxyModel::data(index, role);
    if (column == kSizeColumn)
        return sizeText(files->size(source));
    return kindText(files->fileInfo(source).suffix());
}
