// BoxedValue: a dynamically typed value; empty (null) or tagged with its TypeRef.
//
// A BoxedValue is null or holds a value that knows its TypeRef. Small value
// types (numbers, bool, char, decimal, enumerations, TypeRef, the engine's
// vectors, rotation and colour) live inline, so boxing them allocates nothing.
// Everything else (text, arrays, collections, tuples, callables, scene
// objects, components, game classes) is a shared object: copies alias it, as
// references do. An optional value that holds something is the value itself;
// an empty one is null.
//
//   BoxedValue five = Box(5);           // see type_of.h
//   five.Type() == TypeOf<int>()        // true
//   Unbox<int>(five)                    // 5
//   BoxedValue().IsNull()               // true
//
// Thread-safety: a BoxedValue is a value; distinct BoxedValues may be used from
// different threads even when they alias one object (the count is atomic).
// The objects themselves are as thread-safe as their own types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {

class BoxedValue {
 public:
  static constexpr std::size_t kInlineCapacity = 16;

  BoxedValue() noexcept { std::memset(bytes_, 0, sizeof bytes_); }
  BoxedValue(const BoxedValue& other) noexcept : bits_(other.bits_) { CopyPayload(other); }
  BoxedValue(BoxedValue&& other) noexcept : bits_(other.bits_) {
    MovePayload(other);
    other.bits_ = 0;
  }
  BoxedValue& operator=(const BoxedValue& other) noexcept {
    if (this != &other) {
      Reset();
      bits_ = other.bits_;
      CopyPayload(other);
    }
    return *this;
  }
  BoxedValue& operator=(BoxedValue&& other) noexcept {
    if (this != &other) {
      Reset();
      bits_ = other.bits_;
      MovePayload(other);
      other.bits_ = 0;
    }
    return *this;
  }
  ~BoxedValue() { Reset(); }

  // A value stored bytewise. REQUIRES: `type` stores inline and `size` is its size.
  static BoxedValue FromInline(TypeRef type, const void* bytes, std::size_t size) noexcept {
    BoxedValue value;
    value.bits_ = reinterpret_cast<std::uintptr_t>(type.Data());
    std::memcpy(value.bytes_, bytes, size);
    return value;
  }
  // A shared object. REQUIRES: `type` stores shared; `object` points to an
  // object of exactly the C++ class bound to `type` (null gives null).
  static BoxedValue FromShared(TypeRef type, std::shared_ptr<void> object) noexcept;

  // The type of the value; empty for null.
  TypeRef Type() const noexcept {
    return TypeRef(reinterpret_cast<const internal::TypeData*>(bits_ & ~kSharedBit));
  }
  // True for null and for handles whose object is gone (a destroyed scene
  // object or component counts as absent).
  bool IsNull() const;
  // True when a value is held at all, even a destroyed handle.
  bool HasValue() const noexcept { return bits_ != 0; }

  // The address of the payload: the inline bytes or the shared object.
  // REQUIRES: HasValue().
  const void* Address() const noexcept { return IsShared() ? shared_.get() : bytes_; }
  void* MutableAddress() noexcept { return IsShared() ? shared_.get() : bytes_; }
  // The shared object, or nullptr for inline values and null.
  const std::shared_ptr<void>* SharedObject() const noexcept {
    return IsShared() ? &shared_ : nullptr;
  }

  // Object equality: value types and text compare by
  // value, other references by identity unless their type says otherwise.
  bool Equals(const BoxedValue& other) const;
  // Consistent with Equals.
  std::size_t Hash() const;
  // The value's text form: numbers in the invariant format, "True"/"False",
  // enumeration member names, decimal without exponent, and the type's full
  // name for objects without a text form of their own. "" for null.
  std::string ToString() const;
  // Whether both are null or alias the same object (values compare bytewise).
  friend bool ReferenceEquals(const BoxedValue& a, const BoxedValue& b) noexcept;

 private:
  // The descriptor pointer, with its lowest bit set for shared payloads
  // (descriptors are at least 8-byte aligned).
  static constexpr std::uintptr_t kSharedBit = 1;

  bool IsShared() const noexcept { return (bits_ & kSharedBit) != 0; }
  void CopyPayload(const BoxedValue& other) noexcept {
    if (other.IsShared())
      new (&shared_) std::shared_ptr<void>(other.shared_);
    else
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  }
  void MovePayload(BoxedValue& other) noexcept {
    if (other.IsShared()) {
      new (&shared_) std::shared_ptr<void>(std::move(other.shared_));
      other.shared_.~shared_ptr();
    } else {
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    }
  }
  void Reset() noexcept {
    if (IsShared()) shared_.~shared_ptr();
    bits_ = 0;
  }

  std::uintptr_t bits_ = 0;
  union {
    alignas(8) unsigned char bytes_[kInlineCapacity];
    std::shared_ptr<void> shared_;
  };
};

}  // namespace Platform::Types
