#pragma once

#include <QRect>
#include <QString>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace viterbi::platform {

// Standard controls placed at pixel positions of their window's client area.
// Their click events are Qt's: QPushButton::clicked for a button;
// QAbstractButton::toggled for a check box or radio button, which comes on
// every change of the checked state, by the user or by setChecked (connect
// with ConnectHandler, handler.h; a radio button's handler usually acts only
// when it has become checked). Radio buttons of one parent form one group.

QPushButton* NewButton(QWidget* parent, const QRect& geometry, const QString& caption);
QCheckBox* NewCheckBox(QWidget* parent, const QRect& geometry, const QString& caption);
QRadioButton* NewRadioButton(QWidget* parent, const QRect& geometry, const QString& caption = {});

}  // namespace viterbi::platform
