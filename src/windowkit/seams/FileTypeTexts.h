#pragma once

#include <QTranslator>

// Qt's Chinese translation leaves the file dialog's kinds of entry ("Folder",
// "File", "Drive") in English; this supplies them. Installed after Qt's own
// translation, it is asked first and answers only for those texts.
class FileTypeTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
