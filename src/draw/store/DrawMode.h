#pragma once

// What the draw and result windows are opened for.
enum class DrawMode {
    New,           // a new draw, saved as a new project
    Supplementary, // more suppliers drawn into a saved project (`reRndNo`)
    ModifyProject, // the result window edits a saved project's own data
};
