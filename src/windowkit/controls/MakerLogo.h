#pragma once

class QWidget;

// The maker's name "Dravolen" in grey over a white shadow, as the windows show it in a corner.
QWidget* makerLogo();
