#include "app/FontSetupPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>
#include <initializer_list>
#include <optional>

#include "app/Anchors.h"
#include "app/BitmapViews.h"
#include "app/Dialogs.h"
#include "app/FaceFile.h"
#include "app/FormHelpers.h"
#include "app/PreviewRows.h"
#include "app/SpinEdit.h"
#include "app/UiFonts.h"
#include "bdf/CharacterSets.h"
#include "core/FamilyName.h"
#include "platform/CodePage.h"
#include "platform/FontMatcher.h"
#include "platform/Process.h"
#include "platform/TextEngine.h"
#include "platform/TextFile.h"
#include "raster/Rasterizer.h"

using namespace formhelpers;

namespace {

// The bitmap preview, alone or above the terminal font's group, which ends above the output
// directory's row.
// The window stands taller than the page's design by the group's last two rows, so the
// preview keeps 66 pixels above the group at the window's start-up size.
constexpr QRect kPreview{216, 264, 345, 150};
constexpr QRect kPreviewAboveCellFontGroup{216, 264, 345, 10};
constexpr QRect kCellFontGroup{216, 278, 345, 136};

// The characters box's entries and the named sets they stand for; the last one chooses a
// text file, which then stands before it.
struct CharacterChoice {
  const char* Caption;
  const char* Set;
};
constexpr CharacterChoice kCharacterChoices[] = {
    {"전부", ""},     {"KS X 1001", "ksx1001"}, {"라틴", "latin"},  {"그리스·키릴", "greek-cyrillic"},
    {"가나", "kana"}, {"한자", "hanja"},        {"선·블록", "box"}, {"파일에서...", "choose"},
};

// A caption label and its value label, in one row of an information panel.
struct LabelPair {
  QLabel*& Caption;
  QLabel*& Value;
  const char* Text;
};

void BuildInfoRows(QGroupBox* group, std::initializer_list<LabelPair> rows, int valueX) {
  int y = 20;
  for (const LabelPair& row : rows) {
    row.Caption = NewLabel(group, QString::fromUtf8(row.Text), 16, y);
    row.Value = NewLabel(group, kNone, valueX, y);
    y += 16;
  }
}

// The seven value labels of one information panel, in the order of FontMetrics.
void ShowMetricLabels(std::initializer_list<QLabel*> labels, const tarvik::FontMetrics& m) {
  // The order here must match the order in which ShowMinPanel and ShowMaxPanel list their labels,
  // since nothing but position ties a label to its number. The list may not be longer than this
  // array: the loop advances `value` once per label and has no other stop.
  const int32_t values[] = {m.Ascent,          m.Descent,      m.Height,      m.InternalLeading,
                            m.ExternalLeading, m.AveCharWidth, m.MaxCharWidth};
  const int32_t* value = values;
  for (QLabel* label : labels) SetCaption(label, Decimal(*value++));
}

// The colour goes into a copy of the label's palette, so its other roles stay as they were.
// Resizing comes last because the size hint depends on the font just set; a label left at its old
// size would cut a larger font.
void ShowPreviewFont(QLabel* preview, const tarvik::LogicalFont& font) {
  preview->setFont(ToQFont(font));
  QPalette palette = preview->palette();
  palette.setColor(QPalette::WindowText, ToQColor(font.Color));
  preview->setPalette(palette);
  preview->adjustSize();
}

}  // namespace

FontSetupPage::FontSetupPage(tarvik::MetricsProbe& probe, tarvik::Rasterizer& raster, DialogService& dialogs,
                             int screenDpi, QWidget* parent)
    : QWidget(parent), probe_(probe), raster_(raster), dialogs_(dialogs), screenDpi_(screenDpi) {
  dialogFont_.Name = "굴림";
  dialogFont_.Height = -12;
  dialogFont_.CharSet = tarvik::kHangeulCharset;
  // The previews start with the window's own font.
  minTestFont_ = dialogFont_;
  maxTestFont_ = dialogFont_;
  browseCaption_ = QStringLiteral("BDF 파일의 저장 경로 선택");
  resize(kPageDesignSize);
  anchors_ = new Anchors(this, kPageDesignSize);
  BuildNameAndInfoPanels();
  BuildFontSizeGroup();
  BuildStyleAndPreviews();
  BuildActionColumn();
  BuildPreviewAndFolder();
  BuildCellFontGroup();
  NameControls();
  SetTabOrder();
  ConnectHandlers();
}

QList<QWidget*> FontSetupPage::ReadingOrder() const {
  QList<QWidget*> order = {ed_FontName,
                           // The size and style column.
                           rb_Size, se_SizeMin, se_SizeMax, rb_Height, se_HeightMin, se_HeightMax,
                           cb_Encoding, cbx_Bold, cbx_Italic, cbx_ASCII_00_1F, cb_Hinting,
                           // The action column.
                           btn_SelectFont, cbx_FixedPitchOnly, cbx_Alphabet, cbx_Hangul, cbx_Unicode,
                           btn_SelectSavePath, btn_GenerateBDF,
                           // The rows under them.
                           ed_FontTest, sa_Preview, cb_Characters, btn_SelectLatinFace, btn_ClearLatinFace,
                           lw_FallbackFaces, btn_AddFallbackFace, btn_RemoveFallbackFace, rb_AmbiguousNarrow,
                           rb_AmbiguousWide, cbx_DrawLineGlyphs, ed_SavePath, cb_Zoom, btn_OpenFontFile};
  // Any other focusable control, top to bottom and left to right.
  QList<QWidget*> others;
  for (QWidget* w : findChildren<QWidget*>()) {
    if (order.contains(w) || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
    bool inside = false;  // a part of a listed control (a spin box's editor, the scroll area's view)
    for (QWidget* listed : order) inside = inside || listed->isAncestorOf(w);
    if (!inside) others << w;
  }
  const auto place = [this](const QWidget* w) { return w->mapTo(this, QPoint(0, 0)); };
  std::stable_sort(others.begin(), others.end(), [&](const QWidget* a, const QWidget* b) {
    const QPoint pa = place(a), pb = place(b);
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  return order + others;
}

void FontSetupPage::SetTabOrder() {
  const QList<QWidget*> order = ReadingOrder();
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  // Tab enters the unit choice at the chosen unit, as in a dialog's radio group; the arrows
  // move between the two.
  const auto tabToChosenUnit = [this] {
    for (QRadioButton* unit : {rb_Size, rb_Height})
      unit->setFocusPolicy(unit->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  };
  for (QRadioButton* unit : {rb_Size, rb_Height})
    connect(unit, &QRadioButton::toggled, this, tabToChosenUnit);
  tabToChosenUnit();
}

void FontSetupPage::BuildNameAndInfoPanels() {
  lb_ChangeFontName = NewLabel(this, QStringLiteral("글꼴명 : 영문으로 적어야 합니다."), 8, 8);
  ed_FontName = new QLineEdit(this);
  ed_FontName->setGeometry(8, 24, 201, 23);

  // The face name has a line of its own, the whole width of the panel: a long name
  // ("NanumGothicCoding") does not fit beside its caption.
  gb_PitchInfo = new QGroupBox(QStringLiteral("글꼴 기본 정보"), this);
  gb_PitchInfo->setGeometry(8, 56, 201, 80);
  lb_FontName0 = NewLabel(gb_PitchInfo, QStringLiteral("글꼴명 :"), 16, 20);
  lb_FontName = NewLabel(gb_PitchInfo, kNone, 24, 36);
  lb_Pitch0 = NewLabel(gb_PitchInfo, QStringLiteral("글꼴의 폭 :"), 16, 56);
  lb_Pitch = NewLabel(gb_PitchInfo, QStringLiteral("가변폭"), 88, 56);
  KeepRightOf(lb_Pitch, lb_Pitch0);

  gb_MinFontInfo = new QGroupBox(QStringLiteral("글꼴 크기 상세 정보 - 최소"), this);
  gb_MinFontInfo->setGeometry(8, 144, 201, 156);
  BuildInfoRows(gb_MinFontInfo,
                {{lb_Size0, lb_Size, "Size :"},
                 {lb_Ascent0, lb_Ascent, "Ascent :"},
                 {lb_Descent0, lb_Descent, "Descent :"},
                 {lb_Height0, lb_Height, "Height :"},
                 {lb_InternalLeading0, lb_InternalLeading, "InternalLeading :"},
                 {lb_ExternalLeading0, lb_ExternalLeading, "ExternalLeading :"},
                 {lb_AveCharWidth0, lb_AveCharWidth, "AveCharWidth :"},
                 {lb_MaxCharWidth0, lb_MaxCharWidth, "MaxCharWidth :"}},
                132);
  gb_MaxFontInfo = new QGroupBox(QStringLiteral("글꼴 크기 상세 정보 - 최대"), this);
  gb_MaxFontInfo->setGeometry(8, 308, 201, 156);
  BuildInfoRows(gb_MaxFontInfo,
                {{lb_Size00, lb_Size2, "Size :"},
                 {lb_Ascent00, lb_Ascent2, "Ascent :"},
                 {lb_Descent00, lb_Descent2, "Descent :"},
                 {lb_Height00, lb_Height2, "Height :"},
                 {lb_InternalLeading00, lb_InternalLeading2, "InternalLeading :"},
                 {lb_ExternalLeading00, lb_ExternalLeading2, "ExternalLeading :"},
                 {lb_AveCharWidth00, lb_AveCharWidth2, "AveCharWidth :"},
                 {lb_MaxCharWidth00, lb_MaxCharWidth2, "MaxCharWidth :"}},
                132);
  // Size and Height are the two units that the radio buttons of the size group offer, so their
  // captions stand out in both panels.
  for (QLabel* label : {lb_Size0, lb_Height0, lb_Size00, lb_Height00}) Underline(label);
}

void FontSetupPage::BuildFontSizeGroup() {
  gb_FontSize = new QGroupBox(QStringLiteral("글꼴 크기"), this);
  gb_FontSize->setGeometry(216, 8, 217, 169);
  rb_Size = NewRadioButton(gb_FontSize, QStringLiteral("크기(&Size) :"), {16, 24, 97, 21}, true);
  rb_Height = NewRadioButton(gb_FontSize, QStringLiteral("높이(&Height) :"), {16, 72, 105, 21}, false);

  const auto rangeLabel = [this](const char* text, int y) {
    auto* label = new QLabel(QString::fromUtf8(text), gb_FontSize);
    label->setGeometry(120, y, 25, 21);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
  };
  lb_SizeMin0 = rangeLabel("최소", 24);
  lb_SizeMax0 = rangeLabel("최대", 48);
  lb_HeightMin0 = rangeLabel("최소", 72);
  lb_HeightMax0 = rangeLabel("최대", 96);

  se_SizeMin = NewSpinEdit(gb_FontSize, {152, 24, 49, 21}, 8, 72, 9, false, 2, true);
  se_SizeMax = NewSpinEdit(gb_FontSize, {152, 48, 49, 21}, 9, 72, 9, false, 2, true);
  se_HeightMin = NewSpinEdit(gb_FontSize, {152, 72, 49, 21}, 11, 96, 12, true, 0, false);
  se_HeightMax = NewSpinEdit(gb_FontSize, {152, 96, 49, 21}, 12, 96, 12, false, 0, false);
  for (SpinEdit* spin : {se_SizeMin, se_SizeMax, se_HeightMin, se_HeightMax}) {
    spin->setFont(UiFont("굴림", 12));
  }
  // Sizes never pass 72 points nor heights 96 pixels, even when a box's bounds meet
  // (the maximum size at 72..72 reads as "no limit").
  se_SizeMin->SetCeiling(kLargestSize);
  se_SizeMax->SetCeiling(kLargestSize);
  se_HeightMin->SetCeiling(kLargestHeight);
  se_HeightMax->SetCeiling(kLargestHeight);

  // Under its unit's caption, left of the maximum height.
  cbx_PixelSizes = NewCheckBox(gb_FontSize, QStringLiteral("픽셀 크기로"), {16, 96, 84, 21});
  cbx_PixelSizes->setToolTip(
      QStringLiteral("높이마다 꼭 그 픽셀 크기(em)로 글꼴을 만듭니다. 파일 이름은 크기 뒤에 px가 "
                     "붙습니다(예: NAME16pxe.bdf).\n끄면 높이는 가장 가까운 포인트 크기로 바뀝니다."));
  cbx_PixelSizes->setEnabled(false);

  lb_HanEncoding = new QLabel(QStringLiteral("한글 인코딩 :"), gb_FontSize);
  lb_HanEncoding->setGeometry(8, 128, 72, 21);
  lb_HanEncoding->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  cb_Encoding = new QComboBox(gb_FontSize);
  cb_Encoding->setGeometry(80, 128, 129, 21);
  cb_Encoding->addItems({QStringLiteral("ksc5601.1987-0"), QStringLiteral("ksc5601.1987-1")});
  cb_Encoding->setCurrentIndex(0);
  FitSizeGroup();
}

// The captions of the size group take the room their texts need; the spin boxes and the
// encoding list move right as far as that, staying inside the group.
void FontSetupPage::FitSizeGroup() {
  for (QWidget* unit : std::initializer_list<QWidget*>{rb_Size, rb_Height, cbx_PixelSizes}) WidenToText(unit);
  for (QLabel* label : {lb_SizeMin0, lb_SizeMax0, lb_HeightMin0, lb_HeightMax0}) {
    KeepRightOf(label, rb_Size, 2);
    KeepRightOf(label, rb_Height, 2);
    KeepRightOf(label, cbx_PixelSizes, 2);
    label->resize(qMax(label->width(), label->sizeHint().width()), label->height());
  }
  for (SpinEdit* spin : {se_SizeMin, se_SizeMax, se_HeightMin, se_HeightMax})
    for (QLabel* label : {lb_SizeMin0, lb_SizeMax0, lb_HeightMin0, lb_HeightMax0})
      KeepRightOf(spin, label, 4);
  lb_HanEncoding->adjustSize();
  lb_HanEncoding->resize(lb_HanEncoding->width(), 21);
  const int right = GroupContents(gb_FontSize).right();
  KeepRightOf(cb_Encoding, lb_HanEncoding, 4);
  // The list shows "ksc5601.1987-0" whole: where the caption leaves too little room, it
  // says less ("인코딩 :", the group being the font's).
  if (right - cb_Encoding->x() + 1 < cb_Encoding->sizeHint().width()) {
    lb_HanEncoding->setText(QStringLiteral("인코딩 :"));
    lb_HanEncoding->setToolTip(QStringLiteral("한글 인코딩"));
    lb_HanEncoding->adjustSize();
    lb_HanEncoding->resize(lb_HanEncoding->width(), 21);
    cb_Encoding->move(lb_HanEncoding->x() + lb_HanEncoding->width() + 4, cb_Encoding->y());
  }
  cb_Encoding->resize(right - cb_Encoding->x() + 1, cb_Encoding->height());
  const int inside = GroupContents(gb_FontSize).right();
  for (QWidget* w :
       std::initializer_list<QWidget*>{se_SizeMin, se_SizeMax, se_HeightMin, se_HeightMax, cb_Encoding})
    if (w->geometry().right() > inside) w->resize(inside - w->x() + 1, w->height());
}

bool FontSetupPage::MakesPixelSizes() const { return rb_Height->isChecked() && cbx_PixelSizes->isChecked(); }
int FontSetupPage::RunSizeMin() const { return (MakesPixelSizes() ? se_HeightMin : se_SizeMin)->Value(); }
int FontSetupPage::RunSizeMax() const { return (MakesPixelSizes() ? se_HeightMax : se_SizeMax)->Value(); }

void FontSetupPage::BuildStyleAndPreviews() {
  gb_FontStyle = new QGroupBox(QStringLiteral("글꼴 스타일"), this);
  gb_FontStyle->setGeometry(216, 184, 105, 49);
  cbx_Bold = NewCheckBox(gb_FontStyle, QStringLiteral("가"), {16, 16, 41, 17});
  cbx_Bold->setFont(UiFont("굴림", 12, /*bold=*/true));
  cbx_Bold->setToolTip(QStringLiteral("굵게"));
  cbx_Italic = NewCheckBox(gb_FontStyle, QStringLiteral("가"), {56, 16, 41, 17});
  cbx_Italic->setFont(UiFont("굴림", 12, /*bold=*/false, /*italic=*/true));
  cbx_Italic->setToolTip(QStringLiteral("기울임꼴"));

  // The two "가" boxes stand inside the group's frame, below its title.
  const QRect inside = GroupContents(gb_FontStyle);
  for (QCheckBox* box : {cbx_Bold, cbx_Italic})
    box->move(box->x(), inside.top() + qMax(0, (inside.height() - box->height()) / 2));

  // Between the style group and the button column, as wide as its caption.
  cbx_ASCII_00_1F = NewCheckBox(this, QStringLiteral("ASCII 00 ~ 1F"), {328, 192, 110, 17});
  WidenToText(cbx_ASCII_00_1F);
  cbx_ASCII_00_1F->move(qMin(328, 440 - 4 - cbx_ASCII_00_1F->width()), 192);
  // Under the ASCII box, between the style group and the Generate button.
  lb_Hinting = new QLabel(QStringLiteral("힌팅:"), this);
  lb_Hinting->setGeometry(cbx_ASCII_00_1F->x(), 212, 30, 21);
  WidenToText(lb_Hinting);
  lb_Hinting->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  cb_Hinting = new QComboBox(this);
  const int comboLeft = lb_Hinting->x() + lb_Hinting->width() + 2;
  cb_Hinting->setGeometry(comboLeft, 212, 440 - 4 - comboLeft, 21);
  // In the order of tarvik::HintingMode, then each again with the embedded bitmaps left aside.
  cb_Hinting->addItems({QStringLiteral("글꼴"), QStringLiteral("자동"), QStringLiteral("없음"),
                        QStringLiteral("글꼴,윤곽"), QStringLiteral("자동,윤곽"),
                        QStringLiteral("없음,윤곽")});
  cb_Hinting->setCurrentIndex(0);
  cb_Hinting->setToolTip(
      QStringLiteral("글꼴: 글꼴의 힌팅 / 자동: FreeType 자동 힌팅 / 없음: 힌팅 없이\n"
                     ",윤곽: 글꼴에 든 비트맵(내장 비트맵)을 쓰지 않고 윤곽선만 그립니다"));
  lb_Hinting->setBuddy(cb_Hinting);

  ed_FontTest = new QLineEdit(QStringLiteral("다람쥐 헌 쳇바퀴에 타고파 The quick fox 0123"), this);
  ed_FontTest->setGeometry(216, 240, 345, 20);
  anchors_->Add(ed_FontTest, Anchors::Left | Anchors::Top | Anchors::Right);
  lb_MinFontTest = NewLabel(this, QString(), 216, 272);
  lb_MaxFontTest = NewLabel(this, QString(), 216, 288);
}

void FontSetupPage::BuildActionColumn() {
  btn_SelectFont = NewButton(this, QStringLiteral("글꼴 선택하기(&F)"), {440, 16, 121, 41});
  cbx_FixedPitchOnly = NewCheckBox(this, QStringLiteral("고정폭 글꼴만 보기"), {440, 64, 135, 17});
  // The three kinds of font, one under the other, between the pitch filter and the
  // output-directory button.
  cbx_Alphabet = NewCheckBox(this, QStringLiteral("영문 글꼴 생성하기"), {440, 82, 135, 17}, true);
  cbx_Hangul = NewCheckBox(this, QStringLiteral("한글 글꼴 생성하기"), {440, 99, 135, 17});
  cbx_Unicode = NewCheckBox(this, QStringLiteral("유니코드 글꼴 생성하기"), {440, 116, 145, 17});
  cbx_Unicode->resize(cbx_Unicode->sizeHint().width(), 17);  // its caption is the longest of the column
  btn_SelectSavePath = NewButton(this, QStringLiteral("BDF 저장 경로(&D)"), {440, 136, 121, 41});
  btn_GenerateBDF = NewButton(this, QStringLiteral("BDF 생성(&Go!)"), {440, 184, 121, 49});
  btn_GenerateBDF->setFont(UiFont("굴림", 12, /*bold=*/true));
}

// Between the preview and the output directory, across the right part of the page: shown
// while the Unicode font is asked for, since only a Unicode font becomes a terminal's cell
// font; the preview gives up the rows it takes.
void FontSetupPage::BuildCellFontGroup() {
  gb_CellFont = new QGroupBox(QStringLiteral("터미널 글꼴 (유니코드)"), this);
  gb_CellFont->setGeometry(kCellFontGroup);
  anchors_->Add(gb_CellFont, Anchors::Left | Anchors::Bottom);
  const QRect inside = GroupContents(gb_CellFont);
  const int row0 = inside.top() + 2;
  const int row1 = row0 + 28;
  const int rowFallback = row1 + 28;
  const int row2 = rowFallback + 28;

  lb_Characters = new QLabel(QStringLiteral("담을 글자 :"), gb_CellFont);
  lb_Characters->setGeometry(inside.left() + 4, row0, 60, 21);
  WidenToText(lb_Characters);
  lb_Characters->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  cb_Characters = new QComboBox(gb_CellFont);
  for (const CharacterChoice& choice : kCharacterChoices)
    cb_Characters->addItem(QString::fromUtf8(choice.Caption), QString::fromLatin1(choice.Set));
  // A long file name does not widen the box: it is shortened there, whole in the tool tip.
  cb_Characters->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
  cb_Characters->setGeometry(lb_Characters->x() + lb_Characters->width() + 6, row0,
                             cb_Characters->sizeHint().width() + 40, 21);
  cb_Characters->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cb_Characters->setMinimumContentsLength(6);
  cb_Characters->setToolTip(QStringLiteral(
      "유니코드 글꼴에 담을 글자: 전부(글꼴에 있는 모든 문자) 또는 고른 묶음, UTF-8 텍스트 파일의 "
      "글자(공백은 늘 담습니다)"));
  lb_Characters->setBuddy(cb_Characters);

  lb_LatinFace = new QLabel(QStringLiteral("영문 글꼴 :"), gb_CellFont);
  lb_LatinFace->setGeometry(inside.left() + 4, row1, 60, 23);
  WidenToText(lb_LatinFace);
  lb_LatinFace->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  btn_ClearLatinFace = NewButton(gb_CellFont, QStringLiteral("지우기"), {0, row1, 0, 23});
  btn_ClearLatinFace->resize(btn_ClearLatinFace->sizeHint().width(), 23);
  btn_ClearLatinFace->move(inside.right() - 4 - btn_ClearLatinFace->width() + 1, row1);
  btn_ClearLatinFace->setToolTip(QStringLiteral("영문도 선택한 글꼴로 그립니다"));
  const int buttonLeft = lb_LatinFace->x() + lb_LatinFace->width() + 6;
  btn_SelectLatinFace =
      NewButton(gb_CellFont, QString(), {buttonLeft, row1, btn_ClearLatinFace->x() - 4 - buttonLeft, 23});
  btn_SelectLatinFace->setToolTip(
      QStringLiteral("한 칸 문자(영문, 라틴 문자, 기호)를 그릴 고정폭 글꼴. 두 칸 문자(한글, 한자)는 선택한 "
                     "글꼴로 그립니다"));
  lb_LatinFace->setBuddy(btn_SelectLatinFace);
  ShowLatinFace(QString());

  lb_FallbackFaces = new QLabel(QStringLiteral("대체 글꼴 :"), gb_CellFont);
  lb_FallbackFaces->setGeometry(inside.left() + 4, rowFallback, 60, 23);
  WidenToText(lb_FallbackFaces);
  lb_FallbackFaces->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  btn_RemoveFallbackFace = NewButton(gb_CellFont, QStringLiteral("빼기"), {0, rowFallback, 0, 23});
  // The two buttons as narrow as their captions allow, leaving the list the room.
  const auto fitToCaption = [](QPushButton* button) {
    const int frame = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    button->resize(button->fontMetrics().horizontalAdvance(button->text()) + frame + 8, 23);
  };
  fitToCaption(btn_RemoveFallbackFace);
  btn_RemoveFallbackFace->move(inside.right() - 4 - btn_RemoveFallbackFace->width() + 1, rowFallback);
  btn_RemoveFallbackFace->setToolTip(QStringLiteral("고른 대체 글꼴을 목록에서 뺍니다"));
  btn_RemoveFallbackFace->setEnabled(false);
  btn_AddFallbackFace = NewButton(gb_CellFont, QStringLiteral("추가..."), {0, rowFallback, 0, 23});
  fitToCaption(btn_AddFallbackFace);
  btn_AddFallbackFace->move(btn_RemoveFallbackFace->x() - 4 - btn_AddFallbackFace->width(), rowFallback);
  btn_AddFallbackFace->setToolTip(QStringLiteral("목록 끝에 대체 글꼴을 더합니다"));
  // The faces in one row, left to right in their order; it scrolls across when they are many.
  lw_FallbackFaces = new QListWidget(gb_CellFont);
  const int listLeft = lb_FallbackFaces->x() + lb_FallbackFaces->width() + 6;
  lw_FallbackFaces->setGeometry(listLeft, rowFallback, btn_AddFallbackFace->x() - 4 - listLeft, 23);
  lw_FallbackFaces->setFlow(QListView::LeftToRight);
  lw_FallbackFaces->setWrapping(false);
  lw_FallbackFaces->setSpacing(1);
  lw_FallbackFaces->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lw_FallbackFaces->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lw_FallbackFaces->setToolTip(
      QStringLiteral("선택한 글꼴과 영문 글꼴이 칸에 맞게 그리지 못하는 문자(기호, 아이콘)를 이 순서로 찾아 "
                     "그릴 글꼴"));
  lb_FallbackFaces->setBuddy(lw_FallbackFaces);
  connect(lw_FallbackFaces, &QListWidget::currentRowChanged, this,
          [this](int row) { btn_RemoveFallbackFace->setEnabled(row >= 0); });

  lb_Ambiguous = new QLabel(QStringLiteral("모호한 폭 :"), gb_CellFont);
  lb_Ambiguous->setGeometry(inside.left() + 4, row2, 60, 21);
  WidenToText(lb_Ambiguous);
  lb_Ambiguous->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  rb_AmbiguousNarrow = NewRadioButton(gb_CellFont, QStringLiteral("좁게"), {0, row2, 50, 21}, true);
  rb_AmbiguousWide = NewRadioButton(gb_CellFont, QStringLiteral("넓게"), {0, row2, 50, 21}, false);
  KeepRightOf(rb_AmbiguousNarrow, lb_Ambiguous);
  WidenToText(rb_AmbiguousNarrow);
  KeepRightOf(rb_AmbiguousWide, rb_AmbiguousNarrow, 8);
  WidenToText(rb_AmbiguousWide);
  const QString ambiguous = QStringLiteral(
      "모호한 폭 문자(‘ ’ “ ” … → ° · ×, 그리스·키릴 문자, 선 문자): 좁게는 한 칸, 넓게는 두 칸 "
      "(xterm -cjk_width, 터미널의 '모호한 폭: 넓게' 설정)");
  for (QWidget* w : std::initializer_list<QWidget*>{lb_Ambiguous, rb_AmbiguousNarrow, rb_AmbiguousWide})
    w->setToolTip(ambiguous);

  cbx_DrawLineGlyphs =
      NewCheckBox(gb_CellFont, QStringLiteral("선·블록·점자 그리기"), {0, row2, 130, 21}, true);
  WidenToText(cbx_DrawLineGlyphs);
  cbx_DrawLineGlyphs->move(inside.right() - 4 - cbx_DrawLineGlyphs->width() + 1, row2);
  cbx_DrawLineGlyphs->setToolTip(
      QStringLiteral("상자 선, 블록, 점자 문자를 칸에 맞춰 직접 그려 이웃 칸과 이어지게 합니다. 끄면 글꼴의 "
                     "모양을 씁니다"));
  gb_CellFont->setVisible(false);
}

void FontSetupPage::ShowCellFontControls(bool shown) {
  // The rectangles are in the coordinates of the design size, while the page may have been resized
  // since. The change therefore goes through Anchors; setting the geometry directly would put the
  // preview at its design place whatever the page measures now. Group and preview must switch
  // together, or they overlap or leave a gap of 84 pixels.
  anchors_->Redesign(sa_Preview, shown ? kPreviewAboveCellFontGroup : kPreview);
  gb_CellFont->setVisible(shown);
}

// An empty family means that no separate Latin face is chosen: the button then says that the
// selected font is used as it is, and there is nothing to clear.
void FontSetupPage::ShowLatinFace(const QString& family) {
  const QString caption = family.isEmpty() ? QStringLiteral("선택한 글꼴 그대로") : family;
  // A long family name is shortened in the middle; the tool tip holds it whole.
  const int room = btn_SelectLatinFace->width() - 12;
  // Measured with the button's own font and present width, less 12 pixels kept free beside the
  // text. The text is not shortened again when the width changes, so call this after the button
  // has its size.
  btn_SelectLatinFace->setText(btn_SelectLatinFace->fontMetrics().elidedText(caption, Qt::ElideMiddle, room));
  btn_ClearLatinFace->setEnabled(!family.isEmpty());
}

QString FontSetupPage::CharacterSetName() const { return cb_Characters->currentData().toString(); }

void FontSetupPage::ShowCharacterFile(const QString& fileName) {
  const int last = cb_Characters->count() - 1;
  const int before = static_cast<int>(std::size(kCharacterChoices)) - 1;
  if (last > before) cb_Characters->removeItem(before);  // the file chosen before
  cb_Characters->insertItem(before, fileName, QStringLiteral("file"));
  cb_Characters->setItemData(before, fileName, Qt::ToolTipRole);
  cb_Characters->setCurrentIndex(before);
}

QStringList FontSetupPage::FallbackFaces() const {
  QStringList faces;
  for (int i = 0; i < lw_FallbackFaces->count(); ++i) faces << lw_FallbackFaces->item(i)->text();
  return faces;
}

// The radio button keeps its state while the group is hidden or disabled, so the answer is the
// last choice made; whether it applies is for the caller to decide. LineGlyphs behaves the same
// way.
tarvik::AmbiguousWidth FontSetupPage::Ambiguous() const {
  return rb_AmbiguousWide->isChecked() ? tarvik::AmbiguousWidth::Wide : tarvik::AmbiguousWidth::Narrow;
}

tarvik::LineGlyphSource FontSetupPage::LineGlyphs() const {
  return cbx_DrawLineGlyphs->isChecked() ? tarvik::LineGlyphSource::Drawn : tarvik::LineGlyphSource::Face;
}

// The bitmap preview takes the place of the two outline previews, which only keep the text
// and the fonts; under it the output directory and the zoom, beside the zoom the font file
// button.
void FontSetupPage::BuildPreviewAndFolder() {
  lb_MinFontTest->hide();
  lb_MaxFontTest->hide();
  sa_Preview = new QScrollArea(this);
  sa_Preview->setGeometry(kPreview);
  sa_Preview->setBackgroundRole(QPalette::Base);
  pv_Bitmap = new BitmapPreview(sa_Preview->viewport());
  sa_Preview->setWidget(pv_Bitmap);
  anchors_->Add(sa_Preview, Anchors::Left | Anchors::Top | Anchors::Right | Anchors::Bottom);

  lb_SavePath0 = NewLabel(this, QStringLiteral("저장 경로 :"), 216, 424);
  ed_SavePath = new QLineEdit(this);
  ed_SavePath->setReadOnly(true);
  const int pathLeft = lb_SavePath0->x() + lb_SavePath0->width() + 4;
  ed_SavePath->setGeometry(pathLeft, 420, 561 - pathLeft, 21);
  anchors_->Add(lb_SavePath0, Anchors::Left | Anchors::Bottom);
  anchors_->Add(ed_SavePath, Anchors::Left | Anchors::Right | Anchors::Bottom);

  lb_Zoom = NewLabel(this, QStringLiteral("미리보기 확대 :"), 216, 452);
  cb_Zoom = new QComboBox(this);
  for (int zoom = kSmallestZoom; zoom <= kLargestZoom; ++zoom)
    cb_Zoom->addItem(QStringLiteral("%1x").arg(zoom));
  cb_Zoom->setCurrentIndex(1);
  const int zoomLeft = lb_Zoom->x() + lb_Zoom->width() + 4;
  cb_Zoom->setGeometry(zoomLeft, 448, 57, 21);
  lb_Zoom->setBuddy(cb_Zoom);
  pv_Bitmap->SetZoom(Zoom());
  btn_OpenFontFile = NewButton(this, QStringLiteral("글꼴 파일 열기(&O)"), {440, 446, 121, 25});
  btn_OpenFontFile->setToolTip(QStringLiteral(".ttf, .otf, .ttc 파일을 고르거나 창에 끌어다 놓으세요"));
  for (QWidget* w : std::initializer_list<QWidget*>{lb_Zoom, cb_Zoom})
    anchors_->Add(w, Anchors::Left | Anchors::Bottom);
  anchors_->Add(btn_OpenFontFile, Anchors::Right | Anchors::Bottom);
}

// Relies on the entries rising by one from kSmallestZoom without gaps: if that were 1, index 1
// would mean 2x. Leaving a step out of the list would break the sum.
int FontSetupPage::Zoom() const { return cb_Zoom->currentIndex() + kSmallestZoom; }

void FontSetupPage::ShowSavePath(const QString& path) {
  savePath_ = path;
  FitSavePath();
  ed_SavePath->setToolTip(path);
  btn_SelectSavePath->setToolTip(path);
}

// A path longer than its line loses its middle ("/home/user/…/fonts"): both ends stay in
// sight, the whole of it in the tooltip.
void FontSetupPage::FitSavePath() {
  const QMargins margins = ed_SavePath->textMargins();
  const int room = ed_SavePath->width() - margins.left() - margins.right() - 10;
  const QFontMetrics metrics(ed_SavePath->font());
  ed_SavePath->setText(metrics.horizontalAdvance(savePath_) <= room
                           ? savePath_
                           : metrics.elidedText(savePath_, Qt::ElideMiddle, room));
  ed_SavePath->setCursorPosition(0);
}

void FontSetupPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (ed_SavePath) FitSavePath();
}

void FontSetupPage::ShowPreviewText(const QString& text) {
  SetCaption(lb_MinFontTest, text);
  SetCaption(lb_MaxFontTest, text);
}

void FontSetupPage::ShowMinPreviewFont(const tarvik::LogicalFont& font) {
  ShowPreviewFont(lb_MinFontTest, font);
}
void FontSetupPage::ShowMaxPreviewFont(const tarvik::LogicalFont& font) {
  ShowPreviewFont(lb_MaxFontTest, font);
}

// Keeps 4 pixels between the two samples: with the upper one at y 272 and a height of 16 the lower
// one goes to 292. The height comes from the caller, not from the label.
void FontSetupPage::PlaceMaxPreview(int minPreviewHeight) {
  lb_MaxFontTest->move(lb_MaxFontTest->x(), lb_MinFontTest->y() + minPreviewHeight + 4);
}

void FontSetupPage::ShowMinPanel(const QString& faceName, int32_t size, const tarvik::FontMetrics& metrics) {
  SetCaption(lb_FontName, faceName);
  // A name wider than its line is drawn smaller rather than cut.
  const int room = GroupContents(gb_PitchInfo).right() - lb_FontName->x();
  // Starts from the group's font, not the label's own, which an earlier long name may have left
  // small; otherwise a short name would never return to full size.
  QFont font = lb_FontName->parentWidget()->font();
  // `font` has the size `pixels` at each test, so the loop stops at the first size that fits. From
  // 12 it tries 12, 11, 10 and 9, then settles on 8 without measuring, and a name still too wide
  // there is left so. A font sized in points reports a pixel size of -1, in which case the loop
  // does not run and the name keeps the group's font.
  for (int pixels = font.pixelSize(); pixels > 8 && QFontMetrics(font).horizontalAdvance(faceName) > room;
       --pixels)
    font.setPixelSize(pixels - 1);
  lb_FontName->setFont(font);
  lb_FontName->adjustSize();
  SetCaption(lb_Size, Decimal(size));
  ShowMetricLabels({lb_Ascent, lb_Descent, lb_Height, lb_InternalLeading, lb_ExternalLeading, lb_AveCharWidth,
                    lb_MaxCharWidth},
                   metrics);
}

// Mirrors ShowMinPanel without the face name, which stands once for both panels. The labels must
// stay in the order that ShowMetricLabels expects.
void FontSetupPage::ShowMaxPanel(int32_t size, const tarvik::FontMetrics& metrics) {
  SetCaption(lb_Size2, Decimal(size));
  ShowMetricLabels({lb_Ascent2, lb_Descent2, lb_Height2, lb_InternalLeading2, lb_ExternalLeading2,
                    lb_AveCharWidth2, lb_MaxCharWidth2},
                   metrics);
}

void FontSetupPage::ShowPitch(bool fixedPitch) {
  SetCaption(lb_Pitch, fixedPitch ? QStringLiteral("고정폭") : QStringLiteral("가변폭"));
}

tarvik::HintingMode FontSetupPage::Hinting() const {
  switch (cb_Hinting->currentIndex() % 3) {
    case 1: return tarvik::HintingMode::Auto;
    case 2: return tarvik::HintingMode::None;
    default: return tarvik::HintingMode::Font;
  }
}

bool FontSetupPage::EmbeddedBitmaps() const { return cb_Hinting->currentIndex() < 3; }

void FontSetupPage::SetRunInputsEnabled(bool enabled) {
  // Disabling a group box also disables what stands in it, so the spin boxes, the encoding list
  // and the terminal font's controls need no entry of their own. Enabling the group again does not
  // override a child's own setting: btn_ClearLatinFace stays disabled while no Latin face is
  // chosen. The zoom, the sample text, the pitch filter and btn_GenerateBDF are not in the list
  // and keep their state.
  for (QWidget* w : std::initializer_list<QWidget*>{
           ed_FontName, btn_SelectFont, gb_FontSize, gb_FontStyle, cbx_ASCII_00_1F, cb_Hinting, cbx_Alphabet,
           cbx_Hangul, cbx_Unicode, btn_SelectSavePath, gb_CellFont, btn_OpenFontFile})
    w->setEnabled(enabled);
}

// Every control carries its name, so that tools and tests find it as the layout calls it.
void FontSetupPage::NameControls() {
  NameObjects({{lb_ChangeFontName, "lb_ChangeFontName"},
               {ed_FontName, "ed_FontName"},
               {gb_PitchInfo, "gb_PitchInfo"},
               {lb_FontName0, "lb_FontName0"},
               {lb_FontName, "lb_FontName"},
               {lb_Pitch0, "lb_Pitch0"},
               {lb_Pitch, "lb_Pitch"},
               {gb_MinFontInfo, "gb_MinFontInfo"},
               {lb_Size0, "lb_Size0"},
               {lb_Size, "lb_Size"},
               {lb_Ascent0, "lb_Ascent0"},
               {lb_Ascent, "lb_Ascent"},
               {lb_Descent0, "lb_Descent0"},
               {lb_Descent, "lb_Descent"},
               {lb_Height0, "lb_Height0"},
               {lb_Height, "lb_Height"},
               {lb_InternalLeading0, "lb_InternalLeading0"},
               {lb_InternalLeading, "lb_InternalLeading"},
               {lb_ExternalLeading0, "lb_ExternalLeading0"},
               {lb_ExternalLeading, "lb_ExternalLeading"},
               {lb_AveCharWidth0, "lb_AveCharWidth0"},
               {lb_AveCharWidth, "lb_AveCharWidth"},
               {lb_MaxCharWidth0, "lb_MaxCharWidth0"},
               {lb_MaxCharWidth, "lb_MaxCharWidth"},
               {gb_MaxFontInfo, "gb_MaxFontInfo"},
               {lb_Size00, "lb_Size00"},
               {lb_Size2, "lb_Size2"},
               {lb_Ascent00, "lb_Ascent00"},
               {lb_Ascent2, "lb_Ascent2"},
               {lb_Descent00, "lb_Descent00"},
               {lb_Descent2, "lb_Descent2"},
               {lb_Height00, "lb_Height00"},
               {lb_Height2, "lb_Height2"},
               {lb_InternalLeading00, "lb_InternalLeading00"},
               {lb_InternalLeading2, "lb_InternalLeading2"},
               {lb_ExternalLeading00, "lb_ExternalLeading00"},
               {lb_ExternalLeading2, "lb_ExternalLeading2"},
               {lb_AveCharWidth00, "lb_AveCharWidth00"},
               {lb_AveCharWidth2, "lb_AveCharWidth2"},
               {lb_MaxCharWidth00, "lb_MaxCharWidth00"},
               {lb_MaxCharWidth2, "lb_MaxCharWidth2"},
               {gb_FontSize, "gb_FontSize"},
               {rb_Size, "rb_Size"},
               {rb_Height, "rb_Height"},
               {lb_SizeMin0, "lb_SizeMin0"},
               {lb_SizeMax0, "lb_SizeMax0"},
               {lb_HeightMin0, "lb_HeightMin0"},
               {lb_HeightMax0, "lb_HeightMax0"},
               {se_SizeMin, "se_SizeMin"},
               {se_SizeMax, "se_SizeMax"},
               {se_HeightMin, "se_HeightMin"},
               {se_HeightMax, "se_HeightMax"},
               {cbx_PixelSizes, "cbx_PixelSizes"},
               {lb_HanEncoding, "lb_HanEncoding"},
               {cb_Encoding, "cb_Encoding"},
               {gb_FontStyle, "gb_FontStyle"},
               {cbx_Bold, "cbx_Bold"},
               {cbx_Italic, "cbx_Italic"},
               {cbx_ASCII_00_1F, "cbx_ASCII_00_1F"},
               {lb_Hinting, "lb_Hinting"},
               {cb_Hinting, "cb_Hinting"},
               {ed_FontTest, "ed_FontTest"},
               {lb_MinFontTest, "lb_MinFontTest"},
               {lb_MaxFontTest, "lb_MaxFontTest"},
               {btn_SelectFont, "btn_SelectFont"},
               {cbx_FixedPitchOnly, "cbx_FixedPitchOnly"},
               {cbx_Alphabet, "cbx_Alphabet"},
               {cbx_Hangul, "cbx_Hangul"},
               {cbx_Unicode, "cbx_Unicode"},
               {btn_SelectSavePath, "btn_SelectSavePath"},
               {btn_GenerateBDF, "btn_GenerateBDF"},
               {gb_CellFont, "gb_CellFont"},
               {lb_LatinFace, "lb_LatinFace"},
               {btn_SelectLatinFace, "btn_SelectLatinFace"},
               {btn_ClearLatinFace, "btn_ClearLatinFace"},
               {lb_Ambiguous, "lb_Ambiguous"},
               {rb_AmbiguousNarrow, "rb_AmbiguousNarrow"},
               {rb_AmbiguousWide, "rb_AmbiguousWide"},
               {cbx_DrawLineGlyphs, "cbx_DrawLineGlyphs"},
               {lb_Characters, "lb_Characters"},
               {cb_Characters, "cb_Characters"},
               {lb_FallbackFaces, "lb_FallbackFaces"},
               {lw_FallbackFaces, "lw_FallbackFaces"},
               {btn_AddFallbackFace, "btn_AddFallbackFace"},
               {btn_RemoveFallbackFace, "btn_RemoveFallbackFace"},

               {sa_Preview, "sa_Preview"},
               {pv_Bitmap, "pv_Bitmap"},
               {lb_Zoom, "lb_Zoom"},
               {cb_Zoom, "cb_Zoom"},
               {lb_SavePath0, "lb_SavePath0"},
               {ed_SavePath, "ed_SavePath"},
               {btn_OpenFontFile, "btn_OpenFontFile"}});
}

// ---- What the controls do ----

namespace {

const QString kHangulWarning = QStringLiteral(
    "일부 글꼴들은 한글 글꼴을 포함하고 있지 않습니다. (예: Fixed?\?)\n\n"
    "아래의 글꼴 미리보기에서 한글이 제대로 표시되지 않는다면\n\n"
    "이 항목에 체크를 하지 마세요!");

uint32_t ToColourWord(const QColor& colour) {
  return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
         static_cast<uint32_t>(colour.blue()) << 16;
}

// The chosen directory as the output directory: without a trailing separator, so that
// the writers can add their own. The root itself stays "/"; a drive root such as "C:\"
// keeps its drive letter and colon.
QString WithoutTrailingSeparator(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  static const QRegularExpression driveRoot(QStringLiteral("^[A-Za-z]:[\\\\/]$"));
  if (path.size() == 3 && driveRoot.match(path).hasMatch()) path.chop(1);
  return path;
}

// The output directory a first run writes into: Tarvik in the user's home folder, made by
// the first run that writes there (never the program's own folder, which an installed
// program cannot write).
std::string HomeOutputDirectory() {
  QString home = QDir::homePath();
  while (home.size() > 1 && home.endsWith(u'/')) home.chop(1);
  return (home == QStringLiteral("/") ? QString() : home).toStdString() + "/Tarvik";
}

// Delete would take characters out of a box that only the buttons should change.
void SwallowDelete(int& key, Qt::KeyboardModifiers) {
  if (key == Qt::Key_Delete) key = 0;
}

}  // namespace

void FontSetupPage::ConnectHandlers() {
  connect(btn_SelectFont, &QPushButton::clicked, this, [this] { SelectFont(); });
  connect(cbx_FixedPitchOnly, &QCheckBox::toggled, this,
          [this] { fixedPitchOnly_ = cbx_FixedPitchOnly->isChecked(); });
  connect(cbx_Bold, &QCheckBox::toggled, this, [this] {
    dialogFont_.Bold = cbx_Bold->isChecked();
    StyleChanged();
  });
  connect(cbx_Italic, &QCheckBox::toggled, this, [this] {
    dialogFont_.Italic = cbx_Italic->isChecked();
    StyleChanged();
  });
  connect(cb_Hinting, &QComboBox::currentIndexChanged, this, [this] { HintingChanged(); });
  connect(ed_FontTest, &QLineEdit::textChanged, this, [this] {
    ShowPreviewText(ed_FontTest->text());
    PreviewChanged();
  });
  connect(btn_SelectSavePath, &QPushButton::clicked, this, [this] { SelectSavePath(); });
  connect(cbx_Hangul, &QCheckBox::toggled, this, [this] {
    if (cbx_Hangul->isChecked()) dialogs_.ShowMessage(window(), kHangulWarning);
  });
  // The Unicode font is mostly Hangul: the same advice as for the Hangul font.
  connect(cbx_Unicode, &QCheckBox::toggled, this, [this] {
    const bool unicode = cbx_Unicode->isChecked();
    ShowCellFontControls(unicode);
    if (unicode) dialogs_.ShowMessage(window(), kHangulWarning);
  });
  connect(btn_SelectLatinFace, &QPushButton::clicked, this, [this] { SelectLatinFace(); });
  connect(btn_ClearLatinFace, &QPushButton::clicked, this, [this] {
    latinFace_.clear();
    ShowLatinFace(QString());
  });
  connect(cb_Characters, &QComboBox::activated, this, [this] { CharactersChosen(); });
  connect(btn_AddFallbackFace, &QPushButton::clicked, this, [this] { AddFallbackFace(); });
  connect(btn_RemoveFallbackFace, &QPushButton::clicked, this,
          [this] { delete lw_FallbackFaces->takeItem(lw_FallbackFaces->currentRow()); });
  // A radio button's click handler runs when it becomes the checked one.
  for (QRadioButton* unit : {rb_Size, rb_Height})
    connect(unit, &QRadioButton::toggled, this, [this](bool on) {
      if (on) UnitChosen();
    });

  se_SizeMin->OnChange = [this] { SizeMinChanged(); };
  se_SizeMax->OnChange = [this] { SizeMaxChanged(); };
  se_HeightMin->OnChange = [this] { HeightMinChanged(); };
  se_HeightMax->OnChange = [this] { HeightMaxChanged(); };
  for (SpinEdit* box : {se_SizeMin, se_SizeMax, se_HeightMin, se_HeightMax}) box->OnKeyDown = SwallowDelete;

  connect(cbx_PixelSizes, &QCheckBox::toggled, this, [this] { PreviewChanged(); });
  connect(btn_OpenFontFile, &QPushButton::clicked, this, [this] { OpenFontFileClicked(); });
  connect(cb_Zoom, &QComboBox::currentIndexChanged, this, [this] { pv_Bitmap->SetZoom(Zoom()); });
  pv_Bitmap->OnNeedRows = [this] { MakePreviewRows(); };
}

void FontSetupPage::Start() {
  // The output directory starts as Tarvik in the home folder.
  outputDirectory_ = HomeOutputDirectory();
  ShowSavePath(QString::fromStdString(outputDirectory_));
  // The family name starts as the dialog font's name in Latin letters: "gulim".
  ed_FontName->setText(QString::fromStdString(dialogFont_.Name));
  if (const tarvik::KoreanFamily* korean = tarvik::FindKoreanFamily(ed_FontName->text().toStdString()))
    ed_FontName->setText(QString::fromLatin1(korean->LatinName));
  raster_.CanvasFont = dialogFont_;
  raster_.ResetExtents();
  ShowPreviewText(ed_FontTest->text());
  ShowMinPreviewFont(minTestFont_);
  ShowMaxPreviewFont(maxTestFont_);
  // The scanning pair serves until a font is chosen or a font file is written.
  raster_.SelectEdgeFinders(/*italic=*/true);
  // The range starts at 9 to 19 points and the heights those sizes have, with the handlers
  // still held back: nothing is probed or linked. The dialog font ends at 9 points.
  se_SizeMin->SetValue(9);
  se_SizeMax->SetValue(19);
  se_HeightMin->SetValue(tarvik::PixelHeight(dialogFont_));
  tarvik::SetPointSize(dialogFont_, se_SizeMax->Value(), screenDpi_);
  se_HeightMax->SetValue(tarvik::PixelHeight(dialogFont_));
  tarvik::SetPointSize(dialogFont_, 9, screenDpi_);
  sizeChangeArmed_ = true;
  heightChangeArmed_ = true;
}

// ---- The face and its style ----

FontChoice FontSetupPage::DialogFontChoice() const {
  FontChoice choice;
  choice.Family = QString::fromStdString(dialogFont_.Name);
  // A font file opened stands in the dialog as the family it holds, not as its path, which
  // the dialog would not find (it then showed another face's first style, "Oblique").
  if (choice.Family.contains(u'/')) {
    try {
      if (const std::shared_ptr<tarvik::RealizedFont> font = tarvik::Realize(dialogFont_))
        choice.Family = QString::fromStdString(font->Face().Family);
    } catch (const tarvik::EngineError&) {
    }
  }
  choice.PointSize = tarvik::PointSize(dialogFont_, screenDpi_);
  choice.PixelHeight = tarvik::PixelHeight(dialogFont_);
  choice.Bold = dialogFont_.Bold;
  choice.Italic = dialogFont_.Italic;
  choice.Underline = dialogFont_.Underline;
  choice.StrikeOut = dialogFont_.StrikeOut;
  choice.Colour = ToQColor(dialogFont_.Color);
  return choice;
}

void FontSetupPage::TakeDialogFont(const FontChoice& choice) {
  dialogFont_.Name = choice.Family.toStdString();
  if (choice.PointSize > 0) {
    tarvik::SetPointSize(dialogFont_, choice.PointSize, screenDpi_);
  } else {
    tarvik::SetPixelHeight(dialogFont_, choice.PixelHeight);
  }
  dialogFont_.Bold = choice.Bold;
  dialogFont_.Italic = choice.Italic;
  dialogFont_.Underline = choice.Underline;
  dialogFont_.StrikeOut = choice.StrikeOut;
  dialogFont_.Color = ToColourWord(choice.Colour);
  // A Hangul font resolves to a face with Hangul: a Latin face must not ask for it, or
  // another face would be drawn in its place.
  dialogFont_.CharSet =
      tarvik::FamilyCoversKorean(dialogFont_.Name) ? tarvik::kHangeulCharset : tarvik::kAnsiCharset;
}

void FontSetupPage::SelectFont() {
  const std::optional<FontChoice> choice = dialogs_.ChooseFont(window(), DialogFontChoice(), fixedPitchOnly_);
  if (!choice) return;
  TakeDialogFont(*choice);

  minTestFont_ = dialogFont_;
  ShowMinPreviewFont(minTestFont_);
  maxTestFont_ = dialogFont_;
  ShowMaxPreviewFont(maxTestFont_);
  raster_.CanvasFont = dialogFont_;
  probe_.FaceName = dialogFont_.Name;

  // Every write below runs the handler of the control it changes.
  const QString faceName = QString::fromStdString(probe_.FaceName);
  if (faceName.size() > 5 && faceName.contains(QStringLiteral("Fixed"), Qt::CaseSensitive)) {
    se_SizeMin->SetValue(12);
    se_SizeMax->SetValue(12);
    se_HeightMin->SetValue(16);
    se_HeightMax->SetValue(16);
    se_SizeMin->SetMinValue(12);
    se_SizeMax->SetMinValue(12);
    cbx_ASCII_00_1F->setChecked(true);
  } else {
    se_SizeMin->SetMinValue(8);
    se_SizeMax->SetMaxValue(72);
    se_SizeMin->SetValue(tarvik::PointSize(dialogFont_, screenDpi_));
    se_HeightMin->SetValue(tarvik::PixelHeight(dialogFont_));
    cbx_ASCII_00_1F->setChecked(false);
  }
  cbx_Bold->setChecked(dialogFont_.Bold);
  cbx_Italic->setChecked(dialogFont_.Italic);

  RefreshMetrics();
  raster_.ResetExtents();

  // The probe surface holds the maximum-size font that RefreshMetrics left on it.
  fixedPitch_ = probe_.SurfaceTextWidth("A") == probe_.SurfaceTextWidth("i");
  ShowPitch(fixedPitch_);

  PlaceMaxPreview(probe_.MinMetrics.Height);
  NameOutputAfterFace();
  raster_.SelectEdgeFinders(cbx_Italic->isChecked());
  PreviewChanged();
}

void FontSetupPage::NameOutputAfterFace() {
  const std::string& face = dialogFont_.Name;
  if (const tarvik::KoreanFamily* korean = tarvik::FindKoreanFamily(face)) {
    ed_FontName->setText(QString::fromLatin1(korean->LatinName));
    ed_FontName->setToolTip(QString::fromStdString(face));
    return;
  }
  const tarvik::FamilyNames names = tarvik::NamesOfFamily(face);
  std::string name;
  for (const char c : names.Latin.empty() ? face : names.Latin)
    if (tarvik::IsFamilyNameByte(c)) name += c;
  // A face without a Latin name keeps its own, which Generate then asks the user to change.
  ed_FontName->setText(QString::fromStdString(name.empty() ? face : name));
  ed_FontName->setToolTip(QString::fromStdString(names.Korean.empty() ? names.Latin : names.Korean));
}

void FontSetupPage::StyleChanged() {
  tarvik::CopyStyle(minTestFont_, dialogFont_);
  ShowMinPreviewFont(minTestFont_);
  tarvik::CopyStyle(maxTestFont_, dialogFont_);
  ShowMaxPreviewFont(maxTestFont_);
  tarvik::CopyStyle(raster_.CanvasFont, dialogFont_);
  raster_.ClearCanvas();
  // The information panels show the new numbers at the next full refresh.
  ProbeMinMetrics();
  ProbeMaxMetrics();
  raster_.ResetExtents();
  PreviewChanged();
}

// The hinting mode belongs to the font, like its style: the previews' probe fonts and the
// canvas font take it, and the probe measures again (the panels keep their numbers, which
// the mode does not change).
void FontSetupPage::HintingChanged() {
  dialogFont_.Hinting = Hinting();
  dialogFont_.EmbeddedBitmaps = EmbeddedBitmaps();
  for (tarvik::LogicalFont* font : {&minTestFont_, &maxTestFont_, &raster_.CanvasFont}) {
    font->Hinting = dialogFont_.Hinting;
    font->EmbeddedBitmaps = dialogFont_.EmbeddedBitmaps;
  }
  StyleChanged();
}

// The folder chooser opens at the output folder, or, while it is not made yet, at the
// nearest folder above it that exists (the home folder for ~/Tarvik).
void FontSetupPage::SelectSavePath() {
  QString start = QString::fromStdString(outputDirectory_);
  while (!start.isEmpty() && !QFileInfo(start).isDir()) {
    const QString up = QFileInfo(start).path();
    start = up == start ? QString() : up;
  }
  if (start.isEmpty() || QDir::isRelativePath(start)) start = QDir::homePath();
  const std::optional<QString> chosen = dialogs_.ChooseDirectory(window(), browseCaption_, start);
  if (!chosen) return;  // the output directory stays
  outputDirectory_ = WithoutTrailingSeparator(*chosen).toStdString();
  ShowSavePath(QString::fromStdString(outputDirectory_));
}

// ---- The terminal font ----

// The Latin face is a family of its own; its style and size follow the face's. The dialog
// lists fixed-pitch families only: a terminal's one-column characters come from a coding face.
void FontSetupPage::SelectLatinFace() {
  FontChoice initial = DialogFontChoice();
  if (!latinFace_.empty()) initial.Family = QString::fromStdString(latinFace_);
  const std::optional<FontChoice> choice =
      dialogs_.ChooseFont(window(), initial, /*fixedPitchOnly=*/true,
                          QString::fromUtf8("터미널 글꼴의 영문 글꼴 선택 (한 칸 문자를 그릴 고정폭 글꼴)"));
  if (!choice || choice->Family.isEmpty()) return;
  latinFace_ = choice->Family.toStdString();
  ShowLatinFace(choice->Family);
}

// "파일에서..." asks for a UTF-8 text file and reads it at once, so that a file that cannot
// be read is told now and the run takes the characters it showed; a cancel or a failure
// goes back to the entry shown before.
void FontSetupPage::CharactersChosen() {
  if (CharacterSetName() != QLatin1String("choose")) {
    characterChoiceShown_ = cb_Characters->currentIndex();
    return;
  }
  const std::optional<QString> file = dialogs_.ChooseTextFile(
      window(), QString::fromUtf8("유니코드 글꼴에 담을 글자의 텍스트 파일 선택 (UTF-8)"), QDir::homePath());
  std::optional<std::u32string> read;
  if (file) {
    try {
      read = tarvik::Utf8ToCodePoints(tarvik::ReadTextFile(QFile::encodeName(*file).toStdString()));
      if (!read)
        dialogs_.ShowMessage(window(),
                             QString::fromUtf8("%1은(는) UTF-8 텍스트 파일이 아닙니다.").arg(*file));
    } catch (const tarvik::IoError& e) {
      dialogs_.ShowMessage(
          window(),
          QString::fromUtf8("%1을(를) 읽을 수 없습니다: %2").arg(*file, QString::fromStdString(e.Reason())));
    }
  }
  if (!read) {
    cb_Characters->setCurrentIndex(characterChoiceShown_);
    return;
  }
  fileCharacters_ = std::move(*read);
  ShowCharacterFile(*file);
  characterChoiceShown_ = cb_Characters->currentIndex();
}

// A fallback face goes to the end of the list; a face already listed is not listed twice.
void FontSetupPage::AddFallbackFace() {
  const std::optional<FontChoice> choice =
      dialogs_.ChooseFont(window(), DialogFontChoice(), /*fixedPitchOnly=*/false,
                          QString::fromUtf8("터미널 글꼴의 대체 글꼴 선택 (기호, 아이콘을 그릴 글꼴)"));
  if (!choice || choice->Family.isEmpty()) return;
  const QList<QListWidgetItem*> listed = lw_FallbackFaces->findItems(choice->Family, Qt::MatchExactly);
  if (listed.isEmpty()) {
    auto* item = new QListWidgetItem(choice->Family, lw_FallbackFaces);
    item->setToolTip(choice->Family);  // whole where the row shows it cut
  }
  lw_FallbackFaces->setCurrentRow(listed.isEmpty() ? lw_FallbackFaces->count() - 1
                                                   : lw_FallbackFaces->row(listed.front()));
}

// ---- The linked point-size and pixel-height ranges ----

// Both radio buttons do the same: the pair of the chosen unit takes input.
void FontSetupPage::UnitChosen() {
  se_SizeMin->setEnabled(rb_Size->isChecked());
  se_SizeMax->setEnabled(rb_Size->isChecked());
  se_HeightMin->setEnabled(rb_Height->isChecked());
  se_HeightMax->setEnabled(rb_Height->isChecked());
  cbx_PixelSizes->setEnabled(rb_Height->isChecked());
  PreviewChanged();  // the preview's sizes follow the run's unit
}

void FontSetupPage::WriteGuarded(SpinEdit* box, int value, bool& armed) {
  armed = false;
  box->SetValue(value);
  armed = true;
}

void FontSetupPage::SizeMinChanged() {
  if (!sizeChangeArmed_) return;
  if (se_SizeMin->Text().isEmpty()) se_SizeMin->SetValue(8);  // runs this handler again first
  const int size = se_SizeMin->Value();
  tarvik::SetPointSize(dialogFont_, size, screenDpi_);
  tarvik::SetPointSize(minTestFont_, size, screenDpi_);
  ShowMinPreviewFont(minTestFont_);
  WriteGuarded(se_HeightMin, tarvik::PixelHeight(dialogFont_), heightChangeArmed_);
  if (se_HeightMin->Value() > se_HeightMax->Value())
    WriteGuarded(se_HeightMax, se_HeightMin->Value(), heightChangeArmed_);
  if (se_SizeMin->Value() > se_SizeMax->Value())
    WriteGuarded(se_SizeMax, se_SizeMin->Value(), sizeChangeArmed_);
  se_SizeMax->SetMinValue(se_SizeMin->Value());
  PrepareSize();
  PlaceMaxPreview(lb_MinFontTest->height());
}

void FontSetupPage::SizeMaxChanged() {
  if (!sizeChangeArmed_) return;
  if (se_SizeMax->Text().isEmpty()) se_SizeMax->SetValue(se_SizeMin->Value());
  tarvik::SetPointSize(maxTestFont_, se_SizeMax->Value(), screenDpi_);
  ShowMaxPreviewFont(maxTestFont_);
  WriteGuarded(se_HeightMax, tarvik::PixelHeight(maxTestFont_), heightChangeArmed_);
  if (se_SizeMin->Value() > se_SizeMax->Value())
    WriteGuarded(se_SizeMax, se_SizeMin->Value(), sizeChangeArmed_);
  PrepareSize();
}

void FontSetupPage::HeightMinChanged() {
  if (!heightChangeArmed_) return;
  if (se_HeightMin->Text().isEmpty() || se_HeightMin->Value() < 11) se_HeightMin->SetValue(11);
  const int height = se_HeightMin->Value();
  tarvik::SetPixelHeight(dialogFont_, height);
  tarvik::SetPixelHeight(minTestFont_, height);
  ShowMinPreviewFont(minTestFont_);
  WriteGuarded(se_SizeMin, tarvik::PointSize(dialogFont_, screenDpi_), sizeChangeArmed_);
  if (se_SizeMin->Value() > se_SizeMax->Value())
    WriteGuarded(se_SizeMax, se_SizeMin->Value(), sizeChangeArmed_);
  if (se_HeightMin->Value() > se_HeightMax->Value())
    WriteGuarded(se_HeightMax, se_HeightMin->Value(), heightChangeArmed_);
  se_HeightMax->SetMinValue(se_HeightMin->Value());
  PrepareSize();
  PlaceMaxPreview(probe_.MinMetrics.Height);
}

void FontSetupPage::HeightMaxChanged() {
  if (!heightChangeArmed_) return;
  if (se_HeightMax->Text().isEmpty()) se_HeightMax->SetValue(se_HeightMin->Value());
  tarvik::SetPixelHeight(maxTestFont_, se_HeightMax->Value());
  ShowMaxPreviewFont(maxTestFont_);
  WriteGuarded(se_SizeMax, tarvik::PointSize(maxTestFont_, screenDpi_), sizeChangeArmed_);
  if (se_HeightMin->Value() > se_HeightMax->Value())
    WriteGuarded(se_HeightMax, se_HeightMin->Value(), heightChangeArmed_);
  PrepareSize();
}

void FontSetupPage::KeepRange() {
  rangeShown_[0] = se_SizeMin->Value();
  rangeShown_[1] = se_SizeMax->Value();
  rangeShown_[2] = se_HeightMin->Value();
  rangeShown_[3] = se_HeightMax->Value();
}

void FontSetupPage::ShowKeptRange() {
  if (rangeShown_[0] == 0) return;
  se_SizeMin->SetValue(rangeShown_[0]);
  se_SizeMax->SetValue(rangeShown_[1]);
  WriteGuarded(se_HeightMin, rangeShown_[2], heightChangeArmed_);
  WriteGuarded(se_HeightMax, rangeShown_[3], heightChangeArmed_);
}

// ---- The probe ----

void FontSetupPage::RefreshMetrics() {
  ProbeMinMetrics();
  ProbeMaxMetrics();
  ShowMinMetrics();
  ShowMaxMetrics();
  PreviewChanged();
}

void FontSetupPage::PrepareSize() {
  tarvik::LogicalFont canvasFont = raster_.CanvasFont;
  tarvik::SetPointSize(canvasFont, se_SizeMin->Value(), screenDpi_);
  tarvik::SetPointSize(minTestFont_, se_SizeMin->Value(), screenDpi_);
  ShowMinPreviewFont(minTestFont_);
  tarvik::SetPointSize(maxTestFont_, se_SizeMax->Value(), screenDpi_);
  ShowMaxPreviewFont(maxTestFont_);
  try {
    raster_.PrepareSize(canvasFont, minTestFont_, maxTestFont_);
  } catch (const tarvik::FontError&) {
    // A face that cannot be opened keeps the previous metrics, as the panels show them.
  }
  ShowMinMetrics();
  ShowMaxMetrics();
  PreviewChanged();
}

void FontSetupPage::ProbeMinMetrics() {
  const int size = se_SizeMin->Value();
  tarvik::SetPointSize(raster_.CanvasFont, size, screenDpi_);
  tarvik::SetPointSize(minTestFont_, size, screenDpi_);
  ShowMinPreviewFont(minTestFont_);
  try {
    probe_.MeasureMin(minTestFont_);
  } catch (const tarvik::FontError&) {
    // A face that cannot be opened keeps the previous metrics, as the panels show them.
  }
}

void FontSetupPage::ProbeMaxMetrics() {
  tarvik::SetPointSize(maxTestFont_, se_SizeMax->Value(), screenDpi_);
  ShowMaxPreviewFont(maxTestFont_);
  try {
    probe_.MeasureMax(maxTestFont_);
  } catch (const tarvik::FontError&) {
    // A face that cannot be opened keeps the previous metrics, as the panels show them.
  }
}

void FontSetupPage::ShowMinMetrics() {
  ShowMinPanel(QString::fromStdString(probe_.FaceName), se_SizeMin->Value(), probe_.MinMetrics);
  ShowPitch(fixedPitch_);
}

void FontSetupPage::ShowMaxMetrics() { ShowMaxPanel(se_SizeMax->Value(), probe_.MaxMetrics); }

void FontSetupPage::MeasureEnd(bool min) {
  if (min)
    ProbeMinMetrics();
  else
    ProbeMaxMetrics();
}

InspectedRange FontSetupPage::Range() const {
  InspectedRange range;
  range.PointSizes = rb_Size->isChecked();
  range.MinText = (range.PointSizes ? se_SizeMin : se_HeightMin)->Text();
  range.MaxText = (range.PointSizes ? se_SizeMax : se_HeightMax)->Text();
  range.SizeMin = se_SizeMin->Value();
  range.SizeMax = se_SizeMax->Value();
  range.HeightMin = se_HeightMin->Value();
  range.HeightMax = se_HeightMax->Value();
  range.PixelSizes = MakesPixelSizes();
  range.RunMin = RunSizeMin();
  range.RunMax = RunSizeMax();
  range.Dpi = screenDpi_;
  range.GlCodes = cb_Encoding->currentIndex() == 0;
  range.LatinFace = latinFace_;
  return range;
}

// ---- The bitmap preview ----

// The bitmap preview and the inspected character follow every face, style, size and hinting
// change.
void FontSetupPage::PreviewChanged() {
  pv_Bitmap->Invalidate();
  emit DrawingChanged();
}

void FontSetupPage::MakePreviewRows() {
  const QList<uint> chars = ed_FontTest->text().toUcs4();
  pv_Bitmap->SetRows(PreviewRows(Request(), std::u32string(chars.begin(), chars.end())));
}

// ---- A font file as the face ----

void FontSetupPage::OpenFontFileClicked() {
  const QString start = dialogFont_.Name.find('/') != std::string::npos
                            ? QFileInfo(QString::fromStdString(dialogFont_.Name)).absolutePath()
                            : QDir::homePath();
  const std::optional<QString> file =
      dialogs_.ChooseFontFile(window(), QString::fromUtf8("BDF로 만들 글꼴 파일 선택"), start);
  if (file) OpenFontFile(*file);
}

bool FontSetupPage::OpenFontFile(const QString& path) {
  const std::optional<std::string> name = FaceOfFontFile(path, dialogFont_, dialogs_, window());
  if (!name) return false;
  tarvik::RunRequest request = Request();
  request.Face.Name = *name;
  if (const QString why = FaceFault ? FaceFault(request) : QString(); !why.isEmpty()) {
    dialogs_.ShowMessage(window(), why);
    return false;
  }
  dialogFont_.Name = *name;
  minTestFont_.Name = *name;
  maxTestFont_.Name = *name;
  raster_.CanvasFont.Name = *name;
  probe_.FaceName = *name;
  RefreshMetrics();
  raster_.ResetExtents();
  fixedPitch_ = probe_.SurfaceTextWidth("A") == probe_.SurfaceTextWidth("i");
  ShowPitch(fixedPitch_);
  NameOutputAfterFace();
  PreviewChanged();
  return true;
}

// ---- What a run is asked for ----

// The run the controls ask for, as they stand when the run starts (they stay still while it
// runs).
tarvik::RunRequest FontSetupPage::Request() const {
  tarvik::RunRequest r;
  r.Face = raster_.CanvasFont;
  r.Font.Family = ed_FontName->text().toStdString();
  r.Font.Bold = cbx_Bold->isChecked();
  r.Font.Italic = cbx_Italic->isChecked();
  r.Font.Encoding =
      cb_Encoding->currentIndex() == 0 ? tarvik::HangulEncoding::GL : tarvik::HangulEncoding::GR;
  r.Font.ControlCodes = cbx_ASCII_00_1F->isChecked();
  r.Font.FixedPitch = fixedPitch_;
  r.Font.Directory = outputDirectory_;
  r.Font.PixelSizes = MakesPixelSizes();
  r.SizeMin = RunSizeMin();
  r.SizeMax = RunSizeMax();
  r.Dpi = screenDpi_;
  r.Latin = cbx_Alphabet->isChecked();
  r.Hangul = cbx_Hangul->isChecked();
  r.Unicode = cbx_Unicode->isChecked();
  // The terminal font's choices, offered while the Unicode font is asked for.
  if (r.Unicode && !latinFace_.empty()) {
    r.LatinFace = r.Face;
    r.LatinFace->Name = latinFace_;
    r.LatinFace->CharSet = tarvik::kAnsiCharset;
  }
  if (r.Unicode) {
    for (const QString& family : FallbackFaces()) {
      tarvik::LogicalFont fallback = r.Face;
      fallback.Name = family.toStdString();
      fallback.CharSet =
          tarvik::IsKoreanFaceName(fallback.Name) ? tarvik::kHangeulCharset : tarvik::kDefaultCharset;
      r.FallbackFaces.push_back(fallback);
    }
    const QString set = CharacterSetName();
    if (set == QLatin1String("file"))
      r.Font.Characters = fileCharacters_;
    else if (!set.isEmpty() && set != QLatin1String("choose"))
      r.Font.Characters = tarvik::CharacterSetCharacters(set.toStdString());
  }
  r.Font.Ambiguous = Ambiguous();
  r.Font.LineGlyphs = LineGlyphs();
  r.Canvas = raster_.Settings();
  r.Canvas.Width = raster_.CanvasWidth();
  r.Canvas.Height = raster_.CanvasHeight();
  // One size after another, as the size box shows them, each drawn on every core.
  r.Threads = tarvik::AvailableCores();
  r.SizesAtOnce = false;
  return r;
}
