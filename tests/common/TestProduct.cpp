// The test programs of the layers below the game (engine, SDK, presentation)
// run on the game's data: they name themselves as the game does, so that the
// engine's defaults (the assets folder, the bundle format, the data and cache
// folders) are the ones the game's program gets. The game's own test program
// links the game, which names itself.
#include "engine/Product.hpp"

namespace {

const engine::ProductRegistration kTestProduct{{
    .name = "Vrakel",
    .folder = "vrakel",
    .assetsVariable = "VRAKEL_ASSETS",
    .assetsDir = VRAKEL_SOURCE_DIR "/game/assets",
    .bundleFormat = "vrakel-bundle",
}};

}  // namespace
