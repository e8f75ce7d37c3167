#!/usr/bin/python3
"""The web page beside the desktop program:
  - the page's size as a server sends it compressed (gzip, level 6);
  - the time from loading the page to the main screen in headless Chromium,
    beside the desktop program's start-up to its first frame (Xvfb);
  - the editor's full redraw of the largest scheme in the page beside the
    native one (bench/redraw_timing.cpp, built both ways).

usage: web_page_bench.py SOURCE_DIR NATIVE_BUILD
  NATIVE_BUILD: the desktop build folder (build/test) with substations and
  bench/redraw_timing. Builds the page with web/build.sh first.
"""
import functools
import gzip
import http.server
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

SOURCE, NATIVE = (os.path.abspath(a) for a in sys.argv[1:3])
WEB = os.path.join(SOURCE, "build", "web")
PAGE = os.path.join(WEB, "bench-page")
RUNS = int(os.environ.get("WEB_BENCH_RUNS", "5"))

# Marks the moment the main screen is first on the canvas: its blue panels.
FIRST_FRAME = """
window.__firstFrameMs = 0;
(function poll() {
  var c = document.getElementById('canvas');
  if (c && c.width) {
    try {
      var d = c.getContext('2d').getImageData(8, 8, 1, 1).data;
      if (d[2] === 0xaa && d[0] === 0) { window.__firstFrameMs = performance.now(); return; }
    } catch (e) {}
  }
  requestAnimationFrame(poll);
})();
"""


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d" % server.server_address[1]


def browser():
    options = Options()
    options.binary_location = shutil.which("chromium")
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1400,1100"):
        options.add_argument(a)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)


def wait_for(driver, script, timeout=60.0):
    end = time.time() + timeout
    while time.time() < end:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.02)
    raise RuntimeError("timed out: " + script)


def page_sizes():
    total_raw = total_gz = 0
    for name in ("substations.html", "substations.js", "substations.wasm"):
        data = open(os.path.join(PAGE, name), "rb").read()
        packed = len(gzip.compress(data, 6))
        total_raw += len(data)
        total_gz += packed
        print("  %-18s %9d bytes, %8d gzip" % (name, len(data), packed))
    print("  %-18s %9d bytes, %8d gzip" % ("page", total_raw, total_gz))


def page_start(driver, base):
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_FRAME})
    times = []
    for _ in range(RUNS):
        driver.get("about:blank")
        # The browser's own folder (empty in a fresh profile): the main screen
        # comes first, where a published folder first says it is view-only.
        driver.get(base + "/substations.html")
        times.append(wait_for(driver, "return window.__firstFrameMs"))
    return statistics.median(times)


def desktop_start():
    work = tempfile.mkdtemp()
    try:
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        os.close(write)
        display = os.read(read, 16).decode().strip()
        shutil.copytree(os.path.join(SOURCE, "demo"), os.path.join(work, "data"))
        env = dict(os.environ, DISPLAY=":" + display, SUBSTATIONS_FIRST_FRAME_EXIT="1",
                   SDL_AUDIODRIVER="dummy", SUBSTATIONS_ZOOM="1")
        times = []
        for _ in range(RUNS):
            start = time.perf_counter()
            subprocess.run([os.path.join(NATIVE, "substations")], cwd=os.path.join(work, "data"), env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
            times.append((time.perf_counter() - start) * 1000)
        xvfb.terminate()
        return statistics.median(times)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def page_redraw(driver, base):
    driver.get(base + "/redraw_timing.html")
    end = time.time() + 120
    while time.time() < end:
        for entry in driver.get_log("browser"):
            text = entry.get("message", "")
            if "redraw_ms=" in text:
                return float(text.split("redraw_ms=")[1].split()[0].strip('"\\n'))
        time.sleep(0.2)
    raise RuntimeError("the page's redraw timing did not report")


def native_redraw():
    out = subprocess.run([os.path.join(NATIVE, "bench", "redraw_timing")], capture_output=True, text=True,
                         check=True).stdout
    return float(out.split("redraw_ms=")[1])


def main():
    subprocess.run(["bash", os.path.join(SOURCE, "web", "build.sh"), PAGE], check=True, stdout=subprocess.DEVNULL)
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    subprocess.run(["cmake", "--build", os.path.join(WEB, "app"), "--target", "redraw_timing"], check=True,
                   stdout=subprocess.DEVNULL, env=env)
    for name in ("redraw_timing.js", "redraw_timing.wasm"):
        shutil.copy(os.path.join(WEB, "app", name), PAGE)
    # The timing program is built on the same library as the page, whose
    # system calls ask the page who it is (src/platform/web/process.cpp):
    # the redraw page answers as the program's page does (web/data.js), with
    # no data folder, which the timing does not use.
    html = open(os.path.join(WEB, "app", "redraw_timing.html"), encoding="utf-8").read()
    who = "<script>var substationsCopy = {user: 'browser', host: 'web-000000', pid: 2};</script>"
    open(os.path.join(PAGE, "redraw_timing.html"), "w", encoding="utf-8").write(
        html.replace("<head>", "<head>" + who, 1) if "<head>" in html else who + html)
    print("page size, as served compressed:")
    page_sizes()
    server, base = serve(PAGE)
    driver = browser()
    try:
        web_start = page_start(driver, base)
        web_redraw = page_redraw(driver, base)
    finally:
        driver.quit()
        server.shutdown()
    native_start = desktop_start()
    native = native_redraw()
    print("start to the main screen: page %.0f ms, desktop %.0f ms (median of %d)" % (web_start, native_start, RUNS))
    print("full redraw of the largest scheme: page %.3f ms, native %.3f ms, page/native %.2f"
          % (web_redraw, native, web_redraw / native))
    return 0


if __name__ == "__main__":
    sys.exit(main())
