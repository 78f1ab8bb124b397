/*
 * Builds Qt style sheets for menus in six looks chosen by number. One is a flat look given
 * background, text and highlight colours; the other has a coloured icon band down the left edge.
 * apply sets the sheet on a widget, and Qt style sheets carry over to that widget's children,
 * including the menus it owns.
 */
#include "MenuStyle.h"

#include <QString>
#include <QWidget>

namespace MenuStyle {

namespace {

QString plain(const char* background, const char* text, const char* highlight, const char* highlightText) {
    return QStringLiteral(
               "QMenu { background-color: %1; color: %2; border: 1px solid #808080; padding: 2px; }"
               "QMenu::item { padding: 4px 24px 4px 26px; }"
               "QMenu::item:selected { background-color: %3; color: %4; }"
               "QMenu::item:disabled { color: #9a9a9a; }"
               "QMenu::icon { padding-left: 4px; }"
               // A ticked item with an icon shows its tick as a pressed frame round the icon.
               "QMenu::icon:checked { background: %3; border: 1px solid #404040; position: absolute; "
               "top: 1px; right: 1px; bottom: 1px; left: 1px; }"
               "QMenu::separator { height: 1px; background: #b0b0b0; margin: 3px 6px; }")
        .arg(QLatin1String(background), QLatin1String(text), QLatin1String(highlight),
             QLatin1String(highlightText));
}

// The icon column is a band down the menu's left edge, about as wide as the icons.
QString officeXp(const char* band, const char* highlight, const char* frame) {
    // The gradient holds the band colour up to 12% of the width and jumps to white at 12.1%,
    // giving a hard edge instead of a fade. The 30px left padding of items starts their text past
    // the band.
    return QStringLiteral(
               "QMenu { background-color: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:0.12 %1, "
               "stop:0.121 #ffffff, stop:1 #ffffff); border: 1px solid %3; padding: 1px; }"
               "QMenu::item { padding: 4px 24px 4px 30px; border: 1px solid transparent; "
               "background-color: transparent; }"
               "QMenu::item:selected { background-color: %2; border: 1px solid %3; color: #000000; }"
               "QMenu::item:disabled { color: #a0a0a0; }"
               "QMenu::icon { padding-left: 5px; }"
               "QMenu::icon:checked { background: %2; border: 1px solid %3; position: absolute; "
               "top: 1px; right: 1px; bottom: 1px; left: 1px; }"
               "QMenu::separator { height: 1px; background: %3; margin: 2px 4px 2px 30px; }"
               "QMenu::indicator { left: 6px; }")
        .arg(QLatin1String(band), QLatin1String(highlight), QLatin1String(frame));
}

} // namespace

QString styleSheet(int style) {
    // Numbers 1 to 5 pick fixed palettes; 0, negatives and anything above 5 get the default white
    // sheet.
    switch (style) {
    case 1:
        return plain("#f4f4f4", "#000000", "#3a6ea5", "#ffffff");
    case 2:
        return plain("#d4d0c8", "#000000", "#0a246a", "#ffffff");
    case 3:
        return officeXp("#dbe6f7", "#c1d2ee", "#316ac5");
    case 4:
        return officeXp("#e5e5ea", "#d8d8e8", "#75758f");
    case 5:
        return officeXp("#e9ecd8", "#dfe6c1", "#8f9f52");
    default:
        return plain("#ffffff", "#000000", "#cce4f7", "#000000");
    }
}

void apply(QWidget* menuOwner, int style) {
    // A null owner is ignored and nothing is styled.
    if (menuOwner)
        menuOwner->setStyleSheet(styleSheet(style));
}

} // namespace MenuStyle
