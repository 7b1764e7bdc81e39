// What the engine learns about the machine at start, and the one service that
// leaves the process: starting the system browser. Application.cpp fills
// ApplicationState from these and calls OpenUrlInBrowser when no backend has
// replaced the URL opener.
#pragma once

#include <string>

#include "engine/Application.hpp"

namespace engine {

// The machine's maker and model from the firmware tables ("LENOVO 20XW"), the
// board's model on ARM, else "PC".
// The runtime platform of this build on this machine.
RuntimePlatform HostPlatform(bool mobile, bool editor);

std::string DetectDeviceModel();

// The language of the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty (the order the C library honours); Unknown when none is.
SystemLanguage DetectSystemLanguage();

// Starts xdg-open on the address, as one argument and without a shell, and
// returns at once. Addresses IsOpenableUrl refuses, and a browser that cannot
// be started, are logged at warning level.
void OpenUrlInBrowser(const std::string& url);

// Hands a scene-to-page event to the page's Module.onGameEvent(name, value)
// hook and answers whether it took the event (the hook returned true). Off
// the browser there is no page: false.
bool SendToHostingPage(const PageEvent& event);

// The settings the hosting page put in Module.pageSettings (text values of
// plain names only); empty off the browser.
std::map<std::string, std::string, std::less<>> ReadPageSettings();

}  // namespace engine
