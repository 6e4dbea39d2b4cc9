/*
 * Builds push buttons, check boxes and radio buttons at given pixel positions; the Qt parent owns
 * and deletes what is returned.
 */
#include "ui/platform/controls.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace viterbi::platform {

QPushButton* NewButton(QWidget* parent, const QRect& geometry, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  // Qt makes buttons inside a QDialog auto-default, which would let Enter click them.
  button->setAutoDefault(false);
  button->setGeometry(geometry);
  return button;
}

QCheckBox* NewCheckBox(QWidget* parent, const QRect& geometry, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setGeometry(geometry);
  return box;
}

QRadioButton* NewRadioButton(QWidget* parent, const QRect& geometry, const QString& caption) {
  auto* button = new QRadioButton(caption, parent);
  button->setGeometry(geometry);
  return button;
}

}  // namespace viterbi::platform
