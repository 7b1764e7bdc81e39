// The base of every overlay element.
//
// The overlay drives its modules in three steps: Localize when the language
// changes (texts, styles, fonts), Recalculate once every late frame (sizes and
// rectangles for the current screen), and Draw in every GUI pass. A module
// that is not Visible still hears all three but paints nothing.
#pragma once

#include "zorva/kernel/SharedTypes.hpp"
#include "zorva/overlay/ResponsiveValues.hpp"

namespace zorva {

class OverlayModule {
 public:
  virtual ~OverlayModule() = default;
  OverlayModule(const OverlayModule&) = delete;
  OverlayModule& operator=(const OverlayModule&) = delete;

  // Whether Draw paints anything; every module starts hidden.
  bool Visible = false;

  // Takes texts, styles and fonts for a language.
  virtual void Localize(LanguageType languageType) = 0;
  // Takes sizes and rectangles for the current screen; runs every frame.
  virtual void Recalculate(ResponsiveValues responsiveValues) = 0;
  // Paints during a GUI pass when Visible; clicks are handled here.
  virtual void Draw() = 0;

 protected:
  OverlayModule() = default;
};

}  // namespace zorva
