#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The values of one rolling draw and the ones already drawn. Picks come from
// the program's one random source.
class DrawPicker {
public:
    explicit DrawPicker(QStringList values = {});

    const QStringList& values() const { return m_values; }
    // Drawn texts in the order they were drawn (restored ones first); these may
    // include texts that are no longer values of the draw.
    const QStringList& drawn() const { return m_drawn; }
    void markDrawn(const QString& value);

    // Any value, for the rolling rows.
    QString anyValue() const;
    // A value not drawn yet, uniform among those; empty when the draw is over.
    QString pickUndrawn() const;
    // Every value has been drawn.
    bool isOver() const;

private:
    QStringList m_values;
    QStringList m_drawn;
    QSet<QString> m_drawnSet;
};
