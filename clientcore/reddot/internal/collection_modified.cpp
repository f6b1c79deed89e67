/*
 * Throws one fixed exception out of line, so headers that call it need only a declaration.
 */
#include "clientcore/reddot/internal/collection_modified.h"

#include "clientcore/platform/errors.h"

namespace Client::internal {

void ThrowCollectionModified() {
  throw Platform::InvalidOperationException(
      "Collection was modified; enumeration operation may not execute.");
}

}  // namespace Client::internal
