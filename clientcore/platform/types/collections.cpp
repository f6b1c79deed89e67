/*
 * Implements the generic collections on one class, CollectionObject, whose kind decides how
 * duplicates are treated and in which order items are visited. The registration half describes the
 * one-parameter collections in a table and turns each row into a generic type, while Dictionary`2
 * and its KeyValuePair`2 items are defined separately. Methods on the constructed types reach the
 * object through AsCollection and end in the same Add, Count and ForEach. Items stay in insertion
 * order for every kind, and a mutex guards each object.
 */
#include "clientcore/platform/types/collections.h"

#include <fmt/format.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/internal/builtin_registration.h"
#include "clientcore/platform/types/internal/registry.h"
#include "clientcore/platform/types/registration.h"
#include "clientcore/platform/types/tuples.h"

namespace Platform::Types {

// Affects only the order of visiting; Add appends at the back for these kinds too.
bool CollectionObject::LastInFirstOut() const {
  return kind_ == CollectionKind::Stack || kind_ == CollectionKind::ConcurrentStack ||
         kind_ == CollectionKind::ConcurrentBag;
}

bool CollectionObject::Add(BoxedValue item) {
  std::lock_guard lock(mutex_);
  // The item is copied into seen_ here and moved into items_ only below, so the move must stay
  // last. A refused item leaves items_ unchanged: adding 1, 2, 1 to a hash set keeps 1, 2.
  if (kind_ == CollectionKind::HashSet && !seen_.insert(item).second) return false;
  // Only the key, the pair's first item, is compared, so a pair with a known key is refused
  // whatever its value.
  if (kind_ == CollectionKind::Dictionary && !seen_.insert(TupleItems(item)[0]).second)
    return false;
  items_.push_back(std::move(item));
  return true;
}

std::size_t CollectionObject::Count() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

void CollectionObject::ForEach(const std::function<void(const BoxedValue&)>& visit) const {
  // Visiting a copy lets the visitor run without the lock. std::mutex is not recursive, so a
  // visitor that called Add or Count on this same collection could not do so under the lock. Items
  // added during the visit are not seen, and every visit costs a copy of the whole deque.
  std::deque<BoxedValue> snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot = items_;
  }
  // A stack that received 1, 2, 3 is visited as 3, 2, 1.
  if (LastInFirstOut())
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) visit(*it);
  else
    for (const BoxedValue& item : snapshot) visit(item);
}

CollectionObject* AsCollection(const BoxedValue& value) {
  const Sequence* sequence = AsSequence(value);
  // Arrays are sequences as well but not CollectionObjects, so they must be ruled out before the
  // static_cast. The const_cast gives callers an object they can add to.
  return sequence && !value.Type().IsArray()
             ? const_cast<CollectionObject*>(static_cast<const CollectionObject*>(sequence))
             : nullptr;
}

namespace {

// One row describes a one-parameter collection. The slot is a pointer to a member of BuiltinTypes,
// which lets the constant table name where the finished type is stored.
struct Shape {
  const char* fullName;
  CollectionKind kind;
  TypeRef BuiltinTypes::*slot;
  const char* addName;
  bool isList;        // implements IList`1 and IReadOnlyList`1 as well
  bool isCollection;  // implements ICollection`1
};

// Rows with both flags false, the stacks, queues and bag, get IReadOnlyCollection`1 as their only
// directly added interface.
constexpr Shape kShapes[] = {
    {"System.Collections.Generic.List`1", CollectionKind::List, &BuiltinTypes::list, "Add", true,
     true},
    {"System.Collections.Generic.Stack`1", CollectionKind::Stack, &BuiltinTypes::stack, "Push",
     false, false},
    {"System.Collections.Generic.Queue`1", CollectionKind::Queue, &BuiltinTypes::queue, "Enqueue",
     false, false},
    {"System.Collections.Generic.HashSet`1", CollectionKind::HashSet, &BuiltinTypes::hashSet, "Add",
     false, true},
    {"System.Collections.Generic.LinkedList`1", CollectionKind::LinkedList,
     &BuiltinTypes::linkedList, "AddLast", false, true},
    {"System.Collections.Concurrent.ConcurrentStack`1", CollectionKind::ConcurrentStack,
     &BuiltinTypes::concurrentStack, "Push", false, false},
    {"System.Collections.Concurrent.ConcurrentQueue`1", CollectionKind::ConcurrentQueue,
     &BuiltinTypes::concurrentQueue, "Enqueue", false, false},
    {"System.Collections.Concurrent.ConcurrentBag`1", CollectionKind::ConcurrentBag,
     &BuiltinTypes::concurrentBag, "Add", false, false},
};

BoxedValue NewCollection(TypeRef type, CollectionKind kind, TypeRef itemType) {
  // Held as a pointer to the Sequence base so that the untyped address stored below is that of the
  // base, the type AsSequence hands back. The aliasing shared_ptr shares ownership with this one,
  // so the whole CollectionObject is still destroyed properly.
  std::shared_ptr<Sequence> object = std::make_shared<CollectionObject>(kind, itemType);
  return BoxedValue::FromShared(type,
                                std::shared_ptr<void>(object, static_cast<void*>(object.get())));
}

void Fill(const BoxedValue& collection, const BoxedValue& items) {
  // The result is not checked for null, so `collection` must come from NewCollection.
  CollectionObject& target = *AsCollection(collection);
  const Sequence* source = AsSequence(items);
  if (!source) throw ArgumentException("The items must come from an array or a collection.");
  // Items arrive in the source's visiting order. A stack that received 1, 2, 3 is read as 3, 2, 1,
  // so a stack filled from it is visited as 1, 2, 3. Add's result is ignored, which silently drops
  // duplicates for a hash set.
  source->ForEach([&](const BoxedValue& item) { target.Add(item); });
}

// Constructors, Count and the adding method, over the item type `item`.
void CollectionMembers(TypeBuilder& b, CollectionKind kind, TypeRef item, const char* addName,
                       TypeRef enumerableOfItem) {
  TypeRef self = b.Type();
  b.Method(MethodSpec{.name = "get_Count",
                      .returnType = TypeOf<int>(),
                      .invoke = [](const BoxedValue& target, std::span<const BoxedValue>) {
                        return Box(int(AsCollection(target)->Count()));
                      }});
  // An open definition such as List`1 has no item type to create objects with, so it gets only
  // get_Count. The lambdas below capture the type and item type by value because they outlive this
  // call.
  if (self.ContainsGenericParameters()) return;
  b.Constructor(
      MethodSpec{.invoke = [self, kind, item](const BoxedValue&, std::span<const BoxedValue>) {
        return NewCollection(self, kind, item);
      }});
  b.Constructor(
      MethodSpec{.parameters = {{.name = "collection", .type = enumerableOfItem}},
                 .invoke = [self, kind, item](const BoxedValue&, std::span<const BoxedValue> args) {
                   // Null is reported by parameter name here; a value that is no sequence is left
                   // to Fill, which throws a plain ArgumentException.
                   if (!args[0].HasValue())
                     throw ArgumentNullException("Value cannot be null. (Parameter 'collection')");
                   BoxedValue made = NewCollection(self, kind, item);
                   Fill(made, args[0]);
                   return made;
                 }});
  // Only a hash set tells the caller whether the item was new. The other kinds declare no return
  // type and give back an empty value.
  const bool answers = kind == CollectionKind::HashSet;
  b.Method(
      MethodSpec{.name = addName,
                 .returnType = answers ? TypeOf<bool>() : TypeRef(),
                 .parameters = {{.name = "item", .type = item}},
                 .invoke = [answers](const BoxedValue& target, std::span<const BoxedValue> args) {
                   bool added = AsCollection(target)->Add(args[0]);
                   return answers ? Box(added) : BoxedValue();
                 }});
}

void DefineCollection(internal::AssemblyData& system, const Shape& shape) {
  internal::TypeData& data = internal::NewType(system, TypeKind::Class, shape.fullName);
  data.form = internal::ObjectForm::Sequence;
  // The row is copied into the callback, so the callback does not depend on the reference passed
  // in.
  internal::SetGenericParameters(data, {{.name = "T"}}, [shape](TypeBuilder& b) {
    const BuiltinTypes& core = internal::Core();
    TypeRef item = b.Argument(0);
    TypeRef enumerableOfItem = core.enumerableOf.MakeGenericType({item});
    if (shape.isList) b.Implements(core.listOf.MakeGenericType({item}));
    if (shape.isCollection) b.Implements(core.collectionOf.MakeGenericType({item}));
    if (shape.isList) b.Implements(core.readOnlyListOf.MakeGenericType({item}));
    b.Implements(core.readOnlyCollectionOf.MakeGenericType({item}));
    CollectionMembers(b, shape.kind, item, shape.addName, enumerableOfItem);
  });
  internal::MutableCore().*shape.slot = TypeRef(&data);
}

// KeyValuePair`2 is a value of two items (Key, Value) written "[key, value]";
// Dictionary`2 holds them in insertion order, one per key.
void DefineDictionary(internal::AssemblyData& system) {
  BuiltinTypes& core = internal::MutableCore();
  internal::TypeData& pair =
      internal::NewType(system, TypeKind::ValueType, "System.Collections.Generic.KeyValuePair`2");
  pair.form = internal::ObjectForm::Tuple;
  pair.isSealed = true;
  // Index 1 is ValueTuple`2, because entry n-1 has arity n. The operations are copied at this
  // moment, so the tuple types must be registered before the collections.
  pair.ops.equals = internal::Core().valueTuples[1].Data()->ops.equals;
  pair.ops.hash = internal::Core().valueTuples[1].Data()->ops.hash;
  // A pair of 1 and "a" gives "[1, a]", using each item's own text.
  pair.ops.toString = [](const BoxedValue& v) {
    std::span<const BoxedValue> items = TupleItems(v);
    return "[" + items[0].ToString() + ", " + items[1].ToString() + "]";
  };
  internal::SetGenericParameters(pair, {{.name = "TKey"}, {.name = "TValue"}}, [](TypeBuilder& b) {
    b.Field(FieldSpec{
        .name = "Key", .type = b.Argument(0), .isInitOnly = true, .get = [](const BoxedValue& t) {
          return TupleItems(t)[0];
        }});
    b.Field(FieldSpec{
        .name = "Value", .type = b.Argument(1), .isInitOnly = true, .get = [](const BoxedValue& t) {
          return TupleItems(t)[1];
        }});
  });
  // Stored before Dictionary`2 is defined, since that type's callback builds its item type from
  // this slot.
  core.keyValuePair = TypeRef(&pair);

  internal::TypeData& dictionary =
      internal::NewType(system, TypeKind::Class, "System.Collections.Generic.Dictionary`2");
  dictionary.form = internal::ObjectForm::Sequence;
  internal::SetGenericParameters(
      dictionary, {{.name = "TKey"}, {.name = "TValue"}}, [](TypeBuilder& b) {
        const BuiltinTypes& core = internal::Core();
        TypeRef self = b.Type();
        // A dictionary's items are its pairs: for string keys and int values it is a collection of
        // KeyValuePair<string, int>, and both interfaces are made over that type.
        TypeRef pairType = core.keyValuePair.MakeGenericType(b.Arguments());
        b.Implements(core.collectionOf.MakeGenericType({pairType}));
        b.Implements(core.readOnlyCollectionOf.MakeGenericType({pairType}));
        // The open definition stops here with its interfaces; the members below exist only on
        // constructed types.
        if (self.ContainsGenericParameters()) return;
        b.Constructor(
            MethodSpec{.invoke = [self, pairType](const BoxedValue&, std::span<const BoxedValue>) {
              return NewCollection(self, CollectionKind::Dictionary, pairType);
            }});
        b.Method(MethodSpec{
            .name = "Add",
            .parameters = {{.name = "key", .type = b.Argument(0)},
                           {.name = "value", .type = b.Argument(1)}},
            .invoke = [pairType](const BoxedValue& target, std::span<const BoxedValue> args) {
              if (!args[0].HasValue())
                throw ArgumentNullException("Value cannot be null. (Parameter 'key')");
              // The key must be item 0 and the value item 1: Add finds the key by that position,
              // and the Key and Value fields read the same places.
              BoxedValue entry = BoxedValue::FromShared(
                  pairType, std::make_shared<TupleObject>(TupleObject{{args[0], args[1]}}));
              // Unlike a hash set, a repeated key is an error. After adding "a" with 1, adding "a"
              // with 2 throws and the stored value remains 1.
              if (!AsCollection(target)->Add(entry))
                throw ArgumentException("An item with the same key has already been added. Key: " +
                                        args[0].ToString());
              return BoxedValue();
            }});
        b.Method(MethodSpec{.name = "get_Count",
                            .returnType = TypeOf<int>(),
                            .invoke = [](const BoxedValue& target, std::span<const BoxedValue>) {
                              return Box(int(AsCollection(target)->Count()));
                            }});
      });
  core.dictionary = TypeRef(&dictionary);
}

}  // namespace

namespace internal {

void RegisterCollectionTypes(AssemblyData& system) {
  for (const Shape& shape : kShapes) DefineCollection(system, shape);
  DefineDictionary(system);
}

}  // namespace internal

}  // namespace Platform::Types
