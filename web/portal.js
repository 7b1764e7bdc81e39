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
//   - the game's own events go to a trusted embedding page the same way:
//     {vrakel: "event", event, value} ("InvokeInterstitial", "Loaded", ...).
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

  // The bridge's own methods: nothing else may be called from outside.
  const bridgeMethods = new Set(["OnWebDocumentPause", "OnExternalPause", "OnInterstitialEvent",
    "OnRewardedEvent", "OnResolveSaves", "OnWriteSaves", "OnResolveScoreTable", "OnScoreTableError"]);
  const maxValueLength = 65536;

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
    language() {
      const names = {en: "English", ru: "Russian", ja: "Japanese", zh: "Chinese", tr: "Turkish", hi: "Hindi",
                     ko: "Korean", pt: "Portuguese", id: "Indonesian", in: "Indonesian", de: "German",
                     es: "Spanish", it: "Italian", uk: "Ukrainian", pl: "Polish", fr: "French"};
      const code = String(navigator.language || "en").toLowerCase().split(/[-_]/)[0];
      return names[code] || "English";
    },
  };
  window.VrakelPortal = portal;

  // --- the game's events out: the portal's hook and the embedding page ---

  function toParent(event, value) {
    if (!embedded) return;
    for (const origin of trusted) {
      // The browser delivers it only if the parent's origin is this one.
      window.parent.postMessage({vrakel: "event", event: event, value: value}, origin);
      portal.sentToParent += 1;
    }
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
    return Boolean(config.parentAnswersAds) && embedded && trusted.size > 0;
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
    if (!embedded || event.source !== window.parent) return;
    if (!trusted.has(event.origin)) {
      if (!portal.ignoredOrigins.includes(event.origin)) {
        portal.ignoredOrigins.push(event.origin);
        console.warn("Messages from " + event.origin + " are ignored: it is not in VrakelConfig.trustedOrigins.");
      }
      return;
    }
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

  // --- keys ---

  // Keys whose default action scrolls a page or moves through it.
  const pageKeys = new Set(["Space", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "PageUp", "PageDown",
                            "Home", "End", "Tab"]);
  document.addEventListener("click", () => { portal.started = true; }, {capture: true});
  window.addEventListener("keydown", function (event) {
    if (portal.started && document.hasFocus() && pageKeys.has(event.code)) event.preventDefault();
  }, {capture: true});
})();
