#include "sheets/exercise_sheet_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <vector>

#include "exercises/exercise_pictures.h"
#include "sheets/sheet_pictures.h"

namespace viterbi {

namespace {

const QString kSansFamily = QStringLiteral("DejaVu Sans");
const QString kFixedFamily = QStringLiteral("DejaVu Sans Mono");
constexpr double kTextPoints = 10;
constexpr double kFooterPoints = 8;
// Fixed-pitch blocks: this size when the widest line fits, smaller down to the
// least size otherwise (the metrics table of a long decoding is ~100 columns).
constexpr double kFixedPoints = 9;
constexpr double kLeastFixedPoints = 6.5;
// Pictures at their own size when they fit the text width, smaller down to
// this scale; a trellis form wider than that is cut into parts.
constexpr double kLeastPictureScale = 0.7;
// The highest picture leaves this share of the page's body for its heading.
constexpr double kPictureHeightShare = 0.9;

constexpr double kSideMarginMm = 20;
constexpr double kTopMarginMm = 18;
constexpr double kBottomMarginMm = 22;
constexpr double kFooterFromBottomMm = 12;  // the footer's text ends this far above the edge

// Qt's rich text takes margins in pixels of 1/96 inch. Headings keep Qt's
// sizes (1.5 and 1.2 times the text), whatever the style sheet says: the
// sheet's is <h2>, an exercise's <h3>.
constexpr char kStyleSheet[] =
    "h2 { margin-bottom: 4px; }"
    "h3 { margin-top: 22px; margin-bottom: 6px; }"
    "p { margin-top: 0px; margin-bottom: 6px; }"
    "pre { margin-top: 0px; margin-bottom: 6px; }"
    ".head { margin-bottom: 8px; }"
    ".room { margin-bottom: 150px; }"
    ".label { font-weight: bold; margin-top: 8px; margin-bottom: 3px; }";

QString Escaped(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped();
}

QStringList Lines(const std::string& text) {
  return QString::fromStdString(text).split(QLatin1Char('\n'));
}

// Columns set by runs of spaces need a fixed pitch.
bool ColumnAligned(const QString& line) {
  return line.startsWith(QLatin1Char(' ')) || line.contains(QLatin1String("  "));
}

// The HTML of one sheet, measured against the device it is laid out for.
class SheetHtml {
 public:
  SheetHtml(QPaintDevice& device, QSizeF body, SheetPictures& pictures)
      : device_(device), text_width_(body.width()), body_(body), pictures_(pictures) {}

  void Heading(const QString& heading, const QString& line) {
    html_ += QStringLiteral("<h2>%1</h2><p class=\"head\">%2</p>").arg(heading, line);
  }

  // "Aufgabe 3: Dekodieren, Stufe 2, Nr. 4711" with the level and number small.
  void ExerciseHeading(int number, const Exercise& exercise) {
    const QString title = QString::fromStdString(exercise.title);
    qsizetype split = title.indexOf(QStringLiteral(", Stufe "));
    if (split < 0) {
      split = title.size();
    }
    html_ += QStringLiteral(
                 "<h3>Aufgabe %1: %2<span style=\"font-size: %3pt; font-weight: normal;\">%4"
                 "</span></h3>")
                 .arg(number)
                 .arg(title.left(split).toHtmlEscaped(), QString::number(kTextPoints),
                      title.mid(split).toHtmlEscaped());
  }

  // The task sheet's line for the student's name and matriculation number.
  void StudentLine() {
    html_ += QStringLiteral(
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"7\"><tr>"
        "<td width=\"10%\" valign=\"bottom\">Name:</td>"
        "<td width=\"45%\" style=\"border-bottom: 1px solid black;\">&nbsp;</td>"
        "<td width=\"20%\" valign=\"bottom\">Matrikelnummer:</td>"
        "<td width=\"25%\" style=\"border-bottom: 1px solid black;\">&nbsp;</td>"
        "</tr></table>");
  }

  // Blank room below an exercise of the task sheet to work it out in.
  void RoomForWorking() { html_ += QStringLiteral("<p class=\"room\">&nbsp;</p>"); }

  // Prose lines as paragraphs with their breaks, column-aligned runs of lines
  // as fixed-pitch blocks.
  void Task(const std::string& task) {
    QStringList run;
    bool aligned = false;
    for (const QString& line : Lines(task)) {
      if (!run.isEmpty() && ColumnAligned(line) != aligned) {
        Flush(run, aligned);
      }
      aligned = ColumnAligned(line);
      run.append(line);
    }
    Flush(run, aligned);
  }

  // A line to write the answer of each part on.
  void AnswerLines(const std::vector<AnswerPart>& parts) {
    html_ += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"7\">");
    for (const AnswerPart& part : parts) {
      html_ += QStringLiteral(
                   "<tr><td width=\"35%\" valign=\"bottom\">%1:</td>"
                   "<td style=\"border-bottom: 1px solid black;\">&nbsp;</td></tr>")
                   .arg(Escaped(part.label));
    }
    html_ += QStringLiteral("</table>");
  }

  void Solution(const Exercise& exercise, const std::vector<ExercisePicture>& pictures) {
    html_ += QStringLiteral("<p class=\"label\">Lösung</p>");
    Fixed(Lines(exercise.solution));
    Pictures(pictures);
    html_ += QStringLiteral("<p class=\"label\">Antwort</p>");
    for (const AnswerPart& part : exercise.parts) {
      html_ += QStringLiteral("<p>%1: <span style=\"font-family: '%2';\">%3</span></p>")
                   .arg(Escaped(part.label), kFixedFamily, Escaped(part.Expected()));
    }
  }

  // Each picture centred in a paragraph of its own, so that the parts of a
  // cut trellis form may stand on pages of their own.
  void Pictures(const std::vector<ExercisePicture>& pictures) {
    const double per_point = device_.logicalDpiX() / 72.0;
    const double width = body_.width() / per_point;
    const double height = kPictureHeightShare * body_.height() / per_point;
    for (const ExercisePicture& picture : pictures) {
      for (diagrams::Picture& part : SplitPicture(picture, width / kLeastPictureScale)) {
        const double scale = std::min({1.0, width / part.width, height / part.height});
        const QSizeF size(part.width * scale * per_point, part.height * scale * per_point);
        html_ +=
            QStringLiteral("<p align=\"center\">%1</p>").arg(pictures_.Add(std::move(part), size));
      }
    }
  }

  const QString& Html() const { return html_; }

 private:
  void Flush(QStringList& run, bool aligned) {
    if (run.isEmpty()) {
      return;
    }
    if (aligned) {
      Fixed(run);
    } else {
      QStringList escaped;
      for (const QString& line : run) {
        escaped.append(line.toHtmlEscaped());
      }
      html_ += QStringLiteral("<p>%1</p>").arg(escaped.join(QStringLiteral("<br>")));
    }
    run.clear();
  }

  // `lines` with their spaces, in the fixed-pitch font at the largest size up
  // to kFixedPoints at which the widest fits; longer lines wrap.
  void Fixed(const QStringList& lines) {
    QFont font(kFixedFamily);
    font.setPointSizeF(kFixedPoints);
    const QFontMetricsF metrics(font, &device_);
    double widest = 0;
    for (const QString& line : lines) {
      widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    double points = kFixedPoints;
    if (widest > text_width_) {
      points = std::max(kLeastFixedPoints, std::floor(2 * kFixedPoints * text_width_ / widest) / 2);
    }
    html_ += QStringLiteral(
                 "<pre style=\"font-family: '%1'; font-size: %2pt; white-space: pre-wrap;\">%3"
                 "</pre>")
                 .arg(kFixedFamily, QString::number(points),
                      lines.join(QLatin1Char('\n')).toHtmlEscaped());
  }

  QPaintDevice& device_;
  double text_width_;
  QSizeF body_;
  SheetPictures& pictures_;
  QString html_;
};

// An exercise that would run over the foot of a page starts on the next
// page: one that fits stays whole, a longer one (the parts of a trellis form)
// keeps its heading and task together above its first picture. Exercises begin at their <h3>
// heading; `document` is laid out as one strip of pages `page_height` high.
void KeepExercisesTogether(QTextDocument& document, double page_height) {
  std::vector<QTextBlock> headings;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() == 3) {
      headings.push_back(block);
    }
  }
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  for (std::size_t i = 0; i < headings.size(); ++i) {
    // Positions move with every break set before: ask the layout each time.
    const double top = layout->blockBoundingRect(headings[i]).top();
    const double bottom = i + 1 < headings.size() ? layout->blockBoundingRect(headings[i + 1]).top()
                                                  : layout->documentSize().height();
    const bool runs_over = std::floor(top / page_height) != std::floor((bottom - 1) / page_height);
    const bool at_page_top = std::fmod(top, page_height) < 1;
    if (runs_over && !at_page_top) {
      QTextBlockFormat format = headings[i].blockFormat();
      format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      QTextCursor(headings[i]).setBlockFormat(format);
      // Qt lays out again only the changed block, leaving the tables after
      // it where they were: all that follows must move.
      const int from = headings[i].position();
      document.markContentsDirty(from, document.characterCount() - from);
    }
  }
}

QString Exercises(int count) {
  return count == 1 ? QStringLiteral("1 Aufgabe") : QStringLiteral("%1 Aufgaben").arg(count);
}

}  // namespace

QByteArray ExerciseSheetPdf(const std::vector<Exercise>& exercises, int level, std::uint64_t seed,
                            SheetPart part) {
  assert(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
         "ExerciseSheetPdf needs a QGuiApplication");
  const bool solutions = part == SheetPart::kSolutions;
  const QString heading = solutions ? QStringLiteral("Lösungen zum Übungsblatt")
                                    : QStringLiteral("Übungsblatt Kanalkodierung");
  const QString seed_text = QStringLiteral("Blatt Nr. %1").arg(seed);

  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  writer.setCreator(QStringLiteral("VITERBI"));
  writer.setTitle(heading);

  // Device pixels from here on: the page is the painter's whole area.
  const double per_mm = writer.resolution() / 25.4;
  const QRectF page(0, 0, writer.width(), writer.height());
  const QRectF body = page.adjusted(kSideMarginMm * per_mm, kTopMarginMm * per_mm,
                                    -kSideMarginMm * per_mm, -kBottomMarginMm * per_mm);

  SheetPictures pictures;
  SheetHtml html(writer, body.size(), pictures);
  html.Heading(heading, QStringLiteral("Stufe %1 · %2 · %3")
                            .arg(level)
                            .arg(seed_text, Exercises(static_cast<int>(exercises.size()))));
  if (!solutions) {
    html.StudentLine();
  }
  int number = 0;
  for (const Exercise& exercise : exercises) {
    html.ExerciseHeading(++number, exercise);
    html.Task(exercise.task);
    if (solutions) {
      html.Solution(exercise, ExercisePictures(exercise, true));
    } else {
      html.Pictures(ExercisePictures(exercise, false));
      html.AnswerLines(exercise.parts);
      html.RoomForWorking();
    }
  }

  QTextDocument document;
  document.documentLayout()->setPaintDevice(&writer);
  // Every image of the sheet is one of its pictures.
  document.documentLayout()->registerHandler(QTextFormat::ImageObject, &pictures);
  document.setDocumentMargin(0);
  QFont text_font(kSansFamily);
  text_font.setPointSizeF(kTextPoints);
  document.setDefaultFont(text_font);
  document.setDefaultStyleSheet(QString::fromLatin1(kStyleSheet));
  document.setHtml(html.Html());
  document.setPageSize(body.size());
  KeepExercisesTogether(document, body.height());
  const int pages = document.pageCount();

  QFont footer_font(kSansFamily);
  footer_font.setPointSizeF(kFooterPoints);
  const QRectF footer(body.left(), page.bottom() - kBottomMarginMm * per_mm, body.width(),
                      (kBottomMarginMm - kFooterFromBottomMm) * per_mm);
  const QString footer_prefix = solutions ? QStringLiteral("Lösungen · ") : QString();

  QPainter painter(&writer);
  for (int index = 0; index < pages; ++index) {
    if (index > 0) {
      writer.newPage();
    }
    // The document is one long strip cut into pages of the body's height.
    painter.save();
    painter.translate(body.left(), body.top() - index * body.height());
    document.drawContents(&painter, QRectF(0, index * body.height(), body.width(), body.height()));
    painter.restore();
    painter.setFont(footer_font);
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("%1%2 · Seite %3 von %4")
                         .arg(footer_prefix, seed_text)
                         .arg(index + 1)
                         .arg(pages));
  }
  painter.end();
  return pdf;
}

}  // namespace viterbi
