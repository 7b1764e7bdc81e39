// Saved-data container text: our encoder and SAX decoder against a plain
// RapidJSON document written with its Writer and read with Document::Parse,
// on the same members (two fifths ints, one fifth each floats, booleans and
// Base64 texts).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "zorva/prefs/PrefsDictionary.hpp"
#include "zorva/prefs/SerializationTools.hpp"

namespace {

namespace tools = zorva::SerializationTools;

// Builds the same members twice, as a PrefsDictionary and as a RapidJSON document, and times
// writing and reading each. The three helpers derive key, text and number from the index alone, so
// both sides hold equal data and runs repeat exactly. Building the input happens before the timed
// loops, and each decoder reads text that its own side's encoder wrote.
std::string KeyOf(int i) { return "key" + std::to_string(i); }
std::string TextOf(int i) { return tools::EncodeBase64("Player name " + std::to_string(i)); }
float FloatOf(int i) { return static_cast<float>(i) * 0.37f + 0.01f; }

// The index modulo 5 picks the type: a count of 50 gives 20 ints, 10 floats, 10 booleans and 10
// texts. The largest int, 9999 * 7919 = 79182081, fits easily.
zorva::PrefsDictionary MakeDictionary(int count) {
  zorva::PrefsDictionary d;
  for (int i = 0; i < count; ++i) {
    switch (i % 5) {
      case 0:
      case 1: d.InsertOrAssign(KeyOf(i), i * 7919); break;
      case 2: d.InsertOrAssign(KeyOf(i), FloatOf(i)); break;
      case 3: d.InsertOrAssign(KeyOf(i), i % 2 == 0); break;
      default: d.InsertOrAssign(KeyOf(i), TextOf(i)); break;
    }
  }
  return d;
}

// Must keep the same cases as MakeDictionary, or the two sides no longer compare like with like.
// The caller supplies the document because the values live in its allocator.
void MakeDocument(rapidjson::Document& document, int count) {
  document.SetObject();
  auto& allocator = document.GetAllocator();
  for (int i = 0; i < count; ++i) {
    // Passing the allocator makes RapidJSON copy the characters; without a copy the key would
    // point into a temporary string that is already gone.
    rapidjson::Value key(KeyOf(i).c_str(), allocator);
    rapidjson::Value value;
    switch (i % 5) {
      case 0:
      case 1: value.SetInt(i * 7919); break;
      // The float widens to double here, so the writer prints the digits of a double.
      case 2: value.SetDouble(FloatOf(i)); break;
      case 3: value.SetBool(i % 2 == 0); break;
      default: value.SetString(TextOf(i).c_str(), allocator); break;
    }
    // AddMember moves key and value out and does not look for duplicates; the index in each key
    // keeps them distinct.
    document.AddMember(key, value, allocator);
  }
}

std::string WriteDocument(const rapidjson::Document& document) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  // Copies the text out before the buffer is destroyed.
  return {buffer.GetString(), buffer.GetSize()};
}

void BM_PrefsEncode(benchmark::State& state) {
  const zorva::PrefsDictionary dictionary = MakeDictionary(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string text = tools::EncodeJSON(dictionary);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_PrefsEncode)->Arg(50)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PrefsDecode(benchmark::State& state) {
  const std::string text = tools::EncodeJSON(MakeDictionary(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    zorva::PrefsDictionary dictionary = tools::DecodeJSON<zorva::PrefsDictionary>(text);
    benchmark::DoNotOptimize(dictionary.size());
    // The keys are distinct, so a complete decode gives back exactly as many members as were
    // encoded.
    if (dictionary.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("lost members");
  }
}
BENCHMARK(BM_PrefsDecode)->Arg(50)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RapidJsonEncode(benchmark::State& state) {
  rapidjson::Document document;
  MakeDocument(document, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A fresh buffer each time counts its allocation, as the new string does in BM_PrefsEncode.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
}
BENCHMARK(BM_RapidJsonEncode)->Arg(50)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RapidJsonDecode(benchmark::State& state) {
  rapidjson::Document source;
  MakeDocument(source, static_cast<int>(state.range(0)));
  const std::string text = WriteDocument(source);
  for (auto _ : state) {
    rapidjson::Document document;
    // Parse leaves its source text unchanged, so every iteration can read the same string.
    document.Parse(text.c_str());
    benchmark::DoNotOptimize(document.MemberCount());
    if (document.HasParseError()) state.SkipWithError("parse error");
  }
}
BENCHMARK(BM_RapidJsonDecode)->Arg(50)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
