/*
 * Turns type information into readable names, either in full or without the enclosing namespaces.
 */
#include "engine/Reflection.hpp"
#include "zorva/kernel/InvalidOperationException.hpp"

namespace zorva {

std::string FullNameOf(const std::type_info& type) { return engine::detail::Demangle(type); }

std::string ClassNameOf(const std::type_info& type) {
  const std::string full = FullNameOf(type);
  // The last "::" outside template brackets ends the namespaces.
  std::size_t start = 0;
  // For "a::Box<b::Item>" the second "::" is at depth 1 and is skipped, giving "Box<b::Item>" and
  // not "Item>".
  int depth = 0;
  for (std::size_t i = 0; i + 1 < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    if (full[i] == '>') --depth;
    if (depth == 0 && full[i] == ':' && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

}  // namespace zorva
