/*
 * Shows one HTML page from Qt's resources in a browser and moves between its sections through the
 * fragment of the address. The constructor builds and wires the controls; afterwards the browser's
 * source and history hold the place shown, which Section() reads back. Followed links, the
 * contents button and ShowSection all end in setSource, so one history serves them and drives the
 * two history buttons.
 */
#include "ui/help_window.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

#include "ui/help_sections.h"
#include "ui/platform/controls.h"
#include "ui/platform/display_scale.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
#include "ui/platform/help.h"

// The help text is linked from a static library: its resources are
// registered by hand (outside any namespace, as Qt requires).
static void RegisterHelpText() {
  Q_INIT_RESOURCE(help);
}

namespace viterbi {

namespace {

constexpr QSize kMinimumSize(420, 300);

}  // namespace

HelpWindow::HelpWindow()
    : Form(QStringLiteral("Hilfe zu VITERBI"), QSize(680, 560), QPoint(300, 130),
           platform::BorderIcons::kCloseButton) {
  // Has to precede the first setSource: the qrc: address finds nothing until the resources are
  // registered.
  RegisterHelpText();
  AllowResizing(kMinimumSize);

  // The rectangles are empty because the layouts below place the buttons, which lets them follow a
  // resize.
  contents_button_ = platform::NewButton(this, QRect(), QStringLiteral("Inhalt"));
  back_button_ = platform::NewButton(this, QRect(), QStringLiteral("Zurück"));
  forward_button_ = platform::NewButton(this, QRect(), QStringLiteral("Vor"));
  browser_ = new QTextBrowser(this);
  browser_->setFont(platform::WindowFont(13));  // a size for reading a page of text
  // Links go to their section, except "darstellung:150", which chooses a
  // display size.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  close_button_ = platform::NewButton(this, QRect(), QStringLiteral("Close"));
  // Nothing has been visited yet; the availability signals connected below take over once there is
  // a history.
  back_button_->setEnabled(false);
  forward_button_->setEnabled(false);

  auto* navigation = new QHBoxLayout;
  navigation->addWidget(contents_button_);
  navigation->addWidget(back_button_);
  navigation->addWidget(forward_button_);
  navigation->addStretch();
  auto* closing = new QHBoxLayout;
  closing->addStretch();
  closing->addWidget(close_button_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(navigation);
  layout->addWidget(browser_, 1);
  layout->addLayout(closing);

  platform::SetHelpSection(this, QString::fromLatin1(help::kContents));
  SetEscapeAction([this] { close(); });

  connect(contents_button_, &QPushButton::clicked, this, [this] {
    platform::RunHandler(
        [this] { browser_->setSource(SectionUrl(QString::fromLatin1(help::kContents))); });
  });
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    platform::RunHandler([this, url] {
      // "darstellung:150" has the path "150", so percent is 150; a path that is no number becomes
      // 0. Such a link returns before setSource and leaves the history alone.
      if (url.scheme() == QLatin1String("darstellung")) {
        if (const int percent = url.path().toInt(); platform::IsScaleStep(percent)) {
          platform::ChooseScale(percent);
        }
        return;
      }
      // A link such as "#trellis" is relative; resolved against the current address it becomes
      // qrc:/help/hilfe.html#trellis.
      browser_->setSource(browser_->source().resolved(url));
    });
  });
  connect(back_button_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_button_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_button_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_button_, &QPushButton::setEnabled);
  connect(close_button_, &QPushButton::clicked, this, &QWidget::close);
}

QUrl HelpWindow::SectionUrl(const QString& section) {
  QUrl url(QStringLiteral("qrc:/help/hilfe.html"));
  if (!section.isEmpty()) {
    url.setFragment(section);
  }
  return url;
}

void HelpWindow::FormCreate() {
  PlaceOnMonitor();
}

void HelpWindow::ShowSection(const QString& section) {
  show();
  raise();
  activateWindow();
  // The first section shown starts the history: "Zurück" has nowhere to go.
  const bool first = browser_->source().isEmpty();
  // From here on source() is not empty, so `first` has to be read before this call.
  browser_->setSource(SectionUrl(section));
  if (first) {
    browser_->clearHistory();
  }
}

QString HelpWindow::Section() const {
  return browser_->source().fragment();
}

}  // namespace viterbi
