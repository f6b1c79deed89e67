#include "app/reddot_command.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "clientcore/platform/log.h"
#include "clientcore/reddot/listener.h"
#include "clientcore/reddot/rd_tips_mgr.h"

namespace App {
namespace {

// Prints the changes heard on the key it was registered on.
class KeyPrinter {
 public:
  KeyPrinter(std::string key, std::ostream& out) : key_(std::move(key)), out_(out) {}
  void OnChanged(bool isShow) { out_ << key_ << " <- " << (isShow ? "true" : "false") << '\n'; }
  Client::Listener AsListener() { return Client::Listener::Bind<&KeyPrinter::OnChanged>(this); }

 private:
  std::string key_;
  std::ostream& out_;
};

class ReddotScript {
 public:
  explicit ReddotScript(std::ostream& out) : out_(out) {}
  ~ReddotScript() {
    // The registry outlives this script: take every listener back.
    for (auto& [key, printer] : printers_) tips_.Deregister(key, printer->AsListener());
  }

  // Runs one command line; throws std::invalid_argument with the reason.
  void Run(const std::vector<std::string>& words) {
    const std::string& verb = words[0];
    if (verb == "fresh") return Fresh(words);
    if (verb == "count") return out_ << tips_.CanShowCount(Key(words, "count KEY")) << '\n', void();
    if (verb == "show")
      return out_ << (tips_.CanShow(Key(words, "show KEY")) ? "true" : "false") << '\n', void();
    if (verb == "listen") return Listen(Key(words, "listen KEY"));
    if (verb == "unlisten") return Unlisten(Key(words, "unlisten KEY"));
    if (verb == "enable") return Enable(words);
    if (verb == "print") return Print(words);
    if (verb == "tree") return Tree(words);
    throw std::invalid_argument("unknown command '" + verb + "'");
  }

 private:
  static const std::string& Key(const std::vector<std::string>& words, const char* usage) {
    if (words.size() != 2) throw std::invalid_argument(std::string("usage: ") + usage);
    return words[1];
  }

  void Fresh(const std::vector<std::string>& words) {
    if (words.size() != 3) throw std::invalid_argument("usage: fresh KEY N|true|false");
    const std::string& value = words[2];
    if (value == "true" || value == "false") return tips_.Fresh(words[1], value == "true");
    std::int32_t count = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (error != std::errc() || end != value.data() + value.size())
      throw std::invalid_argument("'" + value + "' is not a 32-bit count or true/false");
    tips_.Fresh(words[1], count);
  }

  void Listen(const std::string& key) {
    auto& printer = printers_[key];
    if (!printer) printer = std::make_unique<KeyPrinter>(key, out_);
    tips_.Register(key, printer->AsListener());
  }

  void Unlisten(const std::string& key) {
    auto found = printers_.find(key);
    if (found == printers_.end()) throw std::invalid_argument("no listener on '" + key + "'");
    tips_.Deregister(key, found->second->AsListener());
    printers_.erase(found);
  }

  void Enable(const std::vector<std::string>& words) {
    if (words.size() != 2 || (words[1] != "on" && words[1] != "off"))
      throw std::invalid_argument("usage: enable on|off");
    tips_.Enable = words[1] == "on";
  }

  void Print(const std::vector<std::string>& words) {
    bool all = words.size() == 3 && words[2] == "all";
    if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && !all))
      throw std::invalid_argument("usage: print KEY [all]");
    // The registry writes its report to the error log; the program's report
    // goes to stdout. A key the registry refuses stays an error of the line.
    const std::string& key = words[1];
    const bool ascii = std::all_of(key.begin(), key.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return tips_.DebugPrint(key, all);
    Platform::CapturingLogSink report;
    {
      const Platform::ScopedLogSink capture(report);
      tips_.DebugPrint(key, all);
    }
    for (const std::string& text : report.Messages(Platform::LogLevel::Error)) {
      out_ << text;
      if (!text.ends_with('\n')) out_ << '\n';
    }
  }

  // Each stored key under its longest stored prefix, with its own count and
  // the sum the registry shows for it.
  void Tree(const std::vector<std::string>& words) {
    if (words.size() > 2) throw std::invalid_argument("usage: tree [KEY]");
    std::vector<std::string> ancestors;
    for (const auto& stored : tips_.StoredKeys(words.size() == 2 ? words[1] : "")) {
      while (!ancestors.empty() && !stored.key.starts_with(ancestors.back())) ancestors.pop_back();
      out_ << std::string(2 * ancestors.size(), ' ') << stored.key << "  own " << stored.pointCount
           << "  sum " << tips_.CanShowCount(stored.key) << '\n';
      ancestors.push_back(stored.key);
    }
  }

  Client::RDTipsMgr& tips_ = Client::RDTipsMgr::Inst();
  std::ostream& out_;
  std::map<std::string, std::unique_ptr<KeyPrinter>> printers_;
};

std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(std::move(word));
  return words;
}

int RunScript(std::istream& in, Streams streams) {
  ReddotScript script(streams.out);
  bool anyFailed = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::vector<std::string> words = SplitWords(line);
    if (words.empty() || words[0].starts_with('#')) continue;
    // What the registry logs as an error (a refused key) fails the line.
    Platform::CapturingLogSink registryLog;
    try {
      const Platform::ScopedLogSink capture(registryLog);
      script.Run(words);
    } catch (const std::exception& error) {
      streams.err << "line " << number << ": " << error.what() << '\n';
      anyFailed = true;
    }
    for (const std::string& text : registryLog.Messages(Platform::LogLevel::Error)) {
      streams.err << "line " << number << ": " << text << '\n';
      anyFailed = true;
    }
  }
  return anyFailed ? kFailure : kSuccess;
}

}  // namespace

int RunReddot(const ReddotOptions& options, Streams streams) {
  if (options.script.empty()) return RunScript(streams.in, streams);
  std::ifstream file(options.script);
  if (!file) throw std::runtime_error("cannot read " + options.script.string());
  return RunScript(file, streams);
}

}  // namespace App
