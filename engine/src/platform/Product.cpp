#include "engine/Product.hpp"

#include <optional>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// The program's own file name ("consumer"), or "game" where the system does
// not say (the browser build has no /proc).
std::string ProgramName() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.filename().empty()) return "game";
  return program.filename().string();
}

Product Completed(Product product) {
  if (product.folder.empty()) product.folder = ProgramName();
  if (product.name.empty()) product.name = product.folder;
  if (product.bundleFormat.empty()) product.bundleFormat = product.folder + "-bundle";
  return product;
}

// Made on first use, so that a registration from any file's static object
// finds it ready.
std::optional<Product>& Slot() {
  static std::optional<Product> product;
  return product;
}

}  // namespace

void SetProduct(Product product) { Slot() = Completed(std::move(product)); }

const Product& CurrentProduct() {
  auto& product = Slot();
  if (!product) product = Completed(Product{});
  return *product;
}

}  // namespace engine
