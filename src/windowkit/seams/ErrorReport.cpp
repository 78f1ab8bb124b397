#include "ErrorReport.h"

#include "DataFileRoom.h"
#include "MessageBox.h"
#include "OperationLog.h"
#include "Session.h"

#include <QWidget>

namespace {

std::function<void(const QString&)>& feedbackHandOff() {
    static std::function<void(const QString&)> handOff;
    return handOff;
}

// On the reporting window's session. A log that cannot be written (its connection
// closed, the file in use) does not keep the report from being shown.
void logReport(const Session& session, const QString& report) {
    if (!session.connected())
        return;
    try {
        writeLog(session, report, LogError);
    } catch (const AppError&) {
    }
}

const QString kOffer = QStringLiteral("是否将本错误信息提交给开发商DRAVOLEN，以便下个版本更正此错误？");

} // namespace

QString errorReportText(const AppError& error, const QString& location, const QString& sql) {
    QString report = QStringLiteral("错误位置:") + location + QStringLiteral("  错误描述:") +
                     error.description() + QStringLiteral("  错误对象:") + error.source() +
                     QStringLiteral("  错误号:") + QString::number(error.number());
    if (!sql.isEmpty())
        report += QStringLiteral(" SQL语句:") + sql;
    return report;
}

void reportError(const Session& session, const AppError& error, const ErrorContext& context) {
    // A table at its bound is the user's to hear about, not a fault to report.
    if (DataFileRoom::isRefusal(error)) {
        MessageBox::warning(error.description(), QStringLiteral("警告"));
        if (context.windowToEnable)
            context.windowToEnable->setEnabled(true);
        return;
    }
    // Both texts are taken before anything else runs, so a failing log write cannot change them.
    const QString report = errorReportText(error, context.location, context.sql);
    // The detail is the maker's: in the log and in what is sent, not in the box.
    const QString loggedReport =
        error.detail().isEmpty() ? report : report + QStringLiteral("  内部详情:") + error.detail();
    const QString description = error.description();
    const QString title = context.untitled ? QString() : QStringLiteral("错误");

    switch (context.variant) {
    case ReportVariant::Full:
        logReport(session, loggedReport);
        if (MessageBox::show(report + QStringLiteral("\n\n") + kOffer, QMessageBox::Yes | QMessageBox::No,
                             MessageBox::Icon::Critical, title, QMessageBox::Yes) == QMessageBox::Yes &&
            feedbackHandOff())
            feedbackHandOff()(loggedReport);
        break;
    case ReportVariant::ReportWithoutOffer:
        logReport(session, loggedReport);
        MessageBox::error(report, title);
        break;
    case ReportVariant::ReportNotLogged:
        MessageBox::error(report, title);
        break;
    case ReportVariant::DescriptionWithLog:
        logReport(session, loggedReport);
        MessageBox::error(description, title);
        break;
    case ReportVariant::DescriptionAlone:
        MessageBox::error(description, title);
        break;
    }
    if (context.windowToEnable)
        context.windowToEnable->setEnabled(true);
}

void setFeedbackHandOff(std::function<void(const QString&)> handOff) {
    feedbackHandOff() = std::move(handOff);
}

AppError asAppError(const std::exception& exception) {
    // An error of ours already names its source and number; only a foreign one is wrapped.
    if (const auto* own = dynamic_cast<const AppError*>(&exception))
        return *own;
    return AppError(QString::fromLocal8Bit(exception.what()), QStringLiteral("Tenvora"), -1);
}
