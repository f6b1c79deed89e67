// The built-in types of the facility, registered on first use in a fixed
// order into the assembly "System.Private.CoreLib":
//
//   System.Object, System.ValueType, System.Enum, System.Void,
//   System.Attribute, System.FlagsAttribute,
//   the primitives System.Boolean, Char, SByte, Byte, Int16, UInt16, Int32,
//   UInt32, Int64, UInt64, Single, Double; System.Decimal; System.String;
//   System.Type (the type-descriptor type, holding a TypeRef); System.Array;
//   System.Collections.IEnumerable and the sequence interfaces IEnumerable`1,
//   ICollection`1, IReadOnlyCollection`1, IList`1, IReadOnlyList`1;
//   System.Nullable`1; System.ValueTuple`1..8; System.Tuple`1..8;
//   System.Delegate, System.MulticastDelegate, System.Action, Action`1..4,
//   System.Func`1..5; List`1, Stack`1, Queue`1, HashSet`1, LinkedList`1,
//   ConcurrentStack`1, ConcurrentQueue`1, ConcurrentBag`1 (each constructible
//   from a sequence of items, in order); KeyValuePair`2 and Dictionary`2.
//
// Builtins() names them for code that needs an open definition:
//
//   Builtins().list.MakeGenericType({TypeOf<int>()})  // List<int>
//
// Thread-safety: Builtins() is safe from any thread.
#pragma once

#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {

struct BuiltinTypes {
  TypeRef object, valueType, enumBase, voidType, attribute, flagsAttribute;
  TypeRef decimal, string, type, array;
  // System.Collections.IEnumerable and the five generic sequence interfaces.
  TypeRef enumerable, enumerableOf, collectionOf, readOnlyCollectionOf, listOf, readOnlyListOf;
  TypeRef nullable;
  TypeRef valueTuples[8], tuples[8];     // entry n-1 has arity n
  TypeRef delegate, multicastDelegate;   // the abstract base callable types
  TypeRef action, actions[4], funcs[5];  // Action`n in actions[n-1], Func`n in funcs[n-1]
  TypeRef list, stack, queue, hashSet, linkedList, concurrentStack, concurrentQueue, concurrentBag;
  TypeRef keyValuePair, dictionary;
};

const BuiltinTypes& Builtins();

// The C++ base of attribute classes: game attributes derive from it and are
// registered with Base<Attribute>().
class Attribute {
 public:
  virtual ~Attribute() = default;
};

class FlagsAttribute final : public Attribute {};

}  // namespace Platform::Types
