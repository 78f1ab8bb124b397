#include "DrawWindows.h"

#include "Help.h"
#include "frmConfirmSupplier.h"
#include "frmInfo.h"
#include "frmMain.h"
#include "frmRand2.h"
#include "frmResult.h"

#include <QPointer>

void registerDrawWindows() {
    frmMain::registerWindow(frmMain::Window::Rand2, [](frmMain* main) {
        frmRand2 window(main, main->session(), drawHostOf(*main));
        Help::setTopic(&window, 9);
        connectToMainWindow(window, *main);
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

DrawHost drawHostOf(const frmMain& main) {
    DrawHost host;
    host.treeClasses = [window = &main](QChar kind, int parentIndex) {
        QList<DrawHost::TreeClass> classes;
        for (const frmMain::ClassNode& node : window->classNodes(kind, parentIndex))
            classes.append({node.id, node.nodeIndex, node.name});
        return classes;
    };
    host.listStyle = main.listStyleSheet();
    return host;
}

void connectToMainWindow(frmRand2& draw, frmMain& main) {
    QObject::connect(&draw, &frmRand2::viewSupplierRequested, &main,
                     [&main](qint64 id) { main.viewSupplier(id, SteppedList::Kind::DrawResult); });
}

void connectToMainWindow(frmConfirmSupplier& confirmation, frmMain& main) {
    QObject::connect(&confirmation, &frmConfirmSupplier::viewSupplierRequested, &main,
                     [&main](qint64 id) { main.viewSupplier(id, SteppedList::Kind::SupplierConfirmation); });
    QObject::connect(&confirmation, &frmConfirmSupplier::printSupplierRequested, &main,
                     &frmMain::printSupplierById);
    QObject::connect(&confirmation, &frmConfirmSupplier::saved, &main, &frmMain::refreshShownRows);
}

DrawWindowLinks drawWindowLinksOf(frmMain& main) {
    const QPointer<frmMain> window(&main);
    return {drawHostOf(main),
            [window](frmRand2& draw) {
                if (window)
                    connectToMainWindow(draw, *window);
            },
            [window](frmConfirmSupplier& confirmation) {
                if (window)
                    connectToMainWindow(confirmation, *window);
            }};
}
