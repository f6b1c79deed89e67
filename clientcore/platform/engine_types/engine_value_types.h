// The engine's value types in the facility, registered into the assembly
// "Engine" by Engine::RegisterEngineTypes() (engine_types.h): Engine.Vec2, Vec3, Vec4, Vec2i,
// Vec3i, Rotation and Rgba (engine_values.h), inline values with their
// component fields, constructors, a text form "(1, 2, 3)", and exactly these
// static operator methods, in this order:
//
//   Vec2:     + (Vec2, Vec2)  - (Vec2, Vec2)  * (Vec2, Vec2)  * (Vec2, float)
//             * (float, Vec2) / (Vec2, Vec2)  / (Vec2, float)
//   Vec3/Vec4: + (V, V)  - (V, V)  * (V, float)  * (float, V)  / (V, float)
//   Vec2i:    + (V, V)  - (V, V)  * (V, V)  * (V, int)  * (int, V)  / (V, int)
//   Vec3i:    + (V, V)  - (V, V)  * (V, int)
//   Rotation: * (Rotation, Rotation) -> the quaternion product (a then b
//             composed as a*b); * (Rotation, Vec3) -> the rotated Vec3
//   Rgba:     + (C, C)  - (C, C)  * (C, C)  * (C, float)  * (float, C)  / (C, float)
//
// No type here declares a modulus or a bitwise operator. Vector and colour
// operators work component by component. Integer components wrap around on
// overflow; an integer division by zero throws DivideByZeroException and the
// smallest int divided by -1 OverflowException. The methods are named op_Addition,
// op_Subtraction, op_Multiply and op_Division, with parameters a and b.
#pragma once

#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {

// The quaternion product: rotating by `b`, then by `a`.
Engine::Rotation Multiply(const Engine::Rotation& a, const Engine::Rotation& b);
// `v` rotated by `r`.
Engine::Vec3 Rotate(const Engine::Rotation& r, const Engine::Vec3& v);

namespace internal {
// Registers the value types above into "Engine"; called once by
// Engine::RegisterEngineTypes (engine_types.h).
void RegisterEngineValueTypes();
}  // namespace internal

}  // namespace Platform::Types
