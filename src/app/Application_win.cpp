#include "app/Application.h"

#include <QCoreApplication>

namespace app {

// Windows has both of the design's fonts.
void installFontSubstitutions() {}

// A Windows program always has its desktop.
bool haveDisplay()
{
    return true;
}

void endProgram(int status)
{
    QCoreApplication::exit(status);
}

} // namespace app
