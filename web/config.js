// The page's configuration: what a portal sets when it hosts the game. This
// file ships beside index.html and is the one a portal edits (the URL cannot
// set these: anyone can write a link). docs/web-portal.md tells every field.
"use strict";

window.VrakelConfig = {
  // Origins ("https://portal.example", scheme, host and port exactly) of the
  // pages allowed to embed the game and talk to it with postMessage. Empty:
  // messages from an embedding page are ignored, and none are sent to it.
  trustedOrigins: [],
  // Whether a trusted embedding page answers the game's ad requests itself
  // (the requests reach it as postMessage events). Without it, and without
  // a portal hook in portal.js, every ad request fails at once.
  parentAnswersAds: false,
  // Where the menu's "More games" button leads (http or https); empty hides it.
  moreGamesUrl: "",
  // Whether the menu shows "Quit" (in a page there is nothing to quit to).
  showQuit: false,
};
