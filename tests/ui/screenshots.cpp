// Writes PNG pictures of the windows, the help and the About box, drawn offscreen:
//   ui_screenshots [output folder]
// Each window is drawn under a plain title bar carrying its caption, since an
// offscreen window has no frame of its own.

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>

#include "ui/ber_window.h"
#include "ui/code_pictures_window.h"
#include "ui/code_properties_window.h"
#include "ui/encoder_steps_window.h"
#include "ui/exercise_sheet_window.h"
#include "ui/exercise_window.h"
#include "ui/free_distance_window.h"
#include "ui/help_sections.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/periodic_error_window.h"
#include "ui/platform/application.h"
#include "ui/platform/edit.h"
#include "ui/platform/fonts.h"
#include "ui/platform/help.h"
#include "ui/platform/message_box.h"
#include "ui/platform/progress_dialog.h"
#include "ui/startup.h"
#include "ui/trellis_window.h"
#include "ui/trial_chart_window.h"

namespace {

// In pixels at a scale of 100 %; WithTitleBar multiplies it by the window's device pixel ratio.
constexpr int kTitleBarHeight = 22;

// Configuration for Qt's offscreen platform plugin, which main writes to a file. It describes a
// single screen at the origin and switches off the simulated frame margins.
constexpr char kScreen[] = R"({
  "windowFrameMargins": false,
  "screens": [{"name": "A", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96}]
})";

// At a display size above 100 % (QT_SCALE_FACTOR) the picture has the
// window's device pixels, and the title bar grows with it.
QImage WithTitleBar(QWidget* window) {
  QPixmap client = window->grab();
  const qreal scale = client.devicePixelRatio();
  // The ratio is read first and then reset to 1, so that drawPixmap below paints one pixmap pixel
  // on one image pixel. With the ratio kept, a picture taken at 150 % would be drawn shrunk by
  // that factor.
  client.setDevicePixelRatio(1.0);
  const int bar = qRound(kTitleBarHeight * scale);
  // One pixel of dark border is left at each side and at the bottom; the top border is part of the
  // bar's height. A 760 x 521 window at 100 % gives 762 x 544, and at 150 % the bar takes 33
  // pixels instead of 22.
  QImage image(client.width() + 2, client.height() + bar + 1, QImage::Format_RGB32);
  image.fill(QColor(0x40, 0x40, 0x40));
  QPainter painter(&image);
  // Fills rows 1 to bar - 1, so the bar ends exactly where the client picture begins.
  painter.fillRect(1, 1, image.width() - 2, bar - 1, QColor(0x0A, 0x24, 0x6A));
  painter.setPen(Qt::white);
  painter.setFont(viterbi::platform::WindowFont(qRound(11 * scale), true));
  painter.drawText(QRect(qRound(6 * scale), 1, image.width() - qRound(12 * scale), bar - 1),
                   Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
  painter.drawPixmap(1, bar, client);
  return image;
}

// Shows the window, waits for it and writes its picture. A window that is not exposed in time is
// reported but still drawn, and only a failed write makes the result false. The window stays open,
// so callers hide or close it when they are done with it.
bool Save(QWidget* window, const QDir& folder, const QString& name) {
  window->show();
  if (!QTest::qWaitForWindowExposed(window)) {
    std::fprintf(stderr, "window %s was not exposed\n", qPrintable(name));
  }
  const QString path = folder.filePath(name);
  const bool saved = WithTitleBar(window).save(path);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

}  // namespace

// Takes the pictures in one fixed sequence on a single set of windows, so each section starts from
// the state the one before it left behind. The exit code is 0 only if every attempted picture was
// written, and 1 also if the output folder cannot be made.
int main(int argc, char** argv) {
  // A 1280 x 1024 screen offscreen, large enough for every window at 100 %.
  QTemporaryDir screens;
  // This has to happen before the application object exists, because Qt reads QT_QPA_PLATFORM when
  // it is constructed. Any other platform the caller has chosen is left alone. The temporary
  // folder is declared outside this block, so the file is still there when the plugin loads it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
      qgetenv("QT_QPA_PLATFORM") == QByteArrayLiteral("offscreen")) {
    QFile config(screens.filePath(QStringLiteral("screens.json")));
    if (screens.isValid() && config.open(QIODevice::WriteOnly)) {
      config.write(kScreen);
      // Closing flushes the text to disk before the plugin reads it.
      config.close();
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    } else {
      // Without the file the pictures are still made, on the plugin's default screen.
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
  }
  viterbi::platform::Application application(argc, argv);
  const QString folder_path =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VITERBI_SCREENSHOT_DIR);
  QDir folder;
  // mkpath also creates missing parent folders and succeeds if the folder exists already.
  if (!folder.mkpath(folder_path) || !folder.cd(folder_path)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(folder_path));
    return 1;
  }

  application.SetTitle(QStringLiteral("VITERBI"));
  viterbi::InstallEngineMessageBox();
  // Discards every message. Nobody is there to answer a modal box, which would hold up the
  // sequence.
  viterbi::platform::SetMessagePresenter([](const viterbi::platform::MessageBoxRequest&) {});
  const viterbi::Windows windows = viterbi::CreateWindows(application);
  viterbi::MainWindow* const main_window = windows.main;
  viterbi::PeriodicErrorWindow* const periodic_errors = windows.periodic_errors;

  bool ok = Save(main_window, folder, QStringLiteral("main-window-start.png"));

  // Every control shown: errors injected, puncturing on, one road travelled.
  main_window->inject_errors_->setChecked(true);
  main_window->puncturing_->setChecked(true);
  main_window->source_text_->setText(QStringLiteral("VITERBI"));
  // The order matters: the text becomes information bits, Encode turns these into the received
  // sequence, and only then is there a word to damage and decode.
  main_window->TextToInformation();
  main_window->Encode();
  QString received = main_window->received_sequence_->text();
  // Inverts the fifth bit of the word, which gives the decoder exactly one error to correct.
  received[4] = received[4] == u'0' ? u'1' : u'0';
  main_window->received_sequence_->setText(received);
  main_window->Decode();
  // Save stands before `&& ok` here and below, so an earlier failure never skips a later picture.
  ok = Save(main_window, folder, QStringLiteral("main-window-all.png")) && ok;

  // The trellis of the default decoding with one error: half-way, then with
  // the traced path; and a punctured one with output symbols and erasures.
  main_window->puncturing_->setChecked(false);
  main_window->source_text_->setText(QStringLiteral("VITERBI"));
  main_window->TextToInformation();
  main_window->Encode();
  // Put in after Encode, which fills this field itself and would overwrite the damaged word.
  main_window->received_sequence_->setText(received);
  main_window->ShowTrellis();
  if (main_window->trellis_window() != nullptr) {
    main_window->trellis_window()->step_slider_->setValue(9);
    ok = Save(main_window->trellis_window(), folder, QStringLiteral("trellis-step.png")) && ok;
    main_window->trellis_window()->GoToEnd();
    ok = Save(main_window->trellis_window(), folder, QStringLiteral("trellis.png")) && ok;
    // The figure "Bild speichern ..." writes of it.
    const QString figure = folder.filePath(QStringLiteral("trellis-figure.png"));
    // SaveImage writes the file itself rather than going through Save, so its outcome is printed
    // and added to `ok` here.
    const bool saved = main_window->trellis_window()->SaveImage(figure) ==
                       viterbi::TrellisWindow::SaveResult::kSaved;
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(figure));
    ok = saved && ok;
    // Maximised on a 1280 x 1024 screen, then zoomed out to fit.
    viterbi::TrellisWindow* trellis = main_window->trellis_window();
    // Remembered so that FitToView below works on the designed size and not on the enlarged one.
    const QSize designed = trellis->size();
    trellis->resize(1280, 1000);
    ok = Save(trellis, folder, QStringLiteral("trellis-maximised.png")) && ok;
    trellis->resize(designed);
    trellis->FitToView();
    ok = Save(trellis, folder, QStringLiteral("trellis-fitted.png")) && ok;
    trellis->CloseWindow();
  }
  // The three rows hold four ones in six places, so four of every six code bits are sent. The
  // remaining two reach the decoder as erasures.
  main_window->puncturing_->setChecked(true);
  main_window->puncturing_rows_[0]->setText(QStringLiteral("11"));
  main_window->puncturing_rows_[1]->setText(QStringLiteral("10"));
  main_window->puncturing_rows_[2]->setText(QStringLiteral("01"));
  main_window->Encode();
  main_window->ShowTrellis();
  if (main_window->trellis_window() != nullptr) {
    main_window->trellis_window()->show_symbols_->setChecked(true);
    main_window->trellis_window()->step_slider_->setValue(12);
    ok = Save(main_window->trellis_window(), folder, QStringLiteral("trellis-punctured.png")) && ok;
    main_window->trellis_window()->CloseWindow();
  }
  // A single column of ones drops no bit, so the pattern above does not carry over to later
  // pictures.
  main_window->puncturing_rows_[0]->setText(QStringLiteral("1"));
  main_window->puncturing_rows_[1]->setText(QStringLiteral("1"));
  main_window->puncturing_rows_[2]->setText(QStringLiteral("1"));
  main_window->hide();

  ok = Save(periodic_errors, folder, QStringLiteral("periodic-errors.png")) && ok;
  main_window->puncturing_->setChecked(false);  // the default code for the run and its chart
  periodic_errors->Run();                       // "Go" with the defaults
  ok = Save(periodic_errors, folder, QStringLiteral("periodic-errors-run.png")) && ok;
  {
    // The dialog of a long run, presented at once.
    const viterbi::platform::ProgressTiming timing = viterbi::platform::SetProgressTiming(
        {std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    viterbi::platform::ProgressDialog progress(periodic_errors,
                                               QStringLiteral("Periodische Fehler"),
                                               QStringLiteral("Versuche werden durchgeführt ..."));
    progress.Update(600, 1400);
    // The dialog's widget is not held here, so it is found as the active modal one. It must be
    // drawn inside this block, as `progress` is destroyed at its end.
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      ok = Save(dialog, folder, QStringLiteral("progress.png")) && ok;
    }
    viterbi::platform::SetProgressTiming(timing);
  }
  periodic_errors->ShowChart();  // "Diagramm ..." of that run
  if (viterbi::TrialChartWindow* chart = periodic_errors->trial_chart_window()) {
    ok = Save(chart, folder, QStringLiteral("trial-chart.png")) && ok;
    chart->CloseWindow();
  }
  periodic_errors->hide();
  ok = Save(windows.free_distance, folder, QStringLiteral("free-distance.png")) && ok;
  windows.free_distance->hide();

  // The code properties of the K = 7 code punctured to rate 3/4, chosen from the library.
  main_window->ShowCodeProperties();
  if (viterbi::CodePropertiesWindow* properties = main_window->code_properties_window()) {
    // The search does not stop at a match, so the last entry containing the text ends up as the
    // current row.
    for (int i = 0; i < properties->known_codes_->count(); ++i) {
      if (properties->known_codes_->item(i)->text().contains(QStringLiteral("Rate 3/4"))) {
        properties->known_codes_->setCurrentRow(i);
      }
    }
    // Works on the current row, hence after the loop.
    properties->ApplyKnownCode();
    ok = Save(properties, folder, QStringLiteral("code-properties.png")) && ok;
    properties->CloseWindow();
  }
  // The bit error rate of the K = 7 rate-1/3 code (133, 145, 175): 0 to 6 dB.
  main_window->SetCode(viterbi::CodeRows{{"1011011", "1100101", "1111101"}});
  main_window->ShowBitErrorRate();
  if (viterbi::BerWindow* ber = main_window->ber_window()) {
    // Taken before Start, to show the chart without a curve.
    ok = Save(ber, folder, QStringLiteral("bit-error-rate-empty.png")) && ok;
    ber->to_->setText(QStringLiteral("6"));
    ber->max_bits_->setText(QStringLiteral("2000000"));
    ber->Start();
    QCoreApplication::processEvents();  // the chart lays its legend out from the event loop
    ok = Save(ber, folder, QStringLiteral("bit-error-rate.png")) && ok;
    ber->CloseWindow();
  }
  // A decoding exercise with one wrong path metric, checked; then the sheet window.
  main_window->ShowExercises();
  if (viterbi::ExerciseWindow* exercises = main_window->exercise_window()) {
    exercises->ShowExercise({viterbi::ExerciseKind::kDecode, 2, 7});
    const std::vector<viterbi::AnswerPart>& parts = exercises->Shown().parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      std::string answer = parts[i].Expected();
      if (i == 2) {
        // Alters the last digit and keeps the length: "12" becomes "13", while "19" becomes "18",
        // because '9' + 1 would not be a digit.
        answer.back() = answer.back() == '9' ? '8' : static_cast<char>(answer.back() + 1);
      }
      exercises->answers_[i]->setText(QString::fromStdString(answer));
    }
    exercises->CheckAnswer();
    ok = Save(exercises, folder, QStringLiteral("exercises.png")) && ok;
    exercises->OpenSheet();
    if (viterbi::ExerciseSheetWindow* sheet = exercises->sheet_window()) {
      ok = Save(sheet, folder, QStringLiteral("exercise-sheet.png")) && ok;
      // The windows opened from another one are closed before it, here and with the pictures
      // below.
      sheet->CloseWindow();
    }
    exercises->CloseWindow();
  }
  // The pictures of the K = 3 code (7, 5, 3), and its circuit encoding 1011 at
  // the first tail bit.
  main_window->SetCode(viterbi::CodeRows{{"111", "101", "011"}});
  main_window->ShowCodeProperties();
  if (viterbi::CodePropertiesWindow* properties = main_window->code_properties_window()) {
    properties->ShowCircuit();
    if (viterbi::CodePicturesWindow* pictures = properties->pictures_window()) {
      ok = Save(pictures, folder, QStringLiteral("code-circuit.png")) && ok;
      // The first picture shows the circuit; the same window is then switched to its other tab.
      pictures->pictures_->setCurrentIndex(viterbi::CodePicturesWindow::kStateDiagramTab);
      ok = Save(pictures, folder, QStringLiteral("code-state-diagram.png")) && ok;
      pictures->CloseWindow();
    }
    properties->CloseWindow();
  }
  main_window->information_->setText(QStringLiteral("1011"));
  main_window->ShowEncoderSteps();
  if (viterbi::EncoderStepsWindow* steps = main_window->encoder_steps_window()) {
    // Steps 1 to 4 take in the bits of 1011, so step 5 is the first of the two tail bits that K =
    // 3 needs.
    steps->GoToStep(5);
    ok = Save(steps, folder, QStringLiteral("encoder-steps.png")) && ok;
    steps->CloseWindow();
  }
  // The help as "Hilfe ..." opens it, at the main window's section.
  viterbi::platform::OpenHelp(QString::fromLatin1(viterbi::help::kMainWindow));
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* help = qobject_cast<viterbi::HelpWindow*>(window)) {
      ok = Save(help, folder, QStringLiteral("help.png")) && ok;
      help->hide();
    }
  }
  main_window->hide();

  // Built directly, since the presenter installed above would drop the request. Save uses show(),
  // which returns at once, where exec() would wait for a button. The pointer owns the box.
  const std::unique_ptr<QMessageBox> about(viterbi::platform::BuildMessageBox(
      {QStringLiteral("Leistungsnachweis, WS 07/08\nFaltungskodierer VITERBI\nQuorvin Tallek"),
       QStringLiteral("Kanalkodierung"),
       viterbi::platform::kMbOk | viterbi::platform::kMbIconInformation}));
  ok = Save(about.get(), folder, QStringLiteral("about.png")) && ok;
  about->hide();

  // Comes last, as none of the window pointers taken above is used after it.
  application.ReleaseForms();
  return ok ? 0 : 1;
}
