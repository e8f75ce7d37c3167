#!/usr/bin/python3
"""The web page in headless Chromium, served on 127.0.0.1.

usage: page_test.py PAGE_FOLDER
PAGE_FOLDER holds substations.html, its script and WebAssembly and demo/
(web/build.sh). Exits 77 when Chromium, its driver or Selenium is missing.
"""
import base64
import functools
import http.server
import json
import os
import re
import shutil
import struct
import sys
import tempfile
import threading
import time
import zipfile

from folder_changes import CANVAS_PRINT, canvas_print, replace_whole

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
    from selenium.webdriver.common.keys import Keys
except ImportError:
    print("skipped: python3-selenium is not installed")
    sys.exit(77)

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM or not DRIVER:
    print("skipped: chromium or chromium-driver is not installed")
    sys.exit(77)

PAGE = os.path.abspath(sys.argv[1])
TITLE = "Схема электрических цепей"
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


class Server(http.server.SimpleHTTPRequestHandler):
    """The page's folder, as any web server gives it, and three broken
    published folders: one that answers 500 with an HTML page, one that
    answers every file with an HTML page (200), one whose schemes are
    missing from the server's answer (500 for 1.emp). Two slow ones: the
    demo folder at 0.3 s a file, and one whose register takes 5 s."""

    failing = ()  # paths answered 500

    def log_message(self, *args):
        pass

    # A folder that other copies change while pages follow it (`followed`):
    # as any static server gives it under /follow/ (Last-Modified, and 304
    # for If-Modified-Since), and under /follow-etag/ with ETags made of the
    # time and the size (304 for If-None-Match alone). Every request for it
    # is counted, with its answer. While `follow_down`, the server answers it
    # with errors; while `follow_stalls`, after 8 s.
    followed = None
    requests = []
    follow_down = False
    follow_stalls = False

    def translate_path(self, path):
        for prefix in ("/follow/", "/follow-etag/"):
            if path.startswith(prefix) and Server.followed:
                return os.path.join(Server.followed, path.split("?")[0][len(prefix):])
        return super().translate_path(path)

    def log_request(self, code="-", size="-"):
        if self.path.startswith("/follow"):
            Server.requests.append((self.path, int(code)))

    def etag_file(self):
        path = self.translate_path(self.path)
        try:
            with open(path, "rb") as f:
                body = f.read()
            st = os.stat(path)
        except OSError:
            return self.send_error(404)
        tag = '"%x-%x"' % (st.st_mtime_ns, st.st_size)
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", self.date_time_string(st.st_mtime))
        self.end_headers()
        self.wfile.write(body)

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the page gave up on a slow answer

    def do_GET(self):
        path = self.path.split("?")[0]
        if path.startswith("/broken500/"):
            return self.html(500)
        if path.startswith("/html200/"):
            return self.html(200)
        if path.startswith("/slow/"):
            time.sleep(0.3)
            self.path = "/demo/" + path[len("/slow/"):]
        if path.startswith("/stall/"):
            time.sleep(5)
            self.path = "/demo/" + path[len("/stall/"):]
        if any(path.lower() == p for p in Server.failing):
            return self.html(500)
        if path.startswith("/follow") and Server.follow_down:
            return self.html(503)
        if path.startswith("/follow") and Server.follow_stalls:
            time.sleep(8)
        if path.startswith("/follow-etag/"):
            return self.etag_file()
        if path.startswith("/halfway/"):
            if path.lower().endswith("1.emp"):
                return self.html(500)
            self.path = "/demo/" + path[len("/halfway/"):]
        return super().do_GET()

    def html(self, status):
        body = b"<!DOCTYPE html><html><body><h1>Error</h1></body></html>"
        self.send_response(status)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def serve():
    handler = functools.partial(Server, directory=PAGE)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(dialogs=False, flags=()):
    """Headless Chromium; with `dialogs`, its protocol's events are logged,
    so that a question the driver answers by itself is still seen."""
    options = Options()
    options.binary_location = CHROMIUM
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1400,1100",
              "--autoplay-policy=no-user-gesture-required") + tuple(flags):
        options.add_argument(a)
    if dialogs:
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    return webdriver.Chrome(service=Service(DRIVER), options=options)


def questions_asked(driver):
    """The kinds of the page's dialogs opened since the last call."""
    kinds = []
    for entry in driver.get_log("performance"):
        event = json.loads(entry["message"])["message"]
        if event.get("method") == "Page.javascriptDialogOpening":
            kinds.append(event["params"]["type"])
    return kinds


def wait_for(driver, script, timeout=20.0):
    end = time.time() + timeout
    while time.time() < end:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.1)
    return None


def pixel(driver, x, y):
    """The canvas pixel (x, y) of the 640 x 480 picture as 'rrggbb'."""
    return driver.execute_script(
        "var d = document.getElementById('canvas').getContext('2d').getImageData(arguments[0], arguments[1], 1, 1).data;"
        "return [d[0], d[1], d[2]].map(function (v) { return ('0' + v.toString(16)).slice(-2); }).join('');",
        x, y)


def red_box(driver):
    """Whether an error box (red, colour 4) stands in the middle of the picture."""
    return driver.execute_script(
        "var d = document.getElementById('canvas').getContext('2d').getImageData(220, 200, 200, 80).data;"
        "var n = 0; for (var i = 0; i < d.length; i += 4) if (d[i] == 0xaa && !d[i + 1] && !d[i + 2]) ++n;"
        "return n;") > 4000


def press(driver, *keys, pause=0.08):
    for k in keys:
        ActionChains(driver).send_keys(k).perform()
        time.sleep(pause)


def chord(driver, modifier, key):
    ActionChains(driver).key_down(modifier).send_keys(key).key_up(modifier).perform()
    time.sleep(0.1)


def type_text(driver, text):
    for ch in text:
        press(driver, ch, pause=0.05)


def started(driver):
    return wait_for(driver, "return typeof Module !== 'undefined' && Module.calledRun === true")


def message(driver):
    return driver.execute_script(
        "var m = document.getElementById('message'); return m.style.display === 'block' ? m.textContent : '';")


OPFS = """
var done = arguments[arguments.length - 1];
(async function () {
  var root = await navigator.storage.getDirectory();
  %s
})().then(done, function (e) { done('error: ' + e); });
"""


def opfs(driver, body):
    return driver.execute_async_script(OPFS % body)


# The page's folder in the browser's storage: "substations", or the folder
# that the file "substations.folder" names once a zip has been brought in.
OPFS_FOLDER = """
  var name = 'substations';
  try { name = (await (await (await root.getFileHandle('substations.folder')).getFile()).text()).trim(); }
  catch (e) {}
  var dir = await root.getDirectoryHandle(name, {create: true});
"""


def opfs_reset(driver, files):
    """Empties the page's storage and puts `files` into its folder."""
    put = "".join(
        "var h = await dir.getFileHandle(%r, {create: true}); var w = await h.createWritable();"
        "await w.write(Uint8Array.from(atob(%r), function (c) { return c.charCodeAt(0); })); await w.close();"
        % (name, base64.b64encode(data).decode()) for name, data in files.items())
    return opfs(driver, "var gone = []; for await (var e of root.values()) gone.push(e.name);"
                        "for (var n of gone) await root.removeEntry(n, {recursive: true});"
                        "var dir = await root.getDirectoryHandle('substations', {create: true});" + put + "return 'ok';")


def opfs_files(driver):
    listing = opfs(driver, OPFS_FOLDER + """
      var out = {};
      for await (var e of dir.values()) {
        if (e.kind !== 'file') continue;
        var b = new Uint8Array(await (await e.getFile()).arrayBuffer());
        var s = ''; for (var i = 0; i < b.length; ++i) s += String.fromCharCode(b[i]);
        out[e.name] = btoa(s);
      }
      return out;""")
    return {k: base64.b64decode(v) for k, v in listing.items()}


def slot(number, name):
    raw = name.encode("cp866")
    return struct.pack("<h", number) + raw + bytes(21 - len(raw))


def published_demo(driver, base):
    driver.get(base + "/substations.html?folder=demo/")
    check(started(driver) is not None, "the published demo folder starts the program")
    time.sleep(0.5)
    # Told as a second copy is told: the register is for viewing only.
    check(red_box(driver), "the published folder is told to be view-only (red box)")
    press(driver, Keys.ESCAPE)
    time.sleep(0.3)
    main_title = driver.title
    check(main_title == "demo, опубликованная папка: только просмотр — " + TITLE,
          "the page's title is the main screen's: %r" % main_title)
    press(driver, Keys.ENTER)
    title = wait_for(driver, "return document.title.indexOf('Северная') >= 0 ? document.title : ''")
    check(title is not None, "the page's title follows the editor: %r" % driver.title)
    time.sleep(0.5)
    # The scheme too is for viewing only; the box goes with Esc.
    check(red_box(driver), "the scheme is told to be view-only (red box)")
    press(driver, Keys.ESCAPE)
    time.sleep(0.3)
    # The status line along the top and the help line along the bottom, blue;
    # the scheme drawn in between.
    check(pixel(driver, 2, 2) == "0000aa" and pixel(driver, 10, 474) == "0000aa",
          "the editor shows the scheme's status and help lines")
    drawn = driver.execute_script(
        "var d = document.getElementById('canvas').getContext('2d').getImageData(0, 20, 640, 440).data;"
        "var n = 0; for (var i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) ++n; return n;")
    check(drawn > 500, "the scheme is drawn (%d lit pixels)" % drawn)
    press(driver, Keys.ESCAPE)
    back = wait_for(driver, "return document.title === %r" % main_title)
    check(back is not None, "the title goes back when the editor is left")
    # The mouse: a double click on the first substation opens its scheme.
    canvas = driver.find_element("id", "canvas")
    scale = driver.execute_script("return document.getElementById('canvas').clientWidth / 640")
    ActionChains(driver).move_to_element_with_offset(
        canvas, int((80 - 320) * scale), int((98 - 240) * scale)).double_click().perform()
    title = wait_for(driver, "return document.title.indexOf('Северная') >= 0 ? document.title : ''", timeout=5)
    check(title is not None, "a double click on a substation opens its scheme: %r" % driver.title)
    press(driver, Keys.ESCAPE)
    time.sleep(0.3)
    press(driver, Keys.ESCAPE)


def follow_on_server(driver, base, folder, prefix):
    """The published folder changes on the server while the page shows it:
    the register and the open scheme show the new state without a reload,
    the bar on the same substation; while nothing changes the page costs the
    server only 304s; a file cut short keeps the last state on screen."""
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(os.path.join(PAGE, "demo"), folder)
    old = time.time() - 3600
    for name in os.listdir(folder):
        os.utime(os.path.join(folder, name), (old, old))
    driver.get(base + "/substations.html?folder=%s/" % prefix)
    started(driver)
    time.sleep(0.5)
    press(driver, Keys.ESCAPE)  # told: for viewing only
    press(driver, Keys.DOWN)  # the bar on substation 2, ПС 35/10 Озёрная
    del Server.requests[:]
    time.sleep(4)
    looks = list(Server.requests)
    print("       %s: %d requests in 4 s while nothing changed" % (prefix, len(looks)))
    check(len(looks) >= 2 and all(code == 304 for _, code in looks),
          "%s: an unchanged folder costs the server only 304s: %s" % (prefix, looks[:6]))

    # Hidden behind another tab, the page looks far less often; shown
    # again, at once.
    page = driver.current_window_handle
    driver.switch_to.new_window("tab")
    time.sleep(0.5)
    del Server.requests[:]
    time.sleep(5)
    hidden = len(Server.requests)
    driver.close()
    driver.switch_to.window(page)
    end = time.time() + 2
    while len(Server.requests) == hidden and time.time() < end:
        time.sleep(0.05)
    check(hidden <= 1 and len(Server.requests) > hidden,
          "%s: hidden, the page looked %d times in 5 s; shown again, it looks again" % (prefix, hidden))

    # The server stops answering for a while.
    Server.follow_down = True
    told = wait_for(driver, "return document.title.indexOf('нет связи') >= 0 ? document.title : ''", timeout=10)
    Server.follow_down = False
    back = wait_for(driver, "return document.title.indexOf('нет связи') < 0", timeout=10)
    check(told is not None and back is not None,
          "%s: a server that stops answering leaves the register shown with a note, gone when it answers: %r"
          % (prefix, told))
    Server.follow_stalls = True
    told = wait_for(driver, "return document.title.indexOf('нет связи') >= 0 ? document.title : ''", timeout=8)
    Server.follow_stalls = False
    check(told is not None, "%s: so does one that takes too long: %r" % (prefix, driver.title))
    wait_for(driver, "return document.title.indexOf('нет связи') < 0", timeout=20)

    # Another copy adds a substation before the bar's and renames the bar's.
    stations = bytearray(open(os.path.join(folder, "stations.x"), "rb").read())
    rows = [bytes(stations[8 + 23 * k:8 + 23 * k + 23]) for k in range(10)]
    rows[1] = slot(2, "ПС 35/10 Озёрная-2")
    changed = struct.pack("<hhhh", 11, 0, 0, 36) + slot(11, "ПС 110/10 Новая") + b"".join(rows)
    changed += bytes(2308 - len(changed))
    saved = time.time()
    replace_whole(folder, "stations.x", changed)
    title = wait_for(driver, "return /обновлено \\d\\d:\\d\\d/.test(document.title) ? document.title : ''",
                     timeout=10)
    print("       %s: the save showed in the page %.1f s after it reached the server" % (prefix, time.time() - saved))
    check(title is not None, "%s: the register changed on the server is brought up to date: %r"
          % (prefix, driver.title))
    # A save within the same second, of the same size: the server's
    # validators stay as they were, and the page sees it all the same.
    stamp = os.stat(os.path.join(folder, "stations.x"))
    rows[1] = slot(2, "ПС 35/10 Озёрная-3")
    changed = changed[:8 + 23] + b"".join(rows) + changed[8 + 23 * 11:]
    replace_whole(folder, "stations.x", changed)
    os.utime(os.path.join(folder, "stations.x"), ns=(stamp.st_atime_ns, stamp.st_mtime_ns))
    time.sleep(3)
    press(driver, Keys.ENTER)
    opened = wait_for(driver, "return document.title.indexOf('Озёрная-3') >= 0 ? document.title : ''", timeout=5)
    check(opened is not None, "%s: without a reload, the bar still on substation 2, its name of the last save: %r"
          % (prefix, driver.title))
    time.sleep(0.5)
    press(driver, Keys.ESCAPE)  # told: for viewing only
    time.sleep(0.5)

    # The open scheme: another one under its name.
    press(driver, Keys.RIGHT, Keys.RIGHT, Keys.DOWN)
    time.sleep(0.3)
    place = re.search("столбец 3, строка 2,", driver.title)
    shown = canvas_print(driver)
    replace_whole(folder, "2.emp", open(os.path.join(folder, "3.emp"), "rb").read())
    redrawn = wait_for(driver, "return %s !== %d" % (CANVAS_PRINT, shown), timeout=10)
    time.sleep(0.3)
    check(place and redrawn is not None and "столбец 3, строка 2," in driver.title
          and "обновлено" in driver.title,
          "%s: the open scheme shows the server's new one, the cursor where it was: %r"
          % (prefix, driver.title))

    # Cut short, on the server: the last state stays.
    time.sleep(0.5)
    shown = canvas_print(driver)
    scheme = open(os.path.join(folder, "3.emp"), "rb").read()
    replace_whole(folder, "2.emp", scheme[:len(scheme) // 2])
    time.sleep(3)
    check(canvas_print(driver) == shown and "показано прежнее" in driver.title,
          "%s: a scheme cut short keeps the last state, and says so: %r" % (prefix, driver.title))
    os.remove(os.path.join(folder, "2.emp"))
    gone = wait_for(driver, "return document.title.indexOf('удалён') >= 0", timeout=10)
    check(gone is not None and canvas_print(driver) == shown,
          "%s: so does one the server no longer has: %r" % (prefix, driver.title))
    press(driver, Keys.ESCAPE)
    time.sleep(0.5)
    replace_whole(folder, "stations.x", changed[:1000])
    time.sleep(3)
    told = driver.title
    press(driver, Keys.ENTER)
    opened = wait_for(driver, "return document.title.indexOf('Озёрная-3') >= 0 ? document.title : ''", timeout=5)
    check(opened is not None and "показано прежнее" in told,
          "%s: a register cut short keeps the last state, and says so: %r, %r" % (prefix, told, driver.title))
    press(driver, Keys.ESCAPE)
    time.sleep(0.3)
    press(driver, Keys.ESCAPE)


def following_published(driver, base):
    work = tempfile.mkdtemp(prefix="substations-followed-")
    Server.followed = os.path.join(work, "folder")
    try:
        for prefix in ("follow", "follow-etag"):
            follow_on_server(driver, base, Server.followed, prefix)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        Server.followed = None


def bad_folders(driver, base):
    for folder, what in (("missing/", "a folder the server does not have"),
                         ("broken500/", "a server answering 500 with an HTML page"),
                         ("html200/", "a server answering every file with an HTML page"),
                         ("halfway/", "a folder whose scheme the server fails to give")):
        driver.get(base + "/substations.html?folder=" + folder)
        text = wait_for(driver, "var m = document.getElementById('message');"
                                "return m.style.display === 'block' ? m.textContent : '';", timeout=10)
        ran = driver.execute_script("return typeof Module !== 'undefined' && Module.calledRun === true")
        check(bool(text) and not ran and any("а" <= c <= "я" for c in text or ""),
              "%s: a Russian message, the program not started (%r)" % (what, text))


def register_in_browser_storage(driver, base):
    """The key script of the desktop register test, in the origin-private
    folder: the same stations.x, byte for byte, and the scheme deleted."""
    driver.get(base + "/substations.html?folder=demo/")  # any page of the origin, for its storage
    started(driver)
    # An empty register beside a scheme left over: the browser's folder never
    # holds schemes without a register.
    check(opfs_reset(driver, {"stations.x": bytes(2308), "2.emp": bytes(8)}) == "ok",
          "the browser's folder is prepared")
    driver.get(base + "/substations.html")
    check(started(driver) is not None, "the program starts on the browser's folder")
    time.sleep(0.5)
    press(driver, Keys.INSERT)
    type_text(driver, "Северная")
    press(driver, Keys.ENTER, Keys.END, Keys.INSERT)
    type_text(driver, "Озёрная")
    press(driver, Keys.ENTER, Keys.END, Keys.INSERT)
    type_text(driver, "Южная")
    press(driver, Keys.ENTER, Keys.HOME, Keys.F5, Keys.END)
    type_text(driver, " 2")
    press(driver, Keys.ENTER, Keys.DOWN, Keys.DELETE)
    type_text(driver, "д")
    press(driver, Keys.ESCAPE)
    ended = wait_for(driver, "var m = document.getElementById('message');"
                             "return m.style.display === 'block' ? m.textContent : '';")
    check(ended is not None and "закончена" in ended, "the program ends on Esc: %r" % ended)
    files = opfs_files(driver)
    expected = struct.pack("<hhhh", 2, 0, 1, 36)
    expected += slot(1, "Северная 2") + slot(3, "Южная") + slot(3, "Южная") + bytes(23 * 97)
    got = files.get("stations.x", b"")
    check(got == expected, "stations.x in the browser's folder is the desktop program's, byte for byte"
          + ("" if got == expected else " (got %d bytes: %s)" % (len(got), got[:40].hex())))
    check("2.emp" not in files, "the deleted substation's scheme is gone from the browser's folder")
    check(not any(n.startswith(".") for n in files), "no temporary or lock file left in the folder: %s"
          % sorted(files))
    return expected


def new_substation_open(driver, base, name):
    """The page started on the browser's folder as it is, a substation added
    and its scheme open in the editor."""
    driver.get(base + "/substations.html")
    started(driver)
    time.sleep(0.5)
    press(driver, Keys.INSERT)
    type_text(driver, name)
    press(driver, Keys.ENTER, Keys.ENTER)
    time.sleep(0.6)
    return wait_for(driver, "return document.title.indexOf('столбец') >= 0", timeout=5)


def fresh_scheme(driver, base, name):
    """The browser's folder with one substation, its scheme open in the
    editor; the driver is on a page of the origin."""
    opfs_reset(driver, {})
    return new_substation_open(driver, base, name)


def editor_in_browser_storage(driver, base):
    """The key script of the desktop editor test, in the origin-private
    folder: the same 1.emp, byte for byte."""
    fresh_scheme(driver, base, "ПС 35/10 Озёрная")
    press(driver, *[Keys.RIGHT] * 39, pause=0.03)
    chord(driver, Keys.CONTROL, Keys.HOME)
    press(driver, Keys.F1, Keys.TAB, Keys.RIGHT, Keys.ENTER)
    press(driver, Keys.DOWN, Keys.DOWN, Keys.F2, Keys.RIGHT, Keys.RIGHT, Keys.RIGHT, Keys.RIGHT, Keys.ENTER)
    press(driver, Keys.F3, Keys.DOWN, Keys.DOWN, Keys.DOWN, Keys.ENTER)
    press(driver, Keys.RIGHT, Keys.RIGHT, Keys.RIGHT, Keys.DOWN, Keys.DOWN, Keys.F4)
    type_text(driver, "Ввод")
    press(driver, Keys.ENTER, Keys.DOWN, Keys.ENTER)
    chord(driver, Keys.CONTROL, Keys.HOME)
    press(driver, Keys.ENTER, Keys.ENTER)
    type_text(driver, "ВМТ-110")
    press(driver, Keys.ENTER, Keys.ESCAPE)
    press(driver, Keys.F9, Keys.ENTER, Keys.TAB, Keys.TAB, Keys.ENTER)
    press(driver, Keys.RIGHT, Keys.F1, Keys.ENTER)
    press(driver, Keys.F9, Keys.DOWN, Keys.ENTER)
    type_text(driver, "2")
    press(driver, Keys.ENTER)
    chord(driver, Keys.ALT, Keys.F1)
    press(driver, Keys.RIGHT, Keys.RIGHT, Keys.RIGHT, Keys.DOWN, Keys.DOWN)
    chord(driver, Keys.ALT, Keys.F3)
    press(driver, Keys.ENTER)
    type_text(driver, "д")
    press(driver, Keys.ESCAPE)
    time.sleep(0.3)
    press(driver, Keys.ESCAPE, Keys.ESCAPE)
    wait_for(driver, "var m = document.getElementById('message'); return m.style.display === 'block';")

    def text(s):
        raw = s.encode("cp866")
        return raw + bytes(21 - len(raw))
    expected = struct.pack("<h", 1) + bytes([1, 0, 14, 1, 1])
    expected += struct.pack("<h", 1) + bytes([1, 14, 1, 3, 5, 3])
    expected += struct.pack("<h", 1) + bytes([1, 14, 8, 8]) + text("Ввод")
    expected += struct.pack("<h", 1) + bytes([1, 1]) + text("ВМТ-110") + bytes(21 * 19)
    got = opfs_files(driver).get("1.emp", b"")
    check(got == expected, "1.emp in the browser's folder is the desktop program's, byte for byte"
          + ("" if got == expected else " (got %d bytes: %s)" % (len(got), got[:60].hex())))


def undo_and_titles(driver, base):
    """The key script of the desktop undo test in the browser's folder: the
    page's title follows the editor, undo and redo give the same 2.emp."""
    opfs_reset(driver, {})
    driver.get(base + "/substations.html")
    started(driver)
    time.sleep(0.5)
    program = TITLE
    check(driver.title == "substations, пусто: Ins добавляет подстанцию — " + program,
          "the main screen's title: %r" % driver.title)
    for name in ("Северная", "Южная №2", "Озёрная"):
        press(driver, Keys.END, Keys.INSERT)
        type_text(driver, name)
        press(driver, Keys.ENTER)
    press(driver, Keys.HOME)
    type_text(driver, "юж")
    press(driver, Keys.ENTER)
    time.sleep(0.6)
    titles = [driver.title]
    press(driver, Keys.RIGHT)
    titles.append(driver.title)
    press(driver, Keys.F1, Keys.RIGHT)
    titles.append(driver.title)
    press(driver, Keys.ENTER, Keys.F2, Keys.DOWN, Keys.DOWN, Keys.ENTER)
    titles.append(driver.title)
    check(titles == ["Южная №2, столбец 1, строка 1, масштаб 2, цвет жёлтый — " + program,
                     "Южная №2, столбец 2, строка 1, масштаб 2, цвет жёлтый — " + program,
                     "Южная №2, элемент 2 из 22: разрыв с упором — " + program,
                     "Южная №2, столбец 2, строка 3, масштаб 2, цвет жёлтый — " + program],
          "the page's title follows the editor: %r" % titles)
    chord(driver, Keys.CONTROL, "z")
    chord(driver, Keys.CONTROL, "z")
    ActionChains(driver).key_down(Keys.CONTROL).key_down(Keys.SHIFT).send_keys("z").key_up(Keys.SHIFT) \
        .key_up(Keys.CONTROL).perform()
    time.sleep(0.1)
    chord(driver, Keys.CONTROL, "y")
    chord(driver, Keys.CONTROL, "z")
    press(driver, Keys.ESCAPE)
    time.sleep(0.6)
    check(driver.title == "substations — " + program, "the title after the editor: %r" % driver.title)
    press(driver, Keys.ESCAPE)
    wait_for(driver, "var m = document.getElementById('message'); return m.style.display === 'block';")
    expected = struct.pack("<h", 1) + bytes([1, 0, 14, 2, 1]) + bytes(6)
    got = opfs_files(driver).get("2.emp", b"")
    check(got == expected, "undo and redo leave the desktop program's 2.emp" +
          ("" if got == expected else " (got %s)" % got.hex()))


def indexeddb_fallback(base):
    """A browser whose file system cannot write files keeps the folder in
    IndexedDB, written through as well: a register made there is there on
    the next visit."""
    driver = browser()
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": "delete FileSystemFileHandle.prototype.createWritable;"})
        driver.get(base + "/substations.html")
        check(started(driver) is not None, "without writable files the program starts on IndexedDB")
        time.sleep(0.5)
        press(driver, Keys.INSERT)
        type_text(driver, "Северная")
        press(driver, Keys.ENTER, Keys.ESCAPE)
        wait_for(driver, "var m = document.getElementById('message'); return m.style.display === 'block';")
        stored = driver.execute_async_script("""
          var done = arguments[arguments.length - 1];
          var r = indexedDB.open('substations', 1);
          r.onsuccess = function () {
            var g = r.result.transaction('files').objectStore('files').get('stations.x');
            g.onsuccess = function () {
              var u = new Uint8Array(g.result || []), s = '';
              for (var i = 0; i < u.length; ++i) s += String.fromCharCode(u[i]);
              done(btoa(s));
            };
          };""")
        got = base64.b64decode(stored)
        check(len(got) == 2308 and got[:2] == b"\x01\x00" and got[8:31] == slot(1, "Северная"),
              "the register is in IndexedDB (%d bytes)" % len(got))
        record = indexeddb_files(driver).get("history/stations.txt", b"").decode("cp866")
        check("\tзаписан\t" in record and "\tзаписано\t" in record,
              "the register's change is on record in IndexedDB's history: %r" % record[-80:])
        driver.get(base + "/substations.html")
        started(driver)
        time.sleep(0.5)
        # End goes to the empty row after the last substation: the second row.
        press(driver, Keys.END)
        check(pixel(driver, 100, 125) == "00aaaa" and pixel(driver, 100, 105) != "00aaaa",
              "the next visit opens the register kept there")
    finally:
        driver.quit()


INDEXEDDB_FILES = """
var done = arguments[arguments.length - 1];
var r = indexedDB.open('substations', 1);
r.onupgradeneeded = function () { r.result.createObjectStore('files'); };
r.onsuccess = function () {
  var out = {}, c = r.result.transaction('files').objectStore('files').openCursor();
  c.onsuccess = function () {
    if (!c.result) { r.result.close(); return done(out); }
    var u = new Uint8Array(c.result.value), s = '';
    for (var i = 0; i < u.length; ++i) s += String.fromCharCode(u[i]);
    out[c.result.key] = btoa(s);
    c.result.continue();
  };
};"""


def indexeddb_files(driver):
    return {k: base64.b64decode(v) for k, v in driver.execute_async_script(INDEXEDDB_FILES).items()}


def tabs_without_browser_locks(port):
    """A page served over plain HTTP from an intranet host has neither the
    browser's locks nor its file system: its folder is in IndexedDB, and two
    tabs of it both work on the register. What the first writes stays; the
    second's save meets it, keeps its own list beside it under the next
    free conflict copy name (stations.c02: a stations.c01 came in since the
    tab opened the folder), says so and shows the register for viewing only
    from then on."""
    driver = browser(flags=["--host-resolver-rules=MAP intranet.test 127.0.0.1"])
    base = "http://intranet.test:%d" % port
    try:
        driver.get(base + "/substations.html")
        started(driver)
        kind = driver.execute_script("return [isSecureContext, !!navigator.locks, Module.substationsFolder.kind]")
        check(kind == [False, False, 1], "a plain HTTP page of an intranet host edits a folder in IndexedDB: %s" % kind)
        time.sleep(0.5)
        press(driver, Keys.INSERT)
        type_text(driver, "Северная")
        press(driver, Keys.ENTER)
        first = driver.current_window_handle
        driver.switch_to.new_window("tab")
        driver.get(base + "/substations.html")
        started(driver)
        time.sleep(0.5)
        check(not red_box(driver), "the second tab opens the register for work as well")
        second = driver.current_window_handle
        driver.switch_to.window(first)
        press(driver, Keys.HOME, Keys.F5, Keys.END)
        type_text(driver, "!")
        press(driver, Keys.ENTER)
        time.sleep(0.5)
        renamed = indexeddb_files(driver).get("stations.x", b"")
        check(renamed[8:31] == slot(1, "Северная!"), "the first tab's rename is written")
        earlier = b"an earlier conflict copy"
        driver.execute_async_script(INDEXEDDB_PUT, "stations.c01", base64.b64encode(earlier).decode())
        driver.switch_to.window(second)
        press(driver, Keys.END, Keys.INSERT)
        type_text(driver, "Южная")
        press(driver, Keys.ENTER)
        time.sleep(0.5)
        check(red_box(driver), "the second tab is told its list was not written over the other")
        press(driver, Keys.ESCAPE)
        time.sleep(0.3)
        check("только просмотр" in driver.title, "the second tab's register is for viewing only now: %r" % driver.title)
        files = indexeddb_files(driver)
        kept = files.get("stations.c02", b"")
        check(files.get("stations.x") == renamed, "the first tab's register stays in the folder")
        check(kept[:2] == b"\x02\x00" and kept[8:31] == slot(1, "Северная") and kept[31:54] == slot(2, "Южная")
              and files.get("stations.c01") == earlier,
              "the second tab's list is kept beside it as stations.c02 (%s)" % sorted(files))
        press(driver, Keys.ESCAPE)  # the exit's box: the list was not written
        press(driver, Keys.ESCAPE)
        ended = wait_for(driver, "var m = document.getElementById('message');"
                                 "return m.style.display === 'block' ? m.textContent : '';", timeout=10)
        check(ended is not None and "не всё записано" in ended and "(3)" not in ended,
              "the second tab's end says, in a sentence, that not all was written: %r" % ended)
    finally:
        driver.quit()


INDEXEDDB_PUT = """
var done = arguments[arguments.length - 1], name = arguments[0];
var bytes = Uint8Array.from(atob(arguments[1]), function (c) { return c.charCodeAt(0); });
var r = indexedDB.open('substations', 1);
r.onsuccess = function () {
  var t = r.result.transaction('files', 'readwrite');
  t.objectStore('files').put(bytes, name);
  t.oncomplete = function () { r.result.close(); done('ok'); };
};"""


def hidden_with_another_version(port):
    """A tab hidden with a change in its editor writes the scheme, as a
    session's end does; another tab (the browser has no locks to keep them
    apart) has written the scheme meanwhile. Its version stays; the hidden
    tab's goes beside it as 1.c01, and the bar says so. The editor's own save
    at Esc then meets the other version as well, and says so too."""
    driver = browser(flags=["--host-resolver-rules=MAP intranet.test 127.0.0.1"])
    base = "http://intranet.test:%d" % port
    try:
        new_substation_open(driver, base, "Озёрная")
        press(driver, Keys.F1, Keys.ENTER)
        other = demo_files()["2.emp"]
        driver.execute_async_script(INDEXEDDB_PUT, "1.emp", base64.b64encode(other).decode())
        first = driver.current_window_handle
        driver.switch_to.new_window("tab")
        driver.get(base + "/substations.html?folder=demo/")
        started(driver)
        time.sleep(1.0)
        files = indexeddb_files(driver)
        check(files.get("1.emp") == other and element_count(files.get("1.c01", b"")) == 1,
              "the hidden tab keeps its scheme beside the other tab's as 1.c01 (%s)" % sorted(files))
        driver.close()
        driver.switch_to.window(first)
        note = driver.execute_script("return document.getElementById('bar-note').textContent")
        check("1.c01" in note, "the bar says where the hidden tab's scheme is: %r" % note)
        press(driver, Keys.ESCAPE)
        time.sleep(0.5)
        files = indexeddb_files(driver)
        check(red_box(driver) and files.get("1.emp") == other and "1.c02" in files,
              "the editor's save at Esc keeps its scheme beside the other as well, and says so (%s)" % sorted(files))
    finally:
        driver.quit()


def scheme_gone_meanwhile(port):
    """A scheme that another tab deleted while this one had it open in the
    editor is not made again by the editor's save: the page keeps its
    version as 1.c01 and says so."""
    driver = browser(flags=["--host-resolver-rules=MAP intranet.test 127.0.0.1"])
    base = "http://intranet.test:%d" % port
    try:
        new_substation_open(driver, base, "Озёрная")
        press(driver, Keys.F1, Keys.ENTER, Keys.ESCAPE)
        time.sleep(0.5)
        press(driver, Keys.ENTER)
        wait_for(driver, "return document.title.indexOf('столбец') >= 0", timeout=5)
        press(driver, Keys.RIGHT, Keys.F1, Keys.ENTER)
        check(element_count(indexeddb_files(driver).get("1.emp", b"")) == 1, "the scheme is in the folder")
        driver.execute_async_script("""
          var done = arguments[arguments.length - 1], r = indexedDB.open('substations', 1);
          r.onsuccess = function () {
            var t = r.result.transaction('files', 'readwrite');
            t.objectStore('files').delete('1.emp');
            t.oncomplete = function () { r.result.close(); done(); };
          };""")
        press(driver, Keys.ESCAPE)
        time.sleep(0.5)
        files = indexeddb_files(driver)
        check(red_box(driver) and "1.emp" not in files and element_count(files.get("1.c01", b"")) == 2,
              "the editor's save keeps its scheme as 1.c01 and does not make 1.emp again (%s)" % sorted(files))
    finally:
        driver.quit()


def demo_files():
    folder = os.path.join(PAGE, "demo")
    return {n: open(os.path.join(folder, n), "rb").read() for n in sorted(os.listdir(folder))
            if not n.startswith(".")}


def make_zip(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries.items():
            z.writestr(name, data)
    return path


def import_zip(driver, base, path, query=""):
    driver.get(base + "/substations.html?import" + query)
    wait_for(driver, "return document.getElementById('zip-panel').style.display === 'block'")
    set_file_input(driver, "#zip", path)


def zip_in_and_out(driver, base):
    """A DOS folder brought into the browser's storage as a zip and taken out
    again; zips with anything but one folder's data files are refused whole."""
    demo = demo_files()
    scratch = tempfile.mkdtemp()
    try:
        import_zip(driver, base, make_zip(os.path.join(scratch, "demo.zip"),
                                          {"demo/" + n: d for n, d in demo.items()}))
        check(started(driver) is not None, "the program starts on the folder brought in as a zip")
        time.sleep(0.5)
        check(opfs_files(driver) == demo, "the browser's folder holds the zip's files, byte for byte")

        path = os.path.join(scratch, "out.zip")
        out = exported_zip(driver, base, path)
        with zipfile.ZipFile(path) as z:
            check(z.testzip() is None, "the zip taken out is sound")
        check(out == demo, "the zip taken out holds the folder's files, byte for byte")

        for entries, what in (({"stations.x": demo["stations.x"], "../evil.txt": b"x"}, "a name outside the folder"),
                              ({"stations.x": demo["stations.x"], "notes.docx": b"x"}, "a file that is no DOS data file"),
                              ({"a/stations.x": demo["stations.x"], "b/1.emp": demo["1.emp"]}, "two folders"),
                              ({"1.emp": demo["1.emp"]}, "no register"),
                              ({"stations.x": b"<html>"}, "a damaged register"),
                              ({"stations.x": demo["stations.x"], "virus.exe": b"MZ" + bytes(100)}, "a program"),
                              ({"stations.x": demo["stations.x"], "notes.txt": b"x"}, "a text the list does not name"),
                              ({"stations.x": demo["stations.x"], "1.emp": bytes(4 << 20)},
                               "a scheme larger than the tables allow (4 MB of zeros, 4 KB packed)")):
            import_zip(driver, base, make_zip(os.path.join(scratch, "bad.zip"), entries))
            text = wait_for(driver, "var m = document.getElementById('message');"
                                    "return m.style.display === 'block' ? m.textContent : '';", timeout=10)
            ran = driver.execute_script("return Module.calledRun === true")
            check(bool(text) and "не принят" in text and not ran and opfs_files(driver) == demo,
                  "a zip with %s is refused whole, nothing written (%r)" % (what, text))
        # A text named in Cyrillic, as DOS folders have them, is one the list names.
        cyrillic = {"stations.x": demo["stations.x"], "instruct.mnu": "ИНСТР.TXT Инструкция\r\n".encode("cp866"),
                    "ИНСТР.TXT": "Текст".encode("cp866")}
        import_zip(driver, base, make_zip(os.path.join(scratch, "cyrillic.zip"), cyrillic))
        check(started(driver) is not None and opfs_files(driver).get("ИНСТР.TXT") == cyrillic["ИНСТР.TXT"],
              "a zip whose list names a text in Cyrillic is taken in")
        opfs_reset(driver, demo)
        # What the zip says of a size is not trusted: the file inflates no
        # further than its kind allows.
        import_zip(driver, base, lying_zip(os.path.join(scratch, "bomb.zip"), "2.emp", bytes(64 << 20), 100))
        text = wait_for(driver, "var m = document.getElementById('message');"
                                "return m.style.display === 'block' ? m.textContent : '';", timeout=20)
        check(bool(text) and "больше" in text and opfs_files(driver) == demo,
              "a scheme that says it is 100 bytes and inflates to 64 MB is refused (%r)" % text)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def set_file_input(driver, selector, path):
    """Puts a file into the page's file input, as the browser's own file
    dialog does (headless Chromium has none to answer)."""
    root = driver.execute_cdp_cmd("DOM.getDocument", {})["root"]["nodeId"]
    node = driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": selector})["nodeId"]
    driver.execute_cdp_cmd("DOM.setFileInputFiles", {"nodeId": node, "files": [path]})


def zip_from_the_bar(driver, base):
    """The bar under the picture brings a zip in and takes one out while the
    program runs, with no change of the page's address."""
    demo = demo_files()
    scratch = tempfile.mkdtemp()
    try:
        driver.get(base + "/substations.html?folder=demo/")
        started(driver)
        opfs_reset(driver, {})
        driver.get(base + "/substations.html")
        check(started(driver) is not None, "the program starts on the browser's folder")
        bar = driver.execute_script(
            "var b = document.getElementById('bar').getBoundingClientRect(),"
            "    c = document.getElementById('canvas').getBoundingClientRect();"
            "return getComputedStyle(document.getElementById('bar')).display !== 'none' && b.top >= c.bottom;")
        check(bar, "the bar stands under the picture, outside it")
        driver.execute_cdp_cmd("Page.setInterceptFileChooserDialog", {"enabled": True})

        # A zip that is not a data folder: told on the bar, nothing written.
        bad = make_zip(os.path.join(scratch, "bad.zip"), {"stations.x": demo["stations.x"], "a.docx": b"x"})
        driver.find_element("id", "bar-import").click()
        set_file_input(driver, "#bar-zip", bad)
        note = wait_for(driver, "return document.getElementById('bar-note').textContent", timeout=5)
        check(note is not None and "не принят" in note and opfs_files(driver) == {},
              "a wrong zip from the bar is refused, nothing written: %r" % note)

        good = make_zip(os.path.join(scratch, "demo.zip"), {"demo/" + n: d for n, d in demo.items()})
        driver.find_element("id", "bar-import").click()
        set_file_input(driver, "#bar-zip", good)
        end = time.time() + 5
        asked = None
        while asked is None and time.time() < end:
            try:
                alert = driver.switch_to.alert
                asked = alert.text
                alert.accept()
            except Exception:
                time.sleep(0.1)
        check(asked is not None and "Заменить?" in asked, "the page asks before it replaces the folder: %r" % asked)
        time.sleep(0.5)
        check(started(driver) is not None, "the page starts again on the folder brought in")
        check(opfs_files(driver) == demo, "the browser's folder holds the zip's files, byte for byte")

        driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": scratch})
        driver.find_element("id", "bar-export").click()
        path = os.path.join(scratch, "substations.zip")
        end = time.time() + 10
        while not os.path.exists(path) and time.time() < end:
            time.sleep(0.1)
        time.sleep(0.3)
        out = {}
        if os.path.exists(path):
            with zipfile.ZipFile(path) as z:
                out = {n: z.read(n) for n in z.namelist()}
        check(out == demo, "the bar's zip holds the folder's files, byte for byte")
        driver.execute_cdp_cmd("Page.setInterceptFileChooserDialog", {"enabled": False})
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def two_tabs(driver, base):
    """A second page on the browser's folder is a second copy: view only."""
    driver.get(base + "/substations.html")
    started(driver)
    first = driver.current_window_handle
    driver.switch_to.new_window("tab")
    driver.get(base + "/substations.html")
    check(started(driver) is not None, "a second page on the same folder starts")
    time.sleep(0.5)
    check(red_box(driver), "the second page is told the folder is open in another copy")
    # Nor does a zip replace the folder under the first page's feet.
    driver.find_element("id", "bar-import").click()
    note = wait_for(driver, "return document.getElementById('bar-note').textContent", timeout=5)
    check(note is not None and "другой вкладке" in note, "the second page's bar brings no zip in: %r" % note)
    driver.get(base + "/substations.html?import")
    text = wait_for(driver, "var m = document.getElementById('message');"
                            "return m.style.display === 'block' ? m.textContent : '';", timeout=10)
    check(text is not None and "другой вкладке" in text and
          driver.execute_script("return document.getElementById('zip-panel').style.display") != "block",
          "nor does the second page's ?import: %r" % text)
    driver.close()
    driver.switch_to.window(first)
    driver.get(base + "/substations.html?folder=demo/")  # lets the first page's lock go
    started(driver)
    opfs_reset(driver, {".substations-lock-stations.x": b"desktop"})
    driver.get(base + "/substations.html")
    started(driver)
    time.sleep(0.5)
    check(red_box(driver), "a folder with a desktop copy's lock file opens for viewing only")


def second_tab_follows(driver, base):
    """A second page on the browser's folder, for viewing only, follows the
    first page's saves: the register the first one writes when it is hidden
    shows in the second without a reload."""
    driver.get(base + "/substations.html?folder=demo/")  # any page of the origin, for its storage
    started(driver)
    opfs_reset(driver, demo_files())
    driver.get(base + "/substations.html")
    started(driver)
    first = driver.current_window_handle
    driver.switch_to.new_window("tab")
    driver.get(base + "/substations.html")
    started(driver)
    second = driver.current_window_handle
    time.sleep(0.5)
    press(driver, Keys.ESCAPE)  # told: open in another copy
    driver.switch_to.window(first)
    time.sleep(0.5)
    press(driver, Keys.HOME, Keys.F5, Keys.END, "!", Keys.ENTER)
    driver.switch_to.window(second)  # the first page, hidden, writes its register
    came = wait_for(driver, "return document.title.indexOf('обновлено') >= 0 ? document.title : ''", timeout=10)
    press(driver, Keys.HOME, Keys.ENTER)
    opened = wait_for(driver, "return document.title.indexOf('Северная!') >= 0", timeout=5)
    check(came is not None and opened is not None,
          "the second page shows the first one's save without a reload: %r" % driver.title)
    driver.close()
    driver.switch_to.window(first)


def interrupted_save(driver, base, old):
    """A save cut short by closing the page leaves the old file or the new one."""
    seen = set()
    for attempt, delay in enumerate((0.0, 0.02, 0.05, 0.1, 0.2)):
        driver.get(base + "/substations.html?folder=demo/")
        started(driver)
        opfs_reset(driver, {"stations.x": old})
        driver.get(base + "/substations.html")
        started(driver)
        time.sleep(0.4)
        press(driver, Keys.HOME, Keys.F5, Keys.END)
        type_text(driver, "!")
        press(driver, Keys.ENTER, pause=0)
        ActionChains(driver).send_keys(Keys.ESCAPE).perform()
        time.sleep(delay)
        driver.get("about:blank")
        driver.get(base + "/substations.html?folder=demo/")
        started(driver)
        got = opfs_files(driver).get("stations.x", b"")
        # The new file: the first name renamed, the rest of the rows as they were.
        renamed = len(got) == len(old) and got[8:31] == slot(1, "Северная 2!") and got[31:] == old[31:]
        state = "old" if got == old else "new" if renamed else "mixed (%d bytes: %s)" % (len(got), got[:40].hex())
        seen.add(state)
        check(state in ("old", "new"), "a save cut short after %.2f s leaves the old or the new file: %s"
              % (delay, state))
    print("       states seen: %s" % sorted(seen))


def save_stopped_midway(driver, base, old):
    """The page closed while a save's stream is open (the slow-save hook
    holds it open for 3 s) leaves the old file; closed once the stream is
    closed, the new one."""
    for stop_inside in (True, False):
        driver.get(base + "/substations.html?folder=demo/")
        started(driver)
        opfs_reset(driver, {"stations.x": old})
        driver.get(base + "/substations.html?slow-save=3000")
        started(driver)
        time.sleep(0.4)
        press(driver, Keys.HOME, Keys.F5, Keys.END)
        type_text(driver, "!")
        press(driver, Keys.ENTER, pause=0)
        saving = wait_for(driver, "return Module.substationsSaving === 'stations.x'", timeout=10)
        check(saving is not None, "the save is seen while its stream is open")
        if not stop_inside:
            wait_for(driver, "return Module.substationsSaving === null", timeout=10)
            time.sleep(0.3)
        driver.get("about:blank")
        driver.get(base + "/substations.html?folder=demo/")
        started(driver)
        got = opfs_files(driver).get("stations.x", b"")
        renamed = len(got) == len(old) and got[8:31] == slot(1, "Северная 2!") and got[31:] == old[31:]
        if stop_inside:
            check(got == old, "a page closed inside a save leaves the old file, whole")
        else:
            check(renamed, "a page closed after its save leaves the new file, whole")


def element_count(scheme):
    return struct.unpack("<h", scheme[:2])[0] if len(scheme) >= 2 else -1


def leaving_the_page(base):
    """A change in the editor, then the page hidden: the scheme is written
    while the editor stays open. A change, then the page left: the browser's
    leave question is asked (the driver answers it "leave" by itself), never
    a silent loss; with nothing unwritten it is not asked."""
    driver = browser(dialogs=True)
    try:
        driver.get(base + "/substations.html?folder=demo/")
        started(driver)
        check(fresh_scheme(driver, base, "Озёрная") is not None, "the editor is open on a new scheme")
        press(driver, Keys.F1, Keys.ENTER)
        first = driver.current_window_handle
        driver.switch_to.new_window("tab")
        driver.get(base + "/substations.html?folder=demo/")
        started(driver)
        time.sleep(1.0)
        got = opfs_files(driver).get("1.emp", b"")
        check(element_count(got) == 1, "a page hidden with a change in its editor has written the scheme (%s)"
              % got[:8].hex())
        record = opfs_history(driver).get("1.txt", b"").decode("cp866")
        check("\tзаписан\t" in record and "\tзаписано\t" in record,
              "and its record, landed, in the history: %r" % record[-80:])
        driver.close()
        driver.switch_to.window(first)
        press(driver, Keys.RIGHT, Keys.F1, Keys.ENTER)
        questions_asked(driver)
        driver.execute_script("var to = arguments[0]; setTimeout(function () { location.href = to; }, 0);",
                              base + "/substations.html?folder=demo/")
        wait_for(driver, "return location.search === '?folder=demo/' && typeof Module !== 'undefined' &&"
                         " Module.calledRun === true")
        asked = questions_asked(driver)
        got = opfs_files(driver).get("1.emp", b"")
        check("beforeunload" in asked or element_count(got) == 2,
              "a page left with a change in its editor asks first or has written it (asked %s, %d elements)"
              % (asked, element_count(got)))
        driver.get(base + "/substations.html")
        started(driver)
        time.sleep(0.5)
        questions_asked(driver)
        driver.get(base + "/substations.html?folder=demo/")
        started(driver)
        check(questions_asked(driver) == [], "a page left with nothing unwritten asks nothing")
    finally:
        driver.quit()


def zip_switched_whole(driver, base):
    """A zip brought in goes in whole or not at all: cut short while its
    files are being written, the folder is the old one; a folder of the
    browser's that has files but no register is not opened as empty."""
    demo = demo_files()
    scratch = tempfile.mkdtemp()
    try:
        driver.get(base + "/substations.html?folder=demo/")
        started(driver)
        opfs_reset(driver, demo)
        other = make_zip(os.path.join(scratch, "other.zip"),
                         {"stations.x": struct.pack("<hhhh", 1, 0, 0, 36) + slot(1, "Другая") + bytes(23 * 99),
                          "1.emp": demo["2.emp"], "instruct.mnu": b"", "2.emp": demo["3.emp"]})
        import_zip(driver, base, other, "&slow-save=3000")
        writing = wait_for(driver, "return Module.substationsSaving", timeout=10)
        check(writing is not None, "the zip's files are seen being written (%s)" % writing)
        driver.get("about:blank")
        driver.get(base + "/substations.html")
        check(started(driver) is not None, "the page opens again after a zip cut short")
        check(opfs_files(driver) == demo, "a zip cut short while it was written leaves the old folder whole")

        opfs_reset(driver, {"1.emp": demo["1.emp"], "3.emp": demo["3.emp"]})
        driver.get(base + "/substations.html")
        text = wait_for(driver, "var m = document.getElementById('message');"
                                "return m.style.display === 'block' ? m.textContent : '';", timeout=10)
        ran = driver.execute_script("return Module.calledRun === true")
        check(text is not None and "повреждена" in text and "stations.x" in text and not ran and
              opfs_files(driver) == {"1.emp": demo["1.emp"], "3.emp": demo["3.emp"]},
              "schemes without a register open as a broken folder, not an empty register: %r" % text)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def lying_zip(path, name, data, said):
    """A zip whose one file says it is `said` bytes long, in both headers."""
    make_zip(path, {"stations.x": demo_files()["stations.x"], name: data})
    raw = bytearray(open(path, "rb").read())
    for signature, at in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
        start = raw.find(signature)
        while start >= 0:
            name_at = start + (30 if signature == b"PK\x03\x04" else 46)
            if raw[name_at:name_at + len(name)] == name.encode():
                struct.pack_into("<I", raw, start + at, said)
            start = raw.find(signature, start + 4)
    open(path, "wb").write(bytes(raw))
    return path


def published_instructions(driver, base):
    """In a page the instructions open in the program's own viewer, and the
    end of a published folder's session says what was not written."""
    driver.get(base + "/substations.html?folder=demo/")
    started(driver)
    time.sleep(0.5)
    press(driver, Keys.ESCAPE, Keys.TAB, Keys.ENTER)
    title = wait_for(driver, "return document.title.indexOf('трансформатора') >= 0 ? document.title : ''", timeout=5)
    time.sleep(0.3)
    check(title is not None and not red_box(driver),
          "the first instruction opens in the program's own viewer: %r" % driver.title)
    press(driver, Keys.ESCAPE, Keys.TAB, Keys.INSERT)
    type_text(driver, "Новая")
    press(driver, Keys.ENTER, Keys.ESCAPE)
    time.sleep(0.3)
    press(driver, Keys.ESCAPE)
    text = wait_for(driver, "var m = document.getElementById('message');"
                            "return m.style.display === 'block' ? m.textContent : '';", timeout=5)
    check(text is not None and "опубликованная папка" in text and "(3)" not in text,
          "a published folder's changes end with a plain sentence of why they are not written: %r" % text)


def keys_the_browser_keeps(driver, base):
    """Ctrl seen going down but never up (the browser took Ctrl+PgUp for its
    tabs) is let go by the next key; Shift is let go when the picture loses
    the focus, so the wheel after it is the plain wheel (PgDn), not Shift's
    (Ctrl-PgDn); Alt+PgDn and Alt+PgUp stand for Ctrl-PgDn and Ctrl-PgUp."""
    driver.get(base + "/substations.html?folder=demo/")
    started(driver)
    time.sleep(0.5)
    press(driver, Keys.ESCAPE, Keys.ENTER)
    wait_for(driver, "return document.title.indexOf('Северная') >= 0", timeout=5)
    time.sleep(0.4)
    press(driver, Keys.ESCAPE)
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Control", "code": "ControlLeft",
                                                      "windowsVirtualKeyCode": 17, "modifiers": 2})
    time.sleep(0.1)
    press(driver, Keys.RIGHT)
    check("столбец 2," in driver.title, "Right after a Ctrl whose key-up was kept moves one column: %r" % driver.title)
    chord(driver, Keys.ALT, Keys.PAGE_DOWN)
    time.sleep(0.2)
    down = driver.title
    chord(driver, Keys.ALT, Keys.PAGE_UP)
    time.sleep(0.2)
    check("строка 1," not in down and "строка 1," in driver.title,
          "Alt+PgDn and Alt+PgUp go to the last row and the first: %r, %r" % (down, driver.title))
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Shift", "code": "ShiftLeft",
                                                      "windowsVirtualKeyCode": 16, "modifiers": 8})
    time.sleep(0.1)
    driver.execute_script("document.getElementById('bar-full').focus(); document.getElementById('canvas').focus();")
    ActionChains(driver).scroll_from_origin(ScrollOrigin.from_element(driver.find_element("id", "canvas")), 0, 100) \
        .perform()
    time.sleep(0.3)
    check(driver.title.split(", строка ")[1:2] != down.split(", строка ")[1:2] and "строка 1," not in driver.title,
          "after the picture lost the focus the wheel is PgDn, not Shift's Ctrl-PgDn: %r" % driver.title)
    press(driver, Keys.ESCAPE)


PICKER = """
window.showDirectoryPicker = async function () {
  var dir = await navigator.storage.getDirectory();
  var parts = decodeURIComponent(location.hash.slice(1)).split('/');
  for (var i = 0; i < parts.length; ++i) dir = await dir.getDirectoryHandle(parts[i], {create: true});
  return dir;
};"""


def folders_of_one_name(base):
    """The browser's lock is the folder's own: two picked folders of one
    name, and a picked one named like the browser's own folder, are each a
    page's to edit; the same folder picked in a second tab is for viewing.
    The folder dialog gives folders of the browser's own storage here."""
    driver = browser()
    try:
        driver.get(base + "/substations.html?folder=demo/")
        started(driver)
        opfs_reset(driver, {})

        def pick(path):
            driver.switch_to.new_window("tab")
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PICKER})
            driver.get(base + "/substations.html?pick#" + path)
            wait_for(driver, "return document.getElementById('pick').style.display === 'block'", timeout=10)
            driver.find_element("id", "pick").click()
            started(driver)
            time.sleep(0.3)
            return driver.execute_script("return Module.substationsFolder.kind")

        check(pick("north/data") == 1, "a picked folder north/data is the page's to edit")
        check(pick("south/data") == 1, "another tab's south/data, of the same name, is its own to edit")
        check(pick("north/data") == 0, "north/data picked again in a third tab is for viewing only")
        driver.switch_to.new_window("tab")
        driver.get(base + "/substations.html")
        started(driver)
        check(driver.execute_script("return Module.substationsFolder.kind") == 1, "the browser's own folder opens to edit")
        check(pick("other/substations") == 1, "a picked folder named like the browser's own is not taken for it")
    finally:
        driver.quit()


def slow_server(driver, base):
    """A slow server's folder is counted on the page while it comes; one that
    does not answer in time is given up on with a Russian message."""
    driver.get(base + "/substations.html?folder=slow/")
    seen = wait_for(driver, "var p = document.getElementById('progress');"
                            "return p.style.display === 'block' && /Чтение папки… \\d+ из \\d+ файлов/.test(p.textContent)"
                            " ? p.textContent : '';", timeout=10)
    check(seen is not None, "the page counts a slow folder's files while they come: %r" % seen)
    check(started(driver) is not None and
          driver.execute_script("return document.getElementById('progress').style.display") == "none",
          "the count goes when the program starts")
    driver.get(base + "/substations.html?folder=stall/&read-timeout=1000")
    text = wait_for(driver, "var m = document.getElementById('message');"
                            "return m.style.display === 'block' ? m.textContent : '';", timeout=10)
    ran = driver.execute_script("return Module.calledRun === true")
    check(text is not None and "не отдал" in text and not ran,
          "a server that does not answer in time: a Russian message, the program not started (%r)" % text)


PALETTE = ["000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
           "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff"]


def shown_colours_outside_palette(driver):
    """How many screen pixels of the picture, as the browser shows it, have
    a colour of none of the 16."""
    return driver.execute_async_script("""
      var done = arguments[arguments.length - 1], palette = arguments[1], img = new Image();
      img.onload = function () {
        var c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
        var g = c.getContext('2d'); g.drawImage(img, 0, 0);
        var r = document.getElementById('canvas').getBoundingClientRect();
        var d = g.getImageData(Math.ceil(r.left), Math.ceil(r.top), Math.floor(r.width) - 1,
                               Math.floor(r.height) - 1).data;
        var odd = 0;
        for (var i = 0; i < d.length; i += 4) {
          var rgb = [d[i], d[i + 1], d[i + 2]].map(function (v) { return ('0' + v.toString(16)).slice(-2); }).join('');
          if (palette.indexOf(rgb) < 0) ++odd;
        }
        done(odd);
      };
      img.src = 'data:image/png;base64,' + arguments[0];""", driver.get_screenshot_as_base64(), PALETTE)


def picture_fills_the_window(driver, base):
    """The picture fills the browser window where whole pixels cannot, in the
    16 colours only, and full screen goes on and off from the bar and with
    Alt+Enter, which the program does not get."""
    driver.get(base + "/substations.html?folder=demo/")
    started(driver)
    time.sleep(0.5)
    press(driver, Keys.ESCAPE)
    time.sleep(0.3)

    def fills():
        w, h, room_w, room_h = driver.execute_script(
            "var c = document.getElementById('canvas').getBoundingClientRect();"
            "return [c.width, c.height, innerWidth, innerHeight - document.getElementById('bar').offsetHeight];")
        return (abs(w - room_w) <= 1 or abs(h - room_h) <= 1) and w <= room_w + 1 and h <= room_h + 1, (w, h, room_w, room_h)
    ok, sizes = fills()
    check(ok, "the picture fills the window, its shape kept (picture %dx%d, room %dx%d)" % sizes)
    odd = shown_colours_outside_palette(driver)
    check(odd == 0, "the picture is shown in the 16 colours only (%d other pixels)" % odd)
    title = driver.title
    driver.find_element("id", "bar-full").click()
    check(wait_for(driver, "return !!document.fullscreenElement", timeout=5) is not None,
          "the bar's button puts the page full screen")
    time.sleep(0.3)
    ok, sizes = fills()
    check(ok, "full screen, the picture fills the screen (picture %dx%d, room %dx%d)" % sizes)
    driver.execute_script("document.getElementById('canvas').focus()")
    chord(driver, Keys.ALT, Keys.ENTER)
    check(wait_for(driver, "return !document.fullscreenElement", timeout=5) is not None,
          "Alt+Enter leaves full screen")
    chord(driver, Keys.ALT, Keys.ENTER)
    check(wait_for(driver, "return !!document.fullscreenElement", timeout=5) is not None,
          "Alt+Enter goes full screen")
    time.sleep(0.3)
    check(driver.title == title, "the program does not get Alt+Enter's Enter: %r" % driver.title)
    driver.execute_script("document.exitFullscreen()")
    time.sleep(0.3)


def keyboard_reaches_the_bar(driver, base):
    """The picture has a Russian name for screen readers; Shift+Tab goes from
    it to the bar, Tab from button to button, Esc back; ?import's file field
    is the page's own Russian button."""
    driver.get(base + "/substations.html?folder=demo/")
    started(driver)
    opfs_reset(driver, {})
    driver.get(base + "/substations.html")
    started(driver)
    time.sleep(0.5)
    name = driver.find_element("id", "canvas").get_attribute("aria-label") or ""
    check(any("а" <= c <= "я" for c in name), "the picture has a Russian name: %r" % name)
    title = driver.title
    active = "return document.activeElement && document.activeElement.id"
    check(driver.execute_script(active) == "canvas", "the picture has the keyboard when the program starts")
    ActionChains(driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
    time.sleep(0.2)
    on_bar = driver.execute_script(active)
    press(driver, Keys.TAB)
    next_button = driver.execute_script(active)
    press(driver, Keys.ESCAPE)
    back = driver.execute_script(active)
    check((on_bar, next_button, back) == ("bar-full", "bar-import", "canvas") and driver.title == title,
          "Shift+Tab to the bar, Tab along it, Esc back, none of them the program's: %s"
          % [on_bar, next_button, back, driver.title])
    driver.get(base + "/substations.html?import")
    wait_for(driver, "return document.getElementById('zip-panel').style.display === 'block'")
    button = driver.execute_script(
        "var b = document.getElementById('zip-choose'), f = document.getElementById('zip');"
        "return [b.offsetParent !== null ? b.textContent : '', f.offsetParent === null, document.activeElement === b];")
    check(any("а" <= c <= "я" for c in button[0]) and button[1] and button[2],
          "?import chooses the zip with the page's own Russian button, the browser's field hidden: %r" % button)


def opfs_history(driver):
    """The files of the history folder of the page's folder in the browser's storage."""
    listing = opfs(driver, OPFS_FOLDER + """
      var out = {};
      var history;
      try { history = await dir.getDirectoryHandle('history'); } catch (e) { return out; }
      for await (var e of history.values()) {
        var b = new Uint8Array(await (await e.getFile()).arrayBuffer());
        var s = ''; for (var i = 0; i < b.length; ++i) s += String.fromCharCode(b[i]);
        out[e.name] = btoa(s);
      }
      return out;""")
    return {k: base64.b64decode(v) for k, v in listing.items()}


def exported_zip(driver, base, path):
    """The browser's folder taken out as a zip (?export), written to `path`:
    its entries."""
    driver.get(base + "/substations.html?export")
    wait_for(driver, "return document.getElementById('download').style.display === 'block'")
    packed = driver.execute_async_script("""
      var done = arguments[arguments.length - 1];
      fetch(document.getElementById('download').href).then(function (r) { return r.arrayBuffer(); })
        .then(function (b) { var u = new Uint8Array(b), s = '';
                             for (var i = 0; i < u.length; ++i) s += String.fromCharCode(u[i]);
                             done(btoa(s)); });""")
    open(path, "wb").write(base64.b64decode(packed))
    with zipfile.ZipFile(path) as z:
        return {n: z.read(n) for n in z.namelist()}


def title_has(driver, text, timeout=5):
    return wait_for(driver, "return document.title.indexOf(%r) >= 0" % text, timeout=timeout) is not None


def versions_shown(driver, what):
    """In the editor: its title names F7, F7 lists the scheme's changes, the
    older one shows the version it left, Esc Esc back to the editor."""
    check(title_has(driver, "F7 история"), "%s: the editor's title names F7: %r" % (what, driver.title))
    press(driver, Keys.F7)
    check(title_has(driver, "история схемы"), "%s: F7 lists the scheme's changes: %r" % (what, driver.title))
    press(driver, Keys.DOWN, Keys.ENTER)
    check(title_has(driver, "версия"), "%s: Enter shows the version of the older change: %r" % (what, driver.title))
    press(driver, Keys.ESCAPE, Keys.ESCAPE)
    time.sleep(0.3)


def journal_shown(driver, what):
    """From the editor: Esc to the main screen, whose F7 opens the journal
    and Enter there the newest change's comparison; Esc Esc back."""
    press(driver, Keys.ESCAPE)
    time.sleep(0.5)
    press(driver, Keys.F7)
    check(title_has(driver, "журнал изменений"), "%s: the main screen's F7 opens the journal: %r"
          % (what, driver.title))
    press(driver, Keys.ENTER)
    check(title_has(driver, "версия"), "%s: Enter in the journal shows the newest change: %r" % (what, driver.title))
    press(driver, Keys.ESCAPE, Keys.ESCAPE)


def two_saves_of_a_scheme(driver, base):
    """A new substation's scheme saved twice in the browser's folder."""
    fresh_scheme(driver, base, "Озёрная")
    press(driver, Keys.F1, Keys.ENTER, Keys.ESCAPE)
    time.sleep(0.5)
    press(driver, Keys.ENTER)
    wait_for(driver, "return document.title.indexOf('столбец') >= 0", timeout=5)
    press(driver, Keys.RIGHT, Keys.F1, Keys.ENTER, Keys.ESCAPE)
    time.sleep(0.5)


def history_in_browser_storage(driver, base):
    """Saves in the browser's folder keep their records and the versions
    they replaced in its history folder, whole; after a reload the editor's
    F7 and the main screen's journal show them; the zip taken out carries
    the history and brings it back in; a zip whose history holds a stranger
    or a file larger than its kind can be is refused whole, one with a
    damaged record file comes in and the rest of its history is shown."""
    two_saves_of_a_scheme(driver, base)
    history = opfs_history(driver)
    record = history.get("1.txt", b"").decode("cp866", "replace")
    version = history.get("1-000002.emp", b"")
    check(record.count("\tзаписан\t") == 2 and record.count("\tзаписано\t") == 2 and element_count(version) == 1
          and element_count(opfs_files(driver).get("1.emp", b"")) == 2 and "settings.txt" in history
          and "stations.txt" in history,
          "the browser's history folder holds both saves' records, landed, and the version the second "
          "replaced (%s)" % sorted(history))
    driver.get(base + "/substations.html")
    started(driver)
    time.sleep(0.5)
    press(driver, Keys.ENTER)
    versions_shown(driver, "after a reload")
    journal_shown(driver, "after a reload")

    scratch = tempfile.mkdtemp()
    try:
        data = opfs_files(driver)
        out = exported_zip(driver, base, os.path.join(scratch, "out.zip"))
        check(out == dict(data, **{"history/" + n: b for n, b in history.items()}),
              "the zip taken out carries the history folder, byte for byte (%s)" % sorted(out))
        opfs_reset(driver, {})
        import_zip(driver, base, make_zip(os.path.join(scratch, "in.zip"),
                                          {"Озёрная/" + n: b for n, b in out.items()}))
        check(started(driver) is not None and opfs_history(driver) == history and opfs_files(driver) == data,
              "a zip with a history brings it in whole")
        time.sleep(0.5)
        press(driver, Keys.ENTER)
        versions_shown(driver, "from the zip")
        press(driver, Keys.ESCAPE)
        time.sleep(0.3)

        for entries, what in (({"history/notes.doc": b"x"}, "a file that is no history file"),
                              ({"history/1-000002.emp": bytes(4 << 20)}, "a version larger than a scheme can be"),
                              ({"history/a/1.txt": b"x"}, "a folder inside the history"),
                              ({"other/history/1.txt": b"x"}, "a history of another folder")):
            import_zip(driver, base, make_zip(os.path.join(scratch, "bad.zip"), dict(out, **entries)))
            text = wait_for(driver, "var m = document.getElementById('message');"
                                    "return m.style.display === 'block' ? m.textContent : '';", timeout=10)
            check(bool(text) and "не принят" in text and opfs_history(driver) == history,
                  "a zip with %s is refused whole (%r)" % (what, text))
        damaged = dict(out)
        damaged["history/1.txt"] = out["history/1.txt"] + b"\x00\xff garbage\r\n"
        import_zip(driver, base, make_zip(os.path.join(scratch, "damaged.zip"), damaged))
        check(started(driver) is not None and opfs_files(driver) == data,
              "a zip with a damaged record file comes in, its data files as they were")
        time.sleep(0.5)
        press(driver, Keys.ENTER)
        wait_for(driver, "return document.title.indexOf('столбец') >= 0", timeout=5)
        press(driver, Keys.F7)
        # The damaged line is told in a box first; the list is there behind it.
        time.sleep(0.5)
        check(red_box(driver) or title_has(driver, "история схемы"),
              "the damaged record is told: %r" % driver.title)
        press(driver, Keys.ESCAPE)
        check(title_has(driver, "история схемы"), "the rest of the history is still listed: %r" % driver.title)
        press(driver, Keys.ESCAPE, Keys.ESCAPE)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return out


class HistoryFolder:
    """A published folder with a history (the files of a zip the page took
    out), in the page's folder while it lives."""

    def __init__(self, files):
        self.path = os.path.join(PAGE, "hist-demo")
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(self.path, name)), exist_ok=True)
            open(os.path.join(self.path, name), "wb").write(data)

    def __enter__(self):
        return self

    def __exit__(self, *args):
        shutil.rmtree(self.path, ignore_errors=True)


def published_history(driver, base, files):
    """A published folder that carries a history shows it, for viewing only:
    the server lists no folder, the page fetches the record files by name and
    a version when it is shown; a history the server fails to give leaves
    the data files shown."""
    with HistoryFolder(files):
        Server.failing = ()
        driver.get(base + "/substations.html?folder=hist-demo/")
        check(started(driver) is not None, "the published folder with a history starts the program")
        time.sleep(0.5)
        press(driver, Keys.ESCAPE)  # told view-only
        time.sleep(0.3)
        press(driver, Keys.ENTER)
        time.sleep(0.6)
        press(driver, Keys.ESCAPE)  # the scheme told view-only
        versions_shown(driver, "in a published folder")
        journal_shown(driver, "in a published folder")

        Server.failing = ("/hist-demo/history/1.txt",)
        driver.get(base + "/substations.html?folder=hist-demo/")
        check(started(driver) is not None, "a history the server fails to give keeps the folder's start")
        time.sleep(0.5)
        press(driver, Keys.ESCAPE)
        time.sleep(0.3)
        press(driver, Keys.F7)
        time.sleep(0.5)
        check(red_box(driver) or title_has(driver, "журнал изменений"),
              "the journal opens, the record file the server failed told: %r" % driver.title)
        Server.failing = ()


def main():
    server = serve()
    base = "http://127.0.0.1:%d" % server.server_address[1]
    driver = browser()
    try:
        published_demo(driver, base)
        following_published(driver, base)
        bad_folders(driver, base)
        written = register_in_browser_storage(driver, base)
        editor_in_browser_storage(driver, base)
        undo_and_titles(driver, base)
        interrupted_save(driver, base, written)
        save_stopped_midway(driver, base, written)
        two_tabs(driver, base)
        second_tab_follows(driver, base)
        zip_in_and_out(driver, base)
        zip_from_the_bar(driver, base)
        zip_switched_whole(driver, base)
        published_instructions(driver, base)
        keys_the_browser_keeps(driver, base)
        slow_server(driver, base)
        picture_fills_the_window(driver, base)
        keyboard_reaches_the_bar(driver, base)
        indexeddb_fallback(base)
        tabs_without_browser_locks(server.server_address[1])
        hidden_with_another_version(server.server_address[1])
        scheme_gone_meanwhile(server.server_address[1])
        leaving_the_page(base)
        folders_of_one_name(base)
        published_history(driver, base, history_in_browser_storage(driver, base))
    finally:
        driver.quit()
        server.shutdown()
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("web page: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
