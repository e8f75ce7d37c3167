#!/usr/bin/python3
"""A real folder picked in the page, beside the desktop program on it.

usage: pick_test.py PAGE_FOLDER DESKTOP_PROGRAM
Chromium runs with its window on an X server of the test's own, so that its
folder dialog is the real one: the test clicks the page's button, types the
folder's path into the dialog, presses its Open button and allows the page
to edit the folder, as a user does. Exits 77 when Chromium, its driver,
Selenium, Xvfb, xdotool or ImageMagick is missing. WEB_KEEP=1 keeps the
test's folders (and a screenshot of a choice that failed).
"""
import functools
import http.server
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
except ImportError:
    print("skipped: python3-selenium is not installed")
    sys.exit(77)

TOOLS = {t: shutil.which(t) for t in ("chromium", "chromedriver", "Xvfb", "xdotool", "import", "convert")}
if not all(TOOLS.values()):
    print("skipped: not installed: %s" % ", ".join(t for t, p in TOOLS.items() if not p))
    sys.exit(77)

PAGE = os.path.abspath(sys.argv[1])
DESKTOP = os.path.abspath(sys.argv[2])
TITLE = "Схема электрических цепей"
LOCK = ".substations-lock-stations.x"
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)
    return ok


def wait(condition, timeout=20.0, step=0.1):
    end = time.time() + timeout
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return None


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), capture_output=True, text=True).stdout.strip()


def start_x(work):
    """An X server of this test's own; it picks a free display itself."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        display += chunk
    os.close(read)
    os.environ["DISPLAY"] = ":" + display.decode().strip()
    return server


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=PAGE))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(driver_program=None):
    """Chromium through its driver; `driver_program` starts the driver
    another way (as another account)."""
    options = Options()
    options.binary_location = TOOLS["chromium"]
    # No bar of "controlled by automated software" over the page.
    options.add_experimental_option("excludeSwitches", ["enable-automation"])
    for a in ("--no-sandbox", "--disable-gpu", "--window-size=1000,800", "--window-position=0,0",
              "--no-first-run", "--password-store=basic", "--lang=en-US",
              "--autoplay-policy=no-user-gesture-required"):
        options.add_argument(a)
    return webdriver.Chrome(service=Service(driver_program or TOOLS["chromedriver"]), options=options)


def ordinary_browser(work):
    """Chromium as an ordinary account: this test's own when it is one, else
    nobody's, whom folder permissions stop as they stop users."""
    if os.geteuid() != 0:
        return browser()
    home = os.path.join(work, "nobody-home")
    os.makedirs(home, exist_ok=True)
    os.chown(home, 65534, 65534)
    program = os.path.join(work, "driver-as-nobody")
    with open(program, "w") as f:
        f.write("#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=%s %s \"$@\"\n"
                % (home, TOOLS["chromedriver"]))
    os.chmod(program, 0o755)
    return browser(program)


def started(driver):
    return wait(lambda: driver.execute_script(
        "return typeof Module !== 'undefined' && Module.calledRun === true"))


def press(driver, *keys, pause=0.1):
    for k in keys:
        ActionChains(driver).send_keys(k).perform()
        time.sleep(pause)


def red_box(driver):
    """Whether an error box (red) stands in the middle of the page's picture."""
    return driver.execute_script(
        "var d = document.getElementById('canvas').getContext('2d').getImageData(220, 200, 200, 80).data;"
        "var n = 0; for (var i = 0; i < d.length; i += 4) if (d[i] == 0xaa && !d[i + 1] && !d[i + 2]) ++n;"
        "return n;") > 4000


def pick(driver, base, folder, query=""):
    """Opens the page on a folder chosen in the browser's own folder dialog.
    Keys typed while the machine is loaded can reach the dialog or the
    browser's question before either has the keyboard: the page then says
    no folder was chosen, keeps its button, and the choice is tried again."""
    driver.get(base + "/substations.html?pick" + query)
    button = wait(lambda: driver.execute_script(
        "var b = document.getElementById('pick'); return b && b.style.display === 'block' ? b : null;"))
    if not check(button is not None, "the page offers its button to pick a folder"):
        return False
    for attempt in range(3):
        choose_in_dialog(driver, button, folder)
        state = wait(lambda: driver.execute_script(
            "if (Module.calledRun === true) return 'started';"
            "return getComputedStyle(document.getElementById('pick-note')).display !== 'none' ? 'refused' : '';"))
        if state == "started":
            check(True, "the program starts on the picked folder %s" % folder)
            return True
        if state != "refused":
            break
        print("       the page was not let into the folder; once more")
    check(False, "the program starts on the picked folder %s" % folder)
    if os.environ.get("WEB_KEEP"):
        subprocess.run(["import", "-window", "root", folder + "-failed.png"])
    return False


def page_note(driver):
    """What the page says beside its button, or ''."""
    return driver.execute_script(
        "var n = document.getElementById('pick-note');"
        "return getComputedStyle(n).display !== 'none' ? n.textContent : '';")


def open_dialog(driver, button):
    """The button clicked until the browser's folder dialog shows, up to
    three times, 20 s each: the browser's first dialog can take many seconds
    to come on a loaded machine, and a click it got while busy may be lost.
    The dialog's windows, or None, with the windows there are then and what
    the page says."""
    for attempt in range(3):
        button.click()
        dialog = wait(lambda: xdotool("search", "--onlyvisible", "--name", "Select where"), timeout=20)
        if dialog:
            return dialog
    print("       no folder dialog; windows: %s; the page says %r" %
          ([xdotool("getwindowname", w) for w in xdotool("search", "--onlyvisible", "--name", ".").split()],
           page_note(driver)))
    return None


def choose_in_dialog(driver, button, folder):
    """One try: the button, the folder's path typed into the dialog, its
    Open button, and Allow for the browser's question. False when the
    dialog or the question did not come."""
    dialog = open_dialog(driver, button)
    if not dialog:
        return False
    dialog = dialog.split()[-1]
    time.sleep(0.5)
    # A path typed into the dialog goes into its location line.
    xdotool("windowfocus", "--sync", dialog)
    xdotool("type", "--delay", "20", folder)
    time.sleep(0.5)
    geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", dialog).split())
    # Its Open button, in the bottom right corner.
    xdotool("mousemove", str(int(geometry["X"]) + int(geometry["WIDTH"]) - 45),
            str(int(geometry["Y"]) + int(geometry["HEIGHT"]) - 22), "click", "1")
    if wait(lambda: not xdotool("search", "--onlyvisible", "--name", "Select where")) is None:
        print("       the folder dialog stays open")
        xdotool("key", "Escape")
        return False
    # The browser asks, in a box of its window over the page's black, whether
    # the page may edit the folder; Allow is its second button.
    if wait(lambda: screen_pixel(320, 125) == "ffffff", timeout=10) is None:
        print("       the browser asks nothing")
        return False
    time.sleep(0.5)
    xdotool("key", "Tab")
    time.sleep(0.5)
    xdotool("key", "Return")
    return True


def screen_pixel(x, y):
    shot = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "png:-"],
                          capture_output=True).stdout
    return subprocess.run(["convert", "png:-", "-format", "%[hex:u.p{0,0}]", "info:"],
                          input=shot, capture_output=True).stdout.decode()[:6].lower()


class Desktop:
    """The desktop program in its own window on a folder."""

    def __init__(self, folder, work):
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SUBSTATIONS_ZOOM="1",
                   XDG_CONFIG_HOME=os.path.join(work, "config"))
        self.process = subprocess.Popen([DESKTOP], cwd=folder, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait(lambda: xdotool("search", "--pid", str(self.process.pid), "--onlyvisible"))
        if self.window:
            self.window = self.window.split()[-1]
            time.sleep(0.8)

    def idle(self, timeout=10.0):
        """Waits until the program sleeps in its wait for input at three
        looks in a row: it has taken the keys sent to it."""
        quiet, end = 0, time.time() + timeout
        while quiet < 3 and time.time() < end:
            try:
                state = open("/proc/%d/stat" % self.process.pid).read().rsplit(")", 1)[1].split()[0]
            except (OSError, IndexError):
                return
            if state in ("Z", "X"):
                return
            quiet = quiet + 1 if state == "S" else 0
            time.sleep(0.03)

    def keys(self, *keys):
        xdotool("windowfocus", "--sync", self.window)
        for k in keys:
            xdotool("key", k)
            time.sleep(0.05)
            self.idle()

    def type(self, text):
        xdotool("windowfocus", "--sync", self.window)
        xdotool("type", "--delay", "80", text)
        time.sleep(0.05)
        self.idle()

    def title(self):
        return xdotool("getwindowname", self.window)

    def pixel(self, x, y):
        shot = subprocess.run(["import", "-window", self.window, "png:-"], capture_output=True).stdout
        return subprocess.run(["convert", "png:-", "-format", "%%[hex:u.p{%d,%d}]" % (x, y), "info:"],
                              input=shot, capture_output=True).stdout.decode()[:6].lower()

    def red_box(self):
        return wait(lambda: self.pixel(320, 160) == "aa0000", timeout=5) is not None

    def leave(self):
        if self.process.poll() is None:
            self.keys("Escape")
        try:
            return self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return None


def lock_text(folder, name=LOCK):
    try:
        return open(os.path.join(folder, name), "rb").read().decode("utf-8", "replace")
    except FileNotFoundError:
        return None


def rename_first(keys, text):
    """The key script: the first substation's name gets a "!" at its end."""
    keys("Home", "F5", "End")
    text("!")
    keys("Return")


def cancelled_pick(driver, base):
    """The folder dialog closed without a folder: the page says so and keeps
    its button for another try."""
    driver.get(base + "/substations.html?pick")
    button = wait(lambda: driver.execute_script(
        "var b = document.getElementById('pick'); return b && b.style.display === 'block' ? b : null;"))
    if not check(button is not None, "the page offers its button to pick a folder"):
        return
    # As in pick(): a dialog that did not come is asked for once more.
    dialog = open_dialog(driver, button) or open_dialog(driver, button)
    if not check(bool(dialog), "the browser's folder dialog opens"):
        return
    time.sleep(0.5)
    xdotool("windowfocus", "--sync", dialog.split()[-1])
    xdotool("key", "Escape")
    note = wait(lambda: "не выбрана" in page_note(driver) and page_note(driver), timeout=10)
    check(note is not None and "не выбрана" in note and button.is_displayed()
          and not driver.execute_script("return Module.calledRun === true"),
          "a dialog closed without a folder is told, the button stays: %r" % note)


def page_rename_first(driver):
    names = {"Home": Keys.HOME, "F5": Keys.F5, "End": Keys.END, "Return": Keys.ENTER}
    rename_first(lambda *k: press(driver, *[names[n] for n in k]), lambda t: press(driver, *t))


def page_holds_the_folder(driver, base, work, demo):
    data = os.path.join(work, "data")
    reference = os.path.join(work, "reference")
    shutil.copytree(demo, data)
    shutil.copytree(demo, reference)
    if not pick(driver, base, data):
        return
    time.sleep(0.5)
    check(driver.title == "data — " + TITLE and not red_box(driver),
          "the register of the picked folder opens for work: %r" % driver.title)
    text = wait(lambda: lock_text(data), timeout=5)
    check(text is not None and text.startswith("substations-lock\nuser=browser\nhost=web-")
          and "\npid=" in text and "\nsince=" in text,
          "the page's lock file is in the folder, in the desktop's form: %r" % text)

    # A desktop copy started on the folder meanwhile is told who has it.
    desktop = Desktop(data, work)
    if check(desktop.window is not None, "the desktop program starts on the folder"):
        check(desktop.red_box(), "the desktop copy is told the register is open in the page")
        desktop.keys("Escape")  # the box
        desktop.keys("Escape")  # no, the register is not taken over
        check("только просмотр" in desktop.title(),
              "the desktop copy has the register for viewing only: %r" % desktop.title())
        check(desktop.leave() is not None, "the desktop copy leaves")
    check(lock_text(data) == text, "the page's lock file stays while the page works")

    # A scheme open in the page's editor has its lock file in the folder too.
    press(driver, Keys.HOME, Keys.ENTER)
    scheme = wait(lambda: lock_text(data, ".substations-lock-1.emp"), timeout=5)
    check(scheme is not None and "host=web-" in scheme, "the scheme open in the page has its lock file there")
    press(driver, Keys.ESCAPE)
    check(wait(lambda: lock_text(data, ".substations-lock-1.emp") is None, timeout=5) is not None,
          "and it goes when the editor is left")
    time.sleep(0.5)

    # The page's save lands in the folder, byte for byte the desktop's.
    page_rename_first(driver)
    time.sleep(0.5)
    press(driver, Keys.ESCAPE)
    ended = wait(lambda: driver.execute_script(
        "var m = document.getElementById('message'); return m.style.display === 'block' ? m.textContent : '';"))
    check(ended is not None and "закончена" in ended, "the page's program ends on Esc")
    check(wait(lambda: lock_text(data) is None, timeout=5) is not None,
          "the page's lock file goes from the folder when it leaves")
    desktop = Desktop(reference, work)
    if desktop.window:
        rename_first(desktop.keys, desktop.type)
        desktop.leave()
    got = open(os.path.join(data, "stations.x"), "rb").read()
    want = open(os.path.join(reference, "stations.x"), "rb").read()
    before = open(os.path.join(demo, "stations.x"), "rb").read()
    check(got == want and got != before,
          "the picked folder's stations.x is the desktop program's, byte for byte")
    # The history of the save is the folder's own, as the desktop's.
    left = sorted(set(os.listdir(data)) - set(os.listdir(demo)) - {"history"})
    check(not left, "nothing of the page's is left in the folder: %s" % left)


def closed_tab(driver, base, work, demo):
    """A page closed without leaving cannot remove its lock file; the same
    browser knows that page is gone and opens the folder for work again."""
    data = os.path.join(work, "closed")
    shutil.copytree(demo, data)
    if not pick(driver, base, data):
        return
    first = wait(lambda: lock_text(data), timeout=5)
    driver.get("about:blank")
    time.sleep(0.5)
    check(first is not None and lock_text(data) == first, "a closed page's lock file stays in the folder")
    if not pick(driver, base, data):
        return
    time.sleep(0.5)
    check(driver.title == "closed — " + TITLE and not red_box(driver),
          "the same browser opens the folder for work again: %r" % driver.title)
    second = wait(lambda: lock_text(data) != first and lock_text(data), timeout=5)
    check(second is not None and "host=web-" in second, "the lock file is the new page's: %r" % second)
    host = [line for line in (first or "").split("\n") if line.startswith("host=")]
    check(host and host[0] + "\n" in (second or ""), "under the name the browser keeps: %s" % host)
    press(driver, Keys.ESCAPE)
    check(wait(lambda: lock_text(data) is None, timeout=5) is not None, "and goes when it leaves")


def desktop_takes_over(driver, base, work, demo):
    """A desktop copy that takes the register over from the page: the page
    writes nothing more into the folder's stations.x."""
    data = os.path.join(work, "taken")
    shutil.copytree(demo, data)
    if not pick(driver, base, data):
        return
    page_lock = wait(lambda: lock_text(data), timeout=5)
    desktop = Desktop(data, work)
    if not check(desktop.window is not None and desktop.red_box(), "the desktop copy is told of the page"):
        return
    desktop.keys("Escape")  # the box
    desktop.type("д")  # yes, the register is taken over
    taken = wait(lambda: (lock_text(data) or page_lock) != page_lock, timeout=5)
    check(taken is not None and "только просмотр" not in desktop.title(),
          "the desktop copy takes the register over: %r" % lock_text(data))
    time.sleep(1.5)  # the page looks at the folder's lock files twice a second
    page_rename_first(driver)
    time.sleep(1.0)
    before = open(os.path.join(demo, "stations.x"), "rb").read()
    check(open(os.path.join(data, "stations.x"), "rb").read() == before,
          "the page's save does not go over the register the desktop copy has taken")
    check(red_box(driver), "the page says its change was not written")
    check(desktop.leave() == 0 and lock_text(data) is None, "the desktop copy leaves, its lock file goes")
    driver.get("about:blank")


def desktop_holds_the_folder(driver, base, work, demo):
    data = os.path.join(work, "held")
    shutil.copytree(demo, data)
    desktop = Desktop(data, work)
    if not check(desktop.window is not None and lock_text(data) is not None,
                 "the desktop program holds the folder's register"):
        return
    if pick(driver, base, data):
        check(wait(lambda: red_box(driver), timeout=5) is not None,
              "the page is told the register is open in the desktop copy")
        press(driver, Keys.ESCAPE)  # the box
        press(driver, Keys.ESCAPE)  # no, the register is not taken over
        time.sleep(0.3)
        check("только просмотр" in driver.title,
              "the page has the register for viewing only: %r" % driver.title)
        check("host=web-" not in (lock_text(data) or ""), "the desktop's lock file stays its own")
        press(driver, Keys.ESCAPE)
    check(desktop.leave() == 0, "the desktop copy leaves")


def page_message(driver):
    return driver.execute_script(
        "var m = document.getElementById('message'); return m.style.display === 'block' ? m.textContent : '';")


def element_count(path):
    data = open(path, "rb").read()
    return struct.unpack("<h", data[:2])[0] if len(data) >= 2 else -1


def stalled_save(driver, base, work, demo):
    """The page's save stalls with its file half written (the slow-save hook
    holds the stream open) while the desktop program takes the file over and
    writes it: scheme 1, which the desktop then leaves, and the register,
    which it keeps. When the page's save goes on, the desktop's file stays;
    the page keeps its version beside it (1.c01, stations.c01) and says so."""
    cases = (("1.emp", "1.c01", [Keys.HOME, Keys.ENTER, Keys.F1, Keys.ENTER, Keys.ESCAPE],
              ["Home", "Return", "red_box", "Escape", "д", "Right", "Right", "Right", "F1", "Return", "Escape"]),
             ("stations.x", "stations.c01", [Keys.HOME, Keys.F5, Keys.END, "!", Keys.ENTER],
              ["Down", "F5", "End", "?", "Return"]))
    for name, kept_as, page_keys, desktop_keys in cases:
        data = os.path.join(work, "stalled-" + name)
        shutil.copytree(demo, data)
        path = os.path.join(data, name)
        before = open(path, "rb").read()
        if not pick(driver, base, data, "&slow-save=12000"):
            return
        time.sleep(0.5)
        press(driver, *page_keys[:2])
        time.sleep(0.5)
        press(driver, *page_keys[2:])
        if not check(wait(lambda: driver.execute_script("return Module.substationsSaving === %r" % name),
                          timeout=10), "the page's save of %s is under way" % name):
            return
        desktop = Desktop(data, work)
        if not check(desktop.window is not None and desktop.red_box(), "the desktop copy is told of the page"):
            return
        desktop.keys("Escape")
        desktop.type("д")  # the register taken over
        for key in desktop_keys:
            if key == "red_box":
                desktop.red_box()
            elif len(key) == 1:
                desktop.type(key)
            else:
                desktop.keys(key)
        written = wait(lambda: open(path, "rb").read() != before and open(path, "rb").read(), timeout=5)
        check(written and driver.execute_script("return Module.substationsSaving === %r" % name),
              "the desktop copy writes %s while the page's save stalls" % name)
        told = wait(lambda: not driver.execute_script("return !!Module.substationsSaving") and red_box(driver),
                    timeout=40)
        check(told is not None, "the page says its %s was not written over the other version" % name)
        check(open(path, "rb").read() == written, "the desktop's %s stays" % name)
        kept = os.path.join(data, kept_as)
        check(os.path.exists(kept) and open(kept, "rb").read() not in (written, before),
              "the page's version is kept beside it as %s: %s" % (kept_as, sorted(os.listdir(data))))
        check(desktop.leave() is not None, "the desktop copy leaves")
        driver.get("about:blank")


def take_over_reads_again(driver, base, work, demo):
    """The desktop program edits scheme 1; the page takes the register and
    asks for the scheme; before the page answers, the desktop places an
    element and leaves the editor, which writes it; the page answers "д",
    places an element of its own and leaves. Both elements are in 1.emp:
    the take-over works on what the desktop wrote, not on what the page read
    when it opened the folder."""
    data = os.path.join(work, "again")
    shutil.copytree(demo, data)
    scheme = os.path.join(data, "1.emp")
    desktop = Desktop(data, work)
    if not check(desktop.window is not None, "the desktop program starts on the folder"):
        return
    desktop.keys("Home", "Return")
    if not check(wait(lambda: lock_text(data, ".substations-lock-1.emp"), timeout=5) is not None,
                 "the desktop program has scheme 1 open"):
        desktop.leave()
        return
    if pick(driver, base, data):
        wait(lambda: red_box(driver), timeout=5)
        press(driver, Keys.ESCAPE)  # the box naming the desktop's PC
        press(driver, "д")  # the register taken over
        time.sleep(0.5)
        press(driver, Keys.HOME, Keys.ENTER)
        check(wait(lambda: red_box(driver), timeout=5) is not None, "the page is told the scheme is open elsewhere")
        press(driver, Keys.ESCAPE)  # the question stays
        desktop.keys("F1", "Return", "Escape")
        check(wait(lambda: lock_text(data, ".substations-lock-1.emp") is None and element_count(scheme) == 78,
                   timeout=5) is not None, "the desktop writes its element and lets the scheme go")
        time.sleep(1.0)
        press(driver, "д")
        time.sleep(1.0)
        press(driver, Keys.RIGHT, Keys.RIGHT, Keys.RIGHT, Keys.F1, Keys.ENTER, Keys.ESCAPE)
        time.sleep(1.0)
        check(element_count(scheme) == 79, "1.emp holds the desktop's element and the page's: %d elements, 77 before"
              % element_count(scheme))
    desktop.leave()
    driver.get("about:blank")


def two_spellings(driver, base, work, demo):
    """A folder holding 1.emp and 1.EMP, from the start or since a moment
    after the page opened it: the page says so, shows the scheme and writes
    neither."""
    for later in (False, True):
        data = os.path.join(work, "spellings-later" if later else "spellings")
        shutil.copytree(demo, data)
        second = os.path.join(data, "1.EMP")
        if not later:
            shutil.copy(os.path.join(demo, "2.emp"), second)
        if not pick(driver, base, data):
            return
        time.sleep(0.5)
        if later:
            shutil.copy(os.path.join(demo, "2.emp"), second)
        before = {n: open(os.path.join(data, n), "rb").read() for n in ("1.emp", "1.EMP")}
        press(driver, Keys.HOME, Keys.ENTER)
        check(wait(lambda: red_box(driver), timeout=5) is not None,
              "the page says the folder holds two files of scheme 1 (%s)" % os.path.basename(data))
        press(driver, Keys.ESCAPE)
        time.sleep(0.3)
        press(driver, Keys.F1, Keys.ENTER, Keys.ESCAPE)
        time.sleep(1.0)
        press(driver, Keys.ESCAPE, Keys.ESCAPE)
        time.sleep(1.0)
        after = {n: open(os.path.join(data, n), "rb").read() for n in ("1.emp", "1.EMP")}
        check(after == before and not [n for n in os.listdir(data) if n.lower().startswith("1.c")],
              "neither spelling is written, nor anything kept beside them (%s)" % os.path.basename(data))
        driver.get("about:blank")


def folder_takes_no_file(base, work, demo):
    """A folder the browser may read but not write (no new file, as an
    ordinary user sees a folder of mode 555; the browser writes no file
    without a new one beside it): the page does not pretend a lock. The
    register is for viewing only, and no file of the folder changes."""
    data = os.path.join(work, "readonly")
    shutil.copytree(demo, data)
    for name in os.listdir(data):
        os.chmod(os.path.join(data, name), 0o666)
    os.chmod(data, 0o555)
    before = {n: open(os.path.join(data, n), "rb").read() for n in os.listdir(data)}
    driver = ordinary_browser(work)
    try:
        if not pick(driver, base, data):
            return
        check(wait(lambda: red_box(driver), timeout=5) is not None,
              "the page says the folder's register cannot be written")
        press(driver, Keys.ESCAPE)
        time.sleep(0.3)
        check("только просмотр" in driver.title, "the title says it is for viewing only: %r" % driver.title)
        page_rename_first(driver)
        press(driver, Keys.ESCAPE)
        time.sleep(0.3)
        press(driver, Keys.ESCAPE)
        ended = wait(lambda: page_message(driver), timeout=10)
        check(ended is not None and "не" in ended and "записан" in ended,
              "the end says the change was not written: %r" % ended)
        after = {n: open(os.path.join(data, n), "rb").read() for n in os.listdir(data)}
        check(after == before, "nothing in the folder changed, no lock file made: %s"
              % sorted(set(after) ^ set(before)))
    finally:
        driver.quit()
        os.chmod(data, 0o755)


def folder_gone(driver, base, work, demo):
    """The picked folder moved away while the page works in it: a scheme
    opened then is not taken from the page's memory for the folder's, it is
    told unreadable; nothing is written when the folder is back."""
    data = os.path.join(work, "gone")
    shutil.copytree(demo, data)
    if not pick(driver, base, data):
        return
    time.sleep(0.5)
    os.rename(data, data + "-moved")
    press(driver, Keys.HOME, Keys.ENTER)
    told = wait(lambda: red_box(driver), timeout=5)
    check(told is not None, "the page says the scheme cannot be read")
    press(driver, Keys.ESCAPE, Keys.F1, Keys.ENTER, Keys.ESCAPE)
    time.sleep(0.5)
    os.rename(data + "-moved", data)
    press(driver, Keys.ESCAPE, Keys.ESCAPE, Keys.ESCAPE)
    time.sleep(1.0)
    check(open(os.path.join(data, "1.emp"), "rb").read() == open(os.path.join(demo, "1.emp"), "rb").read(),
          "the scheme is not written")
    driver.get("about:blank")


def two_browsers(driver, base, work, demo):
    """Two browsers on one PC are two machines: the second one's page is
    asked about the first one's lock and takes nothing unasked."""
    data = os.path.join(work, "browsers")
    shutil.copytree(demo, data)
    if not pick(driver, base, data):
        return
    first = wait(lambda: lock_text(data), timeout=5)
    check(first is not None and "\nsystem=web\n" in first and "\nmachine=web-" in first,
          "the page's lock names the browser as its machine: %r" % first)
    other = browser()
    try:
        if pick(other, base, data):
            check(wait(lambda: red_box(other), timeout=5) is not None,
                  "the second browser's page is told the register is open in the first")
            press(other, Keys.ESCAPE)  # the box
            press(other, Keys.ESCAPE)  # no, not taken over
            time.sleep(0.3)
            check("только просмотр" in other.title and lock_text(data) == first,
                  "it keeps the register for viewing only and the lock stays the first's: %r" % other.title)
            host = other.execute_script("return substationsCopy.host")
            check(host not in first, "the two browsers have names of their own (%s)" % host)
    finally:
        other.quit()
    driver.get("about:blank")


def other_copy_locks_between_the_looks(driver, base, work, demo):
    """The page has looked at the folder's lock files and found none for
    scheme 1, which it has just opened; before its lock file goes out to the
    folder, another PC's copy makes its own there. The page looks again
    before it writes: the other copy's lock file stays, the page's editor
    finds its lock taken, and its change is not written."""
    data = os.path.join(work, "between")
    shutil.copytree(demo, data)
    scheme = os.path.join(data, "1.emp")
    before = open(scheme, "rb").read()
    theirs = ("substations-lock\nuser=petrov\nhost=pc-2\nsince=1766609025\npid=4242\nstart=99\n"
              "machine=0123456789abcdef\nsystem=linux\n")
    if not pick(driver, base, data):
        return
    time.sleep(0.5)
    driver.execute_script(
        "window.substationsBeforeLockPush = function(name) {"
        "  if (name !== '.substations-lock-1.emp') return null;"
        "  window.substationsBeforeLockPush = null;"
        "  return new Promise(function(go) { window.substationsLockPushWaits = go; });"
        "};")
    press(driver, Keys.HOME, Keys.ENTER)
    if not check(wait(lambda: driver.execute_script("return !!window.substationsLockPushWaits"), timeout=10),
                 "the page is about to put its lock file of scheme 1 into the folder"):
        return
    with open(os.path.join(data, ".substations-lock-1.emp"), "w") as f:
        f.write(theirs)
    driver.execute_script("window.substationsLockPushWaits();")
    time.sleep(1.5)  # the page looks at the folder's lock files twice a second
    check(lock_text(data, ".substations-lock-1.emp") == theirs,
          "the other copy's lock file is not written over: %r" % lock_text(data, ".substations-lock-1.emp"))
    press(driver, Keys.F1, Keys.ENTER, Keys.ESCAPE)
    check(wait(lambda: red_box(driver), timeout=5) is not None, "the page says its scheme was not written")
    check(open(scheme, "rb").read() == before, "1.emp is as it was")
    check(lock_text(data, ".substations-lock-1.emp") == theirs, "and the other copy's lock file stays")


def history_in_picked_folder(driver, base, work, demo):
    """A change saved in a picked folder leaves its record and the version
    it replaced in the folder's history folder, nothing else; F7 in the
    page lists it; a damaged line another program added to the record file
    meanwhile is told, and the rest of the history still shown; a desktop
    copy's save on the folder goes on record between the page's."""
    data = os.path.join(work, "history-data")
    shutil.copytree(demo, data)
    scheme = os.path.join(data, "1.emp")
    before = open(scheme, "rb").read()
    if not pick(driver, base, data):
        return
    time.sleep(0.5)
    press(driver, Keys.HOME, Keys.ENTER)
    wait(lambda: "столбец" in driver.title, timeout=5)
    press(driver, Keys.F1, Keys.ENTER, Keys.ESCAPE)
    history = os.path.join(data, "history")
    record_file = os.path.join(history, "1.txt")
    wait(lambda: os.path.exists(record_file) and b"\t\xa7\xa0\xaf\xa8\xe1\xa0\xad\xae\t" in open(record_file, "rb").read(),
         timeout=5)
    record = open(record_file, "rb").read().decode("cp866") if os.path.exists(record_file) else ""
    version = os.path.join(history, "1-000001.emp")
    check(element_count(scheme) == 78 and "\tзаписан\t1-000001.emp\t" in record and "\tзаписано\t" in record
          and os.path.exists(version) and open(version, "rb").read() == before
          and sorted(os.listdir(history)) == ["1-000001.emp", "1.txt", "settings.txt"],
          "the page's save leaves its record, landed, and the version it replaced in the folder's history: %s"
          % (sorted(os.listdir(history)) if os.path.isdir(history) else "no history folder"))
    open(record_file, "ab").write(b"\x00\xff damaged\r\n")
    time.sleep(0.5)
    press(driver, Keys.ENTER)
    check(wait(lambda: "F7 история" in driver.title, timeout=5) is not None,
          "the editor's title names F7: %r" % driver.title)
    press(driver, Keys.F7)
    check(wait(lambda: red_box(driver), timeout=5) is not None, "the damaged record line is told")
    press(driver, Keys.ESCAPE)
    check(wait(lambda: "история схемы" in driver.title, timeout=5) is not None,
          "the scheme's history is listed all the same: %r" % driver.title)
    press(driver, Keys.ENTER)
    check(wait(lambda: "версия" in driver.title, timeout=5) is not None,
          "the change is shown: %r" % driver.title)
    press(driver, Keys.ESCAPE, Keys.ESCAPE, Keys.ESCAPE)
    time.sleep(0.5)
    check(open(scheme, "rb").read() != before and element_count(scheme) == 78,
          "the data file stays as the save left it")

    # The page leaves, a desktop copy saves the scheme, the page comes back
    # and saves it again: the desktop's record and the damaged line are
    # read, not written over, and each save's version is kept.
    press(driver, Keys.ESCAPE)
    wait(lambda: page_message(driver), timeout=5)
    desktop = Desktop(data, work)
    if check(desktop.window is not None, "the desktop program starts on the folder"):
        desktop.keys("Home", "Return", "Right", "Right", "F1", "Return", "Escape")
        wait(lambda: element_count(scheme) == 79, timeout=5)
        desktop.leave()
    if not pick(driver, base, data):
        return
    time.sleep(0.5)
    press(driver, Keys.ENTER)
    wait(lambda: "столбец" in driver.title, timeout=5)
    press(driver, Keys.RIGHT, Keys.RIGHT, Keys.RIGHT, Keys.RIGHT, Keys.F1, Keys.ENTER, Keys.ESCAPE)
    wait(lambda: element_count(scheme) == 80, timeout=5)
    time.sleep(1.0)
    lines = [l.split("\t") for l in open(record_file, "rb").read().decode("cp866", "replace").split("\r\n")]
    saves = [l for l in lines if len(l) > 8 and l[7] == "записан"]
    landed = [l[0] for l in lines if len(l) == 3 and l[1] == "записано"]
    versions = [element_count(os.path.join(history, "1-%06d.emp" % n)) if os.path.exists(
        os.path.join(history, "1-%06d.emp" % n)) else -1 for n in (1, 2, 3)]
    check([l[0] for l in saves] == ["1", "2", "3"] and landed == ["1", "2", "3"]
          and any(l[0] == "\x00\xa0 damaged" for l in lines)
          and saves[0][5].startswith("web-") and not saves[1][5].startswith("web-")
          and saves[2][5].startswith("web-") and versions == [77, 78, 79] and element_count(scheme) == 80,
          "the page's, the desktop's and the page's saves are on record in turn, each version kept: %s, %s"
          % ([(l[0], l[5]) for l in saves], versions))
    driver.get("about:blank")


def main():
    work = tempfile.mkdtemp(prefix="substations-pick-")
    os.chmod(work, 0o755)
    x = start_x(work)
    server = serve()
    base = "http://127.0.0.1:%d" % server.server_address[1]
    demo = os.path.join(PAGE, "demo")
    driver = browser()
    try:
        cancelled_pick(driver, base)
        page_holds_the_folder(driver, base, work, demo)
        desktop_holds_the_folder(driver, base, work, demo)
        closed_tab(driver, base, work, demo)
        desktop_takes_over(driver, base, work, demo)
        stalled_save(driver, base, work, demo)
        take_over_reads_again(driver, base, work, demo)
        other_copy_locks_between_the_looks(driver, base, work, demo)
        two_spellings(driver, base, work, demo)
        two_browsers(driver, base, work, demo)
        folder_gone(driver, base, work, demo)
        folder_takes_no_file(base, work, demo)
        history_in_picked_folder(driver, base, work, demo)
    finally:
        driver.quit()
        server.shutdown()
        x.kill()
        if os.environ.get("WEB_KEEP"):
            print("kept: " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("picked folder: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
