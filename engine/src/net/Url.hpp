// Url: the parts of an address the requests look at, read by the platform's
// own URL parser (libcurl's on the desktop, the browser's in the web build).
#pragma once

#include <string>

namespace engine::net {

struct UrlParts {
  bool valid = false;
  std::string error;  // why the address cannot be read, when not valid
  std::string host;
  std::string path;  // percent-decoded
};

UrlParts ParseUrl(const std::string& url);

}  // namespace engine::net
