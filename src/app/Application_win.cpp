#include "app/Application.h"

#include <QCoreApplication>
#include <QWidget>

namespace app {

// Windows has both of the design's fonts.
void installFontSubstitutions() {}

// A Windows program always has its desktop.
bool haveDisplay()
{
    return true;
}

void showOnScreen(QWidget *window, bool)
{
    window->show();
}

void endProgram(int status)
{
    QCoreApplication::exit(status);
}

} // namespace app
