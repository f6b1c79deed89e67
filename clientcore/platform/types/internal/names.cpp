#include "clientcore/platform/types/internal/names.h"

namespace Platform::Types::internal {

std::string SignatureTypeName(TypeRef type) {
  TypeRef root = type;
  while (root.IsArray()) root = root.GetElementType();
  const bool simple = root.IsPrimitive() || root.IsNested() || root.IsGenericParameter() ||
                      root.GetFullName() == "System.Void";
  return simple ? std::string(type.GetName()) : type.ToString();
}

}  // namespace Platform::Types::internal
