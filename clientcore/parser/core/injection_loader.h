// InjectionLoader<T>: discovery of plug-in classes — every registered class
// that implements the contract T (IUTParser or IUTGrammarConstruct) — and
// their instantiation.
//
//   InjectionLoader<IUTParser> loader;
//   for (std::shared_ptr<IUTParser> parser : loader.GetInjectedInstances(false)) ...
//
// The walk covers every loaded assembly in the facility's load order and each
// assembly's types in definition order, and keeps a type when, tested in this
// order, T is assignable from it, it is not abstract, and it does not itself
// carry NoInjectAttribute (a subclass of a marked class is kept). The result
// is stored and reused until a call with forceReload walks again.
//
// Instances are made lazily, one per class as the walk of the sequence
// reaches it, through the public parameterless constructor; each new walk
// makes new instances. A class without that constructor is logged as an
// error ("Could not load UnitTest.IUTParser Game.Foo as it is missing a
// public parameterless constructor.") and a constructor that throws is
// logged as an exception; both are skipped and the walk goes on.
//
// REQUIRES: T is registered (RegisterParserCoreTypes()); otherwise the walk
// throws Platform::InvalidOperationException.
// Thread-safety: none; one thread at a time.
#pragma once

#include <concepts>
#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_of.h"
#include "clientcore/platform/types/type_ref.h"

namespace UnitTest {

namespace internal {
// The registered contract of T; throws InvalidOperationException when missing.
Platform::Types::TypeRef RequireContract(Platform::Types::TypeRef contract, const char* cppName);
// The kept types of the walk described above.
std::vector<Platform::Types::TypeRef> FindInjectableTypes(Platform::Types::TypeRef contract);
// A new instance of `type`, or null after logging why there is none.
Platform::Types::BoxedValue InstantiatePlugin(Platform::Types::TypeRef type,
                                              Platform::Types::TypeRef contract);
// Logs a failure to view an instance as its contract.
void LogUnusableInstance(const std::exception& error);
}  // namespace internal

// A sequence of new instances of the given classes, made while it is walked.
template <class T>
class InjectedInstances {
 public:
  explicit InjectedInstances(std::vector<Platform::Types::TypeRef> types)
      : types_(std::move(types)) {}

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::shared_ptr<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::shared_ptr<T>*;
    using reference = const std::shared_ptr<T>&;

    iterator() = default;
    reference operator*() const { return current_; }
    pointer operator->() const { return &current_; }
    iterator& operator++() {
      ++index_;
      Advance();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

   private:
    friend class InjectedInstances;
    iterator(const std::vector<Platform::Types::TypeRef>* types, std::size_t index)
        : types_(types), index_(index) {}
    // Moves to the first class at or after index_ that can be made.
    void Advance() {
      const Platform::Types::TypeRef contract = Platform::Types::TypeOf<T>();
      for (current_.reset(); index_ < types_->size(); ++index_) {
        Platform::Types::BoxedValue made = internal::InstantiatePlugin((*types_)[index_], contract);
        if (!made.HasValue()) continue;
        try {
          current_ = Platform::Types::Unbox<std::shared_ptr<T>>(made);
        } catch (const std::exception& error) {
          internal::LogUnusableInstance(error);
          continue;
        }
        if (current_) return;
      }
    }

    const std::vector<Platform::Types::TypeRef>* types_ = nullptr;
    std::size_t index_ = 0;
    std::shared_ptr<T> current_;
  };

  iterator begin() const {
    iterator first(&types_, 0);
    first.Advance();
    return first;
  }
  iterator end() const { return iterator(&types_, types_.size()); }

  // Walks once and keeps the instances.
  std::vector<std::shared_ptr<T>> ToVector() const {
    std::vector<std::shared_ptr<T>> out;
    for (const std::shared_ptr<T>& instance : *this) out.push_back(instance);
    return out;
  }

 private:
  std::vector<Platform::Types::TypeRef> types_;
};

template <class T>
class InjectionLoader {
 public:
  // The qualifying classes; walks the assemblies on the first call and when
  // `forceReload` is true, else answers the stored result.
  std::span<const Platform::Types::TypeRef> GetInjectableTypes(bool forceReload = false) {
    if (!_walked || forceReload) {
      _injectableTypes = internal::FindInjectableTypes(
          internal::RequireContract(Platform::Types::TypeOf<T>(), typeid(T).name()));
      _walked = true;
    }
    return _injectableTypes;
  }
  // (Constrained to bool itself, so that an array of types never converts to it.)
  template <std::same_as<bool> Bool>
  InjectedInstances<T> GetInjectedInstances(Bool forceReload) {
    return GetInjectedInstances(GetInjectableTypes(forceReload));
  }
  InjectedInstances<T> GetInjectedInstances() { return GetInjectedInstances(false); }
  InjectedInstances<T> GetInjectedInstances(
      std::span<const Platform::Types::TypeRef> injectableTypes) {
    internal::RequireContract(Platform::Types::TypeOf<T>(), typeid(T).name());
    return InjectedInstances<T>(
        std::vector<Platform::Types::TypeRef>(injectableTypes.begin(), injectableTypes.end()));
  }

 private:
  std::vector<Platform::Types::TypeRef> _injectableTypes;  // the last walk's result
  bool _walked = false;                                    // whether a walk happened
};

}  // namespace UnitTest
