// ConcurrentStringBuilderPool: a StringBuilderPool over a ConcurrentPool, so
// one pool of text builders can serve every thread.
//
// Thread-safety: every operation may run concurrently from any number of
// threads; each builder belongs to its taker until released.
#pragma once

#include "clientcore/parser/pooling/concurrent_pool.h"
#include "clientcore/parser/pooling/string_builder_pool.h"

namespace UnitTest::Pooling {

using ConcurrentStringBuilderPool = StringBuilderPool<ConcurrentPool<StringBuilder>>;

}  // namespace UnitTest::Pooling
