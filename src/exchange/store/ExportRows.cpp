#include "ExportRows.h"

#include "Database.h"

#include <QByteArray>
#include <cstring>

qint64 ExportRows::bytes() const {
    return qint64(m_cells.size() * sizeof(Cell) + m_texts.size() * sizeof(char16_t));
}

void ExportRows::append(const RowView& row) {
    if (m_columns == 0) {
        m_columns = row.columnCount();
        for (int column = 0; column < m_columns; ++column)
            m_names << row.columnName(column);
    }
    for (int column = 0; column < m_columns; ++column) {
        Cell cell;
        const QVariant value = row.value(column);
        switch (value.typeId()) {
        case QMetaType::LongLong:
            cell.type = Type::Integer;
            cell.payload = value.toLongLong();
            break;
        case QMetaType::Double: {
            cell.type = Type::Real;
            const double real = value.toDouble();
            std::memcpy(&cell.payload, &real, sizeof real);
            break;
        }
        case QMetaType::QString: {
            const QString text = value.toString();
            cell.type = Type::Text;
            cell.length = quint32(text.size());
            cell.payload = qint64(m_texts.size());
            m_texts.insert(m_texts.end(), text.utf16(), text.utf16() + text.size());
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            cell.type = Type::Blob;
            cell.length = quint32(bytes.size());
            cell.payload = qint64(m_texts.size());
            // Held two bytes to a unit, the last one padded.
            std::vector<char16_t> units(size_t((bytes.size() + 1) / 2), 0);
            std::memcpy(units.data(), bytes.constData(), size_t(bytes.size()));
            m_texts.insert(m_texts.end(), units.begin(), units.end());
            break;
        }
        default:
            break;
        }
        m_cells.push_back(cell);
    }
}

const ExportRows::Cell& ExportRows::cell(qint64 row, int column) const {
    return m_cells[size_t(row * m_columns + column)];
}

bool ExportRows::isNull(qint64 row, int column) const {
    return cell(row, column).type == Type::Null;
}

bool ExportRows::isReal(qint64 row, int column) const {
    return cell(row, column).type == Type::Real;
}

QVariant ExportRows::value(qint64 row, int column) const {
    const Cell& at = cell(row, column);
    switch (at.type) {
    case Type::Integer:
        return QVariant(qlonglong(at.payload));
    case Type::Real: {
        double real = 0;
        std::memcpy(&real, &at.payload, sizeof real);
        return QVariant(real);
    }
    case Type::Text:
        return QVariant(text(row, column));
    case Type::Blob:
        return QVariant(QByteArray(reinterpret_cast<const char*>(m_texts.data() + at.payload), at.length));
    case Type::Null:
        break;
    }
    return QVariant();
}

QString ExportRows::text(qint64 row, int column) const {
    const Cell& at = cell(row, column);
    if (at.type == Type::Text)
        return QString(reinterpret_cast<const QChar*>(m_texts.data() + at.payload), qsizetype(at.length));
    if (at.type == Type::Null)
        return QString();
    return value(row, column).toString();
}
