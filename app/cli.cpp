/*
 * Declares the command line, parses it and runs the chosen command. Each Add function binds one
 * subcommand to an options struct owned by RunCli, CLI11 fills that struct while parsing, and the
 * matching Run function then receives it. Validators reject bad values during parsing, before any
 * command starts. Parse errors, usage errors found by a command and other exceptions all end as
 * exit codes here, so no std::exception from a command reaches the caller.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <exception>
#include <ostream>
#include <string>

#include "app/console_command.h"
#include "app/fetch_command.h"
#include "app/pack_command.h"
#include "app/parse_command.h"
#include "app/pretty_command.h"
#include "app/reddot_command.h"
#include "clientcore/bundles/build_platform.h"
#include "clientcore/platform/engine/application.h"

namespace App {
namespace {

// CLI11 keeps references to the fields of `options` and writes them during parse, so the struct
// must outlive that call. The same holds for the other Add functions.
void AddPack(CLI::App& app, PackOptions& options) {
  auto* cmd = app.add_subcommand(
      "pack", "Build zip bundles, BM.data and the shipped texts from a folder of assets");
  cmd->add_option("ASSETS", options.assets,
                  "folder with one sub-folder per bundle and a bundles.json")
      ->required();
  cmd->add_option("--out", options.out, "output folder; bundles go to OUT/<platform>/")->required();
  cmd->add_option("--platform", options.platform, "target platform")
      ->check(CLI::IsMember(Client::BuildPlatformNames()))
      ->capture_default_str();
  cmd->footer(kPackHelpFooter);
}

// A number of seconds in (0, kMaxTimeoutSeconds]; CLI11's own range check
// lets NaN through and prints its bounds in exponent form.
std::string CheckTimeout(const std::string& text) {
  double seconds = 0;
  try {
    std::size_t used = 0;
    seconds = std::stod(text, &used);
    // stod stops at the first character it cannot use: for "10s" it reads 10 with `used` at 2, and
    // the length of 3 gives the text away.
    if (used != text.size()) return "--timeout " + text + " is not a number of seconds";
  } catch (const std::exception&) {
    // stod throws both for text that is no number, such as "abc", and for one too large for a
    // double, such as "1e999".
    return "--timeout " + text + " is not a number of seconds";
  }
  // Written as a negated range because every comparison with NaN is false, so NaN is refused too;
  // infinity fails the upper bound.
  if (!(seconds > 0 && seconds <= kMaxTimeoutSeconds))
    return "--timeout " + text + " is out of range: give seconds above 0 and at most 1000000000";
  // An empty string is how a CLI11 validator reports success; other text becomes the error
  // message.
  return "";
}

// from_chars skips no blanks and accepts no plus sign. "4x" is refused because parsing ends before
// the x, "2147483648" because it overflows int, and "0" by the lower bound.
std::string CheckThreads(const std::string& text) {
  int threads = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
  if (error != std::errc() || end != text.data() + text.size() || threads < 1)
    return "--threads " + text + " is out of range: give a whole number from 1 to 2147483647";
  return "";
}

void AddFetch(CLI::App& app, FetchOptions& options) {
  auto* cmd = app.add_subcommand("fetch", "Download bundles through the download manager");
  cmd->add_option("--root", options.root,
                  "download root: a folder or an http/https URL (path variables allowed)")
      ->required();
  cmd->add_option("--platform", options.platform,
                  "running player (Windows, macOS, iPhone, Android, Linux) or the bundle "
                  "platform it uses (Standalones, IOS, Android)")
      ->capture_default_str();
  cmd->add_option("--resources", options.resources,
                  "folder of the built-in texts (default ROOT/resources for a folder root)");
  cmd->add_option("--cache", options.cache, "download cache folder");
  cmd->add_option("--threads", options.threads, "parallel downloads (default: the configuration's)")
      ->check(CLI::Validator(CheckThreads, "1..2147483647"));
  cmd->add_option("--timeout", options.timeoutSeconds, "bound on the whole run, in seconds")
      ->check(CLI::Validator(CheckTimeout, "seconds"))
      ->capture_default_str();
  cmd->add_flag("--verbose", options.verbose, "also show routine log lines");
  cmd->add_flag("--plan", options.plan,
                "print what would be downloaded (cached, partial, to download) and stop");
  cmd->add_option("BUNDLE", options.bundles, "bundle names (without suffix)")->required();
  cmd->footer(kFetchHelpFooter);
}

void AddPretty(CLI::App& app, PrettyOptions& options) {
  auto* cmd = app.add_subcommand("pretty", "Lay out a JSON text on indented lines");
  // Not required, so `pretty` alone keeps the default held by the struct.
  cmd->add_option("FILE", options.input, "input file, or - for stdin")->capture_default_str();
}

void AddReddot(CLI::App& app, ReddotOptions& options) {
  auto* cmd = app.add_subcommand("reddot", "Run red-dot registry commands, one per line");
  cmd->add_option("--script", options.script, "script file (default: stdin)");
  cmd->footer(kReddotHelpFooter);
}

void AddParse(CLI::App& app, ParseOptions& options) {
  auto* cmd = app.add_subcommand("parse", "Parse a text as a value of a type and print the value");
  // Positionals are filled in declaration order, so TYPE has to be declared before TEXT.
  cmd->add_option("TYPE", options.type, "type name, such as int, Vec3 or List<int>")->required();
  cmd->add_option("TEXT", options.text,
                  "the text to parse, or - for stdin (put -- before a TEXT such as -(1, 2))")
      ->required();
}

void AddType(CLI::App& app, TypeOptions& options) {
  auto* cmd = app.add_subcommand("type", "Print the type a type name stands for");
  cmd->add_option("NAME", options.name, "type name, such as Dictionary<string, int[]>")->required();
}

void AddConsole(CLI::App& app, ConsoleOptions& options) {
  auto* cmd = app.add_subcommand(
      "console", "Developer console: commands with typed arguments, one per line (try help)");
  cmd->add_option("--script", options.script, "script file (default: the terminal, or stdin)")
      ->type_name("FILE");
}

}  // namespace

// Parsing and running have separate try blocks, so CLI11 formats only its own errors, while
// failures of a command are printed as a single "error:" line.
int RunCli(int argc, const char* const* argv, Streams streams) {
  CLI::App app{
      "clientcore: asset-bundle delivery, red-dot notifications, JSON tools and a developer "
      "console",
      "clientcore"};
  // Exactly one subcommand is needed; an empty command line therefore fails in parse.
  app.require_subcommand(1);
  PackOptions pack;
  FetchOptions fetch;
  PrettyOptions pretty;
  ReddotOptions reddot;
  ParseOptions parse;
  TypeOptions type;
  ConsoleOptions console;
  AddPack(app, pack);
  AddFetch(app, fetch);
  AddPretty(app, pretty);
  AddReddot(app, reddot);
  AddParse(app, parse);
  AddType(app, type);
  AddConsole(app, console);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // A help request also arrives as a ParseError, with code 0. CLI11's various nonzero codes are
    // folded into kBadUsage.
    int code = app.exit(error, streams.out, streams.err);
    return code == 0 ? kSuccess : kBadUsage;
  }
  try {
    if (app.got_subcommand("pack")) return RunPack(pack, streams);
    if (app.got_subcommand("fetch")) return RunFetch(fetch, streams);
    if (app.got_subcommand("pretty")) return RunPretty(pretty, streams);
    if (app.got_subcommand("reddot")) return RunReddot(reddot, streams);
    if (app.got_subcommand("parse")) return RunParse(parse, streams);
    if (app.got_subcommand("type")) return RunType(type, streams);
    if (app.got_subcommand("console")) return RunConsole(console, streams);
  } catch (const UsageError& error) {
    // This handler must stay ahead of the general one: UsageError is a std::exception too, and
    // would otherwise answer kFailure.
    streams.err << "error: " << error.what() << '\n';
    return kBadUsage;
  } catch (const std::exception& error) {
    streams.err << "error: " << error.what() << '\n';
    return kFailure;
  }
  // Each subcommand declared above has its branch, so this is reached only if one is added without
  // a branch.
  return kBadUsage;
}

}  // namespace App
