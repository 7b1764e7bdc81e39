#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "zorva/kernel/InvalidOperationException.hpp"

namespace zorva {

std::string FullNameOf(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ClassNameOf(const std::type_info& type) {
  const std::string full = FullNameOf(type);
  // The last "::" outside template brackets ends the namespaces.
  std::size_t start = 0;
  int depth = 0;
  for (std::size_t i = 0; i + 1 < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    if (full[i] == '>') --depth;
    if (depth == 0 && full[i] == ':' && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

}  // namespace zorva
