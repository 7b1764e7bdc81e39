/*
 * Checks the limits that ParseJson adds to nlohmann's parser: a NUL byte or more than 256 levels
 * of nesting is refused with a message naming the place. One test pins the exact messages, the
 * other shows that text within the limits gives the same value as nlohmann and that its exceptions
 * pass through.
 */
#include "engine/JsonText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::JsonTextError;
using engine::ParseJson;

// An empty close leaves the text unclosed, which one case below relies on.
std::string Nested(int depth, const std::string& open, const std::string& close,
                   const std::string& inner = "") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// What the reader refuses, and the place it names.
TEST(JsonText, RefusesANulByteAndDeepNestingSayingWhere) {
  // Columns count from 1: the first document has 14 characters, so its NUL is at column 15. Long
  // paths show their first eight and last four steps. The unclosed text must report its depth, not
  // its missing end.
  const struct {
    const char* name;
    std::string text;
    bool comments;
    std::string message;
  } cases[] = {
      {"NUL after the value", std::string("{\"objects\":[]}\0garbage", 22), false,
       "line 1, column 15: JSON text cannot hold a NUL byte"},
      {"NUL inside a string", std::string("{\n \"a\": \"b\0c\"}", 14), false,
       "line 2, column 9: JSON text cannot hold a NUL byte"},
      {"NUL in a comment", std::string("// \0\n[]", 7), true,
       "line 1, column 4: JSON text cannot hold a NUL byte"},
      {"arrays one level too deep", Nested(257, "[", "]"), false,
       "[0][0][0][0][0][0][0][0]...[0][0][0][0]: JSON values nested more than 256 levels deep"},
      {"arrays 100,000 deep", Nested(100000, "[", "]"), false,
       "[0][0][0][0][0][0][0][0]...[0][0][0][0]: JSON values nested more than 256 levels deep"},
      {"objects 100,000 deep, unclosed", Nested(100000, "{\"a\":", ""), false,
       "a.a.a.a.a.a.a.a...a.a.a.a: JSON values nested more than 256 levels deep"},
      {"a path of keys and places",
       R"({"list": [1, {"odd key": )" + Nested(2, "[", "]", "2, {}, " + Nested(254, "[", "]")) + "}]}", false,
       R"(list[1]["odd key"][0][2][0][0][0]...[0][0][0][0]: JSON values nested more than 256 levels deep)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseJson(c.text, c.comments);
      ADD_FAILURE() << "read without complaint";
    } catch (const JsonTextError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(JsonText, ReadsWhatIsWithinTheLimitsAsNlohmannDoes) {
  const std::string deepest = Nested(256, "[", "]", "\"\\u0000\"");
  EXPECT_EQ(ParseJson(deepest), nlohmann::json::parse(deepest));
  EXPECT_EQ(ParseJson("/* c */ {\"a\": [1, 2.5, null]} // c", true),
            nlohmann::json::parse(R"({"a":[1,2.5,null]})"));
  // nlohmann's own errors come through unchanged.
  EXPECT_THROW(ParseJson("{} // c"), nlohmann::json::parse_error);
  EXPECT_THROW(ParseJson("[1e400]"), nlohmann::json::out_of_range);
  EXPECT_THROW(ParseJson("[1,]"), nlohmann::json::parse_error);
}

}  // namespace
