// Built against each store library by the layer check: it must not compile,
// because those libraries do not link QtWidgets.
#include <QWidget>
