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
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const cover = document.getElementById("cover");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");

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

  const levels = ["info", "warning", "error"];
  const print = { info: console.info, warning: console.warn, error: console.error };

  function programArguments() {
    const args = ["--data-dir", "/data"];
    const query = new URLSearchParams(window.location.search);
    for (const name of ["benchmark-frames", "frames", "width", "height", "seed", "scene"]) {
      const value = query.get(name);
      if (value !== null && /^[A-Za-z0-9_.-]{1,64}$/.test(value)) args.push("--" + name, value);
    }
    return args;
  }

  function showProgress(text) {
    const parts = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
    if (parts && Number(parts[2]) > 0) fill.style.width = (100 * Number(parts[1]) / Number(parts[2])).toFixed(1) + "%";
    if (text) status.textContent = text.replace(/\s*\(.*\)$/, "…");
  }

  function readyToStart() {
    fill.style.width = "100%";
    cover.classList.add("ready");
    status.textContent = "Click to start";
    cover.addEventListener("click", function start() {
      cover.removeEventListener("click", start);
      cover.classList.add("hidden");
      canvas.focus();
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

  document.addEventListener("visibilitychange", function () {
    host.SendMessage("JSCallbacks", "OnWebDocumentPause", document.hidden ? "True" : "False");
  });
  // Keys the game uses must not scroll the page or leave it.
  window.addEventListener("keydown", function (event) {
    if (["Space", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Tab"].includes(event.code))
      event.preventDefault();
  });
  // What is not saved yet goes out before the page closes.
  window.addEventListener("pagehide", function () {
    if (running) Module.ccall("vrakel_save", null, [], []);
  });
})();
