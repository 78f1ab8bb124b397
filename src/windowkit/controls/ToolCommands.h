#pragma once

#include "MenuIcons.h"

#include <QAction>
#include <QObject>
#include <QToolBar>
#include <array>
#include <cstddef>

// A window's toolbar built from an enumeration of its commands, as the main
// window's commands are: a table gives each command's button (its object name,
// caption, picture and tooltip) in toolbar order, and a click hands the window
// the command itself, which its handler switches on, so that a command left
// unhandled is a compiler warning rather than a button that does nothing.
namespace ToolCommands {

template <typename Command> struct Button {
    Command command;
    MenuIcons::ToolButton look;
};

// A window's buttons, one per command, in the order of the enumeration.
template <typename Command, std::size_t N> using Table = std::array<Button<Command>, N>;

// Whether `table` lists every command from the first to `last` once, in the enumeration's order.
template <typename Command, std::size_t N>
constexpr bool coversInOrder(const Table<Command, N>& table, Command last) {
    if (N != std::size_t(last) + 1)
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (std::size_t(table[i].command) != i)
            return false;
    return true;
}

// The actions of a window's buttons, by command.
template <typename Command, std::size_t N> class Actions {
public:
    QAction* operator[](Command command) const { return m_actions[std::size_t(command)]; }
    QAction*& operator[](Command command) { return m_actions[std::size_t(command)]; }

private:
    std::array<QAction*, N> m_actions{};
};

// Adds the table's buttons to `bar` in order, each action named by its key; a
// click on one calls `clicked(command)` while `receiver` lives.
template <typename Command, std::size_t N, typename Clicked>
Actions<Command, N> addButtons(QToolBar* bar, const Table<Command, N>& table, const QObject* receiver,
                               Clicked clicked) {
    Actions<Command, N> actions;
    for (const Button<Command>& button : table) {
        QAction* action = MenuIcons::addToolButton(bar, button.look);
        QObject::connect(action, &QAction::triggered, receiver,
                         [clicked, command = button.command] { clicked(command); });
        actions[button.command] = action;
    }
    return actions;
}

} // namespace ToolCommands
