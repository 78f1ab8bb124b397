#pragma once

// Gives the history window the confirmation of a project's drawn suppliers, archiving and removal.
void registerConfirmationCommands();
