// What a portal's page reaches of the game, beside host.js:
//
//   - VrakelPortal.ads: the hook a portal fills in with its own SDK's calls.
//     The game's ad requests arrive here; each function gets `answer`, to be
//     called with the outcomes the page bridge takes, in order:
//       interstitial(answer)  answer("Begin"), then answer("Close") or answer("Error")
//       rewarded(answer)      answer("Begin"), answer("Success") when earned,
//                             then answer("Close") or answer("Error")
//       showBanner(), hideBanner()
//     A request whose function is missing (or throws) fails in the game at
//     once, so the game never waits for an ad nobody shows.
//   - postMessage from the embedding page, only from the origins
//     VrakelConfig.trustedOrigins lists: {vrakel: "message", method, value}
//     goes to the page bridge (JSCallbacks) as SendMessage would send it.
//     Messages from any other origin change nothing and are logged once per
//     origin.
//   - the game's own events go to the embedding page the same way, when its
//     origin is trusted: {vrakel: "event", event, value} ("InvokeInterstitial",
//     "Loaded", ...).
//   - keys stay in the game: after the player's first click, and while the
//     game's document has focus, keys that scroll or move through a page are
//     taken by the game's page (not passed on to the portal's); before that
//     click nothing is taken.
//   - the page's own texts in the player's language, from the game's tables
//     (page-texts.js): VrakelPortal.text("Loading…").
//
// Loaded after config.js and host.js, before the program (index.html).
// The protocol: docs/web-portal.md.
"use strict";

(function () {
  const config = window.VrakelConfig || {};
  const host = window.VrakelHost;
  const embedded = window.parent !== window;
  const trusted = new Set((Array.isArray(config.trustedOrigins) ? config.trustedOrigins : [])
    .filter(origin => typeof origin === "string" && /^https?:\/\/[^/\s]+$/.test(origin)));
  // The embedding page's origin, where the browser tells it (ancestorOrigins,
  // else the referrer, which browsers cut to the origin across sites); a
  // trusted message from the parent settles it too.
  function originOf(address) {
    try { return new URL(address).origin; } catch (error) { return ""; }
  }
  let parentOrigin = !embedded ? "" : (location.ancestorOrigins && location.ancestorOrigins.length
    ? location.ancestorOrigins[0] : originOf(document.referrer));
  const parentTrusted = () => embedded && trusted.has(parentOrigin);

  // The bridge's own methods: nothing else may be called from outside.
  const bridgeMethods = new Set(["OnWebDocumentPause", "OnExternalPause", "OnInterstitialEvent",
    "OnRewardedEvent", "OnResolveSaves", "OnWriteSaves", "OnResolveScoreTable", "OnScoreTableError"]);
  const maxValueLength = 65536;

  // The game's languages by their codes (the engine reads navigator.language the same way).
  const languageNames = {en: "English", ru: "Russian", ja: "Japanese", zh: "Chinese", tr: "Turkish",
                         hi: "Hindi", ko: "Korean", pt: "Portuguese", id: "Indonesian", in: "Indonesian",
                         de: "German", es: "Spanish", it: "Italian", uk: "Ukrainian", pl: "Polish", fr: "French"};
  function browserLanguage() { return String(navigator.language || "en").toLowerCase().split(/[-_]/)[0]; }

  const portal = {
    ads: null,            // the portal's hook: {interstitial, rewarded, showBanner, hideBanner}
    ignoredOrigins: [],   // origins whose messages were ignored, each once
    sentToParent: 0,      // game events posted to a trusted embedding page
    started: false,       // the player's first click has been made

    // The page's own text `key` in the player's language (English when the
    // tables have none for it).
    text(key, language) {
      const rows = window.VrakelPageTexts || {};
      const row = rows[key] || {};
      return row[language || portal.language()] || key;
    },
    // The player's language as the game's tables name it, from the browser's.
    language() { return languageNames[browserLanguage()] || "English"; },
  };
  window.VrakelPortal = portal;

  // --- the game's events out: the portal's hook and the embedding page ---

  function toParent(event, value) {
    if (!parentTrusted()) return;
    // Addressed to that origin: the browser drops it if the parent's is another.
    window.parent.postMessage({vrakel: "event", event: event, value: value}, parentOrigin);
    portal.sentToParent += 1;
  }
  portal.gameEvent = toParent;

  // Ad requests: the hook's function, and the bridge method its answers go to.
  const adRequests = {
    InvokeInterstitial: {hook: "interstitial", method: "OnInterstitialEvent"},
    InvokeRewarded: {hook: "rewarded", method: "OnRewardedEvent"},
    InvokeBanner: {hook: "showBanner"},
    DisableBanner: {hook: "hideBanner"},
  };

  // Called by the engine for every scene-to-page event; true when something
  // here takes it (the game then waits for the answers).
  function onGameEvent(event, value) {
    toParent(event, value);
    const request = adRequests[event];
    if (!request) return false;
    const hook = portal.ads && portal.ads[request.hook];
    if (typeof hook === "function") {
      let ended = false;
      // Answers reach the game after the request has returned, between frames.
      const answer = outcome => {
        if (ended || !request.method) return;
        if (outcome === "Close" || outcome === "Error") ended = true;
        Promise.resolve().then(() => host.SendMessage("JSCallbacks", request.method, String(outcome)));
      };
      try {
        hook.call(portal.ads, answer);
        return true;
      } catch (error) {
        console.warn("The portal's " + request.hook + " failed:", error);
        return false;
      }
    }
    // An untrusted or unknown parent hears nothing, so it cannot answer.
    return Boolean(config.parentAnswersAds) && parentTrusted();
  }

  window.Module.onGameEvent = onGameEvent;
  // The settings the engine reads at start (HostedMenu and others).
  window.Module.pageSettings = {
    moreGamesUrl: typeof config.moreGamesUrl === "string" ? config.moreGamesUrl : "",
    showQuit: config.showQuit === true ? "true" : "false",
  };
  const firstFrame = window.Module.onFirstFrame;
  window.Module.onFirstFrame = function () {
    if (firstFrame) firstFrame.apply(this, arguments);
    toParent("Loaded", "");
  };

  // --- messages in from the embedding page ---

  window.addEventListener("message", function (event) {
    // The game's own window talks to itself through SendMessage, not here.
    if (event.source === window) return;
    if (!trusted.has(event.origin)) {
      if (!portal.ignoredOrigins.includes(event.origin)) {
        portal.ignoredOrigins.push(event.origin);
        console.warn("Messages from " + event.origin + " are ignored: it is not in VrakelConfig.trustedOrigins.");
      }
      return;
    }
    // A trusted origin speaks only as the embedding page itself.
    if (!embedded || event.source !== window.parent) return;
    parentOrigin = event.origin;
    const data = event.data;
    if (!data || typeof data !== "object" || data.vrakel !== "message") return;
    const value = data.value === undefined || data.value === null ? "" : data.value;
    if (!bridgeMethods.has(data.method) || typeof value !== "string" || value.length > maxValueLength) {
      console.warn("A message from " + event.origin + " was refused: no bridge method " + String(data.method) +
                   " takes it.");
      return;
    }
    host.SendMessage("JSCallbacks", data.method, value);
  });

  // --- texts ---

  const status = document.getElementById("status");
  if (status) status.textContent = portal.text("Loading…");
  if (languageNames[browserLanguage()]) document.documentElement.lang = browserLanguage();

  // --- keys ---

  // Keys whose default action scrolls a page or moves through it.
  const pageKeys = new Set(["Space", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "PageUp", "PageDown",
                            "Home", "End", "Tab"]);
  document.addEventListener("click", () => { portal.started = true; }, {capture: true});
  window.addEventListener("keydown", function (event) {
    if (portal.started && document.hasFocus() && pageKeys.has(event.code)) event.preventDefault();
  }, {capture: true});
})();
