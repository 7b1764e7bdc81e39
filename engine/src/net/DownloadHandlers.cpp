/*
 * Turns downloaded bytes into audio clips and asset bundles, reporting failures by throwing. A
 * bundle takes two steps: Process parses the body into parsed_, then Complete builds the assets
 * from it with the running engine.
 */
#include "net/DownloadHandlers.hpp"

#include <stdexcept>
#include <string_view>

#include "engine/Engine.hpp"
#include "net/Url.hpp"

namespace engine::net {

void AudioClipDownloadHandler::Process(std::vector<std::uint8_t>& body) {
  std::string error;
  clip_ = AudioClip::Decode(clipName_, type_, body, error);
  if (!clip_) throw std::runtime_error(error);
}

void AssetBundleDownloadHandler::Process(std::vector<std::uint8_t>& body) {
  const std::string_view document(reinterpret_cast<const char*>(body.data()), body.size());
  parsed_ = ParseBundle(document, source_);
}

void AssetBundleDownloadHandler::Complete() {
  Engine* engine = Engine::TryGet();
  if (engine == nullptr)
    throw std::runtime_error(source_ + ": no engine is running to build the bundle's assets");
  if (!parsed_) throw std::logic_error(source_ + ": the bundle was never read");
  bundle_ = BuildBundle(std::move(*parsed_), engine->assets());
  // Moving from the optional leaves it engaged, so it is cleared here; another Complete without a
  // new Process then throws.
  parsed_.reset();
}

std::string LastPathElement(const std::string& url) {
  const UrlParts parts = ParseUrl(url);
  if (!parts.valid) return url;
  const std::string_view text(parts.path);
  const std::size_t slash = text.find_last_of('/');
  const std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
  return last.empty() ? url : std::string(last);
}

}  // namespace engine::net
