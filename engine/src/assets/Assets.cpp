/*
 * Turns resource paths into shared assets. A path is looked up in the cache, then under the roots
 * in order; its JSON document is parsed once, and the registered type named by "class" is built
 * field by field. A field may itself hold an asset, so building goes back through AssetContext
 * into the store, and one load can run inside another. The maps for files, folder listings,
 * documents and finished assets are shared by these calls, while loading_ holds the paths being
 * built at the moment.
 */
#include "engine/Assets.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Engine.hpp"
#include "engine/Reflection.hpp"
#include "scene/SceneLoader.hpp"

namespace engine {

using nlohmann::json;

// Reading fields of an asset: assets may hold other assets, never scene objects.
class AssetContext final : public LoadContext {
 public:
  AssetContext(AssetStore& store, std::string source) : store_(store), source_(std::move(source)) {}
  GameObject* FindObject(std::string_view) override {
    throw FieldError("an asset cannot refer to scene objects");
  }
  const Template* FindTemplate(std::string_view) override {
    throw FieldError("an asset cannot refer to scene templates");
  }
  std::shared_ptr<Asset> LoadAsset(std::string_view path) override { return store_.LoadAny(path); }
  // An asset written inline has no path of its own: it is neither cached nor entered in loading_,
  // so each place that writes one out gets a new asset.
  std::shared_ptr<Asset> BuildAsset(const TypeInfo& type, const json& value) override {
    return store_.BuildFields(type, value, source_);
  }

 private:
  AssetStore& store_;
  std::string source_;
};

namespace {

// Every part between slashes must be a real name, so "ui//icon", "ui/" and "../icon" are all
// refused. The loop runs while start <= size so that the empty part after a trailing slash is seen
// too: for "ui/", start reaches 3, equal to the size.
bool IsSafeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    // The last part has no slash after it; min turns npos into the end of the path.
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

}  // namespace

AssetStore& AssetStore::Current() { return Engine::Get().assets(); }

// Roots are searched in the order they were added. cache_ is kept, so a path that is already
// loaded goes on giving the same asset even if the new root holds it too.
void AssetStore::AddRoot(std::filesystem::path root) {
  roots_.push_back(std::move(root));
  // A folder may now hold more, and a path may be found in a new root first.
  listings_.clear();
  files_.clear();
}

// Drops the cached assets that may have been changed, going by their dynamic type; a type that is
// not registered counts as changeable. Parsed documents stay, so a dropped asset is rebuilt
// without reading its file again.
void AssetStore::Reset() {
  std::erase_if(cache_, [](const auto& entry) {
    const TypeInfo* type = TypeRegistry::Instance().Find(std::type_index(typeid(*entry.second)));
    return type == nullptr || !type->readOnly;
  });
  loading_.clear();
}

// The document is held through a shared_ptr, so the reference returned stays good while nested
// loads add further documents. A file that fails to open or parse leaves no entry and is tried
// afresh next time.
const json& AssetStore::Document(const std::filesystem::path& file, const std::string& source) {
  const std::string key = file.string();
  if (auto it = documents_.find(key); it != documents_.end()) return *it->second;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LoadError(source + ": the asset file cannot be read.");
  std::stringstream text;
  text << in.rdbuf();
  auto doc = std::make_shared<const json>(ParseJsonText(text.str(), source));
  return *documents_.emplace(key, std::move(doc)).first->second;
}

// Returns null when the path is refused or no root has the file, but throws when a file is found
// and is faulty. A miss is not remembered, so a file that appears later is found.
std::shared_ptr<Asset> AssetStore::LoadAny(std::string_view path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  if (auto it = files_.find(path); it != files_.end()) return LoadFile(it->second, it->first);
  if (!IsSafeResourcePath(path)) return nullptr;  // never leave the resource folders
  for (const auto& root : roots_) {
    auto file = root / (std::string(path) + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    const auto& [name, found] = *files_.emplace(std::string(path), std::move(file)).first;
    return LoadFile(found, name);
  }
  return nullptr;
}

std::shared_ptr<Asset> AssetStore::LoadFile(const std::filesystem::path& file, const std::string& path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  const std::string source = file.string();
  // If a holds b and b holds a, loading_ is {a, b} when a is asked for again, and the load stops
  // here instead of recursing without end.
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end())
    throw LoadError(source + ": the asset refers to itself through \"" + path + "\".");
  const json& doc = Document(file, source);
  if (!doc.is_object() || !doc.contains("class") || !doc["class"].is_string())
    throw LoadError(source + ": an asset is an object whose \"class\" names its type.");
  const std::string className = doc["class"].get<std::string>();
  const TypeInfo* type = TypeRegistry::Instance().Find(className);
  if (type == nullptr || type->kind != TypeKind::Asset)
    throw LoadError(source + ": unknown asset class \"" + className + "\".");

  loading_.push_back(path);
  std::shared_ptr<Asset> asset;
  // The path must leave loading_ on failure too, or the next try would be reported as a reference
  // to itself.
  try {
    asset = Build(*type, doc, source);
  } catch (...) {
    loading_.pop_back();
    throw;
  }
  loading_.pop_back();
  asset->assetPath_ = path;
  // Cached only once complete, so a failed build leaves nothing behind.
  cache_[path] = asset;
  return asset;
}

// The file name is put in front here, at the outermost level. Inline assets go straight to
// BuildFields, so their errors gather the chain of types and fields first and name the file once.
std::shared_ptr<Asset> AssetStore::Build(const TypeInfo& type, const json& value, const std::string& source) {
  try {
    return BuildFields(type, value, source);
  } catch (const FieldError& e) {
    throw LoadError(source + ": " + e.what());
  }
}

// Fields that the data leaves out keep what makeAsset gave them, while an unknown key is an error
// that lists the known ones.
std::shared_ptr<Asset> AssetStore::BuildFields(const TypeInfo& type, const json& value,
                                               const std::string& source) {
  if (!type.makeAsset) throw FieldError("the asset class " + type.name + " cannot be made from data.");
  if (!value.is_object()) throw FieldError("expected an object of " + type.name + " fields.");
  std::shared_ptr<Asset> asset = type.makeAsset();
  asset->fromData_ = true;
  AssetContext context(*this, source);
  for (const auto& [key, field] : value.items()) {
    if (key == "class") continue;
    const FieldInfo* info = type.FindField(key);
    if (info == nullptr) {
      std::string known;
      for (const auto& n : type.FieldNames()) known += (known.empty() ? "" : ", ") + n;
      throw FieldError(type.name + ": unknown field \"" + key + "\"" +
                       (known.empty() ? "" : " (fields: " + known + ")") + ".");
    }
    try {
      info->read(info->owner->fromAsset(*asset), field, context);
    } catch (const FieldError& e) {
      throw FieldError(type.name + ", field \"" + key + "\": " + e.what());
    }
    // Noted after the read, so dataFields_ names just the fields that the data really set.
    asset->dataFields_.push_back(key);
  }
  return asset;
}

// An empty folder name means everything under the roots. The listing is kept until AddRoot, so
// files added to a known folder meanwhile are not seen; the assets come in path order, and one
// faulty file makes the whole call throw.
std::vector<std::shared_ptr<Asset>> AssetStore::LoadAllAny(std::string_view folder) {
  if (!folder.empty() && !IsSafeResourcePath(folder)) return {};
  auto listed = listings_.find(folder);
  if (listed == listings_.end()) listed = listings_.emplace(std::string(folder), List(folder)).first;
  std::vector<std::shared_ptr<Asset>> out;
  for (const auto& [path, file] : listed->second) out.push_back(LoadFile(file, path));
  return out;
}

std::map<std::string, std::filesystem::path> AssetStore::List(std::string_view folder) const {
  // Paths below the folder, the first root holding each one winning.
  std::map<std::string, std::filesystem::path> files;
  for (const auto& root : roots_) {
    const auto dir = folder.empty() ? root : root / std::string(folder);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file() || it->path().extension() != ".json") continue;
      // The walk's paths start with `root` as written: a lexical cut gives the
      // resource path without resolving every folder on the way (realpath).
      auto relative = it->path().lexically_relative(root).replace_extension().generic_string();
      // Cut against the root, not the folder, so the key equals the path LoadAny takes: root "res"
      // and file "res/ui/icon.json" give "ui/icon". emplace keeps an earlier root's entry.
      files.emplace(std::move(relative), it->path());
    }
  }
  return files;
}

}  // namespace engine
