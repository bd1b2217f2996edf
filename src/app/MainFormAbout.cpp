// The home-page label of the title strip and the two pictures of the about page.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/FormHelpers.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"

using formhelpers::Decimal;
using formhelpers::SetCaption;

void TMainForm::Label1Click() {}
void TMainForm::RxGIFAnimator1Click() {}
void TMainForm::RxGIFAnimator2Click() {}
void TMainForm::RxGIFAnimator2FrameChanged() {}
