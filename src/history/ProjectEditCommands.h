#pragma once

// Gives the history window the project edit, the supplementary draw and the advanced project search.
void registerProjectEditCommands();
