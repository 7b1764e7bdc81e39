/*
 * Loads a bundle of named assets and files from a JSON document in two steps. ParseBundle checks
 * the document's shape and decodes the files without touching the asset store; BuildBundle then
 * finds each asset's class and has the store build it. LoadFromMemory chains the two. A bad member
 * throws a LoadError that says where it stands, so a caller gets a whole bundle or none. The
 * finished AssetBundle answers lookups from its two maps until Unload empties them.
 */
#include "engine/AssetBundle.hpp"

#include <array>
#include <stdexcept>

#include "assets/AssetBundleReader.hpp"
#include "engine/Assets.hpp"
#include "engine/Product.hpp"
#include "engine/Reflection.hpp"
#include "scene/SceneLoader.hpp"

namespace engine {

using nlohmann::json;

namespace {

constexpr int kVersion = 1;
// Inline assets are built recursively: a bundle may not nest deeper than this,
// so that a hostile document cannot run the builder out of stack.
constexpr std::size_t kMaxDepth = 64;

// How deeply a value nests (a scalar is 0), walked without recursion.
std::size_t Depth(const json& value) {
  std::size_t deepest = 0;
  std::vector<std::pair<const json*, std::size_t>> stack{{&value, 0}};
  while (!stack.empty()) {
    // Copied out before the pop, since popping destroys the element and the pushes below may move
    // the stack's storage.
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (!node->is_structured()) continue;
    // A container counts one more than its own level: {"a": [1]} gives 1 for the object and 2 for
    // the array.
    deepest = std::max(deepest, depth + 1);
    // One level too many settles the caller's check, so the rest is not walked and the result may
    // be less than the true depth.
    if (deepest > kMaxDepth) break;
    for (const auto& child : *node) stack.push_back({&child, depth + 1});
  }
  return deepest;
}

// Strict decoding: line breaks and spaces are refused, and so is text without its padding. Empty
// text gives no bytes. Errors are thrown as invalid_argument, to which ParseBundle adds the file's
// name.
AssetBundle::Bytes DecodeBase64(std::string_view text) {
  static const std::array<int, 256> values = [] {
    std::array<int, 256> v{};
    // Characters outside the alphabet stay -1. That includes '=', so one that is not counted as
    // padding below is rejected.
    v.fill(-1);
    const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
      v[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return v;
  }();
  if (text.size() % 4 != 0)
    throw std::invalid_argument("base64 text comes in groups of 4 characters, this has " +
                                std::to_string(text.size()));
  AssetBundle::Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding is looked for in the last group only: "TWE=" has 1 and "TQ==" has 2. "TQ=A" has 0,
    // so its '=' fails the lookup.
    const std::size_t padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t at = i + k;
      int v = 0;
      if (k < 4 - padding) {
        v = values[static_cast<unsigned char>(text[at])];
        if (v < 0)
          throw std::invalid_argument("character " + std::to_string(at) + " is not base64 (\"" +
                                      std::string(1, text[at]) + "\")");
      }
      // Padding adds six zero bits like any other place, so a group always fills 24 bits and the
      // shifts below hold.
      group = (group << 6) | static_cast<std::uint32_t>(v);
    }
    // "TWE=" has the values 19, 22, 4 and 0, which make 0x4D6100; with one padding character the
    // bytes 0x4D and 0x61 are kept.
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(group));
  }
  return out;
}

std::string Member(const std::string& section, const std::string& name) {
  return section + ".\"" + name + "\"";
}

}  // namespace

// "format" and "version" are required, while "assets" and "files" may be left out and then give
// empty collections.
ParsedBundle ParseBundle(std::string_view document, const std::string& source) {
  const json doc = ParseJsonText(document, source);
  if (!doc.is_object())
    throw LoadError(source + ": a bundle is a JSON object, this is " + DescribeJson(doc) + ".");
  // Refusing unknown members turns a misspelt "asset" into an error instead of a bundle that
  // silently lacks its assets.
  for (const auto& [key, value] : doc.items())
    if (key != "format" && key != "version" && key != "assets" && key != "files")
      throw LoadError(source + ": unknown member \"" + key +
                      "\" (a bundle has format, version, assets, files).");
  const auto format = doc.find("format");
  const std::string& expected = CurrentProduct().bundleFormat;
  if (format == doc.end() || !format->is_string() || format->get<std::string>() != expected)
    throw LoadError(
        source + ": \"format\" must be \"" + expected + "\"" +
        (format == doc.end() ? std::string(", and is missing.") : ", not " + format->dump() + "."));
  const auto version = doc.find("version");
  // The number must be written as an integer: 1.0 is parsed as floating point and refused.
  if (version == doc.end() || !version->is_number_integer() || version->get<std::int64_t>() != kVersion)
    throw LoadError(
        source + ": \"version\" must be " + std::to_string(kVersion) +
        (version == doc.end() ? std::string(", and is missing.") : ", not " + version->dump() + "."));

  ParsedBundle parsed;
  parsed.source = source;
  if (const auto assets = doc.find("assets"); assets != doc.end()) {
    if (!assets->is_object())
      throw LoadError(source + ": \"assets\" must be an object of named assets, not " +
                      DescribeJson(*assets) + ".");
    for (const auto& [name, value] : assets->items()) {
      const std::string where = source + ": " + Member("assets", name);
      if (name.empty()) throw LoadError(source + ": assets: an asset name is empty.");
      // The order matters: `value` is const, and indexing a const object by a key it lacks is
      // undefined, so contains() comes first. BuildBundle relies on this check when it reads the
      // class name.
      if (!value.is_object() || !value.contains("class") || !value["class"].is_string())
        throw LoadError(where + ": an asset is an object whose \"class\" names its type.");
      // Checked before anything is built, because the store's recursion starts in BuildBundle. The
      // asset's own object counts as the first level.
      if (Depth(value) > kMaxDepth)
        throw LoadError(where + ": nests deeper than " + std::to_string(kMaxDepth) + " levels.");
      parsed.assets.emplace_back(name, value);
    }
  }
  if (const auto files = doc.find("files"); files != doc.end()) {
    if (!files->is_object())
      throw LoadError(source + ": \"files\" must be an object of named base64 texts, not " +
                      DescribeJson(*files) + ".");
    for (const auto& [name, value] : files->items()) {
      if (name.empty()) throw LoadError(source + ": files: a file name is empty.");
      const std::string where = source + ": " + Member("files", name);
      if (!value.is_string())
        throw LoadError(where + ": expected base64 text, got " + DescribeJson(value) + ".");
      try {
        // The bytes are held as shared and const, so LoadFile can hand them out without copying.
        parsed.files.emplace(name, std::make_shared<const AssetBundle::Bytes>(
                                       DecodeBase64(value.get_ref<const std::string&>())));
      } catch (const std::invalid_argument& e) {
        throw LoadError(where + ": " + e.what() + ".");
      }
    }
  }
  return parsed;
}

// Takes the parsed bundle by value so that the files can be moved into the result. The first asset
// that fails ends the build, and the map of those already built is dropped.
std::shared_ptr<AssetBundle> BuildBundle(ParsedBundle parsed, AssetStore& store) {
  AssetBundle::AssetMap assets;
  for (auto& [name, value] : parsed.assets) {
    const std::string where = parsed.source + ": " + Member("assets", name);
    const std::string className = value["class"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Instance().Find(className);
    // A registered type of another kind is refused with the same message as a name that is not
    // registered.
    if (type == nullptr || type->kind != TypeKind::Asset)
      throw LoadError(where + ": unknown asset class \"" + className + "\".");
    try {
      assets.emplace(name, store.Build(*type, value, where));
    } catch (const LoadError& e) {
      // Errors of the asset itself already say where; those of a resource it names do not.
      const std::string text = e.what();
      // rfind from position 0 tests for a prefix only. A message that already starts with this
      // asset's place is rethrown unchanged, so the place is not named twice.
      if (text.rfind(where, 0) == 0) throw;
      throw LoadError(where + ": " + text);
    }
  }
  return std::make_shared<AssetBundle>(parsed.source, std::move(assets), std::move(parsed.files));
}

AssetBundle::AssetBundle(std::string name, AssetMap assets, FileMap files)
    : name_(std::move(name)), assets_(std::move(assets)), files_(std::move(files)) {}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string_view document, const std::string& source,
                                                         AssetStore& store) {
  return BuildBundle(ParseBundle(document, source), store);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string_view document,
                                                         const std::string& source) {
  return LoadFromMemory(document, source, AssetStore::Current());
}

// Null means that no asset has this name, which is also the answer for every name after Unload.
std::shared_ptr<Asset> AssetBundle::LoadAssetAny(std::string_view assetName) const {
  const auto found = assets_.find(assetName);
  return found == assets_.end() ? nullptr : found->second;
}

// The caller shares ownership of the bytes, so they stay valid after Unload or the end of the
// bundle.
std::shared_ptr<const AssetBundle::Bytes> AssetBundle::LoadFile(std::string_view fileName) const {
  const auto found = files_.find(fileName);
  return found == files_.end() ? nullptr : found->second;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const auto& entry : assets_) names.push_back(entry.first);
  return names;
}

std::vector<std::string> AssetBundle::GetAllFileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : files_) names.push_back(entry.first);
  return names;
}

// Drops the bundle's own references only: an asset or file still held elsewhere lives on. Later
// lookups find nothing and the name lists come back empty.
void AssetBundle::Unload(bool /*unloadAllObjects: see the header*/) {
  assets_.clear();
  files_.clear();
  unloaded_ = true;
}

}  // namespace engine
