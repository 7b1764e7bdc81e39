#!/usr/bin/env python3
"""The game as a portal hosts it, in one load: a host page on another origin
embeds the site (served compressed by tools/web/serve.py) in an iframe, over
a throttled network (9 Mbit/s, 60 ms), with a fake portal SDK that answers
the game's interstitial requests through postMessage. Checks that:
  - the game draws its first frame within the budget (5 s), throttled;
  - nothing the game loads comes from outside its origin, and the big files
    arrive compressed;
  - the portal's interstitial pauses and mutes the game (time scale 0, audio
    paused) and its close restores both;
  - a message from an origin the site does not trust changes nothing, and
    is logged;
  - PageDown and End in the game do not scroll the portal's page (they do
    when the portal's page has the focus).

Usage: portal_test.py SITE_DIR [--figures FILE]
Exit status 0 when it passed, 1 when it failed, 77 (skipped) when this
machine has no browser or no build of the page, saying why.
"""

import argparse
import io
import json
import os
import pathlib
import shutil
import sys
import threading
import time
import traceback

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent.parent / "tools" / "web"))
import serve  # noqa: E402
import webdriver  # noqa: E402

SKIP = 77
WIDTH, HEIGHT = 1280, 720
FRAME_HEIGHT = 620  # the game's iframe; the portal's page shows below it
FIRST_FRAME_BUDGET_MS = 5000
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

HOST_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>A portal</title>
<style>
  body { margin: 0; height: 12000px; background: linear-gradient(#234, #432); }
  #game { position: absolute; left: 0; top: 0; width: %(width)dpx; height: %(height)dpx; border: 0; }
  #stranger { position: absolute; left: 0; top: 2000px; width: 20px; height: 20px; border: 0; }
</style></head>
<body>
<iframe id="game" name="game" src="%(game)s/index.html" allow="autoplay; fullscreen"></iframe>
<iframe id="stranger" src="%(stranger)s/stranger.html"></iframe>
<script>
  // The portal's SDK, faked: every interstitial the game asks for begins at
  // once; the test closes it.
  const gameOrigin = "%(game)s";
  window.portal = {
    events: [], loadedAt: null,
    answer(method, value) {
      document.getElementById("game").contentWindow.postMessage({vrakel: "message", method, value}, gameOrigin);
    },
  };
  window.addEventListener("message", event => {
    if (event.origin !== gameOrigin || !event.data || event.data.vrakel !== "event") return;
    portal.events.push(event.data.event);
    if (event.data.event === "Loaded" && portal.loadedAt === null) portal.loadedAt = performance.now();
    if (event.data.event === "InvokeInterstitial") portal.answer("OnInterstitialEvent", "Begin");
  });
</script>
</body></html>
"""

# A frame of another origin inside the portal's page, which tries to pause the game.
STRANGER_PAGE = """<!doctype html><meta charset="utf-8"><script>
  window.addEventListener("message", event => {
    if (event.data === "go")
      parent.frames["game"].postMessage({vrakel: "message", method: "OnExternalPause", value: "True"}, "*");
  });
</script>
"""


class Overrides(serve.SiteHandler):
    """The site as served, with some paths answered from memory."""

    overrides = {}

    def send_head(self):
        path = self.path.split("?", 1)[0]
        if path not in self.overrides:
            return super().send_head()
        body, kind = self.overrides[path]
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, *args):
        pass


def start_server(directory, overrides):
    handler_class = type("Handler", (Overrides,), {"overrides": overrides})

    def handler(*args, **kwargs):
        return handler_class(*args, directory=directory, **kwargs)

    server = serve.http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def wait(browser, script, what, timeout=30.0):
    return browser.wait_for(script, timeout, what)


def in_game(browser):
    element = browser.command("POST", "/element", {"using": "css selector", "value": "#game"})
    browser.command("POST", "/frame", {"id": {ELEMENT: element[next(iter(element))]}})


def in_portal(browser):
    browser.command("POST", "/frame/parent", {})


def state(browser):
    return browser.run("return VrakelHost.state()")


def wait_state(browser, test, what, timeout=30.0):
    deadline = time.monotonic() + timeout
    while True:
        current = state(browser)
        if current and test(current):
            return current
        if time.monotonic() > deadline:
            brief = {k: v for k, v in (current or {}).items() if k not in ("texts", "widgets")}
            raise AssertionError("timed out waiting for %s; last state: %s" % (what, brief))
        time.sleep(0.1)


def click_at(browser, x, y):
    browser.command("POST", "/actions", {"actions": [{
        "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
        "actions": [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                    {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 60},
                    {"type": "pointerUp", "button": 0}]}]})
    browser.command("DELETE", "/actions")


def click_text(browser, text):
    current = wait_state(browser, lambda s: any(t["text"] == text for t in s["texts"]), "the text " + text)
    found = next(t for t in current["texts"] if t["text"] == text)
    click_at(browser, found["x"] + found["w"] / 2, found["y"] + found["h"] / 2)


def press(browser, *keys):
    codes = {"PageDown": "\ue00f", "End": "\ue010"}
    actions = []
    for key in keys:
        actions += [{"type": "keyDown", "value": codes[key]}, {"type": "keyUp", "value": codes[key]}]
    browser.command("POST", "/actions", {"actions": [{"type": "key", "id": "keys", "actions": actions}]})
    browser.command("DELETE", "/actions")
    time.sleep(0.3)  # a scroll is animated; let it start


def test_hosted_by_a_portal(browser, site, figures):
    # The portal's pages name the game's origin and the game's configuration
    # the portal's: both servers start first, their pages are filled in after.
    portal_pages, game_pages = {}, {}
    portal_server = start_server(str(site), portal_pages)
    game_server = start_server(str(site), game_pages)
    portal_port = portal_server.server_address[1]
    portal_origin = "http://127.0.0.1:%d" % portal_port
    stranger_origin = "http://localhost:%d" % portal_port  # the same server under another origin
    game_origin = "http://127.0.0.1:%d" % game_server.server_address[1]
    config = ("window.VrakelConfig = {trustedOrigins: [%s], parentAnswersAds: true, moreGamesUrl: '',"
              " showQuit: false};\n" % json.dumps(portal_origin))
    game_pages["/config.js"] = (config.encode(), "text/javascript")
    page = HOST_PAGE % {"game": game_origin, "stranger": stranger_origin, "width": WIDTH, "height": FRAME_HEIGHT}
    portal_pages["/portal.html"] = (page.encode(), "text/html; charset=utf-8")
    portal_pages["/stranger.html"] = (STRANGER_PAGE.encode(), "text/html; charset=utf-8")
    try:
        browser.cdp("Network.enable")
        browser.cdp("Network.setCacheDisabled", {"cacheDisabled": True})
        browser.cdp("Network.emulateNetworkConditions", {"offline": False, "latency": 60,
                                                         "downloadThroughput": 9e6 / 8, "uploadThroughput": 9e6 / 8})
        browser.open(portal_origin + "/portal.html")
        loaded = wait(browser, "return window.portal && portal.loadedAt", "the game's first frame", 60)
        figures["hosted_first_frame_ms_9mbit_60ms"] = round(loaded, 1)
        browser.cdp("Network.emulateNetworkConditions", {"offline": False, "latency": 0,
                                                         "downloadThroughput": -1, "uploadThroughput": -1})

        in_game(browser)
        resources = browser.run("""return performance.getEntriesByType('resource').map(e => ({
            name: e.name, encoded: e.encodedBodySize, decoded: e.decodedBodySize, sent: e.transferSize}));""")
        outside = [r["name"] for r in resources if not r["name"].startswith(game_origin + "/")]
        assert not outside, "the game loaded from outside its origin: %s" % outside
        big = [r for r in resources if r["name"].endswith((".wasm", ".data"))]
        assert len(big) == 2 and all(r["encoded"] < r["decoded"] * 0.7 for r in big), \
            "the wasm and the data did not arrive compressed: %s" % big
        figures["hosted_bytes_transferred"] = sum(r["sent"] for r in resources)

        browser.click("#cover")
        first = wait_state(browser, lambda s: s["scene"] not in ("", "Startup"), "the first scene")
        if first["scene"] == "Warning":
            click_text(browser, "Continue")
        # The menu asks for an interstitial as it starts; the portal begins it.
        paused = wait_state(browser, lambda s: s["scene"] == "Menu" and s["timeScale"] == 0, "the portal's advert")
        assert paused["audioPaused"], "the advert did not pause the sound: %s" % paused["audioPaused"]
        in_portal(browser)
        browser.run("portal.answer('OnInterstitialEvent', 'Close')")
        in_game(browser)
        resumed = wait_state(browser, lambda s: s["timeScale"] == 1, "the game to resume after the advert")
        assert not resumed["audioPaused"], "the sound stayed paused after the advert"

        # A frame of an untrusted origin asks for a pause: nothing changes.
        in_portal(browser)
        browser.run("document.getElementById('stranger').contentWindow.postMessage('go', '*')")
        in_game(browser)
        wait(browser, "return VrakelPortal.ignoredOrigins.includes(%s)" % json.dumps(stranger_origin),
             "the untrusted message to be ignored", 10)
        time.sleep(0.3)
        after = state(browser)
        assert after["timeScale"] == 1 and not after["audioPaused"], "an untrusted message paused the game"

        # Keys: the game has the focus since the click.
        press(browser, "PageDown", "End")
        in_portal(browser)
        scrolled = browser.run("return window.scrollY")
        assert scrolled == 0, "PageDown and End in the game scrolled the portal by %s px" % scrolled
        # The same keys do scroll the portal's page when it has the focus.
        click_at(browser, WIDTH / 2, FRAME_HEIGHT + 40)
        press(browser, "PageDown")
        assert browser.run("return window.scrollY") > 0, "PageDown in the portal's page did not scroll it"
        assert "InvokeInterstitial" in browser.run("return portal.events"), "the portal heard no request"
        assert loaded < FIRST_FRAME_BUDGET_MS, \
            "first frame after %.0f ms at 9 Mbit/s, over the budget of %d" % (loaded, FIRST_FRAME_BUDGET_MS)
    finally:
        for server in (portal_server, game_server):
            server.shutdown()
            server.server_close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--figures", help="add the measured figures to this JSON file")
    options = parser.parse_args()
    for tool in ("/usr/bin/chromium", "/usr/bin/chromedriver"):
        if not os.access(tool, os.X_OK):
            print("SKIPPED: %s is missing (scripts/setup web installs it)" % tool)
            return SKIP
    site = pathlib.Path(options.site)
    unavailable = site.parent / "unavailable"
    if unavailable.is_file():
        print("SKIPPED: " + unavailable.read_text().strip())
        return SKIP
    if not (site / "vrakel.wasm").is_file():
        print("SKIPPED: no web build in %s (make web builds it)" % site)
        return SKIP
    figures, failed = {}, 0
    profile = pathlib.Path(os.environ.get("TMPDIR", "/tmp")) / ("vrakel-portal-%d" % os.getpid())
    browser = None
    began = time.monotonic()
    try:
        browser = webdriver.Browser(profile=str(profile))
        browser.cdp("Emulation.setDeviceMetricsOverride",
                    {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
        test_hosted_by_a_portal(browser, site, figures)
        print("PASS test_hosted_by_a_portal (%.1f s)" % (time.monotonic() - began))
    except Exception:  # noqa: BLE001 - reported, with the game's last lines
        failed = 1
        print("FAIL test_hosted_by_a_portal (%.1f s)" % (time.monotonic() - began))
        traceback.print_exc(file=sys.stdout)
        if browser is not None:
            try:
                in_portal(browser)
                in_game(browser)
            except Exception:  # noqa: BLE001 - the page may be gone; the failure is already reported
                pass
            else:
                webdriver.print_game_log(browser)
    finally:
        if browser is not None:
            browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    print("Figures: " + json.dumps(figures))
    if options.figures:
        path = pathlib.Path(options.figures)
        merged = json.loads(path.read_text()) if path.is_file() else {}
        merged.update(figures)
        path.write_text(json.dumps(merged, indent=2))
    print("%d passed, %d failed" % (1 - failed, failed))
    return failed


if __name__ == "__main__":
    sys.exit(main())
