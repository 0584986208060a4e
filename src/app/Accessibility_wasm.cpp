#include "app/Accessibility.h"

#include <emscripten/val.h>
#include <string>

namespace app {

bool readerMayListen()
{
    return true;
}

// A browser's screen reader speaks what has the browser's focus, which the
// program's controls never have, or what a live region says: the page's
// element "announcements" (role status) gets each step's news as a new
// line, which a reader speaks even when the words are the same as before.
void announce(const QString &news)
{
    using emscripten::val;
    const val document = val::global("document");
    const val region = document.call<val>("getElementById", std::string("announcements"));
    if (region.isNull() || region.isUndefined())
        return;
    val line = document.call<val>("createElement", std::string("p"));
    line.set("textContent", news.toStdString());
    region.call<void>("replaceChildren", line);
}

} // namespace app
