// The engine's small value types: float vectors, integer vectors, a rotation
// quaternion and an RGBA colour. Plain aggregates, trivially copyable, so they
// box inline in the run-time type facility and cross every layer by value.
#pragma once

namespace Engine {

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};
struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
};
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vec4&) const = default;
};
struct Vec2i {
  int x = 0, y = 0;
  bool operator==(const Vec2i&) const = default;
};
struct Vec3i {
  int x = 0, y = 0, z = 0;
  bool operator==(const Vec3i&) const = default;
};
// A quaternion; the default is the identity rotation.
struct Rotation {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const Rotation&) const = default;
};
// A colour with components in [0, 1].
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

}  // namespace Engine
