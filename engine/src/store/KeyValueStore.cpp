/*
 * Keeps int, float and string values under text keys in memory and saves them as one JSON object,
 * such as {"volume": {"float": 0.5}}. Construction loads the file: Decode feeds it through
 * EntryReader, and a file that cannot be read is moved aside if possible while the store starts
 * empty. The setters end in Set, which marks the store dirty when something really changed. Save
 * encodes all entries, replaces the file through a temporary one and clears the mark only on
 * success. With an empty path nothing is loaded or written.
 */
#include "engine/KeyValueStore.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/Engine.hpp"
#include "engine/JsonText.hpp"
#include "engine/Log.hpp"
#include "engine/Utf8.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, KeyValueStore::Value, std::less<>>;

constexpr const char* kExpectedShape = R"(expected {"int": ...}, {"float": ...} or {"string": ...})";

std::string Reason(int err) { return std::error_code(err, std::system_category()).message(); }

// A key or text as a JSON string literal; throws nlohmann's type_error on
// invalid UTF-8.
std::string Quote(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

// For messages: never throws, whatever the bytes.
std::string QuoteForMessage(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The shortest text that reads back as the same float. "-0" would be read
// as the integer 0 and lose its sign, so negative zero is written "-0.0".
std::string FloatText(float value) {
  char buffer[32];
  // A whole value such as 1.0f comes out as "1", which the parser reports as an integer;
  // EntryReader::Integer makes it a float again because the entry is labelled "float".
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc{} ? end : buffer);
  if (text == "-0") text = "-0.0";
  return text;
}

bool SameValue(const KeyValueStore::Value& a, const KeyValueStore::Value& b) {
  // The type counts as part of the value, so int 1 over float 1 is a change that has to be saved.
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof fb) == 0;  // 0 and -0 differ on disk
  }
  return a == b;
}

// Builds the entries straight from the parser's events, which hand over the
// text of each number: floats are then read with one correct rounding to
// 32 bits instead of going through a double first.
class EntryReader {
 public:
  using json = nlohmann::json;

  Entries entries;
  // Set whenever a handler returns false, which makes the parser stop; Decode turns it into the
  // exception text.
  std::string error;

  bool null() { return Unexpected("null"); }
  bool boolean(bool) { return Unexpected("a boolean"); }
  bool binary(json::binary_t&) { return Unexpected("binary data"); }

  bool number_integer(json::number_integer_t v) { return Integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Integer(v); }

  bool number_float(json::number_float_t, const json::string_t& text) {
    if (depth_ != 2 || type_ == Type::String) return Unexpected("a number");
    if (type_ == Type::Int) return Fail("int value " + text + " is not an integer");
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
      // Too small rounds to zero like any reader would; too large is an error.
      double wide = 0;
      // The 32-bit read reports the same error for both ends of the range, so a wider read tells
      // them apart: 1e39 is above 1 and refused, while -1e-50 is below 1 in size and becomes -0.0.
      const auto wideResult = std::from_chars(text.data(), text.data() + text.size(), wide);
      if (wideResult.ec != std::errc{} || std::abs(wide) > 1)
        return Fail("float value " + text + " is out of the 32-bit float range");
      value = std::signbit(wide) ? -0.0f : 0.0f;
    } else if (ec != std::errc{} || end != text.data() + text.size()) {
      return Fail("float value " + text + " cannot be read");
    }
    return Value(value);
  }

  bool string(json::string_t& text) {
    if (depth_ != 2 || type_ != Type::String) return Unexpected("a text");
    return Value(std::move(text));
  }

  bool start_object(std::size_t) {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    if (depth_ == 1) {
      depth_ = 2;
      type_ = Type::None;
      return true;
    }
    return Unexpected("an object");
  }

  bool key(json::string_t& name) {
    if (depth_ == 1) {
      // An entry is stored when its object closes, before the next key arrives, so this check sees
      // all earlier entries.
      if (entries.contains(name)) {
        error = "entry " + QuoteForMessage(name) + " appears twice";
        return false;
      }
      key_ = std::move(name);
      return true;
    }
    // An entry holds exactly one member: in {"int": 1, "float": 2} the type is already set when
    // "float" arrives, so the entry is refused.
    if (type_ != Type::None || hasValue_) return Fail(kExpectedShape);
    if (name == "int") {
      type_ = Type::Int;
    } else if (name == "float") {
      type_ = Type::Float;
    } else if (name == "string") {
      type_ = Type::String;
    } else {
      return Fail("unknown type " + QuoteForMessage(name) + "; " + kExpectedShape);
    }
    return true;
  }

  bool end_object() {
    if (depth_ == 2) {
      // Catches an entry written as {}, which closes without having delivered a value.
      if (!hasValue_) return Fail(kExpectedShape);
      entries.emplace(std::move(key_), std::move(value_));
      hasValue_ = false;
      type_ = Type::None;
    }
    // Closing the outer object only goes from level 1 to 0; there is no entry to store then.
    --depth_;
    return true;
  }

  bool start_array(std::size_t) { return Unexpected("an array"); }
  bool end_array() { return true; }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at ...": the tag says nothing to a reader.
    if (auto close = what.find("] "); what.starts_with("[json.exception") && close != std::string::npos)
      what.erase(0, close + 2);
    error = "not valid JSON: " + what;
    return false;
  }

 private:
  enum class Type { None, Int, Float, String };

  // Returns false so that a handler can report the error and stop the parser in one statement.
  // key_ still names the entry being read, as it is moved away only when the entry is complete.
  bool Fail(const std::string& what) {
    error = "entry " + QuoteForMessage(key_) + ": " + what;
    return false;
  }

  bool Unexpected(const std::string& what) {
    if (depth_ == 0) {
      error = "the file holds " + what + ", not an object of entries";
      return false;
    }
    if (depth_ == 1 || type_ == Type::None) return Fail(kExpectedShape);
    // Indexed by Type, so the order must follow the enum. The blank first text is not used,
    // because None has already returned above.
    static constexpr const char* kWanted[] = {"", "an integer", "a number", "a text"};
    return Fail(std::string("expected ") + kWanted[static_cast<int>(type_)] + " for \"" + TypeName() +
                "\", found " + what);
  }

  const char* TypeName() const {
    return type_ == Type::Int ? "int" : type_ == Type::Float ? "float" : "string";
  }

  template <class Number>
  bool Integer(Number v) {
    if (depth_ != 2 || type_ == Type::String) return Unexpected("a number");
    // A whole number is a valid float, so {"float": 1} is accepted, whereas {"int": 1.5} is
    // refused in number_float.
    if (type_ == Type::Float) return Value(static_cast<float>(v));
    // std::in_range compares by value across signed and unsigned types, so 2147483648 is refused
    // instead of wrapping to a negative int.
    if (!std::in_range<int>(v)) return Fail("int value " + std::to_string(v) + " is out of the 32-bit range");
    return Value(static_cast<int>(v));
  }

  bool Value(KeyValueStore::Value v) {
    if (hasValue_) return Fail(kExpectedShape);
    value_ = std::move(v);
    hasValue_ = true;
    return true;
  }

  // 0 outside the root object, 1 among the entries, 2 inside one entry's own object, the only
  // level where values are accepted.
  int depth_ = 0;
  Type type_ = Type::None;
  bool hasValue_ = false;
  std::string key_;
  KeyValueStore::Value value_;
};

// --- Files ------------------------------------------------------------------

std::string TempPrefix(const fs::path& file) { return file.filename().string() + ".tmp-"; }

fs::path FolderOf(const fs::path& file) {
  // A bare name such as "save.json" has an empty parent path, which could be neither listed nor
  // opened, so the current folder is named explicitly.
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Reads the whole file; 0 or the errno of the failure.
int ReadFile(const fs::path& file, std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // Kept before close, which may overwrite errno.
      const int err = errno;
      ::close(fd);
      return err;
    }
  }
  ::close(fd);
  return 0;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // write may take only part of the data, so the loop drops what was accepted and continues with
    // the rest. On failure errno is left for the caller to report.
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes `text` to a fresh temporary file beside `file`, syncs it, renames it
// over `file` and syncs the folder. Returns what failed, or "" on success.
std::string WriteDurably(const fs::path& file, std::string_view text) {
  static std::atomic<unsigned> sequence{0};
  const fs::path folder = FolderOf(file);

  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "cannot create the folder " + folder.string() + ": " + ec.message();

  fs::path temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    // The process id separates processes and the counter separates saves within one. The shared
    // prefix is what Load looks for when it removes leftovers.
    temp = folder / (TempPrefix(file) + std::to_string(::getpid()) + "-" + std::to_string(sequence++));
    // O_EXCL refuses a name that already exists, so no other file is overwritten; that case tries
    // the next number, and any other error ends the loop at once.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return "cannot create " + temp.string() + ": " + Reason(errno);

  auto failed = [&](const std::string& step) {
    // Read first, because close and unlink may change errno before the message is built.
    const int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return step + " " + temp.string() + " failed: " + Reason(err);
  };
  if (!WriteAll(fd, text)) return failed("writing");
  // The data must reach the disk before the rename; otherwise a power cut could leave the final
  // name on an incomplete file.
  if (::fsync(fd) != 0) return failed("syncing");
  const int closed = ::close(fd);
  // Cleared before the result is checked, so that failed does not close the same descriptor a
  // second time.
  fd = -1;
  if (closed != 0) return failed("closing");
  // rename replaces the target in one step, so a reader of the path finds either the whole old
  // file or the whole new one.
  if (::rename(temp.c_str(), file.c_str()) != 0) return failed("renaming");

  // Without this the rename itself may not survive a power cut.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return "opening the folder to sync it failed: " + Reason(errno);
  const int synced = ::fsync(dir);
  const int err = errno;
  ::close(dir);
  // Some file systems cannot sync a folder (EINVAL); the rename is all they offer.
  if (synced != 0 && err != EINVAL) return "syncing the folder failed: " + Reason(err);
  return {};
}

// Moves `file` to "<name>.corrupt-YYYYMMDD-HHMMSS" (plus "-2", "-3", ... when
// that is taken) and returns the new path, or "" with `err` set.
fs::path MoveAside(const fs::path& file, int& err) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.string() + ".corrupt-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    fs::path target = n == 1 ? base : base + "-" + std::to_string(n);
#ifdef RENAME_NOREPLACE
    // The kernel itself refuses an existing target here, leaving no gap between looking and
    // renaming in which another file could be overwritten.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
    if (errno == EEXIST) continue;
    // These two codes mean the flag is not supported, and fall through to the plain rename; other
    // errors would not go away with another name.
    if (errno != EINVAL && errno != ENOSYS) break;
#endif
    // No RENAME_NOREPLACE on this file system: look first, then rename.
    std::error_code ec;
    if (fs::exists(target, ec)) continue;
    if (::rename(file.c_str(), target.c_str()) == 0) return target;
    break;
  }
  err = errno;
  return {};
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

KeyValueStore& KeyValueStore::Current() { return Engine::Get().store(); }

void KeyValueStore::Load() {
  if (file_.empty()) return;

  // Temporary files of a save that never finished (the process died).
  std::error_code ec;
  const std::string prefix = TempPrefix(file_);
  for (fs::directory_iterator it(FolderOf(file_), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(prefix)) fs::remove(it->path(), ec);
  }

  std::string text;
  const int err = ReadFile(file_, text);
  if (err == ENOENT || err == ENOTDIR) return;  // nothing saved yet

  std::string reason;
  if (err != 0) {
    reason = Reason(err);
  } else {
    try {
      // Decode throws before the assignment takes place, so a damaged file leaves entries_ empty
      // rather than half filled.
      entries_ = Decode(text);
      return;
    } catch (const std::exception& e) {
      reason = e.what();
    }
  }

  int moveError = 0;
  const fs::path aside = MoveAside(file_, moveError);
  if (aside.empty()) {
    Log::Warning("key-value store: " + file_.string() + " is unreadable (" + reason +
                 ") and could not be moved aside (" + Reason(moveError) + "); starting empty");
  } else {
    Log::Warning("key-value store: " + file_.string() + " is unreadable (" + reason + "); moved it to " +
                 aside.string() + " and starting empty");
  }
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  const auto it = entries_.find(key);
  // A value of another type counts as missing and is not converted: GetInt on a key that holds
  // float 2.0 returns the default. GetFloat and GetString work the same way.
  const int* value = it == entries_.end() ? nullptr : std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = entries_.find(key);
  const float* value = it == entries_.end() ? nullptr : std::get_if<float>(&it->second);
  return value ? *value : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = entries_.find(key);
  const std::string* value = it == entries_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return value ? *value : std::string(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int value) { Set(key, value); }

void KeyValueStore::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    // JSON has no NaN or infinity; storing one would make every later save fail.
    Log::Warning("key-value store: refusing to set " + QuoteForMessage(key) + " to " + FloatText(value) +
                 "; it keeps its old value");
    return;
  }
  Set(key, value);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  // Encode throws on text that is not UTF-8, so one bad value let in here would block the saving
  // of all the others.
  if (!IsValidUtf8(value)) {
    Log::Warning("key-value store: refusing to set " + QuoteForMessage(key) +
                 " to a text that is not UTF-8; it keeps its old value");
    return;
  }
  Set(key, std::string(value));
}

void KeyValueStore::Set(std::string_view key, Value value) {
  // The setters share this check, since keys are written as JSON strings too and would stop a save
  // just as a bad text would.
  if (!IsValidUtf8(key)) {
    Log::Warning("key-value store: refusing key " + QuoteForMessage(key) + ", which is not UTF-8");
    return;
  }
  const auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), std::move(value));
  } else if (!SameValue(it->second, value)) {
    it->second = std::move(value);
  } else {
    // Writing the value already held leaves dirty_ alone, so code that sets the same value
    // repeatedly causes no disk writes.
    return;
  }
  dirty_ = true;
}

bool KeyValueStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void KeyValueStore::DeleteKey(std::string_view key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return;
  entries_.erase(it);
  dirty_ = true;
}

void KeyValueStore::DeleteAll() {
  if (entries_.empty()) return;
  entries_.clear();
  dirty_ = true;
}

bool KeyValueStore::Save() {
  // Nothing to do counts as success, both for a store without a file and for one without changes.
  if (file_.empty() || !dirty_) return true;
  std::string failure;
  try {
    // Encode finishes before WriteDurably starts, so an entry that cannot be written leaves the
    // existing file untouched.
    failure = WriteDurably(file_, Encode(entries_));
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!failure.empty()) {
    Log::Error("key-value store: could not save " + file_.string() + ": " + failure);
    return false;
  }
  // Reached only when everything worked; after a failure the mark stays and the next Save writes
  // all entries again.
  dirty_ = false;
  return true;
}

std::string KeyValueStore::Encode(const Entries& entries) {
  std::string text = "{";
  for (const auto& [key, value] : entries) {
    // A length of 1 means that only the opening brace is there, so the first entry gets no comma
    // before it.
    text += text.size() == 1 ? "\n  " : ",\n  ";
    try {
      text += Quote(key);
      if (const int* i = std::get_if<int>(&value)) {
        text += R"(: {"int": )" + std::to_string(*i) + "}";
      } else if (const float* f = std::get_if<float>(&value)) {
        // JSON has no spelling for NaN or infinity, and Decode could not read one back.
        if (!std::isfinite(*f)) throw std::invalid_argument("a float must be finite");
        text += R"(: {"float": )" + FloatText(*f) + "}";
      } else {
        text += R"(: {"string": )" + Quote(std::get<std::string>(value)) + "}";
      }
    } catch (const nlohmann::json::exception&) {
      throw std::invalid_argument("entry " + QuoteForMessage(key) + ": key and text must be UTF-8");
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("entry " + QuoteForMessage(key) + ": " + e.what());
    }
  }
  text += entries.empty() ? "}\n" : "\n}\n";
  return text;
}

Entries KeyValueStore::Decode(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
    throw std::runtime_error("the file is empty");
  // The parser would take a NUL for the end of the text and ignore the rest.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    throw std::runtime_error("not valid JSON: " + JsonPlace(text, nul) + ": a NUL byte");
  EntryReader reader;
  if (!nlohmann::json::sax_parse(text.begin(), text.end(), &reader) || !reader.error.empty())
    throw std::runtime_error(reader.error.empty() ? "not valid JSON" : reader.error);
  // A member of a local object is not moved implicitly; without std::move the whole map would be
  // copied.
  return std::move(reader.entries);
}

}  // namespace engine
