#pragma once

#include <functional>

class QWidget;

// Help pages by topic number. Windows keep their topic in the "helpTopic"
// property; F1 opens the help of the active window.
namespace Help {

void setTopic(QWidget* window, int topic);
int topicOf(const QWidget* window);
// Opens the page of `topic` in front of `from`, the window that asks for it (none
// for a help page without a window of its own).
void showTopic(int topic, QWidget* from = nullptr);
// F1 anywhere opens the help of the active window, in front of it.
void installF1Handler();

// The help window registers itself here; tests replace it.
void setViewer(std::function<void(int topic, QWidget* from)> viewer);

} // namespace Help
