#pragma once

// How a worksheet prints: paper, orientation, margins (inches, as the package
// keeps them) and how many pages the sheet is fitted to.
struct PageSetup {
    static constexpr int paperA4 = 9;

    int paperSize = paperA4;
    bool landscape = false;
    // Pages across and down the sheet is shrunk to; 0 on both prints at full size.
    int fitToWidth = 1;
    int fitToHeight = 1;
    double leftMargin = 0.7;
    double rightMargin = 0.7;
    double topMargin = 0.75;
    double bottomMargin = 0.75;
    double headerMargin = 0.3;
    double footerMargin = 0.3;
    bool centerHorizontally = false;
};
