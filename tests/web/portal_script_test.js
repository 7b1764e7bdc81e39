// web/portal.js in Node, over a small stand-in for the browser's window: the
// portal hook's answers, the trust rules of postMessage and the key guard,
// without starting a browser. Run: node tests/web/portal_script_test.js
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const vm = require("vm");

const source = fs.readFileSync(path.join(__dirname, "..", "..", "web", "portal.js"), "utf8");

// A page whose game runs in an iframe of `parentOrigin`, with `config`.
function page(config, parentOrigin = "https://portal.example") {
  const listeners = {};
  const on = (target) => (type, handler) => { (listeners[target + type] ||= []).push(handler); };
  const parent = {posted: [], postMessage(data, origin) { this.posted.push({data, origin}); }};
  const sent = [];
  const warnings = [];
  const window = {
    VrakelConfig: config,
    VrakelHost: {SendMessage: (object, method, value) => sent.push([object, method, value])},
    Module: {},
    parent,
    addEventListener: on("window"),
  };
  const document = {
    hasFocus: () => true,
    documentElement: {},
    getElementById: () => null,
    addEventListener: on("document"),
  };
  const context = {
    window, document, console: {warn: (...args) => warnings.push(args.join(" "))},
    navigator: {language: "ru-RU"},
    location: {ancestorOrigins: [parentOrigin]},
    URL, Promise, Set, String, Number, Boolean, Array, Object,
  };
  vm.runInNewContext(source, context);
  return {
    window, parent, sent, warnings,
    message(origin, data, source = parent) { for (const h of listeners["windowmessage"] || []) h({origin, data, source}); },
    key(code) {
      let prevented = false;
      for (const h of listeners["windowkeydown"] || []) h({code, preventDefault() { prevented = true; }});
      return prevented;
    },
    click() { for (const h of listeners["documentclick"] || []) h({}); },
  };
}

// Objects made inside the page's context have its own prototypes: compared as data.
const same = (actual, expected, message) =>
  assert.deepStrictEqual(JSON.parse(JSON.stringify(actual)), expected, message);
const tick = () => new Promise((resolve) => setImmediate(resolve));
const tests = [];
const test = (name, body) => tests.push({name, body});

test("a portal hook takes the requests and its answers reach the bridge after the request, once ended", async () => {
  const p = page({trustedOrigins: []});
  let answer;
  p.window.VrakelPortal.ads = {interstitial(a) { answer = a; a("Begin"); }};
  assert.strictEqual(p.window.Module.onGameEvent("InvokeInterstitial", ""), true);
  assert.deepStrictEqual(p.sent, [], "no answer inside the request");
  await tick();
  answer("Close");
  answer("Close");
  answer("Begin");
  await tick();
  assert.deepStrictEqual(p.sent, [["JSCallbacks", "OnInterstitialEvent", "Begin"],
                                  ["JSCallbacks", "OnInterstitialEvent", "Close"]]);
});

test("with no hook, a hook that throws, or an untrusted parent, requests are not taken", () => {
  assert.strictEqual(page({}).window.Module.onGameEvent("InvokeRewarded", ""), false);
  const throwing = page({});
  throwing.window.VrakelPortal.ads = {rewarded() { throw new Error("no SDK"); }};
  assert.strictEqual(throwing.window.Module.onGameEvent("InvokeRewarded", ""), false);
  const untrusted = page({trustedOrigins: ["https://other.example"], parentAnswersAds: true});
  assert.strictEqual(untrusted.window.Module.onGameEvent("InvokeInterstitial", ""), false);
  assert.deepStrictEqual(untrusted.parent.posted, [], "an untrusted parent hears nothing");
  const trusted = page({trustedOrigins: ["https://portal.example"], parentAnswersAds: true});
  assert.strictEqual(trusted.window.Module.onGameEvent("InvokeInterstitial", ""), true);
  same(trusted.parent.posted,
                         [{data: {vrakel: "event", event: "InvokeInterstitial", value: ""},
                           origin: "https://portal.example"}]);
});

test("only the trusted parent reaches the bridge, only its methods, and each stranger is logged once", () => {
  const p = page({trustedOrigins: ["https://portal.example", "*", "javascript:x"]});
  const pause = {vrakel: "message", method: "OnExternalPause", value: "True"};
  p.message("https://evil.example", pause);
  p.message("https://evil.example", pause);
  p.message("*", pause);
  p.message("https://portal.example", pause, {});  // a trusted origin, but not the parent
  p.message("https://portal.example", {vrakel: "message", method: "Quit", value: ""});
  p.message("https://portal.example", {vrakel: "message", method: "OnExternalPause", value: 1});
  assert.deepStrictEqual(p.sent, []);
  same(p.window.VrakelPortal.ignoredOrigins, ["https://evil.example", "*"]);
  assert.strictEqual(p.warnings.filter((w) => w.includes("evil.example")).length, 1);
  p.message("https://portal.example", pause);
  assert.deepStrictEqual(p.sent, [["JSCallbacks", "OnExternalPause", "True"]]);
});

test("keys are taken only after the first click, and only those that move a page", () => {
  const p = page({});
  assert.strictEqual(p.key("PageDown"), false, "taken before the click");
  p.click();
  for (const code of ["PageDown", "PageUp", "End", "Home", "Space", "ArrowDown", "Tab"])
    assert.strictEqual(p.key(code), true, code);
  assert.strictEqual(p.key("KeyW"), false);
});

test("the page's texts come in the browser's language, the settings from the configuration", () => {
  const p = page({moreGamesUrl: "https://portal.example/games", showQuit: true});
  p.window.VrakelPageTexts = {"Loading…": {Russian: "Загрузка…"}};
  assert.strictEqual(p.window.VrakelPortal.text("Loading…"), "Загрузка…");
  assert.strictEqual(p.window.VrakelPortal.text("Click to start"), "Click to start");
  same(p.window.Module.pageSettings, {moreGamesUrl: "https://portal.example/games", showQuit: "true"});
});

(async () => {
  let failed = 0;
  for (const {name, body} of tests) {
    try {
      await body();
      console.log("PASS " + name);
    } catch (error) {
      failed += 1;
      console.log("FAIL " + name + "\n  " + (error && error.stack || error));
    }
  }
  console.log(`${tests.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
