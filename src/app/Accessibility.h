#pragma once
// What a screen reader hears of the program through the platform's
// accessibility bridge (AT-SPI on Linux). Every bank button is a push button
// named by its caption, and every label is read by its caption. Each control
// may also carry a description, which its window writes (Form's
// accessibleDescription) and keeps up to date. Notices of changed names go
// out only for names that changed on a window already shown. A press through
// the bridge confirms a bank button as a mouse press does. Focus and enabled
// state are the widgets' own.

#include <QString>

class QWidget;

namespace app {

class Form;

// Registers the program's accessible interfaces. Call it once, after the
// application object exists and before any window is built: the toolkit
// settles a widget's interface when the widget is created.
void installAccessibility();

// The description read for a control, empty for a control that has none.
QString accessibleDescription(const QWidget *control);

// What differs between the platforms lives in Accessibility_<platform>.cpp,
// one file each, chosen in CMake; the desktop's bridges need nothing of it.

// Whether a screen reader may be listening: on the desktop once one has
// connected to the bridge; in a page always, as a page cannot tell, and its
// reader speaks the live region below.
bool readerMayListen();

// Also tells the news of a step, as one line of text, where the platform
// wants it besides its accessibility bridge: in a page, the live region that
// the browser's screen reader speaks.
void announce(const QString &news);

// Tells a listening screen reader, once the step under way has finished,
// which of the window's descriptions changed that it would read now: those of
// its labels, and that of the button with the focus, which takes the focus
// again as a new object so that every reader hears it. Any other control's
// changed description is sent when it takes the focus, just before the focus
// event, which is itself held until the step has finished.
void descriptionsChanged(const Form &window);

} // namespace app
