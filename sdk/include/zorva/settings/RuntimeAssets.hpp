// The runtime assets: the platform mappings (the first is the fallback) and
// the shared assets the modules use: the default pause template and, with
// the overlay and ads, their templates, texts and styles.
#pragma once

#include <memory>
#include <vector>

#include "engine/Asset.hpp"
#include "zorva/kernel/SharedTypes.hpp"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace zorva {

class PlatformMapping;
class DefaultPauseTemplate;
class DefaultRewardsTemplate;
class ElementStyle;
class Localization;

class RuntimeAssets : public engine::Asset {
 public:
  std::vector<std::shared_ptr<PlatformMapping>> platformProfiles;
  std::shared_ptr<zorva::DefaultPauseTemplate> DefaultPauseTemplate;
  std::shared_ptr<zorva::DefaultRewardsTemplate> DefaultRewardsTemplate;

  // The overlay's texts and fonts, its element styles and the loading circle.
  std::shared_ptr<zorva::Localization> Localization;
  std::shared_ptr<ElementStyle> ShadowStyle;
  std::shared_ptr<ElementStyle> MessageStyle;
  std::shared_ptr<ElementStyle> GreenButtonStyle;
  std::shared_ptr<ElementStyle> RedButtonStyle;
  std::shared_ptr<ElementStyle> YellowButtonStyle;
  std::shared_ptr<ElementStyle> RotationLockStyle;
  std::shared_ptr<ElementStyle> HeaderStyle;
  std::shared_ptr<ElementStyle> NotificationStyle;
  std::shared_ptr<engine::Texture> LoadingCircleTexture;
  std::shared_ptr<engine::Material> LoadingCircleMaterial;

  // The first mapping for `platformType`, else the first of the list; null
  // only when the list is empty.
  std::shared_ptr<PlatformMapping> GetPlatformMapping(PlatformType platformType) const;
};

}  // namespace zorva
