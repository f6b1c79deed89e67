// The failure of an enumeration whose collection changed under it.
#pragma once

namespace Client::internal {

// Throws Platform::InvalidOperationException with the platform's text for a
// collection modified during enumeration.
[[noreturn]] void ThrowCollectionModified();

}  // namespace Client::internal
