// Runs the built clientcore program for end-to-end tests and captures what it
// prints. Arguments are quoted for the shell, so any text passes through as is.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clientcore/platform/files.h"
#include "clientcore/platform/testing/temp_folder.h"

namespace App::Testing {

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadAll(const std::filesystem::path& path) {
  return Platform::Files::ReadText(path).value_or("");
}

using TempFolder = Platform::Testing::TempFolder;

// The sample assets the pack and fetch tests pack (examples/assets).
inline const std::filesystem::path kExampleAssets =
    std::filesystem::path(CLIENTCORE_EXAMPLES) / "assets";

// Runs the program with `args`, feeding `input` on stdin.
inline ProgramResult RunProgram(const std::vector<std::string>& args,
                                const std::string& input = "") {
  TempFolder io("clientcore-program-io");
  {
    std::ofstream in(io / "stdin", std::ios::binary);
    in << input;
  }
  std::string command = ShellQuote(CLIENTCORE_PROGRAM);
  for (const auto& arg : args) command += " " + ShellQuote(arg);
  command += " <" + ShellQuote((io / "stdin").string()) + " >" +
             ShellQuote((io / "stdout").string()) + " 2>" + ShellQuote((io / "stderr").string());
  int status = std::system(command.c_str());
  ProgramResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(io / "stdout");
  result.err = ReadAll(io / "stderr");
  return result;
}

}  // namespace App::Testing
