#include "DrawWindows.h"

#include "Help.h"
#include "frmConfirmSupplier.h"
#include "frmInfo.h"
#include "frmMain.h"
#include "frmRand2.h"
#include "frmResult.h"

void registerDrawWindows() {
    frmMain::registerWindow(frmMain::Window::Rand2, [](frmMain* main) {
        frmRand2 window(main);
        Help::setTopic(&window, 9);
        bool saved = false;
        QObject::connect(&window, &frmRand2::drawSaved, &window, [&saved] { saved = true; });
        window.exec();
        // A saved new draw closes the draw window; the history then shows the new project.
        if (saved)
            main->openRegistered(frmMain::Window::History);
    });
    frmInfo::registerSteppedList(SteppedList::Kind::DrawResult,
                                 []() -> SteppedList* { return frmResult::instance(); });
    frmInfo::registerSteppedList(SteppedList::Kind::SupplierConfirmation,
                                 []() -> SteppedList* { return frmConfirmSupplier::instance(); });
}
