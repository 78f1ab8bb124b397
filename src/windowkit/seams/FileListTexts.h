#pragma once

#include <QIdentityProxyModel>

// The file dialog's list as the program speaks: a file's kind as "XLSX 文件"
// (the system's names of kinds are English, and "unknown" for a kind it does
// not know), its size in 字节, KB, MB or GB.
class FileListTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    static QString sizeText(qint64 bytes);
    static QString kindText(const QString& suffix);
};
