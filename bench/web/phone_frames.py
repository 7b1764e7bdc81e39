#!/usr/bin/env python3
"""Frame times of the game's page in headless Chromium emulating a mid-range
Android phone: 412 x 915 CSS pixels (portrait) and 915 x 412 (landscape) at a
device pixel ratio of 2.625, five touch points, an Android user agent and
the CPU slowed four times through the DevTools protocol.

A benchmark, not a test: the figures depend on the machine (the browser
draws WebGL with SwiftShader on the CPU).

Usage: phone_frames.py SITE_DIR [--frames N] [--query EXTRA]
"""

import argparse
import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import webdriver  # noqa: E402

ANDROID_UA = ("Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/120.0.0.0 Mobile Safari/537.36")


def phone(browser, width, height):
    browser.cdp("Emulation.setDeviceMetricsOverride",
                {"width": width, "height": height, "deviceScaleFactor": 2.625, "mobile": True,
                 "screenWidth": width, "screenHeight": height,
                 "screenOrientation": {"type": "portraitPrimary" if height > width else "landscapePrimary",
                                       "angle": 0 if height > width else 90}})
    browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    browser.cdp("Emulation.setUserAgentOverride", {"userAgent": ANDROID_UA, "platform": "Linux armv8l"})
    browser.cdp("Emulation.setCPUThrottlingRate", {"rate": 4})


def measure(base, width, height, frames, extra):
    profile = tempfile.mkdtemp(prefix="vrakel-phone-")
    browser = webdriver.Browser(profile=profile)
    try:
        phone(browser, width, height)
        browser.open(base + "index.html?scene=Game&seed=7&benchmark-frames=%d%s" % (frames, extra))
        browser.wait_for("return window.VrakelHost && VrakelHost.firstFrameMs", 400, "the first frame")
        size = browser.run("const c = document.getElementById('canvas'); return [c.width, c.height];")
        browser.wait_for("return VrakelHost.exitStatus !== null", 600, "the benchmark to finish")
        # The report is the program's standard output, which the page prints to the console.
        lines = [text[text.index("Benchmark:"):].strip('"') for _, text in browser.console() if "Benchmark:" in text]
        scale = [l["text"] for l in browser.run("return VrakelHost.log") if l["text"].startswith("Render scale")]
        return {"css": [width, height], "canvas": size, "report": lines, "scale changes": scale[-3:]}
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--frames", type=int, default=120)
    parser.add_argument("--query", default="", help="more page parameters, e.g. &mobile=1")
    options = parser.parse_args()
    results = []
    with webdriver.serve(options.site) as base:
        for width, height in ((412, 915), (915, 412)):
            results.append(measure(base, width, height, options.frames, options.query))
            print(json.dumps(results[-1]))
            sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
