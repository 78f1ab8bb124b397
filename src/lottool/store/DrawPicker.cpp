#include "DrawPicker.h"

#include "RandomSource.h"

DrawPicker::DrawPicker(QStringList values)
    : m_values(std::move(values)) {}

void DrawPicker::markDrawn(const QString& value) {
    m_drawn.append(value);
    m_drawnSet.insert(value);
}

QString DrawPicker::anyValue() const {
    if (m_values.isEmpty())
        return QString();
    return m_values.at(qsizetype(RandomSource::instance().bounded(quint64(m_values.size()))));
}

QString DrawPicker::pickUndrawn() const {
    // Choosing among the remaining values directly keeps the pick uniform and
    // bounded in time however few values are left.
    QStringList remaining;
    for (const QString& value : m_values)
        if (!m_drawnSet.contains(value))
            remaining.append(value);
    if (remaining.isEmpty())
        return QString();
    return remaining.at(qsizetype(RandomSource::instance().bounded(quint64(remaining.size()))));
}

bool DrawPicker::isOver() const {
    for (const QString& value : m_values)
        if (!m_drawnSet.contains(value))
            return false;
    return true;
}
