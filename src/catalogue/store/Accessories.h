#pragma once

#include <QString>
#include <QStringList>

// The desktop's text editor and calculator, found from a short list of known
// programs; Support/Tenvora.ini ([Tools] Notepad=, Calc=) may name others first.
namespace Accessories {

enum class Kind { TextEditor, Calculator };

QStringList candidates(Kind kind);
// The full path of the first candidate found, or empty.
QString find(Kind kind);

} // namespace Accessories
