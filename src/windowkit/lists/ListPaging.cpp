/*
 * Turns a page command index into the page to show, prompting for a number when the command is the
 * page-number prompt.
 */
#include "ListPaging.h"

#include "InputDialogs.h"

#include <QRegularExpression>
#include <cmath>

namespace {

std::optional<qint64> askPage(qint64 currPage, qint64 pageCount, int helpTopic) {
    QString typed = QString::number(currPage);
    if (!frmInput::InputData(QStringLiteral("请输入页码(&P):\n\n1 <= 页码 <= ") + QString::number(pageCount),
                             QStringLiteral("输入页码"), typed, 2, helpTopic))
        return std::nullopt;
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    // The leading number of the text; none counts as 0.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = leadingNumber.match(typed);
    const double number = match.hasMatch() ? match.captured(0).toDouble() : 0;
    if (number <= 0 || number > double(pageCount) || number == double(currPage))
        return std::nullopt;
    // Halves go to the even neighbour.
    const qint64 page = qint64(std::nearbyint(number));
    return page >= 1 ? std::optional<qint64>(page) : std::nullopt;
}

} // namespace

std::optional<qint64> pageCommandTarget(int index, qint64 currPage, qint64 pageCount, int helpTopic) {
    switch (index) {
    case 0:
        // Each command gives nothing when it would not move the page; indices not listed also give
        // nothing.
        return currPage >= 2 ? std::optional<qint64>(currPage - 1) : std::nullopt;
    case 1:
        return currPage < pageCount ? std::optional<qint64>(currPage + 1) : std::nullopt;
    case 3:
        return currPage >= 2 ? std::optional<qint64>(1) : std::nullopt;
    case 4:
        return currPage < pageCount ? std::optional<qint64>(pageCount) : std::nullopt;
    case 6:
        return askPage(currPage, pageCount, helpTopic);
    default:
        return std::nullopt;
    }
}
