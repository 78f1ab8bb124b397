#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <functional>

// The small modal dialogs that ask for a value on behalf of other windows.
// Each InputData fills its dialog, shows it modally and, when the user
// confirms, hands back the entered values; otherwise the arguments stay.

// One text. `lines` (1 to 3) is the height of the prompt.
class frmInput {
public:
    static bool InputData(const QString& prompt, const QString& title, QString& text, int lines = 1,
                          int helpTopic = 0, int maxLength = 100);
};

// A text and a whole-number sort order.
class frmInput2 {
public:
    static bool InputData(const QString& prompt, const QString& title, QString& text, int& sort,
                          int helpTopic = 0);
};

// A text, a sort order and an icon, chosen from `icons` (numbered from 1).
class frmInputICON {
public:
    static bool InputData(const QString& prompt, const QString& title, QString& text, int& sort, int& icon,
                          const QList<QIcon>& icons, int helpTopic = 0);
};

// Tests answer the dialogs through this seam.
namespace InputDialogs {

enum class Kind { Text, TextAndSort, TextSortAndIcon };

struct Request {
    Kind kind;
    QString prompt;
    QString title;
    int helpTopic = 0;
    int lines = 1;       // prompt lines of the one-text dialog
    int maxLength = 100; // characters the text box takes
    // In: the proposal. Out: what the user entered.
    QString text;
    int sort = 0;
    int icon = 1;
};

using Handler = std::function<bool(Request&)>;
void setHandler(Handler handler);

// The sort order typed into the box: a number (optional sign and blanks,
// digits, decimal point, exponent), rounded half to even; false when it is
// not a number or lies outside the 32-bit range.
bool parseSortOrder(const QString& typed, int* sort);

} // namespace InputDialogs
