// IUTGrammarConstruct: the contract of a grammar plug-in, which recognises an
// operator syntax in a text (a + b, !a, ...) and evaluates it.
//
// The core orders constructs by Precedence, lowest first, and before any
// parser asks each construct, on every parse, whether it matches the text; the
// first that matches takes the whole text. Constructs tried earlier therefore
// bind more loosely.
//
// TriggerCharacters lets the core skip Match cheaply: a construct that names
// characters there promises that Match answers false for every text holding
// none of them (an addition names "+"). The default, empty, makes no promise
// and Match is always asked.
//
// Thread-safety: a construct instance is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/core/recursive_parser.h"
#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_ref.h"

namespace UnitTest {

class IUTGrammarConstruct {
 public:
  virtual ~IUTGrammarConstruct() = default;

  // Rank among constructs; lower values are tried first.
  virtual std::int32_t Precedence() const = 0;
  // Whether the construct recognises `value` when a `type` is wanted.
  virtual bool Match(std::string_view value, Platform::Types::TypeRef type) = 0;
  // Evaluates a text that Match accepted.
  virtual Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type,
                                            const RecursiveParser& recursiveParser) = 0;
  // Characters at least one of which a text must hold for Match to answer
  // true (ASCII); empty: no such promise. Read once, when a core is built.
  virtual std::string_view TriggerCharacters() const { return {}; }
};

}  // namespace UnitTest
