/*
 * Turns an exception and its causes into text by walking from each exception to the one inside it.
 * The pointer overload rethrows to get at the exception, then hands it to the reference overload.
 */
#include "clientcore/platform/errors.h"

namespace Platform {

namespace {
// Limits the walk so a (malformed) self-referencing chain cannot loop forever.
constexpr int kMaxChainDepth = 64;

std::exception_ptr InnerOf(const std::exception& error) {
  if (const auto* ours = dynamic_cast<const Exception*>(&error)) return ours->InnerException();
  if (const auto* nested = dynamic_cast<const std::nested_exception*>(&error))
    return nested->nested_ptr();
  return nullptr;
}
}  // namespace

std::string RenderExceptionChain(const std::exception& error) {
  std::string out = error.what();
  std::exception_ptr inner = InnerOf(error);
  for (int depth = 0; inner && depth < kMaxChainDepth; ++depth) {
    try {
      std::rethrow_exception(inner);
    } catch (const std::exception& e) {
      out += "\n  inner: ";
      out += e.what();
      // InnerOf returns a pointer of its own, so inner can be overwritten here: the running
      // handler keeps e alive until it ends.
      inner = InnerOf(e);
    } catch (...) {
      out += "\n  inner: unknown exception";
      inner = nullptr;
    }
  }
  return out;
}

std::string RenderExceptionChain(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return RenderExceptionChain(e);
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace Platform
