// The host script: what a game portal's page does around the game.
//
//   - loads the program with a loading bar, then asks for a click: browsers
//     start sound and pointer lock only after a gesture;
//   - forwards the document's visibility to the game as
//     JSCallbacks.OnWebDocumentPause ("True" hidden, "False" shown);
//   - sends what a portal's SDK reports, as the page bridge defines it:
//       VrakelHost.externalPause(true | false)        OnExternalPause
//       VrakelHost.interstitial("Begin" | "Close" | "Error")
//       VrakelHost.rewarded("Begin" | "Success" | "Close" | "Error")
//       VrakelHost.resolveSaves("Success" | "Error")   OnResolveSaves
//       VrakelHost.writeSaves("Success" | "Error")     OnWriteSaves
//       VrakelHost.scoreTable(text)                    OnResolveScoreTable
//   - exposes SendMessage(object, method, value) to page scripts, as
//     portal SDKs expect of a hosted game.
//
// Messages sent before the game runs wait and go in order with its first
// frame. The game's log arrives here and goes to the console at its level.
//
// URL options: ?benchmark-frames=N&width=W&height=H&seed=S&scene=NAME pass
// the program's options of those names (nothing else is passed on).
// ?mobile=1 or ?mobile=0 says whether this is a phone; without it a
// touch-first device (a mobile browser, or a coarse pointer with touch
// points and no fine one) plays as a phone: touch controls, no pointer lock.
// On a phone the first tap asks for full screen and, inside it, a landscape
// lock; where the screen stays upright a notice asks to turn it, and the
// game waits behind it as it does behind a hidden document.
//
// After the first visit a service worker (sw.js) keeps this build of the
// site, so the game starts without a network; a new build replaces it.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const cover = document.getElementById("cover");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");
  const turn = document.getElementById("turn");
  const turnText = document.getElementById("turn-text");

  const pending = [];
  let running = false;
  const logLimit = 2000;

  const host = {
    log: [],          // {level: "info" | "warning" | "error", text}
    firstFrameMs: null,
    exitStatus: null,
    savedDataWrites: 0,

    SendMessage(object, method, value) {
      const message = [String(object), String(method), value === undefined || value === null ? "" : String(value)];
      if (!running) {
        pending.push(message);
        return;
      }
      Module.ccall("vrakel_send_message", null, ["string", "string", "string"], message);
    },
    externalPause(paused) { host.SendMessage("JSCallbacks", "OnExternalPause", paused ? "True" : "False"); },
    interstitial(event) { host.SendMessage("JSCallbacks", "OnInterstitialEvent", event); },
    rewarded(event) { host.SendMessage("JSCallbacks", "OnRewardedEvent", event); },
    resolveSaves(outcome) { host.SendMessage("JSCallbacks", "OnResolveSaves", outcome); },
    writeSaves(outcome) { host.SendMessage("JSCallbacks", "OnWriteSaves", outcome); },
    scoreTable(text) { host.SendMessage("JSCallbacks", "OnResolveScoreTable", text); },

    // What the game reports of itself: scene, time scale, audio pause, frame, screen.
    state() {
      if (!running) return {};
      return JSON.parse(Module.UTF8ToString(Module.ccall("vrakel_state", "number", [], [])));
    },
  };
  window.VrakelHost = host;
  window.SendMessage = host.SendMessage;

  // A phone, tablet or anything else played by touch first.
  function touchFirst() {
    const asked = new URLSearchParams(window.location.search).get("mobile");
    if (asked === "1") return true;
    if (asked === "0") return false;
    const agent = (navigator.userAgentData && navigator.userAgentData.mobile) ||
                  /Android|iPhone|iPad|iPod|Mobile/i.test(navigator.userAgent);
    const media = (query) => window.matchMedia !== undefined && window.matchMedia(query).matches;
    const coarseOnly = media("(pointer: coarse)") && !media("(any-pointer: fine)");
    return agent || (coarseOnly && navigator.maxTouchPoints > 0);
  }
  const mobile = touchFirst();
  host.mobile = mobile;
  document.documentElement.classList.toggle("mobile", mobile);

  const levels = ["info", "warning", "error"];
  const print = { info: console.info, warning: console.warn, error: console.error };

  function programArguments() {
    const args = ["--data-dir", "/data"];
    if (mobile) args.push("--mobile");
    const query = new URLSearchParams(window.location.search);
    for (const name of ["benchmark-frames", "frames", "width", "height", "seed", "scene"]) {
      const value = query.get(name);
      if (value !== null && /^[A-Za-z0-9_.-]{1,64}$/.test(value)) args.push("--" + name, value);
    }
    return args;
  }

  // The page's own texts in the player's language (portal.js, page-texts.js).
  function text(key) { return window.VrakelPortal ? window.VrakelPortal.text(key) : key; }

  function showProgress(progress) {
    const parts = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(progress || "");
    if (parts && Number(parts[2]) > 0) fill.style.width = (100 * Number(parts[1]) / Number(parts[2])).toFixed(1) + "%";
    if (progress) status.textContent = text("Loading…");
  }

  function readyToStart() {
    fill.style.width = "100%";
    cover.classList.add("ready");
    // The game's tables know the player's own choice of language; the page's
    // texts (the browser's language) stand in for what they lack.
    const startKey = mobile ? "Tap to start" : "Click to start";
    const translated = translate(startKey);
    status.textContent = translated !== startKey ? translated : text(startKey);
    cover.addEventListener("click", function start() {
      cover.removeEventListener("click", start);
      cover.classList.add("hidden");
      canvas.focus();
      if (mobile) goFullscreen();
      // This click is the gesture pointer lock needs; later ones on the
      // canvas lock it whenever the game wants mouse look.
      if (host.state().cursorLocked && canvas.requestPointerLock) canvas.requestPointerLock();
    });
  }

  window.Module = {
    canvas: canvas,
    dataDir: "/data",
    arguments: programArguments(),
    setStatus: showProgress,
    print(text) { console.log(text); },
    printErr(text) { console.warn(text); },
    onEngineLog(level, text) {
      const name = levels[level] || "info";
      host.log.push({ level: name, text: text });
      if (host.log.length > logLimit) host.log.splice(0, host.log.length - logLimit);
      print[name].call(console, text);
    },
    onFirstFrame() {
      host.firstFrameMs = performance.now();  // since the navigation began
      running = true;
      for (const message of pending.splice(0)) host.SendMessage(...message);
      readyToStart();
      followOrientation();
      keepOffline();
    },
    onEngineExit(code) {
      running = false;
      host.exitStatus = code;
      status.textContent = code === 0 ? "The game has ended." : "The game stopped (status " + code + ").";
      cover.classList.remove("hidden");
    },
    onSavedDataWritten(ok) { if (ok) host.savedDataWrites += 1; },
    onAbort(what) {
      status.textContent = "The game could not run: " + what;
      cover.classList.remove("ready", "hidden");
    },
  };

  // Full screen, then landscape inside it, where the browser allows either;
  // both need the player's gesture, and neither is needed to play.
  function goFullscreen() {
    const page = document.documentElement;
    if (document.fullscreenElement || !page.requestFullscreen) return;
    page.requestFullscreen({ navigationUI: "hide" }).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("landscape");
    }).catch(function () {});
  }

  // The game waits while the player cannot see it: the document hidden, or a
  // phone held upright behind the notice to turn it.
  let waiting = false;
  function followWaiting() {
    const upright = mobile && window.innerHeight > window.innerWidth;
    turn.classList.toggle("shown", upright);
    if (upright && running) turnText.textContent = translate(turnCaption);
    const wait = document.hidden || upright;
    if (wait === waiting) return;
    waiting = wait;
    host.SendMessage("JSCallbacks", "OnWebDocumentPause", wait ? "True" : "False");
  }
  const turnCaption = "Turn your phone sideways to play";
  function translate(text) {
    return running ? Module.ccall("vrakel_translate", "string", ["string"], [text]) : text;
  }
  function followOrientation() {
    followWaiting();
    window.addEventListener("resize", followWaiting);
    if (screen.orientation) screen.orientation.addEventListener("change", followWaiting);
  }
  turn.addEventListener("click", goFullscreen);
  document.addEventListener("visibilitychange", followWaiting);

  // The site for the next visit without a network (not from a file: page).
  function keepOffline() {
    if (!("serviceWorker" in navigator) || !/^https?:$/.test(window.location.protocol)) return;
    navigator.serviceWorker.register("sw.js").catch(function (error) {
      console.warn("The game cannot be kept for offline play: " + error);
    });
  }
  // The game owns the gestures on its page: no long-press menu, no pinch
  // zoom, no pull-to-refresh (the canvas's own touches are the game's).
  document.addEventListener("contextmenu", function (event) { event.preventDefault(); });
  // The canvas's touches reach the game through the program's own touch
  // handlers; here they only lose the browser's default actions.
  function ownGesture(event) { if (event.cancelable) event.preventDefault(); }
  for (const kind of ["touchstart", "touchmove", "touchend", "touchcancel"])
    canvas.addEventListener(kind, ownGesture, { passive: false });
  document.addEventListener("touchmove", ownGesture, { passive: false });
  document.addEventListener("gesturestart", function (event) { event.preventDefault(); });
  // Keys: portal.js keeps them in the game once the player has clicked.
  // What is not saved yet goes out before the page closes.
  window.addEventListener("pagehide", function () {
    if (running) Module.ccall("vrakel_save", null, [], []);
  });
})();
