// The error of kernel misuse: resolving a module nobody registered, a second
// SDK start, use before start, changing a subscriber list while it is walked.
// `what()` is the fixed text of the case.
#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace zorva {

class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// An argument that must not be empty was; `what()` names the parameter.
class ArgumentNullException : public std::invalid_argument {
 public:
  explicit ArgumentNullException(const std::string& parameter)
      : std::invalid_argument("Value cannot be null. (Parameter '" + parameter + "')"),
        parameter_(parameter) {}
  const std::string& parameter() const { return parameter_; }

 private:
  std::string parameter_;
};

// "zorva::EngineLogger" for the type; template arguments are kept.
std::string FullNameOf(const std::type_info& type);
// "EngineLogger": the full name without its namespaces.
std::string ClassNameOf(const std::type_info& type);

}  // namespace zorva
