/*
 * Unix start-up helpers: maps the design's fonts to Liberation Sans, checks that a display is
 * reachable, shows windows plainly and ends the event loop with a status.
 */
#include "app/Application.h"

#include <QCoreApplication>
#include <QFont>
#include <QWidget>

namespace app {

void installFontSubstitutions()
{
    // Liberation Sans is drawn to Arial's measures, so the captions fit as designed.
    for (const char *family : {"Arial", "MS Sans Serif"})
        QFont::insertSubstitution(QString::fromLatin1(family), QStringLiteral("Liberation Sans"));
}

bool haveDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform other than X or Wayland, such as "offscreen", needs neither display variable, so
    // it counts as reachable.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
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
