#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>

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

// A listing of a long run in JSON: the document opens with its first element,
// and Finish ends it, empty when nothing came, also after Ctrl-C. Does nothing
// when `enabled` is false (plain output).
class JsonListing {
 public:
  JsonListing(std::ostream& out, std::string field, bool enabled)
      : out_(out), field_(std::move(field)), enabled_(enabled) {}

  void Add(const Json& element) {
    Open();
    stream_->Add(element);
  }

  void Finish() {
    if (enabled_) {
      Open();
      stream_->Close();
    }
  }

 private:
  void Open() {
    if (!stream_) {
      stream_.emplace(out_, field_);
    }
  }

  std::ostream& out_;
  std::string field_;
  bool enabled_;
  std::optional<JsonArrayStream> stream_;
};

// One result: {"<field>": value} in JSON, else the value on a line of its own.
inline void WriteResult(std::ostream& out, bool json, const std::string& field,
                        const std::string& value) {
  if (json) {
    WriteJson(out, Json{{field, value}});
  } else {
    out << value << '\n';
  }
}

}  // namespace viterbi::cli
