#pragma once

// Text inside XML and XHTML: the characters that markup gives a meaning to,
// as entities.

#include <string>
#include <string_view>

namespace viterbi {

// `text` for an element or an attribute in double quotes: & < > " as
// entities. A "]]>" in it is then "]]&gt;", harmless.
std::string XmlText(std::string_view text);

}  // namespace viterbi
