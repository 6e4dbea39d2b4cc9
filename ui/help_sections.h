#pragma once

// The sections of the help text (anchors of ui/help/hilfe.html). A window
// opens its own with F1 (platform::SetHelpSection in its constructor); the
// main window's "Hilfe ..." opens kMainWindow.
//
// Further anchors that the text links to: "generatormatrix" (G and the trellis
// table), "kodieren" (encoding with the zero tail), "fehler" (errors by hand),
// "viterbi" (the decoder and the distance), "punktierung" (puncturing and
// erasures), "textcode", "kommandozeile" (viterbi-cli), "tastatur" and
// "darstellung" (the display size, whose links "darstellung:150" choose one).
namespace viterbi::help {

inline constexpr char kContents[] = "inhalt";
inline constexpr char kMainWindow[] = "hauptfenster";
inline constexpr char kPeriodicErrors[] = "periodische-fehler";
inline constexpr char kFreeDistance[] = "freie-distanz";
inline constexpr char kTrellis[] = "trellis";
inline constexpr char kTrialChart[] = "diagramm";
inline constexpr char kCodeProperties[] = "code-eigenschaften";
inline constexpr char kBitErrorRate[] = "bitfehlerrate";
inline constexpr char kExercises[] = "uebungen";

}  // namespace viterbi::help
