#pragma once

#include "AppError.h"

#include <QString>
#include <functional>

class QWidget;
class Session;

// How a handler reports an error (the procedure's own choice).
enum class ReportVariant {
    Full,               // logged; the report and the offer to send it to the maker
    ReportWithoutOffer, // logged; the report alone
    ReportNotLogged,    // the report alone, not logged (before anyone is logged in)
    DescriptionWithLog, // the report logged; only the error's description shown
    DescriptionAlone,   // only the description shown, nothing logged
};

struct ErrorContext {
    QString location; // the procedure's location label
    QString sql;      // the query a list loader was running, if any
    QWidget* windowToEnable = nullptr;
    ReportVariant variant = ReportVariant::Full;
    bool untitled = false; // the box shows the program's title instead of "错误"
};

// "错误位置:<label>  错误描述:<description>  错误对象:<source>  错误号:<number>[ SQL语句:<sql>]"
QString errorReportText(const AppError& error, const QString& location, const QString& sql = QString());

// The one way a window reports an unexpected error: log, show, offer to send,
// and enable again the window the procedure had disabled. A report that is logged
// goes into the operation log through `session`, the session of the window that
// reports it (its connection and its user), whichever other window is open; when the
// entry cannot be written (no connection open) the report is shown all the same.
// An error's detail ("  内部详情:<detail>") follows the report in the log and in
// what is sent to the maker, never in the box.
void reportError(const Session& session, const AppError& error, const ErrorContext& context);

// The main window receives the reports the user chose to send. Until it
// registers, a Yes to the offer sends nothing.
void setFeedbackHandOff(std::function<void(const QString& report)> handOff);

// An AppError as it is; any other exception wrapped so that it can be reported the same way.
AppError asAppError(const std::exception& exception);
