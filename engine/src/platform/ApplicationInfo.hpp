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

}  // namespace engine
