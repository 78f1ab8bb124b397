#pragma once

// The browser windows of the feedback and announcements pages, installed by
// the program behind the page opener.
namespace WebPages {

// Before the application object exists: the browser engine shares OpenGL
// contexts and shows its own pages in the program's language. The engine
// always keeps its sandbox.
void prepare();

// Makes the page opener show pages in the program's own browser windows; as
// root the pages go to the desktop's browser instead.
void install();

} // namespace WebPages
