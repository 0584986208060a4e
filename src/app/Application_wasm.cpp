#include "app/Application.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QTimer>
#include <QWidget>
#include <emscripten.h>

namespace app {

void installFontSubstitutions()
{
    // A page has no system fonts and Qt brings only DejaVu Sans, wider than
    // Arial: the program carries Liberation Sans, drawn to Arial's measures.
    for (const char *face : {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(face));
    for (const char *family : {"Arial", "MS Sans Serif"})
        QFont::insertSubstitution(QString::fromLatin1(family), QStringLiteral("Liberation Sans"));
}

// The page is the display.
bool haveDisplay()
{
    return true;
}

void showOnScreen(QWidget *window, bool modal)
{
    // The page is the screen. Left to itself the toolkit shows every window
    // full screen there, without its caption and close box: the two main
    // windows fill the page with their title bars, as maximised windows
    // follow every change of the page's size, and a modal window keeps its
    // size and place over them.
    if (modal)
        window->showNormal();
    else
        window->showMaximized();
}

void endProgram(int status)
{
    // The browser's loop outlives the application's: ending the runtime is
    // what tells the page that the program has ended. The windows that
    // unloaded are destroyed first.
    QTimer::singleShot(0, QCoreApplication::instance(), [status] { emscripten_force_exit(status); });
}

} // namespace app
