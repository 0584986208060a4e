#!/usr/bin/env python3
"""Benchmark of the browser build, written into bench/RESULTS.md under "In
the browser": what a pupil's tablet downloads to open the page (bytes, and
gzip-compressed as a server sends them) and the time from opening the page
to the first frame of its first window in headless Chromium, each beside a
yardstick built the same way, the text window of bench/text_window.cpp.

Usage: web.py BUILD  (BUILD is the build folder of scripts/web.sh with
PINNUVO_WEB_BENCH=1: its Pinnuvo/ folder and bench/ yardstick)
"""
import datetime
import gzip
import http.server
import functools
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from selenium import webdriver

RUNS = 15
WAIT = 120  # seconds: the longest a page may take to show its window

here = Path(__file__).resolve().parent
build = Path(sys.argv[1]).resolve()

# Notes the time of the first frame drawn after the first window of Qt's
# appears in the page (in the shadow tree of Qt's container element).
FIRST_FRAME = """
window.__firstFrame = null;
(function look() {
    const root = document.getElementById('qt-shadow-container')?.shadowRoot;
    if (!root?.querySelector('.qt-window'))
        return requestAnimationFrame(look);
    requestAnimationFrame(() => { window.__firstFrame = performance.now(); });
})();
"""

# The yardstick's page: the program's own index.html and loader around the
# text window's .js and .wasm.
def yardstick_folder(scratch):
    folder = scratch / "yardstick"
    shutil.copytree(build / "Pinnuvo", folder)
    for name in ("pinnuvo.js", "pinnuvo.wasm"):
        (folder / name).unlink()
    source = build / "bench"
    (folder / "pinnuvo.wasm").write_bytes((source / "bench_text_window.wasm").read_bytes())
    (folder / "pinnuvo.js").write_text(
        (source / "bench_text_window.js").read_text().replace("bench_text_window", "pinnuvo"))
    return folder


def downloaded(folder):
    """The files the page fetches to start, raw and gzip -9."""
    names = ["index.html", "page.js", "pinnuvo.js", "qtloader.js", "pinnuvo.wasm"]
    raw = sum((folder / name).stat().st_size for name in names)
    packed = sum(len(gzip.compress((folder / name).read_bytes(), 9)) for name in names)
    return raw, packed


def serve(folder):
    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                          ".wasm": "application/wasm", ".js": "text/javascript"}

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=str(folder)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for argument in ("--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                     "--enable-unsafe-swiftshader", "--no-first-run", "--disable-extensions",
                     "--disable-background-networking", "--window-size=1280,800",
                     "--disk-cache-size=1"):
        options.add_argument(argument)
    driver = webdriver.Chrome(options=options,
                              service=webdriver.ChromeService(shutil.which("chromedriver")))
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    # Every start downloads the page: its service worker's cache is not asked.
    driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_FRAME})
    return driver


def first_frame(driver, url):
    driver.get("about:blank")
    driver.get(url)
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        found = driver.execute_script("return window.__firstFrame")
        if found:
            return found
        time.sleep(0.02)
    raise TimeoutError(f"no window in {url} after {WAIT} s")


def main():
    scratch = Path(tempfile.mkdtemp())
    try:
        pages = {"Pinnuvo": build / "Pinnuvo", "text window": yardstick_folder(scratch)}
        sizes = {name: downloaded(folder) for name, folder in pages.items()}
        servers = {name: serve(folder) for name, folder in pages.items()}
        driver = browser()
        times = {name: [] for name in pages}
        try:
            for name in pages:  # once each first: the browser's own start-up
                first_frame(driver, servers[name][1])
            for _ in range(RUNS):  # alternating, so that a busy spell hits both
                for name in pages:
                    times[name].append(first_frame(driver, servers[name][1]))
        finally:
            driver.quit()
        for server, _ in servers.values():
            server.shutdown()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    median = {name: statistics.median(values) for name, values in times.items()}
    mb = 1024 * 1024
    rows = [
        ("download, text window (html, js, loader, wasm)",
         f"{sizes['text window'][0] / mb:.1f} MiB, gzip {sizes['text window'][1] / mb:.1f} MiB", ""),
        ("download, Pinnuvo", f"{sizes['Pinnuvo'][0] / mb:.1f} MiB, gzip {sizes['Pinnuvo'][1] / mb:.1f} MiB", ""),
        ("download, Pinnuvo / text window",
         f"{sizes['Pinnuvo'][0] / sizes['text window'][0]:.2f}, gzip "
         f"{sizes['Pinnuvo'][1] / sizes['text window'][1]:.2f}", "at most 1.1"),
        ("opening the page to the first frame, text window", f"{median['text window']:.0f} ms", ""),
        ("opening the page to the first frame, Pinnuvo", f"{median['Pinnuvo']:.0f} ms", ""),
        ("opening the page to the first frame, Pinnuvo / text window",
         f"{median['Pinnuvo'] / median['text window']:.2f}", "at most 1.1"),
    ]
    chromium = subprocess.run(["chromium", "--version"], capture_output=True, text=True).stdout.strip()
    width = max(len(row[0]) for row in rows)
    table = [f"| {'measure'.ljust(width)} | value | goal |", f"|{'-' * (width + 2)}|---|---|"]
    table += [f"| {label.ljust(width)} | {value} | {goal} |" for label, value, goal in rows]
    section = "\n".join([
        "## In the browser",
        "",
        f"Measured by `make bench-web` on {datetime.date.today()}: {platform.machine()}, "
        f"{chromium} headless from 127.0.0.1 with its cache off, medians of {RUNS} runs "
        "alternating with the yardstick; the yardstick is bench/text_window.cpp built for "
        "WebAssembly with the same Qt and options, in the same page.",
        "",
        *table,
        "",
    ])
    print(section)
    results = here / "RESULTS.md"
    text = results.read_text() if results.exists() else "# Benchmark results\n"
    start = text.find("## In the browser")
    if start >= 0:
        end = text.find("\n## ", start + 1)
        text = text[:start] + section + (text[end + 1:] if end >= 0 else "")
    else:
        text = text.rstrip("\n") + "\n\n" + section
    results.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
