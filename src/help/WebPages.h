#pragma once

// The browser windows of the feedback and announcements pages, installed by
// the program behind the page opener.
namespace WebPages {

// Before the application object exists: the browser engine shares OpenGL
// contexts, and runs without Chromium's sandbox when the program runs as root
// (the sandbox refuses root).
void prepare();

// Makes the page opener show pages in the program's own browser windows.
void install();

} // namespace WebPages
