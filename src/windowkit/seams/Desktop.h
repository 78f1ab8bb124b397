#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// The desktop around the program: opening files, folders, web and mail links
// with their default applications, and starting other programs. Tests install
// their own to see what would have been opened.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;

    // Opens `url` and tells `failed` when no application took it. The answer
    // may come later (the desktop's opener reports it when it ends), so
    // `failed` must not rely on a window that may have closed meanwhile.
    virtual void openUrlChecked(const QUrl& url, std::function<void()> failed) {
        if (!openUrl(url) && failed)
            failed();
    }

    bool openPath(const QString& path) { return openUrl(QUrl::fromLocalFile(path)); }
    void openPathChecked(const QString& path, std::function<void()> failed) {
        openUrlChecked(QUrl::fromLocalFile(path), std::move(failed));
    }

    // The folder where the office finds a file that no application took: the
    // user's documents folder, else the home folder.
    virtual QString keepingFolder() const;

    static Desktop& instance();
    // Replaces the desktop; nullptr restores the real one. The caller keeps ownership.
    static void setInstance(Desktop* desktop);
};

// Hands a workbook the program has just saved to the desktop's application for
// it. A desktop without one is no fault of the program: the user is told where
// the workbook was saved, with nothing logged and no error report offered: a
// copy in the folder they open every day, rather than the program's private
// working folder.
void openSavedWorkbook(const QString& path);

// Hands a web page to the desktop's browser. Without one the user is told the
// page's address, to copy into a browser elsewhere, as for a workbook.
void openWebPage(const QUrl& address);
