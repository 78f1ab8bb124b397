#include "FileTypeTexts.h"

#include <cstring>

QString FileTypeTexts::translate(const char* context, const char* sourceText, const char*, int) const {
    if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0)
        return QString();
    static const struct {
        const char* english;
        const char* chinese;
    } kTexts[] = {{"Folder", "文件夹"}, {"File", "文件"}, {"Drive", "驱动器"}, {"%1 File", "%1 文件"}};
    for (const auto& text : kTexts) {
        if (std::strcmp(sourceText, text.english) == 0)
            return QString::fromUtf8(text.chinese);
    }
    return QString();
}
