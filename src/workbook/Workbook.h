#pragma once

#include "Worksheet.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

// A spreadsheet workbook in the Office Open XML format, opened from a template
// (.xltx) or a workbook (.xlsx), edited in memory through its worksheets and
// saved as a workbook that spreadsheet programs open without complaint. Every
// failure is thrown as AppError with a description the user can act on.
class Workbook {
public:
    // Reads the package at `path`.
    static Workbook open(const QString& path);
    // A new workbook with one empty worksheet.
    static Workbook create(const QString& sheetName);

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    QStringList sheetNames() const;
    // The worksheet of that name, compared without regard to case.
    Worksheet& worksheet(const QString& name);

    // Writes the workbook to `path`: as a template when the name ends in
    // ".xltx", otherwise as a workbook. The package goes to a temporary file
    // beside `path` that then replaces it, so a failed save leaves any older
    // file as it was.
    void saveAs(const QString& path);
    // The package saveAs would write.
    QByteArray toBytes(bool asTemplate);

    // The time stamped on the package's entries; the present time unless set.
    void setEntryTime(const QDateTime& moment);

private:
    struct Private;
    explicit Workbook(std::unique_ptr<Private> d);
    void readPackage();

    std::unique_ptr<Private> d;
};
