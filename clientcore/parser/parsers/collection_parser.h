// CollectionParser: reads the eight generic collections — List, Stack, Queue,
// HashSet, LinkedList, ConcurrentStack, ConcurrentQueue and ConcurrentBag of
// any item type.
//
// The text is read through the core as an array of the item type (so
// ArrayParser's forms apply), and the collection is made from that array by
// its constructor taking a sequence, adding the items in order:
//
//   "1,2,3" as Stack<int>    -> 3 on top
//   "1,2,3" as Queue<int>    -> 1 at the front
//   "1,1,2" as HashSet<int>  -> {1, 2}
//
// Failures of the items arrive as the core delivers them; a failing
// constructor is not an input failure and is wrapped by the core. Nothing is
// cached.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/mass_generic_ut_parser.h"

namespace UnitTest::Parsers {

class CollectionParser final : public MassGenericUTParser {
 public:
  CollectionParser();

 protected:
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type) override;
};

}  // namespace UnitTest::Parsers
