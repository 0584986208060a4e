#!/usr/bin/python3
"""Orca listening to Pinnuvo's page in a headful Chromium: one sun opened by
keys (7, ENTER, ENTER, typed through the X server as a pupil types them), and
checks from Orca's debug file that it spoke, once each, what the program wrote
into the page's live region (#announcements): the start news, the chosen sun
and the first ray's news as the exercise window opens.

The session (X server, openbox, D-Bus, speech-dispatcher, Orca) is
tests/a11y/orca_sun.py's. Usage: orca-page.py ZIP (the zip of make web)
"""

import os
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "a11y"))
import orca_sun  # noqa: E402

WAIT_S = orca_sun.WAIT_S
START_S = 120  # the longest the page may take to show the program, on a busy machine
# Each key, and what the live region holds once the program has answered it.
STEPS = [("7", "centro 7"), ("Return", "Sole del 7"), ("Return", "raggio 1 di 8: 7 più")]


def chromium(work):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for argument in ("--no-sandbox", "--force-renderer-accessibility", "--no-first-run",
                     "--disable-extensions", "--disable-background-networking", "--disable-sync",
                     "--disable-component-update", "--no-default-browser-check",
                     "--window-position=0,0", "--window-size=1280,1000"):
        options.add_argument(argument)
    service = Service(executable_path=shutil.which("chromedriver"),
                      log_path=os.path.join(work, "chromedriver.log"))
    return webdriver.Chrome(options=options, service=service)


def news(driver, reader, marker):
    """Waits for the live region to hold `marker`; returns what it holds."""
    read = "return document.getElementById('announcements')?.textContent || ''"
    return reader.wait_for(lambda: marker in driver.execute_script(read) and driver.execute_script(read),
                           f"the live region to read {marker!r}", timeout=START_S)


def said_once(reader, log, start, text, what):
    """Waits for Orca to speak `text`, lets it finish, checks it said it once."""
    reader.wait_for(lambda: text in orca_sun.spoken(log, start), f"Orca to speak {text!r}")
    orca_sun.settle(log)
    heard = orca_sun.spoken(log, start)
    orca_sun.check(heard.count(text) == 1, f"{what} is spoken once: {text!r}", heard)


def inside(site, work):
    import atspi_reading as reader
    orca_sun.reader = reader
    started, driver = [], None
    try:
        orca_sun.start_session(work, started)
        log, terminal = orca_sun.start_orca(work, 1, started)
        server = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "serve.py"), site],
                                  stdout=subprocess.PIPE, text=True)
        started.append(server)
        url = server.stdout.readline().strip()
        driver = chromium(work)
        mark = os.path.getsize(log)
        driver.get(url)
        start = news(driver, reader, "Dorvala: ")
        said_once(reader, log, mark, start, "the start news")
        for (key, marker), what in zip(STEPS, ("the centre 7", "the chosen sun", "the first ray")):
            mark = os.path.getsize(log)
            subprocess.run(["xdotool", "key", key], check=True, timeout=WAIT_S)
            text = news(driver, reader, marker)
            # The next key waits until Orca has spoken this step's news.
            said_once(reader, log, mark, text, what)
        orca_sun.check(text.startswith("Form1: "), f"the first ray's news names the exercise window: {text!r}")
    except reader.WaitedInVain:
        print("--- Orca spoke:\n" + "\n".join(orca_sun.spoken(log)) if "log" in locals() else "")
    finally:
        if driver:
            driver.quit()
        for process in reversed(started):
            reader.stop(process)
        if "terminal" in locals():
            os.close(terminal)
    print(f"{len(reader.failures)} failed" if reader.failures else "all checks passed")
    return 1 if reader.failures else 0


def unpacked(work, zip_path):
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(os.path.join(work, "site"))
    return os.path.join(work, "site", "Pinnuvo")


def main():
    ended = orca_sun.run_in_private_session(__file__, "ZIP", ("chromium", "chromedriver"), 300, unpacked)
    return inside(sys.argv[2], os.environ["ORCA_SUN_WORK"]) if ended is None else ended


if __name__ == "__main__":
    sys.exit(main())
