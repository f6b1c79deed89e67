// The engine's scene objects and components in the run-time type facility.
//
// Registered into the assembly "Engine" (after the value types of
// engine_value_types.h): Engine.SceneObject, a sealed class whose values are
// SceneObject handles, and Engine.Component, the abstract base of component
// classes, whose values are component handles. Both are stored inline, so
// boxing allocates nothing, and a destroyed object or component counts as
// absent: its BoxedValue answers IsNull(). Then the enumerations
// Engine.HideFlags (flags), Engine.RuntimePlatform and Engine.LoadSceneMode,
// with their C++ enumerator names as members. Engine.Rgba gains the named colours
// (named_colors.h) as public static read-only fields, in the order of Colors::kAll.
//
// Game code registers each component class in one line, after its base:
//
//   Engine::RegisterComponentType<RedDot>(game, "Game.RedDot");
//   Engine::RegisterComponentType<BlinkingDot, RedDot>(game, "Game.BlinkingDot");
//
// after which a parser can find the type by name and fetch a component:
//
//   TypeRef type = game.Get().GetType("Game.RedDot");
//   BoxedValue dot = Engine::GetComponent(panel, type);  // null when none
//   Unbox<Engine::ComponentRef<RedDot>>(dot)->Blink();
//
// RegisterEngineTypes() is explicit start-up registration of the whole
// "Engine" assembly: the value types of engine_value_types.h first, then
// SceneObject and Component. Call it before registering game assemblies, so
// that "Engine" is listed right after the System types. It is idempotent, and
// TypeOf<SceneObject>() / TypeOf<Component>() call it as well; TypeOf<Vec3>()
// is empty until it has run.
// Thread-safety: registration at start-up; handles belong to the main thread.
#pragma once

#include <string_view>
#include <type_traits>
#include <typeindex>

#include "clientcore/platform/engine/component.h"
#include "clientcore/platform/engine/scene_object.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/types/registration.h"
#include "clientcore/platform/types/type_of.h"

namespace Engine {

void RegisterEngineTypes();

// The first component of `object` whose registered type is `componentType`
// or derives from (or implements) it, boxed; null when there is none or the
// object is absent.
Platform::Types::BoxedValue GetComponent(SceneObject object,
                                         Platform::Types::TypeRef componentType);

// The registered type of a component: its own class's, else that of the
// nearest registered base class (Engine.Component at worst).
Platform::Types::TypeRef ComponentTypeOf(const Component& component);

namespace internal {
Platform::Types::TypeRef RegisterComponentClass(
    Platform::Types::AssemblyBuilder& assembly, std::string_view fullName, std::type_index cppType,
    std::atomic<const Platform::Types::internal::TypeData*>& slot, Platform::Types::TypeRef base,
    bool (*isInstance)(const Component*), bool isAbstract);
Platform::Types::BoxedValue BoxComponent(const ComponentRef<Component>& component,
                                         Platform::Types::TypeRef declared);
ComponentRef<Component> UnboxComponent(const Platform::Types::BoxedValue& value,
                                       Platform::Types::TypeRef wanted);
}  // namespace internal

// Registers the component class T as `fullName` with the registered
// component class `Base` (Engine::Component by default) as its base.
template <class T, class Base = Component>
Platform::Types::TypeRef RegisterComponentType(Platform::Types::AssemblyBuilder& assembly,
                                               std::string_view fullName) {
  static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<Base, T>,
                "a component class derives from Engine::Component and from its registered base");
  RegisterEngineTypes();
  return internal::RegisterComponentClass(
      assembly, fullName, typeid(T), Platform::Types::internal::CppSlot<T>::data,
      Platform::Types::TypeOf<Base>(),
      [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
      std::is_abstract_v<T>);
}

}  // namespace Engine

template <>
struct Platform::Types::TypeTraits<Engine::SceneObject> {
  static TypeRef Type() {
    Engine::RegisterEngineTypes();
    return internal::SlotTypeOf<Engine::SceneObject>();
  }
  static BoxedValue Box(const Engine::SceneObject& object) {
    return object.GetId() == 0 ? BoxedValue()
                               : BoxedValue::FromInline(Type(), &object, sizeof object);
  }
  // Null gives the absent handle.
  static Engine::SceneObject Unbox(const BoxedValue& value) {
    return value.HasValue() ? internal::UnboxBound<Engine::SceneObject>(value)
                            : Engine::SceneObject();
  }
};

template <class T>
struct Platform::Types::TypeTraits<Engine::ComponentRef<T>> {
  static TypeRef Type() {
    Engine::RegisterEngineTypes();
    return internal::SlotTypeOf<T>();
  }
  static BoxedValue Box(const Engine::ComponentRef<T>& component) {
    return Engine::internal::BoxComponent(Engine::ComponentRef<Engine::Component>(component),
                                          Type());
  }
  // Null gives the absent handle; a component of an unrelated type throws
  // InvalidCastException.
  static Engine::ComponentRef<T> Unbox(const BoxedValue& value) {
    return Engine::internal::UnboxComponent(value, Type()).template As<T>();
  }
};
