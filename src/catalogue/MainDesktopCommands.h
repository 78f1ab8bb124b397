#pragma once

// The main window's commands that hand a file, a folder, a web page or a
// program to the desktop: the accessories, the Word documents, the support
// site and the folder of background pictures.
namespace MainDesktopCommands {

// The text editor (true) or the calculator; says so when neither is found.
void startAccessory(bool textEditor);
// The documents 1 to 4: introduction, licence, help, daily tips.
void openWordDocument(int index);
void openSupportSite();
// The folder of the background pictures and its read-me, for the user's own pictures.
void openPictureFolder();

} // namespace MainDesktopCommands
