#pragma once

#include <functional>

class QWidget;

// Help pages by topic number. Windows keep their topic in the "helpTopic"
// property; F1 opens the help of the active window.
namespace Help {

void setTopic(QWidget* window, int topic);
int topicOf(const QWidget* window);
void showTopic(int topic);
// F1 anywhere opens the help of the active window.
void installF1Handler();

// The help window registers itself here; tests replace it.
void setViewer(std::function<void(int topic)> viewer);

} // namespace Help
