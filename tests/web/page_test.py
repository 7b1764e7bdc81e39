#!/usr/bin/env python3
"""The game in its page, in headless Chromium with software WebGL 2.

Serves build-web/site/ on 127.0.0.1, drives Debian's Chromium through
ChromeDriver and checks what a player and a portal see: the menu draws, a
click reaches the Game scene, hiding the document pauses and showing it
resumes, a refused page message is logged at error level, a setting survives
a reload, and the frame time at 1280 x 720. On an emulated phone (touch
events through the DevTools protocol): taps through the warning and the
menu into a match, two thumbs walking and looking at once, the pause panel
and Settings by touch, a page placed in reach taken by a tap on Take, and
the game starting again with the network gone.

Usage: page_test.py SITE_DIR [--figures FILE]
Exit status 0 when every test passed, 1 when one failed, 77 (skipped) when
this machine has no browser or no build of the page, saying why.
"""

import argparse
import json
import math
import os
import shutil
import statistics
import struct
import sys
import tempfile
import time
import traceback
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webdriver  # noqa: E402

SKIP = 77
WIDTH, HEIGHT = 1280, 720


def read_png(data):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour = header[:4]
    assert depth == 8 and colour in (2, 6), "unexpected PNG format"
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def luma(pixel):
    r, g, b = pixel
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def region_luma(rows, x0, y0, x1, y1):
    """(mean, max) luma of a rectangle of the picture."""
    values = [luma(p) for row in rows[int(y0):int(y1)] for p in row[int(x0):int(x1)]]
    return statistics.fmean(values), max(values)


class Page:
    """The game's page in one browser, with the helpers the tests share."""

    def __init__(self, browser, base, query="", site=None):
        self.browser, self.base, self.query, self.site = browser, base, query, site

    def load(self):
        self.browser.open(self.base + "index.html" + self.query)
        return self.browser.wait_for("return window.VrakelHost && VrakelHost.firstFrameMs", 90, "the first frame")

    def start(self):
        """The player's click on the cover that starts sound and pointer lock; the first scene shown."""
        self.browser.click("#cover")
        self.browser.wait_for("return document.getElementById('cover').classList.contains('hidden')", 10,
                              "the cover to go")
        # The first start in this browser's storage shows the photosensitivity
        # warning before the menu: passed as a player does.
        state = self.wait_state(lambda s: s["scene"] not in ("", "Startup"), "the first scene")
        if state["scene"] == "Warning":
            self.click_text("Continue")
        return state["scene"]

    def state(self):
        return self.browser.run("return VrakelHost.state()")

    def log(self):
        return self.browser.run("return VrakelHost.log")

    def wait_state(self, test, what, timeout=30.0):
        deadline = time.monotonic() + timeout
        while True:
            state = self.state()
            if state and test(state):
                return state
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; last state: %s" % (what, brief(state)))
            time.sleep(0.1)

    def click_at(self, x, y):
        self.browser.command("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                        {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 60},
                        {"type": "pointerUp", "button": 0}]}]})
        self.browser.command("DELETE", "/actions")

    def click_text(self, text):
        """Clicks the middle of the interface text `text` where the game drew it."""
        state = self.wait_state(lambda s: any(t["text"] == text for t in s["texts"]), "the text " + text)
        found = next(t for t in state["texts"] if t["text"] == text)
        self.click_at(found["x"] + found["w"] / 2, found["y"] + found["h"] / 2)

    def send(self, method, value):
        self.browser.run("SendMessage('JSCallbacks', arguments[0], arguments[1])", method, value)


ANDROID_UA = ("Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/120.0.0.0 Mobile Safari/537.36")
PHONE_RATIO = 2.625


class Phone(Page):
    """The page on a mid-range Android phone, played by touch."""

    def emulate(self, width, height):
        self.browser.cdp("Emulation.setDeviceMetricsOverride",
                         {"width": width, "height": height, "deviceScaleFactor": PHONE_RATIO, "mobile": True,
                          "screenWidth": width, "screenHeight": height})
        self.browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.browser.cdp("Emulation.setUserAgentOverride", {"userAgent": ANDROID_UA, "platform": "Linux armv8l"})

    def touch(self, kind, points):
        """points: {finger: (x, y)} in CSS pixels, every finger still down (none for a last touchEnd)."""
        self.browser.cdp("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
            {"x": x, "y": y, "id": finger, "radiusX": 4, "radiusY": 4, "force": 1}
            for finger, (x, y) in points.items()]})

    def wait_state(self, test, what, timeout=90.0):
        # A phone's canvas has 2.6 million pixels, drawn in software here: a
        # busy machine may take seconds for a few frames.
        return super().wait_state(test, what, timeout)

    def wait_frames(self, count):
        frame = self.state()["frame"]
        self.wait_state(lambda s: s["frame"] >= frame + count, "%d frames" % count)

    def tap_at(self, x, y, finger=0):
        # Down and up at once: the game takes a tap lifted within a frame as
        # pressed in one frame and lifted in the next, on what it last drew.
        self.touch("touchStart", {finger: (x, y)})
        self.touch("touchEnd", {})

    def tap_text(self, text):
        """Taps the middle of the interface text `text`, given in canvas pixels."""
        state = self.wait_state(lambda s: any(t["text"] == text for t in s["texts"]), "the text " + text)
        found = next(t for t in state["texts"] if t["text"] == text)
        self.tap_at((found["x"] + found["w"] / 2) / PHONE_RATIO, (found["y"] + found["h"] / 2) / PHONE_RATIO)


def brief(state):
    return {k: v for k, v in (state or {}).items() if k not in ("texts", "widgets")}


# --- the tests -------------------------------------------------------------

def test_menu_draws(page, figures):
    figures["first_frame_ms"] = round(page.load(), 1)
    assert page.start() == "Warning", "a new browser profile starts with the photosensitivity warning"
    state = page.wait_state(lambda s: s["scene"] == "Menu" and s["frame"] > 10, "the menu")
    assert (state["width"], state["height"]) == (WIDTH, HEIGHT), "canvas is %dx%d" % (state["width"], state["height"])
    width, height, rows = read_png(page.browser.screenshot())
    assert (width, height) == (WIDTH, HEIGHT), "screenshot is %dx%d" % (width, height)
    # The title's letters are bright on the dark menu; a canvas that drew
    # nothing is black, one the cover still hid is evenly dim.
    title = next(t for t in state["texts"] if t["text"] == "Vrakel")
    _, title_max = region_luma(rows, title["x"], title["y"], title["x"] + title["w"], title["y"] + title["h"])
    play = next(t for t in state["texts"] if t["text"] == "Play")
    play_mean, play_max = region_luma(rows, play["x"], play["y"], play["x"] + play["w"], play["y"] + play["h"])
    corner_mean, _ = region_luma(rows, 0, 0, 80, 80)
    assert title_max > 150, "title brightest luma %.0f" % title_max
    # A canvas the size of the screen follows its box without asking for
    # full screen (only a player's gesture may).
    refused = [text for _, text in page.browser.console() if "ullscreen" in text or "Permissions check" in text]
    assert not refused, "the page asked for full screen by itself: %r" % refused[:3]
    assert play_max > 120 and play_mean > corner_mean + 5, "Play label luma %.0f / %.0f" % (play_max, play_mean)


def test_click_reaches_game(page, figures):
    page.load()
    page.start()
    page.click_text("Play")
    # The loading screen offers Continue once it has counted to 100 %.
    page.click_text("Continue")
    state = page.wait_state(lambda s: s["scene"] == "Game" and s["cursorLocked"], "the Game scene", 30)
    assert state["timeScale"] > 0, "the game is stopped: %s" % brief(state)
    # Mouse look: a click on the canvas takes the pointer lock the game asked for.
    page.click_at(WIDTH / 2, HEIGHT / 2)
    page.browser.wait_for("return document.pointerLockElement === document.getElementById('canvas')", 10,
                          "the pointer lock")
    # The scenes' sounds are made by code the game registers by name: a build
    # that lost a registration warns for each clip a scene names.
    missing = [line["text"] for line in page.log() if "no clip named" in line["text"]]
    assert not missing, "clips the browser build does not know: %r" % missing


def test_hidden_document_pauses(page, figures):
    page.load()
    page.start()
    page.click_text("Play")
    page.click_text("Continue")
    page.wait_state(lambda s: s["scene"] == "Game" and s["timeScale"] > 0, "the running Game scene", 30)
    # The document goes hidden as when the player switches tabs; the host
    # script forwards visibilitychange as the portal's SDK does.
    hidden = page.browser.run("""
        Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
        Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
        document.dispatchEvent(new Event('visibilitychange'));
        return VrakelHost.state();""")
    assert hidden["timeScale"] == 0 and hidden["audioPaused"], "still running when hidden: %s" % brief(hidden)
    shown = page.browser.run("""
        Object.defineProperty(document, 'hidden', {configurable: true, get: () => false});
        Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'visible'});
        document.dispatchEvent(new Event('visibilitychange'));
        return VrakelHost.state();""")
    assert shown["timeScale"] == 1 and not shown["audioPaused"], "not resumed when shown: %s" % brief(shown)
    frame = shown["frame"]
    page.wait_state(lambda s: s["frame"] > frame + 5, "frames after resuming")


def test_refused_message_logged_as_error(page, figures):
    page.load()
    page.start()
    page.browser.console()  # forget the start-up lines
    # Each unknown value is refused with the bridge's own text, nothing pauses,
    # and the game goes on drawing frames.
    refusals = [("OnWebDocumentPause", "true"), ("OnExternalPause", ""), ("OnInterstitialEvent", "Success"),
                ("OnRewardedEvent", "close"), ("OnResolveSaves", "Success "), ("OnWriteSaves", "\u00e9\"\n<x>")]
    for method, value in refusals:
        page.send(method, value)
    state = page.state()
    assert state["timeScale"] == 1 and not state["audioPaused"], "a refused message paused: %s" % brief(state)
    errors = [line["text"] for line in page.log() if line["level"] == "error"]
    console = [text for level, text in page.browser.console() if level == "SEVERE"]
    for method, value in refusals:
        expected = "%s received unknown eventValue: %s." % (method, value)
        assert any(expected in line for line in errors), "no error line with %r in %r" % (expected, errors)
    assert any("OnWebDocumentPause received unknown eventValue: true." in text for text in console), \
        "the browser console shows no error for the refusal: %r" % console
    frame = state["frame"]
    page.wait_state(lambda s: s["frame"] > frame + 5, "frames after the refusals")


def test_setting_survives_reload(page, figures):
    page.load()
    page.start()
    assert page.state()["volume"] == 1, "sound starts off"
    page.click_text("Settings")
    page.wait_state(lambda s: any(t["text"] == "Sound" for t in s["texts"]), "the settings")
    page.click_text("Sound")  # the tab; its page holds the sound switch
    state = page.wait_state(lambda s: sum(t["text"] == "Sound" for t in s["texts"]) >= 2, "the sound tab")
    toggles = [w for w in state["widgets"] if w["type"] == "Toggle"]

    def row_gap(text, widget):
        return abs(widget["y"] + widget["h"] / 2 - (text["y"] + text["h"] / 2))

    # The tab's caption reads "Sound" too; the row's label is the one with a switch beside it.
    label, toggle = min(((t, w) for t in state["texts"] if t["text"] == "Sound" for w in toggles),
                        key=lambda pair: row_gap(*pair))
    writes = page.browser.run("return VrakelHost.savedDataWrites")
    page.click_at(toggle["x"] + toggle["w"] / 2, toggle["y"] + toggle["h"] / 2)
    page.wait_state(lambda s: s["volume"] == 0, "the sound to go off")
    page.click_text("Back")
    # Saved data reaches the browser's storage after the store's save.
    page.browser.wait_for("return VrakelHost.savedDataWrites > %d" % writes, 20, "the saved data to be written")
    page.load()
    assert page.start() == "Menu", "the warning, read once, shows again after the reload"
    state = page.wait_state(lambda s: s["scene"] == "Menu" and s["frame"] > 5, "the menu after the reload")
    assert state["volume"] == 0, "the sound setting was lost in the reload: %s" % brief(state)


def test_frame_time_at_720p(page, figures):
    frames = 300
    # The level itself, as the desktop benchmark draws it.
    page.query = "?scene=Game&benchmark-frames=%d&seed=7" % frames
    page.load()
    page.start()
    page.browser.wait_for("return VrakelHost.exitStatus !== null", 240, "the benchmark to finish")
    reports = [line["text"] for line in page.log() if line["text"].startswith("Benchmark:")]
    console = [text for _, text in page.browser.console() if "Benchmark:" in text]
    line = (reports or console or [""])[0]
    assert "1280 x 720" in line and "median" in line, "no benchmark report: %r" % (reports or console)
    median = float(line.split("median ")[1].split(" ms")[0])
    figures["median_frame_ms_1280x720"] = median
    figures["benchmark"] = line[line.index("Benchmark:"):].strip('"')
    assert 0 < median < 1000, "implausible median frame time %.2f ms" % median


def keep_screenshot(page, name):
    folder = os.environ.get("VRAKEL_KEEP_SCREENSHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(page.browser.screenshot())


def test_phone_plays_by_touch(page, figures):
    phone = Phone(page.browser, page.base, "?seed=7")
    phone.emulate(412, 915)
    phone.load()
    # Upright, the game waits behind the notice to turn the phone.
    assert page.browser.run("return getComputedStyle(document.getElementById('turn')).display") == "flex", \
        "no notice to turn the phone in portrait"
    keep_screenshot(phone, "phone-portrait.png")
    phone.emulate(915, 412)
    page.browser.wait_for("return getComputedStyle(document.getElementById('turn')).display == 'none'", 30,
                          "the notice to go in landscape")
    phone.tap_at(915 / 2, 412 / 2)  # the cover
    page.browser.wait_for("return document.getElementById('cover').classList.contains('hidden')", 30,
                          "the cover to go")
    state = phone.wait_state(lambda s: s["scene"] == "Warning", "the photosensitivity warning")
    assert state["mobile"] and (state["width"], state["height"]) == (2402, 1082), \
        "the page is not a phone's: %s" % brief(state)
    phone.tap_text("Continue")
    phone.wait_state(lambda s: s["scene"] == "Menu", "the menu")
    keep_screenshot(phone, "phone-menu.png")
    phone.tap_text("Play")  # a tap presses what is under the finger, not where the last one was
    phone.tap_text("Continue")
    state = phone.wait_state(lambda s: s["scene"] == "Game" and "player" in s and s["timeScale"] > 0, "the match")
    assert not state["cursorLocked"], "a phone's cursor is never locked"
    page.browser.console()  # from here on, no error
    # The stalker holds still: this test is of the controls, and a real match
    # could otherwise end in a catch wherever this machine's pace led it.
    held = page.browser.run("return Module.ccall('vrakel_hold_stalker', 'number', [], [])")
    assert held, "no stalker in the match to hold"
    phone.wait_frames(2)
    keep_screenshot(phone, "phone-match.png")
    # The pause button, then Settings and its touch rows, by touch.
    phone.tap_text("II")
    phone.wait_state(lambda s: s["timeScale"] == 0, "the pause")
    paused = phone.state()
    assert not any(w["type"] == "TouchJoystick" for w in paused["widgets"]), "the stick shows under the pause panel"
    keep_screenshot(phone, "phone-pause.png")
    # A panel is drawn in its touch layout from its first frame, and a tap
    # presses what was drawn under it: no waiting for a panel to settle.
    phone.tap_text("Settings")
    phone.tap_text("Controls")
    rows = phone.wait_state(lambda s: any(t["text"] == "Touch control size" for t in s["texts"]), "the touch rows")
    assert not any(t["text"] == "Gamepad look speed" for t in rows["texts"]), "a gamepad row on a phone"
    keep_screenshot(phone, "phone-settings.png")
    phone.tap_text("Back")
    phone.tap_text("Resume")
    phone.wait_state(lambda s: s["timeScale"] == 1, "the match to go on")
    widgets = phone.wait_state(lambda s: any(w["type"] == "TouchJoystick" for w in s["widgets"]),
                               "the controls back with the match")["widgets"]
    stick = next(w for w in widgets if w["type"] == "TouchJoystick")
    pad = next(w for w in widgets if w["type"] == "TouchLookPad")
    cx, cy = (stick["x"] + stick["w"] / 2) / PHONE_RATIO, (stick["y"] + stick["h"] / 2) / PHONE_RATIO
    up = min(stick["w"], stick["h"]) / 2 / PHONE_RATIO
    # The drag starts in the pad's right part and runs 300 CSS px to the left.
    lx, ly = (pad["x"] + pad["w"] * 0.85) / PHONE_RATIO, (pad["y"] + pad["h"] * 0.3) / PHONE_RATIO
    # Two thumbs: the left holds the stick forward to its rim, the right drags
    # the look pad to the left, both at once.
    start = phone.state()
    phone.touch("touchStart", {1: (cx, cy)})
    phone.touch("touchStart", {1: (cx, cy), 2: (lx, ly)})
    phone.wait_frames(2)
    phone.touch("touchMove", {1: (cx, cy - up), 2: (lx, ly)})
    pushed = phone.wait_state(lambda s: s["frame"] >= start["frame"] + 4, "the stick pushed")
    for step in range(1, 13):
        phone.wait_frames(2)
        phone.touch("touchMove", {1: (cx, cy - up), 2: (lx - 25 * step, ly)})
    # Two seconds of the game's own clock, however long they take to draw
    # here: the distance is taken per game second, at the state that passed them.
    held = phone.wait_state(lambda s: s["time"] >= pushed["time"] + 2.0, "two seconds of the match")
    phone.touch("touchEnd", {2: (lx - 300, ly)})
    phone.touch("touchEnd", {})
    moved = phone.state()
    walked = math.hypot(held["player"]["x"] - pushed["player"]["x"], held["player"]["z"] - pushed["player"]["z"])
    walked = walked * 2.0 / (held["time"] - pushed["time"])
    turned = abs((moved["player"]["yaw"] - start["player"]["yaw"] + 180) % 360 - 180)
    figures["phone_walked_m_in_2s"] = round(walked, 2)
    figures["phone_turned_degrees"] = round(turned, 1)
    assert walked >= 3.0, "the stick held forward walked %.2f m in 2 s" % walked
    assert turned >= 45.0, "the look pad turned the view %.1f degrees" % turned
    # A page placed in reach: a tap on Take takes it (counted in the page's state).
    placed = page.browser.run("return Module.ccall('vrakel_place_page_in_reach', 'number', [], [])")
    assert placed, "no page left to place in reach"
    before = phone.wait_state(lambda s: any(t["text"] == "Take" for t in s["texts"]), "the Take button")["pages"]
    keep_screenshot(phone, "phone-take.png")
    phone.tap_text("Take")
    taken = phone.wait_state(lambda s: s["pages"] == before + 1, "the page taken by touch")
    figures["phone_pages_taken_by_touch"] = taken["pages"] - before
    errors = [text for level, text in page.browser.console() if level == "SEVERE" and "favicon" not in text]
    assert not errors, "console errors during play: %r" % errors


def test_offline_after_one_visit(page, figures):
    # A server of its own, which goes away: the reload has no network at all.
    with webdriver.serve(page.site) as base:
        offline = Page(page.browser, base)
        offline.load()
        # The worker is active once it has kept every file of the site.
        page.browser.run("""navigator.serviceWorker.ready
            .then(() => caches.keys())
            .then(names => Promise.all(names.map(n => caches.open(n).then(c => c.keys()))))
            .then(lists => { window.kept = lists.flat().map(r => new URL(r.url).pathname); });""")
        kept = page.browser.wait_for("return window.kept", 60, "the service worker")
    assert any(path.endswith("vrakel.wasm") for path in kept), "the site was not kept: %r" % kept
    offline.load()
    assert offline.start() in ("Warning", "Menu"), "no game without the network"


TESTS = [test_menu_draws, test_click_reaches_game, test_hidden_document_pauses,
         test_refused_message_logged_as_error, test_setting_survives_reload, test_frame_time_at_720p,
         test_phone_plays_by_touch, test_offline_after_one_visit]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--figures", help="write the measured figures here as JSON")
    parser.add_argument("-k", help="run only the tests whose name contains this")
    options = parser.parse_args()

    for tool in ("/usr/bin/chromium", "/usr/bin/chromedriver"):
        if not os.access(tool, os.X_OK):
            print("SKIPPED: %s is missing (scripts/setup web installs it)" % tool)
            return SKIP
    unavailable = os.path.join(os.path.dirname(os.path.abspath(options.site)), "unavailable")
    if os.path.isfile(unavailable):
        with open(unavailable) as reason:
            print("SKIPPED: " + reason.read().strip())
        return SKIP
    if not os.path.isfile(os.path.join(options.site, "vrakel.wasm")):
        print("SKIPPED: no web build in %s (make web builds it)" % options.site)
        return SKIP

    figures = {"wasm_bytes": os.path.getsize(os.path.join(options.site, "vrakel.wasm")),
               "data_bytes": os.path.getsize(os.path.join(options.site, "vrakel.data")),
               "js_bytes": os.path.getsize(os.path.join(options.site, "vrakel.js"))}
    passed = failed = 0
    with webdriver.serve(options.site) as base:
        for test in TESTS:
            if options.k and options.k not in test.__name__:
                continue
            # A fresh profile each: its own IndexedDB, so saved data is the test's own.
            profile = tempfile.mkdtemp(prefix="vrakel-web-")
            browser = None
            began = time.monotonic()
            try:
                browser = webdriver.Browser(profile=profile)
                # The page fills the screen, as in a portal's full-screen frame.
                browser.cdp("Emulation.setDeviceMetricsOverride",
                            {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False,
                             "screenWidth": WIDTH, "screenHeight": HEIGHT})
                test(Page(browser, base, site=options.site), figures)
                passed += 1
                print("PASS %s (%.1f s)" % (test.__name__, time.monotonic() - began))
            except Exception:  # noqa: BLE001 - every failure is reported, then the next test runs
                failed += 1
                print("FAIL %s (%.1f s)" % (test.__name__, time.monotonic() - began))
                traceback.print_exc(file=sys.stdout)
                if browser is not None:
                    webdriver.print_game_log(browser)
            finally:
                if browser is not None:
                    browser.close()
                shutil.rmtree(profile, ignore_errors=True)
            sys.stdout.flush()
    print("Figures: " + json.dumps(figures))
    if options.figures:
        with open(options.figures, "w") as out:
            json.dump(figures, out, indent=2)
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
