// What a finished transfer gives its WebRequest, and the last step both
// transfers (libcurl's and the browser's) take with a complete body.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/WebRequest.hpp"

namespace engine::net {

struct TransferOutcome {
  WebRequestResult result = WebRequestResult::InProgress;
  long responseCode = 0;
  std::vector<std::uint8_t> body;
  std::string error;
};

// Lets `handler` (which may be null) process the body, which it may take;
// what went wrong when it failed, else nothing.
inline std::optional<std::string> ProcessBody(DownloadHandler* handler, std::vector<std::uint8_t>& body) {
  if (handler == nullptr) return std::nullopt;
  try {
    handler->Process(body);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "the download handler failed";
  }
  return std::nullopt;
}

}  // namespace engine::net
