// The generation run behind the Generate button.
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

void TMainForm::btn_GenerateBDFClick() {}
