#include "app/Accessibility.h"

#include <QAccessible>

namespace app {

bool readerMayListen()
{
    return QAccessible::isActive();
}

// Orca and UI Automation hear each step through the focus notice alone.
void announce(const QString &) {}

} // namespace app
