/*
 * Takes one request from Send to a final outcome that the caller polls for. Send checks the
 * address and starts a transfer; isDone moves the finished outcome into Impl and runs the
 * handler's Complete on the calling thread. The accessors read only Impl's copy, so result() stays
 * InProgress until isDone has noticed the end. A refused address is finished at once, without a
 * transfer.
 */
#include "engine/WebRequest.hpp"

#include <algorithm>
#include <cctype>
#include <exception>

#include "net/DownloadHandlers.hpp"
#include "net/Transfer.hpp"
#include "net/Url.hpp"

namespace engine {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Why `url` may not be fetched, or empty when it may. Checked before libcurl
// sees the address, so that nothing but http, https and local files is ever
// tried, whatever libcurl was built to speak.
std::string RefusalOf(const std::string& url) {
  // An address like "localhost:80" is shaped like a scheme and gets past this test, but the list
  // of schemes below then refuses "localhost".
  const std::size_t colon = url.find(':');
  const bool schemeShaped =
      colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0])) &&
      std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon),
                  [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
  if (!schemeShaped) return "the address \"" + url + "\" has no scheme";
  const std::string scheme = Lower(std::string_view(url).substr(0, colon));
  if (scheme != "http" && scheme != "https" && scheme != "file")
    return "only http, https and file addresses are fetched, not " + scheme + ":";

  const net::UrlParts parts = net::ParseUrl(url);
  if (!parts.valid) return "the address \"" + url + "\" is malformed: " + parts.error;
  if (scheme == "file") {
    // A file address may name no host or localhost in any case; another host would mean a file on
    // a different machine.
    if (!parts.host.empty() && Lower(parts.host) != "localhost")
      return "the file address \"" + url + "\" names a host; only local files are read";
  } else if (parts.host.empty()) {
    return "the address \"" + url + "\" has no host";
  }
  return {};
}

}  // namespace

const char* ToString(WebRequestResult result) {
  switch (result) {
    case WebRequestResult::InProgress: return "InProgress";
    case WebRequestResult::Success: return "Success";
    case WebRequestResult::ConnectionError: return "ConnectionError";
    case WebRequestResult::ProtocolError: return "ProtocolError";
    case WebRequestResult::DataProcessingError: return "DataProcessingError";
  }
  // Reached only by a value outside the enumerators.
  return "InProgress";
}

// Held by pointer, so moving a WebRequest leaves the handler and the transfer where the running
// work expects them.
struct WebRequest::Impl {
  std::string url;
  WebRequestOptions options;
  // Declared before the transfer: the worker uses it until the transfer is gone.
  std::unique_ptr<DownloadHandler> handler;
  std::unique_ptr<net::Transfer> transfer;
  bool sent = false;
  bool done = false;
  net::TransferOutcome outcome;

  // Replaces only the result and the error; a response code and body already taken over stay
  // readable after a failure.
  void Finish(WebRequestResult result, std::string error) {
    outcome.result = result;
    outcome.error = std::move(error);
    done = true;
  }
};

WebRequest::WebRequest(std::string url, WebRequestOptions options, std::unique_ptr<DownloadHandler> handler)
    : impl_(std::make_unique<Impl>()) {
  impl_->url = std::move(url);
  impl_->options = options;
  impl_->handler = std::move(handler);
}

WebRequest WebRequest::GetAudioClip(std::string url, AudioType type, WebRequestOptions options) {
  // The name is read from url before the return statement moves it away.
  auto handler = std::make_unique<net::AudioClipDownloadHandler>(net::LastPathElement(url), type);
  return WebRequest(std::move(url), options, std::move(handler));
}

WebRequest WebRequest::GetAssetBundle(std::string url, WebRequestOptions options) {
  auto handler = std::make_unique<net::AssetBundleDownloadHandler>(url);
  return WebRequest(std::move(url), options, std::move(handler));
}

// Defaulted here, where Impl is complete, as its deletion requires. Destroying a request, or
// assigning over it, also destroys its transfer, which cancels what still runs. A moved-from
// request has no Impl and can only be destroyed or assigned to.
WebRequest::~WebRequest() = default;
WebRequest::WebRequest(WebRequest&&) noexcept = default;
WebRequest& WebRequest::operator=(WebRequest&&) noexcept = default;

void WebRequest::Send() {
  Impl& s = *impl_;
  // A request goes out once; later calls change nothing.
  if (s.sent) return;
  s.sent = true;
  if (std::string refusal = RefusalOf(s.url); !refusal.empty())
    return s.Finish(WebRequestResult::ConnectionError, std::move(refusal));
  s.transfer = std::make_unique<net::Transfer>(s.url, s.options, s.handler.get());
}

void WebRequest::Abort() {
  Impl& s = *impl_;
  if (s.done) return;
  if (s.transfer) s.transfer->Cancel();
  // After Cancel the transfer has published, so isDone takes its outcome, even a success that came
  // just in time. The fallback is for a request with no transfer.
  if (!isDone()) s.Finish(WebRequestResult::ConnectionError, "the request was aborted");
}

// More than a query: the first call after the transfer ends takes the outcome over, so callers
// must keep polling. It gives false before Send and true on every call once done.
bool WebRequest::isDone() {
  Impl& s = *impl_;
  if (s.done || !s.transfer || !s.transfer->finished()) return s.done;
  s.outcome = std::move(s.transfer->outcome());
  // Set before Complete runs, so a handler that asks isDone again does not start a second
  // completion.
  s.done = true;
  // The transfer has let go of the handler; what remains runs here.
  if (s.outcome.result == WebRequestResult::Success && s.handler) {
    try {
      s.handler->Complete();
    } catch (const std::exception& e) {
      s.Finish(WebRequestResult::DataProcessingError, e.what());
    } catch (...) {
      s.Finish(WebRequestResult::DataProcessingError, "the download handler failed");
    }
  }
  return true;
}

const std::string& WebRequest::url() const { return impl_->url; }
WebRequestResult WebRequest::result() const { return impl_->outcome.result; }
long WebRequest::responseCode() const { return impl_->outcome.responseCode; }
const std::vector<std::uint8_t>& WebRequest::data() const { return impl_->outcome.body; }
const std::string& WebRequest::error() const { return impl_->outcome.error; }
DownloadHandler* WebRequest::downloadHandler() const { return impl_->handler.get(); }

std::shared_ptr<AudioClip> WebRequest::audioClip() const {
  if (result() != WebRequestResult::Success) return nullptr;
  // Gives null when the request has no handler or one of another kind.
  auto* handler = dynamic_cast<net::AudioClipDownloadHandler*>(impl_->handler.get());
  return handler ? handler->clip() : nullptr;
}

std::shared_ptr<AssetBundle> WebRequest::assetBundle() const {
  if (result() != WebRequestResult::Success) return nullptr;
  auto* handler = dynamic_cast<net::AssetBundleDownloadHandler*>(impl_->handler.get());
  return handler ? handler->bundle() : nullptr;
}

std::string FileUrl(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // When no absolute path can be formed, the path is encoded as given.
  if (ec) absolute = path;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Works on unsigned bytes, so c >> 4 and c & 15 both index kHex within 0 to 15. A space, 0x20,
  // becomes "%20", and "%" itself becomes "%25", so a name that contains "%20" survives the
  // decoding in ParseUrl.
  for (const unsigned char c : absolute.generic_string()) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (unreserved) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace engine
