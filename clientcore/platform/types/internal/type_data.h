// The descriptors behind TypeRef, MethodInfo, FieldInfo and Assembly.
//
// Descriptors are created by registration (registration.h) or on demand by
// MakeArrayType / MakeGenericType, owned by the registry and never freed.
// Names, kind and generic shape are set when a descriptor is created. The
// members (base type, interfaces, constructors, methods, fields, default
// value, casts) of a made type are filled once, on first use, under
// `membersOnce`; those of a registered type are written by its builder at
// start-up. Callers outside the facility do not include this header.
//
// Thread-safety: after start-up only `membersOnce` (the one-time member fill),
// `vectorType` (atomic) and the made-type caches under `madeMutex` change;
// everything else is read-only.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/field_info.h"
#include "clientcore/platform/types/method_info.h"
#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {
class TypeBuilder;
}

namespace Platform::Types::internal {

struct TypeData;
struct MethodData;

enum class StorageMode : std::uint8_t { Inline, Shared };

// What the facility knows of a shared object beyond its C++ class.
enum class ObjectForm : std::uint8_t { Plain, String, Sequence, Tuple, Callable };

// Type-erased value operations of one C++ type; any may be null.
struct ValueOps {
  bool (*equals)(const void* a, const void* b) = nullptr;
  std::size_t (*hash)(const void* value) = nullptr;
  std::string (*toString)(const BoxedValue& value) = nullptr;
};

// A step from an object of one C++ class to its base or interface subobject.
struct Upcast {
  const TypeData* target;
  void* (*cast)(void*);
};

struct GenericParameterData {
  int position = 0;
  Variance variance = Variance::None;
  bool valueTypeConstraint = false;      // where T : struct
  bool referenceTypeConstraint = false;  // where T : class
  bool defaultConstructorConstraint = false;
  std::vector<TypeRef> typeConstraints;
  const MethodData* declaringMethod = nullptr;
};

// Hash of an argument list, for the per-definition cache of constructed types.
struct ArgumentsHash {
  using is_transparent = void;
  std::size_t operator()(std::span<const TypeRef> args) const noexcept {
    std::size_t h = args.size();
    for (TypeRef t : args) h = h * 1000003u ^ std::hash<TypeRef>()(t);
    return h;
  }
  std::size_t operator()(const std::vector<TypeRef>& args) const noexcept {
    return (*this)(std::span<const TypeRef>(args));
  }
};
struct ArgumentsEqual {
  using is_transparent = void;
  bool operator()(std::span<const TypeRef> a, std::span<const TypeRef> b) const noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
};

// Lets a map keyed by std::string be probed with a std::string_view.
struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>()(text);
  }
};
using NameIndex = std::unordered_map<std::string, const TypeData*, StringHash, std::equal_to<>>;

struct AssemblyData {
  std::string name;
  std::vector<TypeRef> types;  // definition order
  NameIndex byFullName;
  NameIndex byFoldedFullName;  // first one wins
};

struct TypeData {
  // Identity and shape, fixed at creation.
  TypeKind kind = TypeKind::Class;
  StorageMode storage = StorageMode::Shared;
  std::uint8_t inlineSize = 0;
  ObjectForm form = ObjectForm::Plain;
  bool isAbstract = false;
  bool isSealed = false;
  bool isGenericDefinition = false;
  bool containsGenericParameters = false;
  bool isFlagsEnum = false;
  std::string name, ns, fullName, text;
  AssemblyData* assembly = nullptr;
  const TypeData* declaringType = nullptr;
  const TypeData* genericDefinition = nullptr;
  std::vector<TypeRef> genericArguments;
  std::unique_ptr<GenericParameterData> genericParameter;
  const TypeData* elementType = nullptr;
  int rank = 0;
  const TypeData* enumUnderlying = nullptr;
  std::vector<EnumMember> enumMembers;
  ValueOps ops;
  // Fills a constructed type (or the definition itself, over its own
  // parameters): base, interfaces and members.
  std::function<void(TypeBuilder&)> instantiate;
  // The shared objects of this type are alive (scene-object handles); null
  // for types whose objects never die.
  std::function<bool(const void*)> isAlive;

  // Members; see the header comment for when they are written.
  mutable std::once_flag membersOnce;
  std::function<void(TypeData&)> fillMembers;  // run once by EnsureMembers
  const TypeData* baseType = nullptr;
  std::vector<TypeRef> interfaces;
  std::vector<Upcast> upcasts;
  std::deque<MethodData> methodStore;
  std::vector<MethodInfo> methods;
  std::vector<MethodInfo> constructors;
  std::deque<FieldData> fieldStore;
  std::vector<FieldInfo> fields;
  std::vector<BoxedValue> attributes;
  BoxedValue defaultValue;

  // Interned made types.
  mutable std::atomic<const TypeData*> vectorType{nullptr};
  mutable std::shared_mutex madeMutex;
  mutable std::map<int, const TypeData*> arrayTypes;  // rank >= 2
  mutable std::unordered_map<std::vector<TypeRef>, const TypeData*, ArgumentsHash, ArgumentsEqual>
      constructedTypes;

  void EnsureMembers() const {
    std::call_once(membersOnce, [this] {
      auto* self = const_cast<TypeData*>(this);
      if (self->fillMembers) {
        auto fill = std::move(self->fillMembers);
        fill(*self);
      }
    });
  }
};

inline const TypeData& DataOf(TypeRef type) { return *type.Data(); }

struct MethodData {
  std::string name;
  const TypeData* declaringType = nullptr;
  TypeRef returnType;
  std::vector<ParameterInfo> parameters;
  std::vector<TypeRef> genericArguments;
  bool isStatic = false;
  bool isPublic = true;
  bool isVirtual = false;
  bool isConstructor = false;
  const MethodData* baseDefinition = nullptr;  // null: the method itself
  std::string text;
  std::function<BoxedValue(const BoxedValue& target, std::span<const BoxedValue> args)> invoke;
  std::vector<BoxedValue> attributes;
  std::vector<std::vector<BoxedValue>> parameterAttributes;  // by position
};

struct FieldData {
  std::string name;
  const TypeData* declaringType = nullptr;
  TypeRef fieldType;
  bool isStatic = false;
  bool isPublic = true;
  bool isInitOnly = false;
  std::function<BoxedValue(const BoxedValue& target)> get;
  std::function<void(BoxedValue& target, const BoxedValue& value)> set;  // empty: read-only
};

}  // namespace Platform::Types::internal
