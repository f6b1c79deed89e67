// JSON string quoting: the escapes that the JSON writer and the console's value
// forms share. Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace Platform::Json {

// Appends the JSON escape of `byte`: \" \\ \b \f \n \r \t, the other control
// characters as \u00XX.
// REQUIRES: byte < 0x20, byte == '"' or byte == '\\'.
void AppendAsciiEscape(std::string& out, unsigned char byte);

// Appends `text` in double quotes, escaping '"', '\\' and the control
// characters; every other byte, UTF-8 included, is copied as it is (the text is
// not checked as UTF-8).
void AppendQuoted(std::string& out, std::string_view text);

}  // namespace Platform::Json
