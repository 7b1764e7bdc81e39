// LoadError: authored data (a scene, a template, a settings asset, a phrase
// table) that cannot be used. Its text names the file, the object and the field.
// The program reports it as one error line and exits with status 2.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
