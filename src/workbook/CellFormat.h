#pragma once

#include <QColor>
#include <QString>

enum class HorizontalAlignment { General, Left, Center, Right, Fill, Justify, CenterContinuous, Distributed };
enum class VerticalAlignment { Bottom, Center, Top, Justify, Distributed };
enum class BorderEdge { Top, Bottom, Left, Right };
// The line weights a spreadsheet program offers for a cell's edge.
enum class BorderWeight { None, Hairline, Thin, Medium, Thick };

// What a cell's style says, read back from the workbook's styles.
struct CellFormat {
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool strikeThrough = false;
    QColor fontColor; // invalid for automatic or theme colours
    QColor fillColor; // invalid without a solid fill of its own
    BorderWeight top = BorderWeight::None;
    BorderWeight bottom = BorderWeight::None;
    BorderWeight left = BorderWeight::None;
    BorderWeight right = BorderWeight::None;
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool wrapText = false;
    QString numberFormat; // the format code; "General" by default

    BorderWeight border(BorderEdge edge) const {
        switch (edge) {
        case BorderEdge::Top:
            return top;
        case BorderEdge::Bottom:
            return bottom;
        case BorderEdge::Left:
            return left;
        case BorderEdge::Right:
            return right;
        }
        return BorderWeight::None;
    }
};
