/*
 * Converts G and P between the page's UTF-16 rows and the engine's byte rows, and builds the
 * result objects, whose "ok" field tells the page whether to read a refusal.
 */
#include "web/bindings/page_values.h"

#include <emscripten/bind.h>

#include "web/bindings/text_conversion.h"

namespace viterbi::web {

using emscripten::val;

namespace {

MatrixRows RowsOf(const PageMatrix& matrix) {
  return {FromPage(matrix.row1), FromPage(matrix.row2), FromPage(matrix.row3)};
}

val Matrix(const MatrixRows& rows) {
  val matrix = val::object();
  matrix.set("row1", ToPage(rows.row1));
  matrix.set("row2", ToPage(rows.row2));
  matrix.set("row3", ToPage(rows.row3));
  return matrix;
}

}  // namespace

val PageRowsOf(const CodeRows& rows) {
  val code = val::object();
  code.set("generator", Matrix(rows.generator));
  code.set("punctured", rows.Punctured());
  // The page gets three filled rows even for an unpunctured code; "punctured" tells whether they
  // count.
  code.set("puncturing", Matrix(rows.puncturing.value_or(MatrixRows{"1", "1", "1"})));
  return code;
}

CodeRows RowsOf(const PageCode& code) {
  CodeRows rows{RowsOf(code.generator)};
  // When P is switched off, its typed rows are dropped and `puncturing` stays unset.
  if (code.punctured) {
    rows.puncturing = RowsOf(code.puncturing);
  }
  return rows;
}

val Refused(const std::string& message) {
  val result = val::object();
  result.set("ok", false);
  result.set("refusal", message);
  return result;
}

val Accepted() {
  val result = val::object();
  result.set("ok", true);
  return result;
}

// The field names here must match the keys PageRowsOf sets, so that an object it returned can be
// passed back as a PageCode.
EMSCRIPTEN_BINDINGS(page_values) {
  using namespace emscripten;
  value_object<PageMatrix>("Matrix")
      .field("row1", &PageMatrix::row1)
      .field("row2", &PageMatrix::row2)
      .field("row3", &PageMatrix::row3);
  value_object<PageCode>("CodeRows")
      .field("generator", &PageCode::generator)
      .field("punctured", &PageCode::punctured)
      .field("puncturing", &PageCode::puncturing);
}

}  // namespace viterbi::web
