#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace viterbi::cli {

// Fields in the order the command adds them.
using Json = nlohmann::ordered_json;

// One JSON document on one line.
inline void WriteJson(std::ostream& out, const Json& document) {
  out << document.dump() << '\n';
}

// The document {"<field>":[...]} written element by element, so that a long
// listing needs no memory of its own; the same text WriteJson gives.
class JsonArrayStream {
 public:
  JsonArrayStream(std::ostream& out, const std::string& field) : out_(out) {
    out_ << "{" << Json(field).dump() << ":[";
  }
  ~JsonArrayStream() { Close(); }
  JsonArrayStream(const JsonArrayStream&) = delete;
  JsonArrayStream& operator=(const JsonArrayStream&) = delete;

  void Add(const Json& element) {
    out_ << (empty_ ? "" : ",") << element.dump();
    empty_ = false;
  }

  // Ends the document; later calls do nothing.
  void Close() {
    if (!closed_) {
      out_ << "]}\n" << std::flush;
      closed_ = true;
    }
  }

 private:
  std::ostream& out_;
  bool empty_ = true;
  bool closed_ = false;
};

}  // namespace viterbi::cli
