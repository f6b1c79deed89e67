/*
 * Registers the parser classes one by one in a single assembly builder, each under its full name,
 * for the core to discover later. No parser is used here; the calls only describe classes. Their
 * sequence matters within a group of equal priority, while between groups the priority decides.
 */
#include "clientcore/parser/parsers/builtin_parsers.h"

#include "clientcore/parser/core/generic_ut_parser.h"
#include "clientcore/parser/core/mass_generic_ut_parser.h"
#include "clientcore/parser/core/plugin_registration.h"
#include "clientcore/parser/parsers/array_parser.h"
#include "clientcore/parser/parsers/bool_parser.h"
#include "clientcore/parser/parsers/collection_parser.h"
#include "clientcore/parser/parsers/color_parser.h"
#include "clientcore/parser/parsers/component_parser.h"
#include "clientcore/parser/parsers/enum_parser.h"
#include "clientcore/parser/parsers/enumerable_parser.h"
#include "clientcore/parser/parsers/nullable_parser.h"
#include "clientcore/parser/parsers/primitive_parser.h"
#include "clientcore/parser/parsers/quaternion_parser.h"
#include "clientcore/parser/parsers/scene_object_parser.h"
#include "clientcore/parser/parsers/string_parser.h"
#include "clientcore/parser/parsers/tuple_parser.h"
#include "clientcore/parser/parsers/type_parser.h"
#include "clientcore/parser/parsers/vector2_int_parser.h"
#include "clientcore/parser/parsers/vector2_parser.h"
#include "clientcore/parser/parsers/vector3_int_parser.h"
#include "clientcore/parser/parsers/vector3_parser.h"
#include "clientcore/parser/parsers/vector4_parser.h"
#include "clientcore/platform/types/registration.h"

namespace UnitTest::Parsers {

// A new built-in parser needs its include and a line here, placed where it should rank among
// parsers of equal priority. The table in the header and the expected list in the ranking test
// have to change with it, as that test compares the complete order.
void RegisterBuiltInParsers() {
  Platform::Types::AssemblyBuilder assembly(kParserAssemblyName);
  RegisterPluginClass<StringParser>(assembly, "UnitTest.Parsers.StringParser");
  // Bool text reaches this parser ahead of PrimitiveParser because of its priority, 0 against
  // -1000, and not because this line comes first.
  RegisterPluginClass<BoolParser>(assembly, "UnitTest.Parsers.BoolParser");
  RegisterPluginClass<ColorParser>(assembly, "UnitTest.Parsers.ColorParser");
  RegisterPluginClass<SceneObjectParser>(assembly, "UnitTest.Parsers.SceneObjectParser");
  RegisterPluginClass<QuaternionParser>(assembly, "UnitTest.Parsers.QuaternionParser");
  RegisterPluginClass<TypeParser>(assembly, "UnitTest.Parsers.TypeParser");
  RegisterPluginClass<Vector2IntParser>(assembly, "UnitTest.Parsers.Vector2IntParser");
  RegisterPluginClass<Vector2Parser>(assembly, "UnitTest.Parsers.Vector2Parser");
  RegisterPluginClass<Vector3IntParser>(assembly, "UnitTest.Parsers.Vector3IntParser");
  RegisterPluginClass<Vector3Parser>(assembly, "UnitTest.Parsers.Vector3Parser");
  RegisterPluginClass<Vector4Parser>(assembly, "UnitTest.Parsers.Vector4Parser");
  // Alone at its priority of -100, so its place among these lines does not affect its rank.
  RegisterPluginClass<ArrayParser>(assembly, "UnitTest.Parsers.ArrayParser");
  RegisterPluginClass<NullableParser, GenericUTParser>(assembly, "UnitTest.Parsers.NullableParser");
  RegisterPluginClass<ComponentParser>(assembly, "UnitTest.Parsers.ComponentParser");
  RegisterPluginClass<EnumParser>(assembly, "UnitTest.Parsers.EnumParser");
  RegisterPluginClass<PrimitiveParser>(assembly, "UnitTest.Parsers.PrimitiveParser");
  // CollectionParser derives from MassGenericUTParser, which is passed as the second argument;
  // parsers such as ArrayParser and BoolParser are registered with the class alone.
  RegisterPluginClass<CollectionParser, MassGenericUTParser>(assembly,
                                                             "UnitTest.Parsers.CollectionParser");
  RegisterPluginClass<EnumerableParser, MassGenericUTParser>(assembly,
                                                             "UnitTest.Parsers.EnumerableParser");
  RegisterPluginClass<TupleParser, MassGenericUTParser>(assembly, "UnitTest.Parsers.TupleParser");
}

}  // namespace UnitTest::Parsers
