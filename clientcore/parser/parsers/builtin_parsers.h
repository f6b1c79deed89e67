// RegisterBuiltInParsers: registers the built-in parser classes into the
// "UnitTest" assembly as UnitTest.Parsers.<Name>, in a fixed order (the order
// decides ties of Priority). Called by UnitTest::RegisterParserLibrary(),
// after the core types; not meant to be called on its own.
#pragma once

namespace UnitTest::Parsers {

void RegisterBuiltInParsers();

}  // namespace UnitTest::Parsers
