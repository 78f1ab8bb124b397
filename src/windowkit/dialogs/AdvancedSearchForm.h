#pragma once

#include "WindowGeometry.h"

#include <QDialog>

class QGridLayout;
class QLineEdit;
class QPushButton;

// The form of an advanced search window ("高级搜索"): captions and boxes in two
// columns, a line, and the buttons that clear the conditions, search and
// close. Modeless over the window whose list it searches, it stays open after
// each search; closing it forgets the conditions. One is open at a time.
class AdvancedSearchForm : public QDialog {
    Q_OBJECT
public:
    // Esc and the cancel button close the form.
    void reject() override;

protected:
    AdvancedSearchForm(QWidget* owner, const QString& clearCaption, int helpTopic);

    // Opens the form over `owner`, or brings the open one forward with its conditions.
    template <class Form, class Owner> static Form* showOver(Owner* owner) {
        if (Form* open = Form::instance()) {
            bringToFront(open);
            return open;
        }
        auto* form = new Form(owner);
        static_cast<AdvancedSearchForm*>(form)->loadWindow();
        form->showCentredOver(owner);
        return form;
    }

    virtual void loadWindow() = 0;

    // A row of two captions with their boxes, or of one caption with a box over the whole width.
    void addPair(QWidget* leftCaption, QWidget* leftBox, QWidget* rightCaption, QWidget* rightBox);
    void addWhole(QWidget* caption, QWidget* box);
    // The grid for rows of their own, and the row they go in; nextRow() moves on.
    QGridLayout* grid() const { return m_grid; }
    int row() const { return m_row; }
    void nextRow() { ++m_row; }
    // Puts the rows above the line and the buttons.
    void finishLayout();

    // The box shows its text cleaned as the search uses it; that text.
    static QString cleanBox(QLineEdit* box);

    void closeEvent(QCloseEvent* event) override;

    QPushButton* cmdClear;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

private:
    void showCentredOver(const QWidget* owner);

    QGridLayout* m_grid;
    int m_row = 0;
};
