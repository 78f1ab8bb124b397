#pragma once

#include <QString>
#include <exception>

// An error with the three things every error report names: what went wrong,
// which component raised it, and its number. Thrown by the platform layers and
// caught by the window procedure that reports it.
class AppError : public std::exception {
public:
    AppError(QString description, QString source, qint64 number)
        : m_description(std::move(description))
        , m_source(std::move(source))
        , m_number(number)
        , m_what(m_description.toUtf8()) {}

    // What the maker needs to find the fault, in the program's own terms; logged with
    // the report, never shown (the description is what the office reads).
    AppError withDetail(QString detail) const {
        AppError error = *this;
        error.m_detail = std::move(detail);
        return error;
    }

    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    qint64 number() const { return m_number; }
    const QString& detail() const { return m_detail; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    QString m_source;
    qint64 m_number;
    QString m_detail;
    QByteArray m_what;
};
