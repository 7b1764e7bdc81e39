/*
 * Fetches one address through the browser, or reads a file address to its end inside the
 * constructor. The browser's callbacks find their transfer through userData, and fetch_ is set
 * only while a fetch is open. Ended, OnProgress, ReadFile and Cancel all finish through Publish,
 * where the first outcome wins. Cancel and Ended clear both links before closing the fetch, so a
 * callback set off by the close does nothing.
 */
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>

#include "net/Transfer.hpp"
#include "net/Url.hpp"

namespace engine::net {
namespace {

// "1\nhost\npath" for an address the browser's URL parser reads (the path
// percent-decoded where it decodes), "0\nreason" for one it refuses.
// clang-format off
EM_JS(char*, ParseUrlWithBrowser, (const char* text), {
  let answer;
  try {
    const url = new URL(UTF8ToString(text));
    // decodeURIComponent throws on a broken sequence such as "%zz"; the path then stays as the
    // parser gave it and the address still counts as valid.
    let path = url.pathname;
    try { path = decodeURIComponent(path); } catch (e) {}
    answer = "1\n" + url.hostname + "\n" + path;
  } catch (e) {
    answer = "0\n" + (e && e.message ? e.message : "not an address");
  }
  const size = lengthBytesUTF8(answer) + 1;
  const out = _malloc(size);
  stringToUTF8(answer, out, size);
  return out;
});
// clang-format on

unsigned long Milliseconds(double seconds) {
  if (!std::isfinite(seconds)) return 1;
  // The top is the largest 32-bit unsigned value. Nothing comes out as 0, which a browser request
  // takes as no timeout.
  return static_cast<unsigned long>(std::clamp(seconds * 1000.0, 1.0, 4294967295.0));
}

}  // namespace

UrlParts ParseUrl(const std::string& url) {
  char* raw = ParseUrlWithBrowser(url.c_str());
  const std::string answer(raw);
  // The script allocated the answer with the program's own malloc, so it is freed here once
  // copied.
  std::free(raw);
  UrlParts parts;
  const std::size_t first = answer.find('\n');
  if (answer.rfind("1\n", 0) == 0) {
    // In "1\nhost\n/a" first is 1 and second is 6, giving "host" and "/a". The path takes all that
    // is left because decoding %0A can put a newline in it.
    const std::size_t second = answer.find('\n', first + 1);
    parts.valid = true;
    parts.host = answer.substr(first + 1, second - first - 1);
    parts.path = answer.substr(second + 1);
  } else {
    parts.error = answer.substr(first + 1);
  }
  return parts;
}

Transfer::Transfer(const std::string& url, const WebRequestOptions& options, DownloadHandler* handler)
    : handler_(handler), maxBytes_(options.maxBytes) {
  if (url.size() >= 7 && std::equal(url.begin(), url.begin() + 7, "file://", [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
      })) {
    ReadFile(url);
    return;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // The browser has one limit for the whole request, connection included.
  attr.timeoutMSecs = Milliseconds(options.timeoutSeconds);
  // The browser keeps this raw pointer, so the transfer must stay at one address until the fetch
  // is closed.
  attr.userData = this;
  attr.onsuccess = &Transfer::OnSuccess;
  attr.onerror = &Transfer::OnError;
  attr.onprogress = &Transfer::OnProgress;
  fetch_ = emscripten_fetch(&attr, url.c_str());
  if (fetch_ == nullptr) Publish(WebRequestResult::ConnectionError, "the browser refused to start the fetch");
}

Transfer::~Transfer() { Cancel(); }

void Transfer::Cancel() {
  if (fetch_ == nullptr) return;
  emscripten_fetch_t* fetch = fetch_;
  fetch_ = nullptr;
  fetch->userData = nullptr;  // a callback still queued finds no transfer
  emscripten_fetch_close(fetch);
  // A result already published, such as the size error from OnProgress, is kept.
  if (!finished_) Publish(WebRequestResult::ConnectionError, "the request was aborted");
}

void Transfer::OnSuccess(emscripten_fetch_t* fetch) {
  if (auto* self = static_cast<Transfer*>(fetch->userData)) self->Ended(fetch, true);
}
void Transfer::OnError(emscripten_fetch_t* fetch) {
  if (auto* self = static_cast<Transfer*>(fetch->userData)) self->Ended(fetch, false);
}

void Transfer::OnProgress(emscripten_fetch_t* fetch) {
  auto* self = static_cast<Transfer*>(fetch->userData);
  if (self == nullptr) return;
  // totalBytes is 0 while the size is unknown, and then the bytes so far decide: offset 600 plus
  // 500 makes 1100, over a limit of 1000. A known total ends the fetch before the data has come.
  const std::uint64_t known = std::max<std::uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
  if (known <= self->maxBytes_) return;
  // Published before Cancel, which would otherwise record the request as aborted.
  self->Publish(WebRequestResult::DataProcessingError,
                "the response is larger than the limit of " + std::to_string(self->maxBytes_) + " bytes");
  self->Cancel();
}

void Transfer::Ended(emscripten_fetch_t* fetch, bool success) {
  outcome_.responseCode = fetch->status;
  // Checked again on the final size, as progress reports need not have shown it.
  if (fetch->numBytes > maxBytes_) {
    Publish(WebRequestResult::DataProcessingError,
            "the response is larger than the limit of " + std::to_string(maxBytes_) + " bytes");
  } else {
    const auto* data = reinterpret_cast<const std::uint8_t*>(fetch->data);
    // Copied, because closing the fetch below frees its data.
    if (data != nullptr) outcome_.body.assign(data, data + fetch->numBytes);
    // The status comes before success, since an HTTP error arrives through OnError and would
    // otherwise pass for a connection error.
    if (fetch->status >= 400) {
      Publish(WebRequestResult::ProtocolError, "HTTP status " + std::to_string(fetch->status));
    } else if (!success || fetch->status == 0) {
      const std::string status = fetch->statusText;
      Publish(WebRequestResult::ConnectionError,
              "the browser could not fetch it" + (status.empty() ? std::string() : " (" + status + ")"));
    } else {
      Process();
    }
  }
  fetch_ = nullptr;
  fetch->userData = nullptr;
  emscripten_fetch_close(fetch);
}

void Transfer::ReadFile(const std::string& url) {
  const UrlParts parts = ParseUrl(url);
  std::ifstream in(parts.path, std::ios::binary);
  // On success responseCode stays 0, as no server answered.
  if (!parts.valid || !in) return Publish(WebRequestResult::ConnectionError, "cannot read " + parts.path);
  outcome_.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (outcome_.body.size() > maxBytes_) {
    outcome_.body.clear();
    return Publish(WebRequestResult::DataProcessingError,
                   "the response is larger than the limit of " + std::to_string(maxBytes_) + " bytes");
  }
  Process();
}

void Transfer::Process() {
  if (std::optional<std::string> failed = ProcessBody(handler_, outcome_.body))
    return Publish(WebRequestResult::DataProcessingError, std::move(*failed));
  Publish(WebRequestResult::Success, {});
}

void Transfer::Publish(WebRequestResult result, std::string error) {
  if (finished_) return;
  outcome_.result = result;
  outcome_.error = std::move(error);
  finished_ = true;
}

}  // namespace engine::net
