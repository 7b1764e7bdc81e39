// Localization: the settings asset with the SDK's own texts and their fonts,
// held by the runtime assets for the overlay.
#pragma once

#include "engine/Asset.hpp"
#include "zorva/overlay/LocalizationFonts.hpp"
#include "zorva/overlay/LocalizationTable.hpp"

namespace zorva {

class Localization : public engine::Asset {
 public:
  LocalizationFonts Fonts;
  LocalizationTable Table;
};

}  // namespace zorva
