/*
 * Reads JSON tables of phrases, captions and text scales, and looks texts up in the current
 * language. Loading runs from file to text to parsed JSON to local containers, which replace the
 * members only after the whole input has passed; a failure throws LoadError with the source's name
 * in front. A phrase table replaces the one before it, while caption tables add up. Lookups share
 * language_, so changing it changes what they return, and listeners are then called to fetch their
 * texts again.
 */
#include "engine/Localization.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Engine.hpp"
#include "engine/JsonText.hpp"
#include "engine/LoadError.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

using Json = nlohmann::json;

// ParseTable's catch blocks end in this call; [[noreturn]] tells the compiler that no path there
// leaves without a value.
[[noreturn]] void Fail(std::string_view source, const std::string& what) {
  throw LoadError(std::string(source) + ": " + what);
}

// The whole text of a table file; `what` names the table in the error.
std::string ReadTable(const std::filesystem::path& file, const char* what) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file.string(), std::string("cannot open the ") + what);
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file marks only `text` as failed, not `in`, so it passes here as an empty string and
  // is left to the parser.
  if (in.bad()) Fail(file.string(), std::string("cannot read the ") + what);
  return text.str();
}

Json ParseTable(std::string_view text, std::string_view sourceName) {
  try {
    return ParseJson(text);
  } catch (const JsonTextError& e) {
    Fail(sourceName, e.what());
  } catch (const Json::exception& e) {
    // A syntax error or a number beyond a double. nlohmann's text already says
    // where: "parse error at line 3, column 7: ...".
    std::string what = e.what();
    if (std::size_t start = what.find("] "); start != std::string::npos) what.erase(0, start + 2);
    Fail(sourceName, what);
  }
}

}  // namespace

Localization& Localization::Current() { return Engine::Get().localization(); }

void Localization::Load(const std::filesystem::path& file) {
  LoadFromText(ReadTable(file, "phrase table"), file.string());
}

void Localization::LoadFromText(std::string_view text, std::string_view sourceName) {
  const Json root = ParseTable(text, sourceName);
  if (!root.is_object()) Fail(sourceName, "the table must be a JSON object");

  // Everything is checked before anything is replaced: a bad file leaves the
  // table as it was.
  auto languagesField = root.find("languages");
  if (languagesField == root.end() || !languagesField->is_array() || languagesField->empty()) {
    Fail(sourceName, "\"languages\" must be a list of language names");
  }
  std::vector<std::string> languages;
  for (const Json& entry : *languagesField) {
    if (!entry.is_string() || entry.get_ref<const std::string&>().empty()) {
      Fail(sourceName, "\"languages\": every entry must be a language name, not " + entry.dump());
    }
    const std::string& name = entry.get_ref<const std::string&>();
    if (std::find(languages.begin(), languages.end(), name) != languages.end()) {
      Fail(sourceName, "\"languages\": \"" + name + "\" is listed twice");
    }
    languages.push_back(name);
  }

  auto phrasesField = root.find("phrases");
  if (phrasesField == root.end() || !phrasesField->is_object()) {
    Fail(sourceName, "\"phrases\" must be an object of phrases by name");
  }
  decltype(phrases_) phrases;
  for (const auto& [phrase, texts] : phrasesField->items()) {
    const std::string where = "phrase \"" + phrase + "\"";
    if (!texts.is_object()) Fail(sourceName, where + " must be an object of texts by language");
    // Made even when the phrase has no texts at all, so HasPhrase finds it and Get reports a
    // missing text rather than a missing phrase.
    auto& byLanguage = phrases[phrase];
    for (const auto& [language, value] : texts.items()) {
      // A phrase may leave out a listed language, which only Get notices, but may not name an
      // unlisted one.
      if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
        Fail(sourceName, where + ": language \"" + language + "\" is not in \"languages\"");
      }
      if (!value.is_string()) Fail(sourceName, where + ": the " + language + " text must be a string");
      byLanguage.emplace(language, value.get<std::string>());
    }
  }

  std::map<std::string, float, std::less<>> textScales;
  // The whole section is optional; textScale() answers 1 for a language it leaves out.
  if (auto scales = root.find("textScale"); scales != root.end()) {
    if (!scales->is_object()) Fail(sourceName, "\"textScale\" must be an object of factors by language");
    for (const auto& [language, value] : scales->items()) {
      if (std::find(languages.begin(), languages.end(), language) == languages.end())
        Fail(sourceName, "\"textScale\": language \"" + language + "\" is not in \"languages\"");
      // A text a quarter of its size or four times it is a mistake, not a script's need.
      if (!value.is_number() || !(value.get<double>() >= 0.5 && value.get<double>() <= 2.0))
        Fail(sourceName, "\"textScale\": the " + language + " factor must be a number from 0.5 to 2");
      textScales.emplace(language, value.get<float>());
    }
  }

  // Only moves from here on. language_ stays as it is and no listener is called, so a reload alone
  // does not prompt anyone to read the texts again.
  languages_ = std::move(languages);
  phrases_ = std::move(phrases);
  textScales_ = std::move(textScales);
  // A phrase still missing from the new table is worth one more warning.
  warned_.clear();
}

std::string Localization::Get(std::string_view phrase) const {
  auto texts = phrases_.find(phrase);
  if (texts != phrases_.end()) {
    auto text = texts->second.find(language_);
    if (text != texts->second.end()) return text->second;
  }
  // A missing text shows as nothing on screen; say so once, not every frame it is drawn.
  std::string key = language_ + '\n' + std::string(phrase);
  // The key holds the language too, so "de\nstart" and "fr\nstart" each warn once; insert()
  // reports true only the first time.
  if (warned_.insert(std::move(key)).second) {
    Log::Warning(texts == phrases_.end()
                     ? "Localization: no phrase \"" + std::string(phrase) + "\"."
                     : "Localization: phrase \"" + std::string(phrase) + "\" has no " + language_ + " text.");
  }
  return {};
}

void Localization::LoadCaptions(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // If the folder cannot be opened, `ec` is set and the iterator equals the end, so the loop is
  // skipped and the check after it reports the error.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) Fail(folder.string(), "cannot list the caption tables: " + ec.message());
  // Directory order is unspecified; sorting makes a clash between two files name the same one each
  // time.
  std::sort(files.begin(), files.end());
  // All files are read before any caption is kept, so a bad one changes nothing.
  const auto captions = captions_;
  const auto sources = captionSources_;
  // Each file does go into captions_ as it passes, so that the next is compared with it; the
  // copies above undo those already added when a later one throws.
  try {
    for (const auto& file : files) LoadCaptionsFromText(ReadTable(file, "caption table"), file.string());
  } catch (...) {
    captions_ = captions;
    captionSources_ = sources;
    throw;
  }
}

void Localization::LoadCaptionsFromText(std::string_view text, std::string_view sourceName) {
  const Json root = ParseTable(text, sourceName);
  if (!root.is_object()) Fail(sourceName, "a caption table must be a JSON object of captions");
  // Starts from the captions already held, and works on copies so that a throw halfway through
  // leaves the members alone.
  auto captions = captions_;
  auto sources = captionSources_;
  for (const auto& [caption, texts] : root.items()) {
    const std::string where = "caption \"" + caption + "\"";
    if (caption.empty()) Fail(sourceName, "a caption must not be empty");
    if (!texts.is_object()) Fail(sourceName, where + " must be an object of texts by language");
    std::map<std::string, std::string, std::less<>> byLanguage;
    for (const auto& [language, value] : texts.items()) {
      // An empty text would be found by Translate and shown as nothing, in place of the English
      // fallback. The language is not compared with languages_, so captions can load before the
      // phrase table.
      if (!value.is_string() || value.get_ref<const std::string&>().empty())
        Fail(sourceName, where + ": the " + language + " text must be a text that is not empty");
      byLanguage.emplace(language, value.get<std::string>());
    }
    auto found = captions.find(caption);
    // The same caption may appear in several tables if the texts match exactly; one differing text
    // or one extra language is a clash.
    if (found != captions.end() && found->second != byLanguage)
      Fail(sourceName, where + " is also given, with other texts, in " + sources[caption]);
    captions[caption] = std::move(byLanguage);
    sources[caption] = std::string(sourceName);
  }
  captions_ = std::move(captions);
  captionSources_ = std::move(sources);
}

// The English caption is itself the key and the fallback: an unknown caption, or one without a
// text in this language, comes back unchanged and without a warning.
std::string Localization::Translate(std::string_view english) const {
  auto texts = captions_.find(english);
  if (texts != captions_.end()) {
    auto text = texts->second.find(language_);
    if (text != texts->second.end()) return text->second;
  }
  return std::string(english);
}

float Localization::textScale(std::string_view language) const {
  auto found = textScales_.find(language);
  return found != textScales_.end() ? found->second : 1.0f;
}

bool Localization::HasPhrase(std::string_view phrase) const { return phrases_.contains(phrase); }

// An unknown language is warned about but still set, and listeners still hear of it.
void Localization::SetLanguage(std::string language) {
  if (std::find(languages_.begin(), languages_.end(), language) == languages_.end()) {
    Log::Warning("Localization: unknown language \"" + language + "\"; its phrases read empty.");
  }
  // Also ends the recursion when a listener sets the same language again.
  if (language == language_) return;
  language_ = std::move(language);
  // Over a copy, so a listener may add or remove listeners; one removed on
  // the way is skipped.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) {
    // Looks in the live list before each call, since an earlier listener may have removed this
    // one. One added during the round is not in the copy and waits for the next change.
    const bool kept =
        std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& l) { return l.first == id; });
    // Runs the copy's function, which stays alive even if the listener removes itself.
    if (kept) listener();
  }
}

// Returns the id RemoveListener takes, or 0 for an empty function, which would throw when called.
// Ids count upwards, so a removed one is not handed out again.
std::uint64_t Localization::AddListener(std::function<void()> listener) {
  if (!listener) return 0;
  listeners_.emplace_back(++lastListener_, std::move(listener));
  return lastListener_;
}

void Localization::RemoveListener(std::uint64_t id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace engine
