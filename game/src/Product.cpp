// The game names itself to the engine: its window's title and user agent, the
// folders of its saved data and cache (~/.local/share/vrakel, ~/.cache/vrakel),
// where its assets lie, and the format its asset bundles name.
#include "engine/Product.hpp"

// The build says where the source tree's assets are and where an installed
// program's lie, relative to its own folder (bin/../share/vrakel); the latter
// is empty where the build has no installed layout (the browser's).
#ifndef VRAKEL_ASSETS_DIR
#define VRAKEL_ASSETS_DIR "game/assets"
#endif
#ifndef VRAKEL_INSTALLED_ASSETS
#define VRAKEL_INSTALLED_ASSETS ""
#endif

namespace {

const engine::ProductRegistration kVrakel{{
    .name = "Vrakel",
    .folder = "vrakel",
    .assetsVariable = "VRAKEL_ASSETS",
    .installedAssets = VRAKEL_INSTALLED_ASSETS,
    .assetsDir = VRAKEL_ASSETS_DIR,
    .bundleFormat = "vrakel-bundle",
}};

}  // namespace
