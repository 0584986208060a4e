#pragma once
// Program start-up: the application object, the fonts the windows are designed
// with, and the first window. The program ends when its last window unloads.

#include <functional>

class QApplication;
class QWidget;

namespace app {

// What differs between the platforms lives in Application_<platform>.cpp,
// one file each, chosen in CMake.

// Makes "Arial" and "MS Sans Serif" resolve to a metric-compatible sans.
void installFontSubstitutions();

// Whether a display is reachable.
bool haveDisplay();

// Shows a window of the program that is not shown yet, modal or not, as the
// platform shows it.
void showOnScreen(QWidget *window, bool modal);

// Ends the program with the status given, once the step under way has
// finished; called when the last window has unloaded.
void endProgram(int status);

// Starts the toolkit, shows the first window and runs until the last window unloads.
int run(int argc, char *argv[], const std::function<void()> &showFirstWindow);

} // namespace app
