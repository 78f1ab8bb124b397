// Times the workbook layer on the size of the largest export: a worksheet of
// 30,000 rows and 20 columns of text and numbers, one font colour on every
// other row, saved as a workbook.
//
// workbookbench [output file]   (default: a file in the temp folder, removed afterwards)

#include "AppError.h"
#include "Workbook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    const bool keep = argc > 1;
    const QString file =
        keep ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("workbookbench.xlsx"));
    constexpr int rows = 30000;
    constexpr int columns = 20;
    try {
        QElapsedTimer timer;
        timer.start();
        Workbook workbook = Workbook::create(QStringLiteral("Supplier"));
        Worksheet& sheet = workbook.worksheet(QStringLiteral("Supplier"));
        for (int row = 1; row <= rows; ++row) {
            const bool paused = row % 2 == 0;
            for (int column = 1; column <= columns; ++column) {
                if (paused)
                    sheet.setFontColor(row, column, QColor(0x80, 0x80, 0x80));
                if (column % 5 == 0)
                    sheet.setNumber(row, column, row * 1.5 + column);
                else
                    sheet.setText(row, column, QStringLiteral("供应商%1-%2 联系地址").arg(row).arg(column));
            }
        }
        const qint64 filled = timer.elapsed();
        workbook.saveAs(file);
        const qint64 saved = timer.elapsed();
        std::printf("%d rows x %d columns: filled in %lld ms, saved in %lld ms, total %lld ms, %lld bytes\n",
                    rows, columns, static_cast<long long>(filled), static_cast<long long>(saved - filled),
                    static_cast<long long>(saved), static_cast<long long>(QFileInfo(file).size()));
        timer.restart();
        Workbook reopened = Workbook::open(file);
        const QString last = reopened.worksheet(QStringLiteral("Supplier")).text(rows, 1);
        std::printf("read back in %lld ms (last row: %s)\n", static_cast<long long>(timer.elapsed()),
                    last.toUtf8().constData());
    } catch (const AppError& error) {
        std::fprintf(stderr, "workbookbench: %s\n", error.description().toUtf8().constData());
        return 1;
    }
    if (!keep)
        QFile::remove(file);
    return 0;
}
