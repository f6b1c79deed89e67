/*
 * Registers scene objects, components, a few enumerations and the named colours with the run-time
 * type facility, and moves component handles in and out of BoxedValue. Component classes share one
 * payload, a ComponentRef<Component>, so one set of value operations serves them and only the
 * box's type tells the classes apart. Registration appends each class to a process-wide list,
 * which ComponentTypeOf() searches; boxing and GetComponent() build on its answer.
 * RegisterEngineTypes() must run before any of these lookups, because it puts Engine.Component at
 * the head of the list.
 */
#include "clientcore/platform/engine_types/engine_types.h"

#include <mutex>
#include <vector>

#include "clientcore/platform/engine/application.h"
#include "clientcore/platform/engine/scene.h"
#include "clientcore/platform/engine_types/engine_value_types.h"
#include "clientcore/platform/engine_types/named_colors.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/internal/type_data.h"

namespace Engine {

namespace types = Platform::Types;
using types::BoxedValue;
using types::TypeRef;

namespace {

using Handle = ComponentRef<Component>;

// Pairs a registered type with a test for whether a live component is an instance of its C++
// class. The test is stored because the class is known only where RegisterComponentType<T>() is
// instantiated.
struct ComponentClass {
  const types::internal::TypeData* type;
  bool (*isInstance)(const Component*);
};

// Registered component classes, bases before subclasses.
std::vector<ComponentClass>& ComponentClasses() {
  // Created on first use, so registration does not depend on the initialisation order of other
  // globals.
  static std::vector<ComponentClass> classes;
  return classes;
}

// The payload must really be a ComponentRef<Component>. Boxing a ComponentRef<T> converts it to
// that type first for this reason.
const Handle& HandleOf(const void* payload) { return *static_cast<const Handle*>(payload); }

types::internal::ValueOps HandleOps() {
  types::internal::ValueOps ops;
  ops.equals = [](const void* a, const void* b) { return HandleOf(a) == HandleOf(b); };
  ops.hash = [](const void* a) { return std::hash<Handle>{}(HandleOf(a)); };
  // "Panel (Game.RedDot)", as the engine's objects describe themselves.
  ops.toString = [](const BoxedValue& v) {
    // Get() gives null once the component is destroyed, and the text becomes "null (Game.RedDot)".
    // The type name comes from the box, so it outlives the component.
    Component* c = HandleOf(v.Address()).Get();
    return (c ? c->Owner().GetName() : std::string("null")) + " (" +
           std::string(v.Type().GetFullName()) + ")";
  };
  return ops;
}

// Creates a class type and binds it to `cppType` through `slot`, which is how a C++ type leads to
// its registered one. Values are stored inline and the size is kept in one byte, so a payload may
// not exceed 255 bytes. The caller sets the remaining traits on the returned reference.
types::internal::TypeData& NewHandleType(types::AssemblyBuilder& assembly,
                                         std::string_view fullName, std::type_index cppType,
                                         std::atomic<const types::internal::TypeData*>& slot,
                                         std::size_t size, types::internal::ValueOps ops) {
  auto& data =
      types::internal::NewType(const_cast<types::internal::AssemblyData&>(*assembly.Get().Data()),
                               types::TypeKind::Class, fullName);
  types::internal::BindCpp(data, cppType, slot, types::internal::StorageMode::Inline,
                           std::uint8_t(size), {});
  data.ops = ops;
  return data;
}

void RegisterSceneObjectAndComponent() {
  types::AssemblyBuilder engine("Engine");
  types::internal::ValueOps objectOps;
  objectOps.equals = [](const void* a, const void* b) {
    return *static_cast<const SceneObject*>(a) == *static_cast<const SceneObject*>(b);
  };
  objectOps.hash = [](const void* a) {
    return std::hash<SceneObject>{}(*static_cast<const SceneObject*>(a));
  };
  objectOps.toString = [](const BoxedValue& v) {
    return static_cast<const SceneObject*>(v.Address())->GetName() + " (Engine.SceneObject)";
  };
  auto& object =
      NewHandleType(engine, "Engine.SceneObject", typeid(SceneObject),
                    types::internal::CppSlot<SceneObject>::data, sizeof(SceneObject), objectOps);
  object.isSealed = true;
  // A box keeps its payload after the object is destroyed. This callback is what lets IsNull()
  // turn true then, while HasValue() stays true.
  object.isAlive = [](const void* p) { return static_cast<const SceneObject*>(p)->IsAlive(); };

  // The C++ type bound here is the component class, but the stored value is a handle to it, hence
  // sizeof(Handle).
  auto& component =
      NewHandleType(engine, "Engine.Component", typeid(Component),
                    types::internal::CppSlot<Component>::data, sizeof(Handle), HandleOps());
  component.isAbstract = true;
  component.isAlive = [](const void* p) { return HandleOf(p).IsAlive(); };
  // Has to be the first entry: its test accepts any component, so the backward search in
  // ComponentTypeOf() reaches it only after all the more specific classes.
  ComponentClasses().push_back({&component, [](const Component*) { return true; }});
}

// The engine's enumerations that game code passes around: hide flags (a set
// of bits), the running platform and the scene-load mode.
void RegisterEngineEnums() {
  types::AssemblyBuilder engine("Engine");
  // Flags() lets a combined value be written as its parts, such as "HideInHierarchy, NotEditable".
  engine.Enum<HideFlags>("Engine.HideFlags")
      .Value("None", HideFlags::None)
      .Value("HideInHierarchy", HideFlags::HideInHierarchy)
      .Value("HideInInspector", HideFlags::HideInInspector)
      .Value("DontSaveInEditor", HideFlags::DontSaveInEditor)
      .Value("NotEditable", HideFlags::NotEditable)
      .Value("DontSaveInBuild", HideFlags::DontSaveInBuild)
      .Flags();
  engine.Enum<RuntimePlatform>("Engine.RuntimePlatform")
      .Value("Windows", RuntimePlatform::Windows)
      .Value("MacOS", RuntimePlatform::MacOS)
      .Value("Linux", RuntimePlatform::Linux)
      .Value("IPhone", RuntimePlatform::IPhone)
      .Value("Android", RuntimePlatform::Android)
      .Value("WebGL", RuntimePlatform::WebGL)
      .Value("Other", RuntimePlatform::Other);
  engine.Enum<LoadSceneMode>("Engine.LoadSceneMode")
      .Value("Single", LoadSceneMode::Single)
      .Value("Additive", LoadSceneMode::Additive);
}

void AddNamedColours() {
  // Extends the existing Rgba type, so the value types must be registered before this runs.
  types::TypeBuilder rgba(const_cast<types::internal::TypeData&>(*types::TypeOf<Rgba>().Data()));
  for (const NamedColor& colour : Colors::kAll) {
    BoxedValue value = types::Box(colour.value);
    // The getter holds its own copy of the boxed colour and ignores the instance argument, since
    // the field is static.
    rgba.Field(types::FieldSpec{.name = std::string(colour.name),
                                .type = value.Type(),
                                .isStatic = true,
                                .isInitOnly = true,
                                .get = [value](const BoxedValue&) { return value; }});
  }
}

}  // namespace

// The order of the steps matters: the value types come first because the colours are added to one
// of them. Code run inside call_once must not use TypeOf<SceneObject>() or TypeOf<Component>():
// both call this function again, and entering call_once on the same flag from within can deadlock.
// The steps therefore use the CppSlot data directly.
void RegisterEngineTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    Platform::Types::internal::RegisterEngineValueTypes();
    RegisterSceneObjectAndComponent();
    RegisterEngineEnums();
    AddNamedColours();
  });
}

TypeRef ComponentTypeOf(const Component& component) {
  // typeid gives the dynamic class of the component. A type found for it counts only if it is also
  // in the component list.
  if (const auto* own = types::internal::FindCppType(typeid(component))) {
    for (const ComponentClass& c : ComponentClasses())
      if (c.type == own) return TypeRef(own);
  }
  const std::vector<ComponentClass>& classes = ComponentClasses();
  // For an unregistered class the list is searched backwards. Subclasses stand after their bases,
  // so the nearest class is met first: with Component, RedDot, BlinkingDot, Marker registered, a
  // class derived from BlinkingDot fails Marker and matches BlinkingDot before RedDot is tried.
  for (auto it = classes.rbegin(); it != classes.rend(); ++it)
    if (it->isInstance(&component)) return TypeRef(it->type);
  return TypeRef(classes.front().type);
}

BoxedValue GetComponent(SceneObject object, TypeRef componentType) {
  if (!object || !componentType) return BoxedValue();
  for (const Handle& handle : object.GetComponents()) {
    const Component* c = handle.Get();
    // Destroyed components are skipped. The wanted type is on the left, so asking for RedDot also
    // accepts a BlinkingDot, and the result is boxed with the component's own type, not the one
    // asked for.
    if (c && componentType.IsAssignableFrom(ComponentTypeOf(*c))) return types::Box(handle);
  }
  return BoxedValue();
}

namespace internal {

TypeRef RegisterComponentClass(types::AssemblyBuilder& assembly, std::string_view fullName,
                               std::type_index cppType,
                               std::atomic<const types::internal::TypeData*>& slot, TypeRef base,
                               bool (*isInstance)(const Component*), bool isAbstract) {
  // Checked before anything is created, so a rejected class leaves neither a type nor a list entry
  // behind. Requiring a registered base also keeps bases ahead of their subclasses in the list.
  if (!base || !types::TypeOf<Component>().IsAssignableFrom(base))
    throw Platform::ArgumentException("The base of the component class '" + std::string(fullName) +
                                      "' must be a registered component class.");
  auto& data = NewHandleType(assembly, fullName, cppType, slot, sizeof(Handle), HandleOps());
  data.isAbstract = isAbstract;
  // The base's liveness test can be reused because the payload has the same layout for each
  // component class.
  types::TypeBuilder(data).Base(base).Liveness(base.Data()->isAlive);
  ComponentClasses().push_back({&data, isInstance});
  return TypeRef(&data);
}

// A live component is boxed with its own class, whatever `declared` says. `declared` matters only
// for a destroyed one, whose class can no longer be asked for.
BoxedValue BoxComponent(const Handle& component, TypeRef declared) {
  const Component* c = component.Get();
  if (c == nullptr) {
    // A destroyed component stays a (dead) value of its declared type; the
    // absent handle is null.
    if (component == Handle() || !declared) return BoxedValue();
    return BoxedValue::FromInline(declared, &component, sizeof component);
  }
  return BoxedValue::FromInline(ComponentTypeOf(*c), &component, sizeof component);
}

// Tests HasValue(), not IsNull(), so a destroyed component comes back as its dead handle instead
// of the absent one. The type check lets the caller narrow the result to ComponentRef<T>.
Handle UnboxComponent(const BoxedValue& value, TypeRef wanted) {
  if (!value.HasValue()) return Handle();
  if (!wanted.IsAssignableFrom(value.Type())) types::internal::ThrowInvalidCast(value, wanted);
  return HandleOf(value.Address());
}

}  // namespace internal

}  // namespace Engine
