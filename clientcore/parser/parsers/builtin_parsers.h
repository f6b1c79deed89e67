// RegisterBuiltInParsers: registers the nineteen built-in parser classes into
// the "UnitTest" assembly as UnitTest.Parsers.<Name>, so that discovery finds
// them and a default-constructed ZentraParser reads every kind of console
// value. Called by UnitTest::RegisterParserLibrary(), after the core types;
// not meant to be called on its own.
//
// The registration order decides ties of Priority, so it is the order in
// which the core ranks them:
//
//   StringParser                                                  int max
//   BoolParser, ColorParser, SceneObjectParser, QuaternionParser,
//   TypeParser, Vector2IntParser, Vector2Parser, Vector3IntParser,
//   Vector3Parser, Vector4Parser                                        0
//   ArrayParser                                                      -100
//   NullableParser                                                   -500
//   ComponentParser, EnumParser, PrimitiveParser                    -1000
//   CollectionParser, EnumerableParser, TupleParser                 -2000
//
// Thread-safety: start-up registration (see registration.h).
#pragma once

namespace UnitTest::Parsers {

void RegisterBuiltInParsers();

}  // namespace UnitTest::Parsers
