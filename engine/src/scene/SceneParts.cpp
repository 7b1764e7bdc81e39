/*
 * Rewrites a scene's JSON in place, before any object is built, so that the builder sees plain
 * definitions without includes. ExpandObject reads a part, fills in its "$name" texts, lays the
 * including object's keys over it and then expands the result again. That second round handles a
 * part that is itself an include as well as includes among its children. An error throws LoadError
 * and may leave the list partly expanded.
 */
#include "scene/SceneParts.hpp"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/LoadError.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "scene/SceneLoader.hpp"

namespace engine {
namespace {

using nlohmann::json;

// Deep enough for any sensible nesting, shallow enough to stop a part that
// includes itself.
constexpr int kMaxDepth = 8;

// Holds references only, so it must not outlive the ExpandSceneParts call that makes it.
struct Expansion {
  const std::filesystem::path& folder;
  const std::string& source;

  [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
    throw LoadError(source + ": " + where + ": " + message);
  }

  json ReadPart(const std::string& name, const std::string& where) const {
    // A part's name is a plain file name: no folders, no "..".
    if (!IsValidSceneName(name)) Fail(where, "\"" + name + "\" is not a part name");
    const std::filesystem::path path = folder / "parts" / (name + ".json");
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(where, "the part \"" + name + "\" cannot be read (" + path.string() + ")");
    std::stringstream text;
    text << in.rdbuf();
    // Syntax errors name the part's own file, since their line and column count there and not in
    // the scene.
    json part = ParseJsonText(text.str(), path.string());
    if (!part.is_object()) Fail(where, "the part \"" + name + "\" must hold one object definition");
    return part;
  }

  // Replaces "$name" texts in `value` by the given values, noting which were used.
  void Substitute(json& value, const json& given, std::set<std::string>& used, const std::string& part,
                  const std::string& where) const {
    if (value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      // Only a whole text is a placeholder: "$back" is replaced, "go $back" and a lone "$" stay as
      // they are.
      if (text.size() < 2 || text[0] != '$') return;
      const std::string name = text.substr(1);
      auto it = given.find(name);
      if (it == given.end())
        Fail(where, "the part \"" + part + "\" needs a value for \"" + name + "\" in \"with\"");
      used.insert(name);
      // Ends the use of text, which refers into value; name is a copy for that reason. The
      // inserted value is not searched again for placeholders.
      value = *it;
    } else if (value.is_structured()) {
      // Visits values, not keys. This reaches the "include" and "with" of a nested include too, so
      // a part can pass a value it was given on to another part.
      for (auto& item : value) Substitute(item, given, used, part, where);
    }
  }

  void ExpandObject(json& def, const std::string& where, int depth) const {
    if (!def.is_object()) return;  // the builder reports it with its place
    if (auto it = def.find("include"); it != def.end()) {
      if (!it->is_string()) Fail(where, "key \"include\": expected a part name, got " + DescribeJson(*it));
      // depth counts includes within includes, not levels of children. A chain of eight passes, at
      // depths 0 to 7, and the ninth fails.
      if (depth >= kMaxDepth)
        Fail(where, "parts include each other more than " + std::to_string(kMaxDepth) +
                        " deep (does a part include itself?)");
      const std::string name = it->get<std::string>();
      json given = json::object();
      if (auto w = def.find("with"); w != def.end()) {
        if (!w->is_object())
          Fail(where, "key \"with\": expected an object of values, got " + DescribeJson(*w));
        given = *w;
      }
      json part = ReadPart(name, where);
      std::set<std::string> used;
      Substitute(part, given, used, name, where);
      for (const auto& [key, value] : given.items())
        if (!used.contains(key)) Fail(where, "the part \"" + name + "\" has no \"$" + key + "\"");
      // Replaces whole values without merging: an including object with its own "children" drops
      // all of the part's. "include" and "with" are left out, so any that remain belong to the
      // part and are expanded next.
      for (const auto& [key, value] : def.items())
        if (key != "include" && key != "with") part[key] = value;
      def = std::move(part);
      ExpandObject(def, where + " (part " + name + ")", depth + 1);
      return;
    }
    // A "children" that is not a list is left for the builder to report.
    if (auto kids = def.find("children"); kids != def.end() && kids->is_array())
      for (std::size_t i = 0; i < kids->size(); ++i)
        ExpandObject((*kids)[i], where + ".children[" + std::to_string(i) + "]", depth);
  }
};

}  // namespace

void ExpandSceneParts(json& objects, const std::filesystem::path& folder, const std::string& source) {
  if (!objects.is_array()) return;
  const Expansion expansion{folder, source};
  for (std::size_t i = 0; i < objects.size(); ++i)
    expansion.ExpandObject(objects[i], "objects[" + std::to_string(i) + "]", 0);
}

}  // namespace engine
