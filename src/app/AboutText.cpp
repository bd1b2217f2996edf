/*
 * Supplies the about page's Korean texts as lists of lines. The description is put together from
 * the version macro and the two contact constants of the header, and its last entry is a long
 * paragraph left for the memo to wrap. The usage text comes from a constant table that is already
 * broken into lines. Both functions build a new list on each call.
 */
#include "app/AboutText.h"

#include "core/Version.h"

QStringList DescriptionLines() {
  // TARVIK_VERSION is pasted between two adjacent literals inside QStringLiteral, so it must
  // itself expand to a string literal; a number there would not compile.
  return {
      QStringLiteral("● Tarvik " TARVIK_VERSION "판"),
      QString(),
      QStringLiteral("홈페이지 : ") + kHomePage,
      QStringLiteral("전자우편 : ") + kEmail,
      QString(),
      // One paragraph, wrapped at the panel's width.
      QStringLiteral("설치된 글꼴이나 글꼴 파일로 X 윈도용 비트맵 글꼴(영문, 한글, 유니코드)을 만들어 주는 "
                     "프로그램입니다. 사용 방법은 아래를 읽어보세요."),
  };
}

QStringList UsageLines() {
  // Each entry becomes one line of the list. A comma left out between two entries still compiles
  // and runs them together into one line.
  static const char* const kLines[] = {
      "1. \"글꼴 선택하기\"로 설치된 글꼴을 고르거나, \"글꼴 파일 열기\"로",
      ".ttf / .otf / .ttc 파일을 고릅니다(창에 끌어다 놓아도 됩니다).",
      "글꼴명(=파일명)에는 그 글꼴의 영문 이름이 들어갑니다.",
      "",
      "2. \"글꼴 크기\"에서 만들 크기의 범위를 고릅니다. 아래의 미리보기는",
      "실제로 만들어질 비트맵 글자 그대로입니다(확대 1x ~ 8x).",
      "",
      "3. 만들 글꼴을 고릅니다: 영문(ISO 8859-1), 한글(KS X 1001),",
      "유니코드(ISO 10646-1, 현대 한글 11,172자 전부). 유니코드 글꼴은",
      "UTF-8 터미널용 셀 글꼴로도 만들 수 있습니다.",
      "",
      "4. \"BDF 생성\"을 누르면 \"저장 경로\"에 적힌 폴더",
      "(처음에는 홈 폴더의 Tarvik)에 BDF 파일이 만들어집니다.",
      "",
      "5. 다 만든 뒤 \"내 글꼴로 설치\"를 누르면 GTK·Qt 프로그램용 OTB 글꼴과",
      "TrueType 글꼴을 ~/.local/share/fonts/tarvik/글꼴명/ 에, X 서버용 PCF",
      "글꼴과 fonts.dir을 ~/.local/share/tarvik/x11-fonts/글꼴명/ 에 설치하고",
      "fontconfig에 알립니다. 설치된 글꼴의 이름은 \"Tarvik 글꼴명\"입니다",
      "(원래 윤곽선 글꼴과 섞이지 않도록). GTK·Qt 프로그램에서는",
      "\"Tarvik 글꼴명\"을 고르세요.",
      "",
      "6. 실행 중인 X 서버의 글꼴 경로에 넣으려면(xterm -fn 등):",
      "",
      "xset +fp ~/.local/share/tarvik/x11-fonts/글꼴명",
      "xset fp rehash",
      "xlsfonts | grep -i 글꼴명",
      "",
      "7. \"TrueType로 저장\"을 누르면 유니코드 글꼴마다 픽셀 윤곽선",
      "TrueType 글꼴(글꼴명-16px.ttf 등)을 저장 경로에 만듭니다.",
      "윤곽선 글꼴만 읽는 프로그램(kitty 같은 터미널, 편집기)에서",
      "그 픽셀 크기(또는 그 정수배)로 쓰면 BDF와 똑같이 그려집니다.",
      "",
      "8. 설치 단추를 쓰지 않고 직접 하려면, 저장 경로에서:",
      "",
      "for f in *.bdf; do bdftopcf -o \"${f%.bdf}.pcf\" \"$f\"; done",
      "mkfontdir",
      "xset +fp \"$PWD\"; xset fp rehash",
      "",
      "파일이 있는 곳: BDF, PCF, TrueType 글꼴은 저장 경로에 남고,",
      "설치한 글꼴(PCF, OTB)만 ~/.local/share/fonts/tarvik/글꼴명/에",
      "있습니다. 저장 경로의 글꼴을 fontconfig 프로그램(GTK, Qt)에서",
      "쓰려면 그 폴더를 ~/.local/share/fonts 아래로 옮기거나",
      "\"내 글꼴로 설치\"를 누르고, fc-list로 확인하세요.",
  };
  QStringList lines;
  // These are narrow literals holding Korean text, so the compiler has to store them as UTF-8 for
  // this decoding to give the right characters.
  for (const char* line : kLines) lines << QString::fromUtf8(line);
  return lines;
}
