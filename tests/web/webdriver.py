"""A small W3C WebDriver client over ChromeDriver, in plain Python (urllib),
and a static file server for the page: what the page tests drive headless
Chromium with. Only the loopback address is ever used."""

import base64
import contextlib
import functools
import http.server
import json
import os
import socket
import subprocess
import threading
import time
import urllib.error
import urllib.request

# Software WebGL 2 in a headless browser: ANGLE over SwiftShader.
CHROMIUM_ARGS = [
    "--headless=new",
    "--use-gl=angle",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--no-sandbox",
    "--disable-dev-shm-usage",
    "--autoplay-policy=no-user-gesture-required",
    "--window-size=1280,720",
]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        # The page is fetched anew on every load: a test sees what was built.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


@contextlib.contextmanager
def serve(folder, port=0):
    """Serves `folder` on 127.0.0.1; yields the base address."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


class WebDriverError(RuntimeError):
    pass


class Browser:
    """One ChromeDriver and one browser session."""

    def __init__(self, chromium="/usr/bin/chromium", chromedriver="/usr/bin/chromedriver", profile=None):
        self.port = free_port()
        self.driver = subprocess.Popen([chromedriver, "--port=%d" % self.port, "--allowed-ips=127.0.0.1"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = "http://127.0.0.1:%d" % self.port
        deadline = time.monotonic() + 20
        while True:
            try:
                self._call("GET", "/status")
                break
            except (urllib.error.URLError, ConnectionError):
                if time.monotonic() > deadline:
                    self.driver.kill()
                    raise WebDriverError("chromedriver did not start")
                time.sleep(0.1)
        args = list(CHROMIUM_ARGS)
        if profile:
            args.append("--user-data-dir=" + profile)
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": chromium, "args": args},
            "goog:loggingPrefs": {"browser": "ALL"},
        }}}
        self.session = self._call("POST", "/session", caps)["sessionId"]

    def _call(self, method, path, body=None, timeout=120):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                answer = json.loads(response.read() or b"{}")
        except urllib.error.HTTPError as e:
            answer = json.loads(e.read() or b"{}")
            value = answer.get("value", {})
            raise WebDriverError("%s %s: %s" % (method, path, value.get("message", value))) from None
        return answer.get("value")

    def command(self, method, path, body=None, timeout=120):
        return self._call(method, "/session/%s%s" % (self.session, path), body, timeout)

    def open(self, url):
        self.command("POST", "/url", {"url": url})

    def run(self, script, *args):
        return self.command("POST", "/execute/sync", {"script": script, "args": list(args)})

    def wait_for(self, script, timeout=60.0, what="the condition"):
        """Polls a script until it returns a true value; returns that value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.run(script)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
            time.sleep(0.1)

    def click(self, css):
        element = self.command("POST", "/element", {"using": "css selector", "value": css})
        key = next(iter(element))
        self.command("POST", "/element/%s/click" % element[key], {})

    def cdp(self, cmd, params=None):
        return self.command("POST", "/goog/cdp/execute", {"cmd": cmd, "params": params or {}})

    def screenshot(self):
        return base64.b64decode(self.command("GET", "/screenshot"))

    def console(self):
        """The browser's console lines since the last call: (level, text)."""
        return [(e.get("level"), e.get("message", "")) for e in self.command("POST", "/se/log", {"type": "browser"})]

    def close(self):
        with contextlib.suppress(Exception):
            self.command("DELETE", "")
        self.driver.terminate()
        try:
            self.driver.wait(10)
        except subprocess.TimeoutExpired:
            self.driver.kill()


def print_game_log(browser, count=15):
    """After a failure: prints the game's last `count` log lines, if the page still answers."""
    try:
        lines = browser.run("return VrakelHost.log.slice(-%d)" % count)
        print("  last log lines:\n    " + "\n    ".join("%s %s" % (l["level"], l["text"]) for l in lines))
    except Exception:  # noqa: BLE001 - the page may be gone; the failure is already reported
        pass
