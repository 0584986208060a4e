#!/usr/bin/env python3
"""Drives Pinnuvo's page in a real browser through WebDriver, for the shell
check tests/web/web-check.sh: it reads commands on standard input, one a
line, and answers each with one line, "ok" and what it read, or "error" and
why. It only drives the page and reads it; the check judges.

Usage: page.py chromium|webkit URL

Commands:
  size W H          makes the page (the viewport) W by H CSS pixels
  open              opens URL, waits until the program shows its first window
  reload            reloads the page, and waits as open does
  keys K...         types keys at the page: a digit, a letter, Return, space,
                    BackSpace, KP_0 to KP_9
  tap NAME          taps, with a touch pointer, the middle of the control
                    named NAME in the frontmost window (names from Qt's
                    screen-reader elements, which the page switches on)
  close             taps the close box of the frontmost window
  place NAME        where that control is, "x,y,w,h"
  has NAME          whether any window has a control named NAME: yes or no
  shot FILE         writes a screenshot of the page to FILE (PNG)
  heard FILE        writes what the program said in the page's live region,
                    a line each, to FILE, and answers how many lines
  windows           the program's windows, frontmost last: "x,y,w,h:caption"
  keyboard          the caption of the window that the keys reach, or "-"
  viewport          the page's size, "W H"
  message           the page's own message when no window shows, or "-"
  kept              what the page keeps, as "cookies=N local=N session=N
                    indexeddb=N caches=NAME,..." (Cache Storage, or "none")
  worker            waits until the page's service worker is active and
                    answers its script's address, or "unsupported"
  installable       what keeps Chromium from installing the page: "yes" when
                    nothing does, else the reasons (Chromium only)
  quit              closes the browser
"""
import base64
import os
import shutil
import sys
import time

from selenium import webdriver
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.keys import Keys

# The longest wait for the page to show the program, on a busy machine.
START_TIMEOUT = 120

KEYS = {
    "Return": Keys.ENTER,
    "space": Keys.SPACE,
    "BackSpace": Keys.BACKSPACE,
    **{f"KP_{digit}": getattr(Keys, f"NUMPAD{digit}") for digit in range(10)},
}

# The page's windows are Qt's, in the shadow tree of Qt's container element:
# one element each, with the caption in its title bar, and the screen-reader
# elements of its controls inside it.
QT_ROOT = "const root = document.getElementById('qt-shadow-container')?.shadowRoot || document;"

WINDOWS_SCRIPT = QT_ROOT + """
return Array.from(root.querySelectorAll('.qt-window'))
    .filter(w => w.offsetParent !== null)
    .map(w => { const r = w.getBoundingClientRect();
                const t = w.querySelector('.title-bar .window-name');
                return {x: r.x, y: r.y, w: r.width, h: r.height,
                        z: Number(getComputedStyle(w).zIndex) || 0,
                        caption: t ? t.textContent.trim() : ''}; })
    .sort((a, b) => a.z - b.z);
"""

FIND_CONTROL_SCRIPT = QT_ROOT + """
const name = arguments[0];
let best = null, bestZ = -Infinity;
for (const window of root.querySelectorAll('.qt-window')) {
    const z = Number(getComputedStyle(window).zIndex) || 0;
    for (const element of window.querySelectorAll('[aria-label], button, [role], textarea')) {
        const label = element.getAttribute('aria-label') || element.value ||
                      element.textContent.trim();
        if (label !== name) continue;
        const r = element.getBoundingClientRect();
        if (r.width <= 0 || r.height <= 0) continue;
        if (z >= bestZ) { best = {x: r.x, y: r.y, w: r.width, h: r.height}; bestZ = z; }
    }
}
return best;
"""

# The window whose drawing surface has the browser's focus: the keys reach it.
KEYBOARD_SCRIPT = QT_ROOT + """
const window = root.activeElement?.closest('.qt-window');
const t = window?.querySelector('.title-bar .window-name');
return t ? t.textContent.trim() : '';
"""

# The close box of the frontmost window: the last button of its title bar.
CLOSE_BOX_SCRIPT = QT_ROOT + """
const windows = Array.from(root.querySelectorAll('.qt-window')).filter(w => w.offsetParent !== null)
    .sort((a, b) => (Number(getComputedStyle(a).zIndex) || 0) - (Number(getComputedStyle(b).zIndex) || 0));
const buttons = windows.length ? Array.from(windows[windows.length - 1]
    .querySelectorAll('.title-bar .action-button')).filter(b => b.offsetParent !== null) : [];
if (!buttons.length) return null;
const r = buttons[buttons.length - 1].getBoundingClientRect();
return {x: r.x, y: r.y, w: r.width, h: r.height};
"""

# Keeps every line the program writes into the page's live region.
HEARD_SCRIPT = """
if (!window.__heard) {
    window.__heard = [];
    const region = document.getElementById('announcements');
    if (region)
        new MutationObserver(() => { if (region.textContent) window.__heard.push(region.textContent); })
            .observe(region, {childList: true, subtree: true, characterData: true});
}
"""

WORKER_SCRIPT = """const done = arguments[arguments.length - 1];
if (!navigator.serviceWorker) return done('unsupported');
navigator.serviceWorker.getRegistration().then(r => done(r?.active?.state === 'activated' && r.active.scriptURL));
"""

KEPT_SCRIPT = """
const done = arguments[arguments.length - 1];
(async () => {
    const kept = {cookies: document.cookie ? document.cookie.split(';').length : 0,
                  local: localStorage.length, session: sessionStorage.length,
                  indexeddb: 0, caches: 'none'};
    if (indexedDB.databases) kept.indexeddb = (await indexedDB.databases()).length;
    if (self.caches) kept.caches = (await caches.keys()).join(',') || 'none';
    return kept;
})().then(done, e => done({error: String(e)}));
"""


def chromium():
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu-sandbox",
                     "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                     "--no-first-run", "--disable-extensions", "--hide-scrollbars",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--metrics-recording-only", "--no-default-browser-check",
                     "--force-device-scale-factor=1", "--window-size=1280,1024"):
        options.add_argument(argument)
    service = webdriver.ChromeService(executable_path=shutil.which("chromedriver"))
    return webdriver.Chrome(options=options, service=service)


def webkit():
    options = webdriver.WebKitGTKOptions()
    options.binary_location = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
    options.add_argument("--automation")
    service = webdriver.WebKitGTKService(executable_path=shutil.which("WebKitWebDriver"))
    return webdriver.WebKitGTK(options=options, service=service)


class Page:
    def __init__(self, browser, url):
        self.browser = browser
        self.url = url
        self.driver = chromium() if browser == "chromium" else webkit()

    def size(self, width, height):
        width, height = int(width), int(height)
        if self.browser == "chromium":
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        else:
            # The browser's window holds a tool bar above the page: the window
            # is made larger by what the page lacks once the first size holds.
            def outer(w, h):
                self.driver.set_window_size(w, h)
                self.wait(lambda: self.driver.execute_script(
                    "return [outerWidth, outerHeight]") == [w, h], 10)
            outer(width, height)
            inner = self.driver.execute_script("return [innerWidth, innerHeight]")
            outer(2 * width - inner[0], 2 * height - inner[1])
        self.wait(lambda: self.driver.execute_script(
            "return innerWidth === arguments[0] && innerHeight === arguments[1]", width, height), 10)
        return self.viewport()

    def open(self):
        self.driver.get(self.url)
        return self.started()

    def reload(self):
        self.driver.refresh()
        return self.started()

    def started(self):
        self.driver.execute_script(HEARD_SCRIPT)
        self.wait(lambda: self.windows_list(), START_TIMEOUT)
        # The page switches on Qt's elements for screen readers by itself.
        self.wait(lambda: self.driver.execute_script(
            QT_ROOT + "return root.querySelectorAll('.qt-window [aria-description]').length") > 0, 30)
        return "opened"

    def keys(self, *names):
        actions = webdriver.ActionChains(self.driver)
        for name in names:
            actions.send_keys(KEYS.get(name, name))
            actions.pause(0.05)
        actions.perform()
        return "sent"

    def find(self, name):
        return self.wait(lambda: self.driver.execute_script(FIND_CONTROL_SCRIPT, name), 10)

    def place(self, *name):
        rect = self.find(" ".join(name))
        return ",".join(str(round(rect[key])) for key in ("x", "y", "w", "h"))

    def has(self, *name):
        return "yes" if self.driver.execute_script(FIND_CONTROL_SCRIPT, " ".join(name)) else "no"

    def close(self):
        return self.tap_at(self.wait(lambda: self.driver.execute_script(CLOSE_BOX_SCRIPT), 10))

    def tap(self, *name):
        return self.tap_at(self.find(" ".join(name)))

    def tap_at(self, rect):
        x, y = int(rect["x"] + rect["w"] / 2), int(rect["y"] + rect["h"] / 2)
        builder = ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
        builder.pointer_action.move_to_location(x, y)
        builder.pointer_action.pointer_down()
        builder.pointer_action.pause(0.05)
        builder.pointer_action.pointer_up()
        builder.perform()
        return f"{x},{y}"

    def heard(self, path):
        lines = self.driver.execute_script("return window.__heard || []")
        with open(path + ".new", "w", encoding="utf-8") as out:
            out.writelines(line.replace("\n", " ") + "\n" for line in lines)
        os.replace(path + ".new", path)
        return str(len(lines))

    def shot(self, path):
        data = self.driver.get_screenshot_as_base64()
        with open(path + ".new", "wb") as out:
            out.write(base64.b64decode(data))
        os.replace(path + ".new", path)
        return path

    def windows_list(self):
        return self.driver.execute_script(WINDOWS_SCRIPT)

    def windows(self):
        return " ".join(f"{round(w['x'])},{round(w['y'])},{round(w['w'])},{round(w['h'])}:"
                        f"{w['caption'].replace(' ', '_') or '-'}" for w in self.windows_list()) or "none"

    def keyboard(self):
        return self.driver.execute_script(KEYBOARD_SCRIPT).replace(" ", "_") or "-"

    def viewport(self):
        width, height = self.driver.execute_script("return [innerWidth, innerHeight]")
        return f"{width} {height}"

    def message(self):
        return self.driver.execute_script("""
            const notice = document.getElementById('notice');
            return notice && !notice.hidden ? document.getElementById('message').textContent : '-';
        """)

    def kept(self):
        kept = self.driver.execute_async_script(KEPT_SCRIPT)
        # The browser's driver may hand the keys back in any order.
        return " ".join(f"{key}={kept[key]}" for key in ("cookies", "local", "session", "indexeddb", "caches"))

    def worker(self):
        return self.wait(lambda: self.driver.execute_async_script(WORKER_SCRIPT), 60)

    def installable(self):
        # What Chromium weighs before it offers to install the page.
        errors = self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        return ",".join(error["errorId"] for error in errors["installabilityErrors"]) or "yes"

    def wait(self, condition, timeout):
        deadline = time.monotonic() + timeout
        while True:
            try:
                result = condition()
            except Exception:  # the page may be reloading
                result = None
            if result:
                return result
            if time.monotonic() > deadline:
                raise TimeoutError(f"waited {timeout} s in vain")
            time.sleep(0.1)

    def quit(self):
        self.driver.quit()
        return "closed"


def main():
    browser, url = sys.argv[1], sys.argv[2]
    page = Page(browser, url)
    print("ok ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            print("ok", getattr(page, words[0])(*words[1:]), flush=True)
        except Exception as error:  # the check reads the reason
            print("error", words[0], str(error).splitlines()[0] if str(error) else type(error).__name__,
                  flush=True)
        if words[0] == "quit":
            break
    return 0


if __name__ == "__main__":
    sys.exit(main())
